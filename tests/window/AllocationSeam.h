// Failed allocations on request, for the tests of running out of memory where no limit on the
// address space could hit the step: from the nth large allocation on, every allocation through
// operator new of at least kLargeAllocation bytes throws std::bad_alloc. The grid's index of
// shown lines and the catalogue's entries are allocated so; Qt's containers use malloc and are
// never hit. Not available under the address sanitizer, which brings its own operator new.
#pragma once

#include <cstddef>

namespace discat::testing {

inline constexpr std::size_t kLargeAllocation = std::size_t{64} << 10;

// Whether this build has the seam.
bool AllocationSeamAvailable();
// The large allocations from the nth on (0 is the next one) fail.
void FailLargeAllocationsFrom(int nth);
void StopFailingAllocations();
// Large allocations asked for since FailLargeAllocationsFrom, failed or not.
int LargeAllocationsAsked();

}  // namespace discat::testing
