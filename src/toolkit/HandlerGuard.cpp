#include "toolkit/HandlerGuard.h"

#include <exception>
#include <new>
#include <optional>

#include "toolkit/Messages.h"
#include "toolkit/Pointer.h"

namespace discat::toolkit {

void HandlerGuard::Report(const char* message) noexcept {
  try {
    boxes_.ErrorReport(messages::ErrorReportText(message));
  } catch (...) {
    // Nothing is left to tell the user with; the program goes on.
  }
}

bool HandlerGuard::Run(const std::function<void()>& handler) noexcept {
  bool succeeded = true;
  // Any handler may take long (a sort, a fill, a save); the wait cursor shows from its start.
  std::optional<PointerOverride> wait;
  if (depth_ == 0) wait.emplace(PointerShape::kWait);
  ++depth_;
  try {
    handler();
  } catch (const std::bad_alloc&) {
    succeeded = false;
    Report(messages::kOutOfMemory.data());
  } catch (const std::exception& failure) {
    succeeded = false;
    Report(failure.what());
  } catch (...) {
    succeeded = false;
    Report(messages::kUnknownFailure.data());
  }
  --depth_;
  if (depth_ == 0) {
    for (const auto& work : after_each_) {
      try {
        work();
      } catch (const std::exception& failure) {
        Report(failure.what());
      } catch (...) {
        Report(messages::kUnknownFailure.data());
      }
    }
  }
  return succeeded;
}

}  // namespace discat::toolkit
