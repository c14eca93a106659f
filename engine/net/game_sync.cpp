// The start-of-flight handshake: after the mission load every machine waits
// here until all players can begin together. Clients announce themselves
// until the host has heard every one, the host answers, and a second
// exchange confirms. The waits run on the tick count; the first phase keeps
// the event window's messages flowing, so that the wait box's "Abort" works.
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/net/game_protocol.h"
#include "pel/core/bytes.h"
#include "platform/clock.h"
#include "platform/messages.h"

SyncRecord netSyncRecord;

extern "C" {
int32_t SyncGames_Abort;
}

namespace {

constexpr uint32_t kSettleMs = 2000;
constexpr uint32_t kFirstPhaseMs = 300000;
constexpr uint32_t kSecondPhaseMs = 20000;
constexpr uint32_t kClientResendMs = 500;
constexpr uint32_t kHostFinishMs = 100;
constexpr uint32_t kTextOffset = 1, kTextSize = 11, kNumberOffset = 12, kMessageSize = 16;

// Clears the record and sets the phase in one step: a message the handler
// takes in between counts for the phase it was sent in.
void ClearRecord(uint8_t phase) {
  std::lock_guard<std::recursive_mutex> lobby(netLocks.lobbyLists);
  netSyncRecord.phase = phase;
  netSyncRecord.count = 0;
  for (auto& flag : netSyncRecord.heard) flag = 0;
}

void SendSync(uint8_t type, const char* text) {
  uint8_t message[kMessageSize];
  message[0] = type;
  std::memcpy(message + kTextOffset, text, kTextSize);
  pelPut32(message + kNumberOffset, netTransport.ownPlayerId.load());
  SendLobbyFormToAll_(message, sizeof message, -1);
}

bool Since(DWORD start, uint32_t milliseconds) { return GetTickCount() - start > milliseconds; }

void DispatchOneMessage() {
  MSG m;
  if (PeekMessageA(&m, netEvents.window.load(), 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// A pass of a waiting loop leaves the processor to the receive threads.
void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// The silence watch and the stream watch of the in-flight protocol start
// from now.
void EveryoneHeardNow() {
  std::lock_guard<std::recursive_mutex> lobby(netLocks.lobbyLists);
  net::WatchEveryoneFrom(GetTickCount());
}

int32_t Host(int32_t playerCount, DWORD start) {
  while (netSyncRecord.count.load() < playerCount - 1) {
    DispatchOneMessage();
    if (Since(start, kFirstPhaseMs) || SyncGames_Abort == 1) return 1;
    Pause();
  }
  SendSync(NET_CONTROL_SERVER_SYNC, "ServerSync1");
  SendSync(NET_CONTROL_SERVER_SYNC, "ServerSync1");
  ClearRecord(0);
  const DWORD second = GetTickCount();
  while (netSyncRecord.count.load() < playerCount - 1) {
    if (Since(second, kSecondPhaseMs) || SyncGames_Abort == 1) return 1;
    Pause();
  }
  SendSync(NET_CONTROL_SERVER_SYNC, "ServerSync2");
  SendSync(NET_CONTROL_SERVER_SYNC, "ServerSync2");
  NetDelay_(kHostFinishMs);
  EveryoneHeardNow();
  return 0;
}

int32_t Client(DWORD start) {
  DWORD lastSend = GetTickCount();
  while (netSyncRecord.count.load() != -1) {
    if (Since(lastSend, kClientResendMs)) {
      SendSync(NET_CONTROL_PLAYER_SYNC, "PlayerSync1");
      lastSend = GetTickCount();
    }
    DispatchOneMessage();
    if (Since(start, kFirstPhaseMs) || SyncGames_Abort == 1) return 1;
    Pause();
  }
  ClearRecord(1);
  const DWORD second = GetTickCount();
  while (netSyncRecord.count.load() != -1) {
    if (Since(lastSend, kClientResendMs)) {
      SendSync(NET_CONTROL_PLAYER_SYNC, "PlayerSync2");
      lastSend = GetTickCount();
    }
    if (Since(second, kSecondPhaseMs) || SyncGames_Abort == 1) return 1;
    Pause();
  }
  EveryoneHeardNow();
  return 0;
}

}  // namespace

extern "C" {

// A player's message counts once per phase, whatever its text. On a client
// the host's answer (-1) stays: another client's late message must not undo
// it.
void SyncGames_PlayerMessage_(const uint8_t* payload) {
  const uint32_t number = pelGet32(payload + kNumberOffset);
  if (number >= NET_SYNC_PLAYERS || netSyncRecord.heard[number].load()) return;
  netSyncRecord.heard[number] = 1;
  int32_t count = netSyncRecord.count.load();
  while (count >= 0 && !netSyncRecord.count.compare_exchange_weak(count, count + 1)) {
  }
}

// In the second phase only "ServerSync2" answers; a late copy of
// "ServerSync1" is ignored.
void SyncGames_ServerMessage_(const uint8_t* payload) {
  if (pelGet32(payload + kNumberOffset) >= NET_SYNC_PLAYERS) return;
  if (netSyncRecord.phase.load() == 1 && std::memcmp(payload + kTextOffset, "ServerSync2", kTextSize) != 0) return;
  netSyncRecord.count = -1;
}

int32_t _SyncGames(int32_t playerCount) {
  SyncGames_Abort = 0;
  NetDelay_(kSettleMs);
  const DWORD start = GetTickCount();
  ClearRecord(0);
  bool host;
  {
    std::lock_guard<std::recursive_mutex> lobby(netLocks.lobbyLists);
    host = netLobby.host != 0;
  }
  return host ? Host(playerCount, start) : Client(start);
}

}  // extern "C"
