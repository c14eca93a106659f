// Modem links. There is no telephony library on this platform, so a modem
// entry that is used only says so; the links themselves are not offered (the
// front end marks every entry unused).
#include "engine/net/network.h"
#include "engine/net/transport.h"
#include "platform/msgbox.h"

namespace {
bool g_modemInUse = false;
}  // namespace

extern "C" {

// 0 when no entry is used; with a used entry the telephony library is not
// found, and the set-up gives 0 with no link either.
int32_t ModemSetup_(const void* entries) {
  const auto* modems = static_cast<const NetModemEntry*>(entries);
  uint32_t used = 0;
  for (uint32_t i = 0; i < 4; ++i)
    if (modems[i].lineDevice != 0xFFFFFFFF) ++used;
  if (!used) return 0;
  if (!ModemLoadTAPI_()) return 0;
  g_modemInUse = true;
  return 1;
}

int32_t ModemLoadTAPI_(void) {
  MessageBoxA(nullptr, "TAPI32.DLL not found. No Modem support", "MultiPlayer", MB_OK);
  return 0;
}

void ModemHangUp_(void) { g_modemInUse = false; }

}  // extern "C"

namespace net {
bool ModemInUse() { return g_modemInUse; }
}  // namespace net
