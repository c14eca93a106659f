// Lobby events: how the network tells the front end of games found and gone,
// players coming and going, chat and the start, and which families of events
// the front end wants now.
#include <cstdlib>
#include <cstring>

#include "engine/net/lobby.h"
#include "engine/net/transport.h"
#include "pel/core/bytes.h"
#include "platform/messages.h"

extern "C" {

void _SetNetCallBackFunction(HWND window, NetCallBack callback) {
  netEvents.window = window;
  netEvents.callback = callback ? callback : DefaultNetCallBack;
  netEvents.notifyMask = 0;
  netEvents.lobbyEvents = 1;
}

// Without an event window the event goes nowhere; a text block that cannot
// be posted is released here, since nobody else will.
void DefaultNetCallBack(uint32_t code, intptr_t data) {
  HWND window = netEvents.window.load();
  const BOOL posted = window ? PostMessageA(window, WM_APP, code & 0xFF, data) : FALSE;
  if (!posted && code == TXTMSG) std::free(reinterpret_cast<void*>(data));
}

void _TerminateNewGameCallBack(void) { netEvents.notifyMask &= ~NOTIFY_GAMES; }

// Peer events are on before the join-in-progress flag clears: the flag ends
// the receive thread's wait in the join reply, after which it raises
// MYASSIGNEDID and asks the host for the players' records, and the front end
// has just turned game events off. Were the flag cleared first, a front end
// paused between the two would leave the handler with no events wanted: the
// assigned id and the records of the players (the own one among them) would
// be dropped, and so the host's acceptance too.
void _InitPeerCallBack(void) {
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    ClearPlayerList_();
  }
  netEvents.notifyMask |= NOTIFY_PEERS;
  netLobby.joinInProgress = 0;
}

void _TerminatePeerCallBack(void) { netEvents.notifyMask &= ~NOTIFY_PEERS; }

void _InitApplicantCallBack(void) { netEvents.notifyMask |= NOTIFY_APPLICANTS; }

void _TerminateApplicantCallBack(void) {
  if (UINT_PTR t = netLobby.joinTimer.exchange(0)) KillTimer(nullptr, t);
  netEvents.notifyMask &= ~NOTIFY_APPLICANTS;
}

}  // extern "C"

namespace net {

void RaiseEvent(uint32_t code, intptr_t data) {
  NetCallBack callback = netEvents.callback.load();
  if (callback) {
    callback(code, data);
  } else if (code == TXTMSG) {
    std::free(reinterpret_cast<void*>(data));
  }
}

void RaiseText(const char* text, uint32_t length) {
  auto* block = static_cast<TextBlock*>(std::calloc(1, sizeof(TextBlock)));
  if (!block) return;
  uint32_t n = 0;
  while (n < length && n < sizeof block->text - 1 && text[n]) ++n;
  std::memcpy(block->text, text, n);
  RaiseEvent(TXTMSG, reinterpret_cast<intptr_t>(block));
}

void RaisePlayerNotice(uint32_t playerId) {
  auto* block = static_cast<TextBlock*>(std::calloc(1, sizeof(TextBlock)));
  if (!block) return;
  block->text[0] = static_cast<char>(NET_PLAYER_NOTICE);
  pelPut32(block->text + 1, playerId);
  RaiseEvent(TXTMSG, reinterpret_cast<intptr_t>(block));
}

}  // namespace net
