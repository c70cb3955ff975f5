#include "toolkit/HandlerGuard.h"

#include <exception>
#include <new>
#include <optional>

#include "toolkit/Messages.h"
#include "toolkit/Pointer.h"

namespace discat::toolkit {

namespace {

// The text of the work's failure, or none when it succeeded. "Out of memory" fits into a string
// without an allocation, so a failure can always be told.
std::optional<std::string> FailureOf(const std::function<void()>& work) noexcept {
  try {
    work();
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::string(messages::kOutOfMemory);
  } catch (const std::exception& failure) {
    try {
      return std::string(failure.what());
    } catch (const std::bad_alloc&) {
      return std::string(messages::kOutOfMemory);
    }
  } catch (...) {
    return std::string(messages::kUnknownFailure);
  }
}

}  // namespace

void HandlerGuard::Report(const std::string& message) noexcept {
  try {
    boxes_.ErrorReport(messages::ErrorReportText(message));
  } catch (...) {
    // Nothing is left to tell the user with; the program goes on.
  }
}

bool HandlerGuard::Run(const std::function<void()>& handler, HandlerPointer pointer) noexcept {
  // A command may take long (a sort, a fill, a save); the wait cursor shows from its start.
  std::optional<PointerOverride> wait;
  try {
    if (depth_ == 0 && pointer == HandlerPointer::kWait) wait.emplace(PointerShape::kWait);
  } catch (...) {
    // The handler runs without the wait cursor.
  }
  ++depth_;
  std::optional<std::string> failure = FailureOf(handler);
  --depth_;
  if (depth_ == 0) {
    for (const auto& work : after_each_) {
      std::optional<std::string> later = FailureOf(work);
      if (!failure) failure = std::move(later);
    }
  }
  if (failure) Report(*failure);
  return !failure;
}

}  // namespace discat::toolkit
