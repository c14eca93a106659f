// Serial lines on pseudo-terminal pairs: the reader's resynchronisation,
// what it drops, its end when the network closes, what goes out on a port,
// and the hardware probe with its modem echo and its cache.
#include <fcntl.h>
#include <termios.h>

#include <future>
#include <thread>

#include "engine/net/transport_fixture.h"

namespace nettest {
namespace {

// A pseudo-terminal pair: the game opens the terminal end through QOR_COMn,
// the test talks through the other.
class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    grantpt(master_);
    unlockpt(master_);
    path_ = ptsname(master_);
    // Held open so that the line stays up while the game reopens its end.
    terminal_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t;
    tcgetattr(terminal_, &t);
    cfmakeraw(&t);
    tcsetattr(terminal_, TCSANOW, &t);
  }
  ~Pty() {
    close(terminal_);
    close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  const std::string& path() const { return path_; }
  void Write(const std::vector<uint8_t>& bytes) const {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the game sent, waiting until count bytes came or the bound passed.
  std::vector<uint8_t> Read(size_t count, int waitMs = kWaitMs) const {
    std::vector<uint8_t> out;
    const int64_t end = TestClock::RealMs() + waitMs;
    while (out.size() < count) {
      const int64_t left = end - TestClock::RealMs();
      pollfd p{master_, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) != 1) break;
      uint8_t buffer[4096];
      const ssize_t n = read(master_, buffer, std::min(sizeof buffer, count - out.size()));
      if (n <= 0) break;
      out.insert(out.end(), buffer, buffer + n);
    }
    return out;
  }

 private:
  int master_;
  int terminal_;
  std::string path_;
};

std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

using SerialLine = TransportTest;
using HardwareProbe = TransportTest;

TEST_F(SerialLine, ReaderSkipsStrayBytesDropsBadPacketsAndEndsOnClose) {
  Pty com2;
  setenv("QOR_COM2", com2.path().c_str(), 1);
  Open(Start(false, false, {0, 9600}));
  ASSERT_NE(netTransport.comPorts[1], nullptr);
  EXPECT_TRUE(netTransport.comThreads[1].joinable());

  const auto first = GamePacket({40, 1, 2}, 3);
  com2.Write(Joined({{0x00, 0x41}, first}));
  ASSERT_TRUE(WaitForPackets(1));

  auto badSum = LobbyPacket({7, 7, 7});
  badSum[9] ^= 0x55;
  auto oversized = LobbyPacket({});
  pelPut32(oversized.data() + 4, NET_PAYLOAD_MAX + 1);
  const auto good = LobbyPacket({20, 21, 22, 23}, 5);
  com2.Write(Joined({badSum, oversized, good}));
  ASSERT_TRUE(WaitForPackets(2));

  const auto got = Packets();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].source, 1u);
  EXPECT_EQ(got[0].payload, (std::vector<uint8_t>{40, 1, 2}));
  EXPECT_EQ(got[0].header[1], 3);
  EXPECT_EQ(got[1].source, 1u);
  EXPECT_EQ(got[1].payload, (std::vector<uint8_t>{20, 21, 22, 23}));

  // The reader waits for bytes; closing the network ends it.
  EXPECT_EQ(_CloseMultiPlayer(), 1);
  EXPECT_FALSE(netTransport.comThreads[1].joinable());
  EXPECT_EQ(netTransport.comPorts[1], nullptr);
}

TEST_F(SerialLine, PacketsGoOutOnEveryPortButNoneIsRelayedToOne) {
  Pty com1, com3;
  setenv("QOR_COM1", com1.path().c_str(), 1);
  setenv("QOR_COM3", com3.path().c_str(), 1);
  Open(Start(true, false, {9600, 0, 57600}));
  const auto relayed = LobbyPacket({1});
  RelayPacket_(relayed.data(), NET_SOURCE_UDP);
  RelayPacket_(relayed.data(), NET_SOURCE_IPX);
  RelayPacket_(relayed.data(), 2);
  const uint8_t payload[] = {30, 31};
  SerialSendLobbyMessage_(payload, sizeof payload);
  const auto marker = LobbyPacket({5, 5});
  SendPacketToAll_(marker.data(), static_cast<uint32_t>(marker.size()));
  const auto expected = Joined({LobbyPacket({30, 31}), marker});
  EXPECT_EQ(com1.Read(expected.size()), expected);
  EXPECT_EQ(com3.Read(expected.size()), expected);
}

TEST_F(HardwareProbe, FindsSocketsAndRatesRefusesAModemAndKeepsItsAnswer) {
  net::ForgetHardwareForTesting();
  Pty modem, cable, later;
  setenv("QOR_COM1", modem.path().c_str(), 1);
  setenv("QOR_COM2", cable.path().c_str(), 1);
  setenv("QOR_COM4", "/dev/null", 1);  // no terminal: does not open
  std::thread echo([&] {
    const auto asked = modem.Read(4);
    if (asked == std::vector<uint8_t>{'z', 'z', 'z', '\r'}) modem.Write(asked);
  });
  // The probe's reads time out by the ports' own clock: the cable never
  // answers, and the program's tick count stands still throughout, as a
  // benchmark holds it.
  plat::SetTickSourceForTesting([] { return DWORD{1000}; });
  NetHardwareRecord found;
  std::memset(&found, 0xAA, sizeof found);
  auto probe = std::async(std::launch::async, [&] { _FindHWare(&found); });
  const bool ended = probe.wait_for(std::chrono::milliseconds(kWaitMs)) == std::future_status::ready;
  plat::SetTickSourceForTesting(TestClock::Tick);  // a probe still waiting ends now
  probe.wait();
  echo.join();
  ASSERT_TRUE(ended) << "the probe waited on the stopped tick count";
  EXPECT_EQ(found.udp, 0xFF);
  EXPECT_EQ(found.ipx, 0xFF);
  EXPECT_EQ(found.baud[0], 0u);       // the modem
  EXPECT_EQ(found.baud[1], 128000u);  // the highest probe rate
  EXPECT_EQ(found.baud[2], 0u);
  EXPECT_EQ(found.baud[3], 0u);
  for (const auto& m : found.modems) {
    EXPECT_EQ(m.lineDevice, 0u);
    EXPECT_EQ(m.dialOut, 0);
  }

  // Later calls give the first answer without touching the ports.
  setenv("QOR_COM3", later.path().c_str(), 1);
  NetHardwareRecord again;
  _FindHWare(&again);
  EXPECT_EQ(std::memcmp(&again, &found, sizeof found), 0);
  EXPECT_TRUE(later.Read(1, 0).empty());
  net::ForgetHardwareForTesting();
}

}  // namespace
}  // namespace nettest
