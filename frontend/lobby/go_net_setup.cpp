// Opening the network with the pilot's transport: the start record filled from
// the pilot's protocol settings, and the network's start with its error boxes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/lobby/go_net.h"
#include "frontend/common/go_program.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_neighbours.h"

namespace {

// The box of a failed set-up over the return screen: text id, caption id + 1.
int32_t SetupError(HWND window, int32_t text) {
  goSetScreen(goReturnScreen);
  const HMODULE strings = goDataModule();
  goMessageBox(window, goGetString(strings, text + 1), goGetString(strings, text));
  return 0;
}

uint32_t Decimal(const char* text) { return static_cast<uint32_t>(std::strtoul(text, nullptr, 10)); }

void CopyCut(char* out, size_t size, const char* text) {
  std::strncpy(out, text, size - 1);
  out[size - 1] = '\0';
}

}  // namespace

int32_t goNetSetupParams(HWND window, NetStartRecord* start, NetHardwareRecord* hardware) {
  std::memset(hardware, 0, sizeof *hardware);
  _FindHWare(hardware);
  std::memset(start, 0, sizeof *start);
  switch (goPilot.ProtocolSelected) {
    case 0:
      if (!hardware->ipx) return SetupError(window, 163);
      start->ipxSocket = Decimal(goPilot.IPXPort);
      break;
    case 1: {
      if (!hardware->udp) return SetupError(window, 295);
      start->udpPort = Decimal(goPilot.UDPPort);
      const char* peers[5] = {goPilot.UDPAddresses1, goPilot.UDPAddresses2, goPilot.UDPAddresses3,
                              goPilot.UDPAddresses4, goPilot.UDPAddresses5};
      for (int i = 0; i < 5; ++i) CopyCut(start->peers[i], NET_PEER_TEXT_SIZE, peers[i]);
      break;
    }
    case 2: {
      bool usable = false;
      for (uint32_t rate : hardware->baud) usable = usable || rate != 0;
      if (!usable) return SetupError(window, 272);
      // The record has four baud entries: a port other than COM1 to COM4 is
      // refused like a machine without serial ports.
      int port = 0;
      if (std::sscanf(goPilot.COMPort, "COM %d", &port) != 1 || port < 1 || port > 4) return SetupError(window, 272);
      start->baud[port - 1] = Decimal(goPilot.BaudRate);
      break;
    }
    default: return SetupError(window, 254);
  }
  for (NetModemEntry& modem : start->modems) modem.lineDevice = 0xFFFFFFFFu;
  return 1;
}

int32_t goNetInit(HWND window, NetStartRecord start) {
  const int32_t code = _InitMultiPlayer(start);
  if (code == NET_STARTED) return 1;
  static constexpr int32_t kTexts[7] = {0, 161, 46, 308, 97, 93, 95};
  if (code >= 1 && code <= 6) return SetupError(window, kTexts[code]);
  return 0;
}
