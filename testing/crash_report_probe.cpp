// Cases that end their program in each way the test main must name: ctest
// runs them one at a time and expects "[  CRASHED ] Probe.<case>" (see
// testing/CMakeLists.txt). They are not unit tests of their own.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include <unistd.h>

namespace {

volatile int* g_nowhere = nullptr;

TEST(Probe, Passes) { SUCCEED(); }

TEST(Probe, ReadsNull) { EXPECT_EQ(*g_nowhere, 0); }

TEST(Probe, Aborts) { std::abort(); }

TEST(Probe, Exits) { std::exit(0); }

TEST(Probe, Hangs) {
  for (;;) pause();
}

}  // namespace
