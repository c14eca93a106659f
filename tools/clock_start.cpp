#include "tools/clock_start.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"

namespace {

// What the shifted tick count adds to the machine's; set before any thread
// of the program reads the tick count.
std::atomic<DWORD> g_offset{0};

DWORD Shifted() { return plat::MachineTickCount() + g_offset.load(std::memory_order_relaxed); }

}  // namespace

namespace qortool {

bool StartClockFromEnvironment(const char* program) {
  const char* text = std::getenv("QOR_CLOCK_START");
  if (!text || !*text) return true;
  char* end = nullptr;
  errno = 0;
  const unsigned long long reading = std::strtoull(text, &end, 10);
  if (*text < '0' || *text > '9' || *end || errno == ERANGE || reading > 0xFFFFFFFFull) {
    std::fprintf(stderr, "%s: QOR_CLOCK_START=%s is not a reading of the 32-bit tick count\n", program, text);
    return false;
  }
  g_offset = static_cast<DWORD>(reading) - plat::MachineTickCount();
  plat::SetTickSourceForTesting(Shifted);
  return true;
}

}  // namespace qortool
