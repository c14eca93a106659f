// A fixture for the transport tests: this machine is 127.0.0.2, broadcasts
// stay on the loopback (127.255.255.255), the ports are ones no other
// program holds, message boxes are captured, and packets that reach the
// packet handler are collected. Waits are bounded; the network is closed and
// its state put back after each test.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/lobby.h"
#include "engine/net/network.h"
#include "engine/net/transport.h"
#include "pel/core/bytes.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "testing/free_port.h"

namespace nettest {

constexpr int kWaitMs = 10000;  // bound of every wait for something expected

inline uint32_t Ip(const char* dotted) { return inet_addr(dotted); }

struct Packet {
  std::vector<uint8_t> header;
  std::vector<uint8_t> payload;
  uint32_t source;
  NetOrigin origin;
};

struct Box {
  std::string text;
  std::string caption;
  UINT type;
};

// A plain datagram socket of the system, for the other end of a test.
class Endpoint {
 public:
  // Bound to the address and port; reuse lets it share an IPX port.
  Endpoint(const char* address, uint16_t port, bool reuse = false) {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    if (reuse) setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = inet_addr(address);
    bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~Endpoint() { close(fd_); }
  Endpoint(const Endpoint&) = delete;
  Endpoint& operator=(const Endpoint&) = delete;

  bool bound() const { return bound_; }
  int fd() const { return fd_; }
  uint16_t port() const {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length);
    return ntohs(a.sin_port);
  }
  void SendTo(const char* address, uint16_t port, const std::vector<uint8_t>& bytes) const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = inet_addr(address);
    ASSERT_EQ(sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a),
              static_cast<ssize_t>(bytes.size()));
  }
  // The next datagram, waiting at most waitMs; empty when none came. The
  // address it came from goes to *from when asked for.
  std::vector<uint8_t> Receive(int waitMs = kWaitMs, uint32_t* from = nullptr) const {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, waitMs) != 1) return {};
    std::vector<uint8_t> bytes(70000);
    sockaddr_in sender{};
    socklen_t senderLength = sizeof sender;
    const ssize_t n = recvfrom(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&sender), &senderLength);
    if (from) *from = sender.sin_addr.s_addr;
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return bytes;
  }

 private:
  int fd_;
  bool bound_;
};

// The ports of a test: free on every address (the IPX sockets bind every
// address) and outside the range the system hands out to sockets bound to
// port 0, such as the strangers', so that none of them takes a port before
// the test binds it.
using qortest::FreePort;

// A packet as a peer builds it: a lobby header (hop count 5, the game id)
// and the payload.
inline std::vector<uint8_t> LobbyPacket(const std::vector<uint8_t>& payload, uint32_t gameId = 0,
                                        int32_t destination = 0, uint8_t hops = NET_LOBBY_HOPS) {
  std::vector<uint8_t> p(NET_LOBBY_HEADER_SIZE + payload.size(), 0);
  p[0] = 't';
  p[1] = 0xFE;
  pelPut32(p.data() + 4, static_cast<uint32_t>(payload.size()));
  p[8] = hops;
  p[9] = NetChecksum_(payload.data(), static_cast<uint32_t>(payload.size()));
  pelPut32(p.data() + 12, gameId);
  pelPut32(p.data() + 20, static_cast<uint32_t>(destination));
  std::copy(payload.begin(), payload.end(), p.begin() + NET_LOBBY_HEADER_SIZE);
  return p;
}

// An in-flight packet: sequence, game id, destination and sender nibbles.
inline std::vector<uint8_t> GamePacket(const std::vector<uint8_t>& payload, uint8_t sequence = 0) {
  std::vector<uint8_t> p(NET_GAME_HEADER_SIZE + payload.size(), 0);
  p[0] = 't';
  p[1] = sequence;
  p[2] = static_cast<uint8_t>(payload.size());
  p[3] = NetChecksum_(payload.data(), static_cast<uint32_t>(payload.size()));
  p[8] = 0x02;
  std::copy(payload.begin(), payload.end(), p.begin() + NET_GAME_HEADER_SIZE);
  return p;
}

// A tick source that moves 50 ms on at every look, so that the network's
// waits (300 ms and more when it closes) pass at once; frozen, it stands
// still until unfrozen or until 10 s of real time have passed; gated, it
// moves 1 ms at every look but not past the gate until the gate opens (or
// 10 s of real time have passed), so that short waits go on while a longer
// time-out cannot expire.
struct TestClock {
  static inline std::atomic<uint32_t> now{1000};
  static inline std::atomic<bool> frozen{false};
  static inline std::atomic<int64_t> frozenAtMs{0};
  static inline std::atomic<bool> gated{false};
  static inline std::atomic<uint32_t> gate{0};

