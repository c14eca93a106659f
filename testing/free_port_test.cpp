// The ports the network tests take for their machines. The test's thread
// enters a network namespace of its own (gone with the test), whose system
// hands sockets bound to port 0 only the eight ports 40000 to 40007: eight
// strangers bound to port 0 on one address then hold every one of them, as
// a test's strangers, or another program's sockets, may come to hold any
// port of the system's range. A port given before they bind must still be
// free after. Making the namespace takes root and iproute2, as the network
// tests' namespaces do.
#include "testing/free_port.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "testing/network_namespace.h"

namespace qortest {
namespace {

class OwnNetwork : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(namespace_.Enter());
    ASSERT_EQ(std::system("PATH=$PATH:/usr/sbin:/sbin; ip link set lo up"), 0) << "cannot bring up the loopback";
    FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "w");
    ASSERT_NE(f, nullptr) << std::strerror(errno);
    std::fputs("40000 40007\n", f);
    ASSERT_EQ(std::fclose(f), 0) << std::strerror(errno);
    ASSERT_EQ(EphemeralPorts().first, 40000u);
    ASSERT_EQ(EphemeralPorts().last, 40007u);
  }
  void TearDown() override {
    for (int s : strangers_) close(s);
  }

  // A stranger: a socket bound to port 0 on 127.0.0.9, held until the test
  // ends; false when the system had no port to give it.
  bool Stranger() {
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.9");
    if (bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
      close(s);
      return false;
    }
    strangers_.push_back(s);
    return true;
  }

  OwnNetworkNamespace namespace_;
  std::vector<int> strangers_;
};

TEST_F(OwnNetwork, NoSocketBoundToPortZeroTakesAGivenPort) {
  std::set<uint16_t> given;
  for (int i = 0; i < 20; ++i) {
    const uint16_t port = FreePort();
    EXPECT_GE(port, 1024);
    EXPECT_TRUE(given.insert(port).second) << port << " given twice";
  }
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(Stranger()) << "a stranger found no port";
  ASSERT_FALSE(Stranger()) << "the strangers left a port of the range free";
  // Every given port still binds on every address, the strangers' too, as
  // an IPX socket binds it.
  for (uint16_t port : given) EXPECT_EQ(BindAndRelease(port), port);
}

}  // namespace
}  // namespace qortest
