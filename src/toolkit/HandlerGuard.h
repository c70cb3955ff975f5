// Every handler of the window runs inside the guard: a failure that it does not catch itself is
// shown as the error report, and the event loop goes on. No exception ever crosses Qt's loop.
// While a handler that does work runs, the pointer shows the wait cursor.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/MessageBoxes.h"

namespace discat::toolkit {

// What the pointer shows while a handler runs: the wait cursor for work that the user waits for,
// its own shape for a handler that only looks at a typed character.
enum class HandlerPointer { kWait, kUnchanged };

class HandlerGuard {
 public:
  explicit HandlerGuard(MessageBoxes& boxes) : boxes_(boxes) {}

  // Runs handler; returns false when it failed (the error report was shown then).
  bool Run(const std::function<void()>& handler,
           HandlerPointer pointer = HandlerPointer::kWait) noexcept;
  // Work done after each outermost handler, failed or not (bringing the views up to date), before
  // its error report opens, so that the box never shows over a view that is out of date.
  void AfterEachHandler(std::function<void()> work) { after_each_.push_back(std::move(work)); }

  MessageBoxes& Boxes() const { return boxes_; }
  // A handler is running: a command that arrives meanwhile (a key, a menu item) comes from a box
  // that the handler waits on, and the window's commands wait for no one.
  bool Running() const { return depth_ > 0; }

 private:
  void Report(const std::string& message) noexcept;

  MessageBoxes& boxes_;
  std::vector<std::function<void()>> after_each_;
  int depth_ = 0;
};

}  // namespace discat::toolkit
