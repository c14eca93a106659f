// Which transports the machine has: the two socket kinds and, for each COM
// port, the highest of the probe rates it opens at. A port that echoes "zzz"
// at 9600 has a modem on it and counts as no null-modem port.
#include <cstring>

#include "engine/net/network.h"
#include "engine/net/transport.h"

namespace {

constexpr uint32_t kProbeRates[] = {9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000};

NetHardwareRecord g_cache;
bool g_cached = false;

bool SocketCanBeMade(int family, int protocol) {
  const SOCKET s = winsock::socket(family, WS_SOCK_DGRAM, protocol);
  if (s == INVALID_SOCKET) return false;
  winsock::closesocket(s);
  return true;
}

// The port's rate: 0 when it answers the modem probe or opens at no rate.
uint32_t ProbePort(uint32_t index) {
  uint32_t best = 0;
  for (uint32_t rate : kProbeRates) {
    HCOMM port = SerialOpenPort_(index, rate);
    if (!port) continue;
    if (rate == 9600) {
      DWORD count = 0;
      WriteComm(port, "zzz\r", 4, &count);
      char echo[4] = {};
      ReadComm(port, echo, sizeof echo, &count);
      if (count >= 3 && std::memcmp(echo, "zzz", 3) == 0) {
        CloseComm(port);
        return 0;
      }
    }
    best = rate;
    CloseComm(port);
  }
  return best;
}

}  // namespace

extern "C" {

void _FindHWare(NetHardwareRecord* found) {
  if (!found) return;
  if (!g_cached) {
    NetHardwareRecord probed{};
    NetStartup_();
    if (SocketCanBeMade(WS_AF_INET, 0)) probed.udp = 0xFF;
    if (SocketCanBeMade(WS_AF_IPX, WS_NSPROTO_IPX)) probed.ipx = 0xFF;
    for (uint32_t i = 0; i < NET_COM_PORTS; ++i) probed.baud[i] = ProbePort(i);
    g_cache = probed;
    g_cached = true;
  }
  *found = g_cache;
}

}  // extern "C"

namespace net {
void ForgetHardwareForTesting() { g_cached = false; }
}  // namespace net
