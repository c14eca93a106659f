// The test's thread in a network namespace of its own, made with unshare
// (as root): its network is the test's to make and change, and goes with the
// test. The thread comes back to the namespace it was in when the object
// goes, after the fixture's TearDown when the object is a fixture's member.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qortest {

class OwnNetworkNamespace {
 public:
  OwnNetworkNamespace() = default;
  OwnNetworkNamespace(const OwnNetworkNamespace&) = delete;
  OwnNetworkNamespace& operator=(const OwnNetworkNamespace&) = delete;
  ~OwnNetworkNamespace() {
    if (inside_) {
      EXPECT_EQ(setns(home_, CLONE_NEWNET), 0) << std::strerror(errno);
    }
    if (home_ >= 0) close(home_);
  }

  // Enters a new namespace, its loopback down as made.
  ::testing::AssertionResult Enter() {
    home_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (home_ < 0)
      return ::testing::AssertionFailure() << "no network namespace to come back to: " << std::strerror(errno);
    if (unshare(CLONE_NEWNET) != 0)
      return ::testing::AssertionFailure() << "cannot make a network namespace (" << std::strerror(errno)
                                           << "): this test runs as root";
    inside_ = true;
    return ::testing::AssertionSuccess();
  }

 private:
  int home_ = -1;
  bool inside_ = false;
};

}  // namespace qortest
