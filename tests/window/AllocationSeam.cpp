/*
 * Replaces the global operator new and new[] with a malloc-based allocator. Once armed, it throws
 * std::bad_alloc for large requests from a chosen count on. The control functions only set the
 * shared atomics that Allocate reads. Under the address sanitizer DISCAT_SEAM is 0, and none of
 * this is compiled in.
 */
#include "window/AllocationSeam.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define DISCAT_SEAM 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DISCAT_SEAM 0
#endif
#endif
#ifndef DISCAT_SEAM
#define DISCAT_SEAM 1
#endif

namespace discat::testing {

namespace {

std::atomic<bool> armed{false};
std::atomic<int> first_failing{0};
std::atomic<int> asked{0};

}  // namespace

bool AllocationSeamAvailable() {
  return DISCAT_SEAM != 0;
}

void FailLargeAllocationsFrom(int nth) {
  asked = 0;
  first_failing = nth;
  armed = true;
}

void StopFailingAllocations() {
  armed = false;
}

int LargeAllocationsAsked() {
  return asked;
}

#if DISCAT_SEAM
namespace {

void* Allocate(std::size_t bytes) {
  if (armed.load(std::memory_order_relaxed) && bytes >= kLargeAllocation &&
      asked++ >= first_failing) {
    throw std::bad_alloc();
  }
  // The library's operator delete gives the memory back with free.
  if (void* memory = std::malloc(bytes == 0 ? 1 : bytes)) return memory;
  throw std::bad_alloc();
}

}  // namespace
#endif

}  // namespace discat::testing

#if DISCAT_SEAM
void* operator new(std::size_t bytes) {
  return discat::testing::Allocate(bytes);
}

void* operator new[](std::size_t bytes) {
  return discat::testing::Allocate(bytes);
}
#endif
