/*
 * Answers tick counts from the monotonic clock, or from a source a test has installed.
 */
#include "platform/clock.h"

#include <time.h>

namespace {
DWORD (*g_tickSource)(void) = nullptr;
}  // namespace

void plat::SetTickSourceForTesting(DWORD (*source)(void)) { g_tickSource = source; }

DWORD plat::MachineTickCount() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  // Summed in 64 bits, so only the final cast wraps.
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<DWORD>(ms);
}

DWORD GetTickCount(void) { return g_tickSource ? g_tickSource() : plat::MachineTickCount(); }
