#include "engine/net/game_messages.h"

#include <chrono>
#include <thread>

#include "platform/clock.h"

namespace {

GameMessageHook g_hook = nullptr;

}  // namespace

extern "C" {

GameMessageSendFn SetGameMessageHook_(GameMessageHook hook) {
  g_hook = hook;
  return _SendGameMsg;
}

// The local player's own messages reach the lockstep layer before anything
// goes to the wire; in single-player flight this is the only delivery. While
// no network is open nothing more is done; sending to the peers comes with
// the transports.
void _SendGameMsg(int32_t destination, uint32_t sender, const void* message, uint32_t length) {
  if (g_hook) g_hook(destination, sender, static_cast<const uint8_t*>(message), length);
}

// Sleeps a millisecond between looks, so that a test's tick source decides
// when the wait ends.
void NetDelay_(uint32_t milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // extern "C"
