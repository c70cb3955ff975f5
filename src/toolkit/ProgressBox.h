// Long work that the user may stop. The work runs on a thread of its own while the window's
// thread waits for it; once it has run for a second, a modal box titled with the application
// title shows a text and a "Cancel" button until the work ends. "Cancel", Esc or closing the box
// sets the flag handed to the work, which then returns soon; the window's keys and commands do
// nothing while the box is up.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string_view>

namespace discat::toolkit {

class QtAccess;

class ProgressBox {
 public:
  using Work = std::function<void(const std::atomic<bool>& cancelled)>;

  static constexpr std::chrono::milliseconds kDefaultDelay{1000};
  // How often the open box looks whether the work has ended.
  static constexpr std::chrono::milliseconds kLookInterval{10};

  ~ProgressBox();
  ProgressBox(const ProgressBox&) = delete;
  ProgressBox& operator=(const ProgressBox&) = delete;

  // Runs work and returns when it has returned, passing on a failure that escaped it. Nothing
  // else may touch what the work works on until then. The work tells its caller itself whether
  // it stopped early; the flag only asks it to. Where no thread can be had, the work runs here,
  // to its end and without a box.
  void Run(std::string_view text, const Work& work);

  // How long the work runs before the box appears.
  void SetDelay(std::chrono::milliseconds delay) { delay_ = delay; }

 private:
  friend class QtAccess;

  // The window that the box belongs to, and what runs once the box is shown.
  struct Native;

  explicit ProgressBox(std::unique_ptr<Native> native);

  void ShowUntilDone(std::string_view text, const std::future<void>& done,
                     std::atomic<bool>& cancelled);

  std::unique_ptr<Native> native_;
  std::chrono::milliseconds delay_ = kDefaultDelay;
};

}  // namespace discat::toolkit