  static int64_t RealMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  static DWORD Tick() {
    const bool held = RealMs() - frozenAtMs.load() < kWaitMs;
    if (frozen.load() && held) return now.load();
    if (gated.load() && held) {
      uint32_t t = now.load();
      while (static_cast<int32_t>(gate.load() - t) > 0 && !now.compare_exchange_weak(t, t + 1)) {
      }
      return now.load();
    }
    return now += 50;
  }
  // Time moves no more than the given milliseconds until Open.
  static void Gate(uint32_t milliseconds) {
    gate = now.load() + milliseconds;
    frozenAtMs = RealMs();
    gated = true;
  }
  static void Open() { gated = false; }
  static void Freeze() {
    frozenAtMs = RealMs();
    frozen = true;
  }
  static void Thaw() {
    frozen = false;
    gated = false;
  }
};

class TransportTest : public ::testing::Test {
 protected:
  static inline std::mutex mutex;
  static inline std::condition_variable arrived;
  static inline std::vector<Packet> packets;
  static inline std::vector<Box> boxes;

  static int32_t Capture(const uint8_t* header, const uint8_t* payload, uint32_t source) {
    const uint32_t headerSize = header[1] == 0xFE ? NET_LOBBY_HEADER_SIZE : NET_GAME_HEADER_SIZE;
    const uint32_t length = header[1] == 0xFE ? pelGet32(header + 4) : header[2];
    {
      std::lock_guard<std::mutex> lock(mutex);
      packets.push_back({std::vector<uint8_t>(header, header + headerSize),
                         std::vector<uint8_t>(payload, payload + length), source, net::PacketOrigin(source)});
    }
    arrived.notify_all();
    return 1;
  }
  static int BoxSink(const char* text, const char* caption, UINT type) {
    std::lock_guard<std::mutex> lock(mutex);
    boxes.push_back({text ? text : "", caption ? caption : "", type});
    return IDOK;
  }

  // Waits until count packets have reached the handler; false after the
  // bound.
  static bool WaitForPackets(size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    return arrived.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return packets.size() >= count; });
  }
  static std::vector<Packet> Packets() {
    std::lock_guard<std::mutex> lock(mutex);
    return packets;
  }
  static std::vector<Box> Boxes() {
    std::lock_guard<std::mutex> lock(mutex);
    return boxes;
  }

  void SetUp() override {
    setenv("QOR_NET_ADDRESS", "127.0.0.2", 1);
    setenv("QOR_NET_BROADCAST", "127.255.255.255", 1);
    for (int i = 1; i <= 4; ++i) setenv(("QOR_COM" + std::to_string(i)).c_str(), "/nonexistent/com", 1);
    port = FreePort();
    ipxPort = FreePort();
    packets.clear();
    boxes.clear();
    plat::SetMessageBoxSink(BoxSink);
    TestClock::Thaw();
    plat::SetTickSourceForTesting(TestClock::Tick);
  }

  void TearDown() override {
    _CloseMultiPlayer();
    plat::SetTickSourceForTesting(nullptr);
    plat::SetMessageBoxSink(nullptr);
    netTransport.builder = nullptr;
    netTransport.currentGameId = 0;
    netTransport.ownPlayerId = 0;
    for (auto& slot : netTransport.peers) slot = 0;
    net::ResetLobby();
  }

  // A start record: the UDP port and IPX socket number given (0: none), the
  // rates of COM1 to COM4, modems unused, the peer texts.
  NetStartRecord Start(bool udp, bool ipx, std::vector<uint32_t> bauds = {},
                       const std::vector<std::string>& peerTexts = {}) const {
    NetStartRecord r{};
    r.udpPort = udp ? port : 0;
    r.ipxSocket = ipx ? ipxPort : 0;
    for (size_t i = 0; i < bauds.size() && i < 4; ++i) r.baud[i] = bauds[i];
    for (auto& m : r.modems) m.lineDevice = 0xFFFFFFFF;
    for (size_t i = 0; i < peerTexts.size() && i < NET_PEER_TEXTS; ++i)
      std::strncpy(r.peers[i], peerTexts[i].c_str(), NET_PEER_TEXT_SIZE - 1);
    return r;
  }

  // Starts the network and has its packets collected.
  void Open(const NetStartRecord& start) {
    ASSERT_EQ(_InitMultiPlayer(start), NET_STARTED);
    netTransport.handler = Capture;
  }

  static std::vector<uint32_t> Peers() {
    std::vector<uint32_t> out;
    for (auto& slot : netTransport.peers) out.push_back(slot.load());
    return out;
  }

  uint16_t port = 0;
  uint16_t ipxPort = 0;
};

}  // namespace nettest
