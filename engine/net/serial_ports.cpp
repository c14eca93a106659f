// Serial ports for null-modem play: COM1 to COM4, raw 8N1 lines.
#include "engine/net/transport.h"
#include "platform/msgbox.h"

extern "C" {

HCOMM SerialOpenPort_(uint32_t index, uint32_t baud) {
  if (index >= NET_COM_PORTS) return nullptr;
  char name[] = "\\\\.\\COM0";
  name[7] = static_cast<char>('1' + index);
  HCOMM port = OpenComm(name);
  if (!port) return nullptr;
  return SerialSetupPort_(port, baud) ? port : nullptr;
}

int32_t SerialSetupPort_(HCOMM port, uint32_t baud) {
  DCB settings{};
  settings.BaudRate = baud;
  settings.ByteSize = 8;
  settings.Parity = NOPARITY;
  settings.StopBits = ONESTOPBIT;
  settings.fBinary = TRUE;
  settings.fDtrControl = DTR_CONTROL_ENABLE;
  settings.fRtsControl = RTS_CONTROL_ENABLE;
  if (!SetCommState(port, &settings)) {
    CloseComm(port);
    return 0;
  }
  SetupComm(port, 4096, 4096);
  PurgeComm(port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
  COMMTIMEOUTS timeouts{8192, 10, 100, 1000, 0};
  SetCommTimeouts(port, &timeouts);
  SetCommMask(port, EV_RXCHAR);
  DWORD errors = 0;
  COMSTAT state{};
  ClearCommError(port, &errors, &state);
  return 1;
}

// A port that does not open is reported once and stays closed; the result is
// always 1.
int32_t SerialOpenPorts_(const uint32_t bauds[4]) {
  for (uint32_t i = 0; i < NET_COM_PORTS; ++i) {
    if (!bauds[i]) continue;
    netTransport.comPorts[i] = SerialOpenPort_(i, bauds[i]);
    if (!netTransport.comPorts[i]) MessageBoxA(nullptr, "Serial Port Unavailable", "MultiPlayer", MB_OK);
  }
  return 1;
}

}  // extern "C"
