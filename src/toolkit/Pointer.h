// The mouse pointer over the whole program: the wait cursor while a command runs, the busy one
// (an arrow with an hourglass) while a box that can stop the command is up, and the normal arrow
// while a box waits for the user's answer.
#pragma once

namespace discat::toolkit {

enum class PointerShape { kWait, kBusy, kNormal };

// Shows the shape over every window of the program while the object lives, and then the shape
// shown before it. The change reaches the screen at once, before the work behind it starts.
class PointerOverride {
 public:
  explicit PointerOverride(PointerShape shape) noexcept;
  ~PointerOverride();
  PointerOverride(const PointerOverride&) = delete;
  PointerOverride& operator=(const PointerOverride&) = delete;

 private:
  bool applied_ = false;
};

}  // namespace discat::toolkit
