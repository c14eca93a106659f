// The applicant's side of the lobby: looking for games, checking a game's
// password, joining and withdrawing, and asking a host for its players.
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "engine/net/game_messages.h"
#include "engine/net/lobby.h"
#include "engine/net/transport.h"
#include "pel/core/bytes.h"
#include "platform/clock.h"
#include "platform/system.h"

namespace {

// The query text, stored scrambled (each byte raised by 3 + 7 x its index);
// no receiver reads it.
constexpr uint8_t kScrambledQuery[] = {68,  120, 138, 56,  134, 135, 154, 153, 174, 98,  184, 190, 119,
                                       210, 205, 209, 147, 232, 230, 252, 6,   5,   15,  15,  234};

constexpr char kJoinText[NET_JOIN_TEXT_SIZE + 1] = "Please let me join";

// A temporary id: random, top 4 bits set, from the system's random source
// (the game's own generator must stay in step on every machine).
uint32_t TemporaryId() {
  uint32_t r;
  try {
    std::random_device device;
    r = device();
  } catch (...) {
    r = GetTickCount() * 2654435761u;
  }
  return r | NET_TEMPORARY_ID;
}

}  // namespace

extern "C" {

// The query goes on every transport, then to every host of each of the
// machine's /24 networks (the own address there with its last byte replaced
// by 1 to 255), the networks taken in turn address by address, so that the
// first hosts of every network are asked first. On a network where most
// addresses are unused each of those datagrams waits in the socket's send
// buffer until the system gives up finding the address's machine (about 3
// s): they are strangers' datagrams, and the sweep stops once strangers have
// no more room (half the buffer), so that it never waits and leaves room for
// what the lobby sends next (a join request a moment later). The hosts not
// asked are found by their announcements.
void _InitNewGameCallBack(void) {
  uint8_t query[1 + sizeof kScrambledQuery];
  query[0] = LOBBY_QUERY;
  for (uint32_t i = 0; i < sizeof kScrambledQuery; ++i)
    query[1 + i] = static_cast<uint8_t>(kScrambledQuery[i] - 3 - 7 * i);
  _ClearLinkList();
  netEvents.notifyMask |= NOTIFY_GAMES;
  SendLobbyMessage_(query, sizeof query);
  // The sweep is UDP's; a machine without a network has none to sweep.
  const SOCKET s = netTransport.udpSocket;
  if (s == INVALID_SOCKET) return;
  uint32_t networks[NET_OWN_NETWORKS];
  uint32_t count = 0;
  for (uint32_t i = 0; i < netTransport.ownNetworkCount; ++i) {
    uint32_t base = netTransport.ownNetworks[i].address;
    reinterpret_cast<uint8_t*>(&base)[3] = 0;
    bool known = !base;
    for (uint32_t k = 0; k < count; ++k) known = known || networks[k] == base;
    if (!known) networks[count++] = base;
  }
  for (uint32_t host = 1; host <= 255; ++host) {
    for (uint32_t n = 0; n < count; ++n) {
      if (!net::RoomForStrangers(s)) return;
      SOCKADDR_IN to{};
      to.sin_addr = networks[n];
      reinterpret_cast<uint8_t*>(&to.sin_addr)[3] = static_cast<uint8_t>(host);
      UDPSendTo_(&to, query, sizeof query, 0);
    }
  }
}

// The typed password never leaves this machine: a key is made from it and
// kept for _JoinGame, and the caller's buffer is wiped. A game with a
// password has its host judge a proof made with the key (the host answers
// within NET_CHECK_WAIT_MS, or the check fails); a game without one takes an
// empty password. The key, salted by the game, takes a tenth of a second to
// make: it is made outside the lists' lock. The check goes to every peer and
// straight to the game's host, which may have no slot in the peer table. A
// key that cannot be made (too little memory), or a verdict that never comes
// (the host did not answer in time, or its answer was lost on the way),
// fails the check with the cause in the last error: the password is not
// known to be wrong.
int32_t _CheckPassword(uint32_t gameId, char* password) {
  SetLastError(ERROR_SUCCESS);
  if (!password) return 0;
  auto* field = reinterpret_cast<uint8_t*>(password);
  uint8_t salt[NET_SALT_SIZE];
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    NetGameNode* game = net::FindGame(gameId);
    if (!game) return 0;
    if (game->record.password != 1) {
      const bool empty = field[0] == 0;
      net::Wipe(field, NET_PASSWORD_SIZE);
      return empty ? 1 : 0;
    }
    std::memcpy(salt, game->record.passwordField, NET_SALT_SIZE);
  }
  uint8_t key[NET_KEY_SIZE];
  const bool made = net::PasswordKey(field, salt, key);
  net::Wipe(field, NET_PASSWORD_SIZE);
  if (!made) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  uint8_t check[NET_CHECK_SIZE];
  NetOrigin host;
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    NetGameNode* game = net::FindGame(gameId);
    if (!game || game->record.password != 1) {
      net::Wipe(key, NET_KEY_SIZE);
      return 0;
    }
    std::memcpy(netLobby.checkedKey, key, NET_KEY_SIZE);
    net::Wipe(key, NET_KEY_SIZE);
    netLobby.checkedGameId = gameId;
    netLobby.checkGameId = gameId;
    net::RandomBytes(netLobby.checkNonce, NET_NONCE_SIZE);
    netLobby.checkVerdict = -1;
    check[0] = LOBBY_PASSWORD_CHECK;
    pelPut32(check + 1, gameId);
    std::memcpy(check + 5, netLobby.checkNonce, NET_NONCE_SIZE);
    net::Proof(netLobby.checkedKey, LOBBY_PASSWORD_CHECK, gameId, game->record.passwordField, netLobby.checkNonce, 0,
               check + 5 + NET_NONCE_SIZE);
    host = game->origin;
  }
  net::SendLobbyMessageAndTo(check, sizeof check, 0, host);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(NET_CHECK_WAIT_MS);
  while (netLobby.checkVerdict.load() == -1 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  netLobby.checkGameId = 0;
  const int32_t verdict = netLobby.checkVerdict.load();
  if (verdict == -1) SetLastError(ERROR_TIMEOUT);
  return verdict == 1 ? 1 : 0;
}

int32_t _JoinGame(uint32_t gameId, NetPlayerRecord* player) {
  if (!player) return 1;
  uint8_t request[NET_JOIN_PROVED_SIZE] = {};
  uint32_t requestSize = NET_JOIN_SIZE;
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    NetGameNode* game = net::FindGame(gameId);
    if (!game) return 1;
    if (game->record.state != NET_GAME_OPEN) return 2;
    ResetLostPlayerCursor_();
    netLobby.joinInProgress = 1;
    netLobby.joinState = NET_JOIN_WAITING;
    // The address the host hears this machine from (on a machine with
    // several networks, its address on the network it shares with the host).
    player->ipAddress =
        game->origin.source == NET_SOURCE_UDP ? net::OwnAddressToward(game->origin.ip) : netTransport.ownIp;
    std::memcpy(player->ipxNetwork, netTransport.ownIpxNetwork, 4);
    std::memcpy(player->ipxNode, netTransport.ownIpxNode, 6);
    player->status = NET_STATUS_ACCEPTED;
    player->expectedCycle = 0;
    netLobby.ownPlayer = *player;
    netLobby.ownPlayer.playerId = TemporaryId();
    netLobby.ownRenumbered = false;
    netTransport.ownPlayerId = netLobby.ownPlayer.playerId;
    netLobby.ownGame = game->record;
    netLobby.hostOrigin = game->origin;
    netTransport.currentGameId = gameId;

    request[0] = LOBBY_JOIN;
    pelPut32(request + 1, gameId);
    std::memcpy(request + 5, kJoinText, NET_JOIN_TEXT_SIZE);
    // A game with a password: a fresh nonce and the proof, under the key of
    // the password last checked for this game, of the host's nonce, this
    // nonce and the temporary id the answer will be addressed to.
    if (game->record.password == 1 && netLobby.checkedGameId == gameId) {
      uint8_t* nonce = request + NET_JOIN_SIZE;
      net::RandomBytes(nonce, NET_NONCE_SIZE);
      net::Proof(netLobby.checkedKey, LOBBY_JOIN, gameId, game->record.passwordField, nonce,
                 netLobby.ownPlayer.playerId, nonce + NET_NONCE_SIZE);
      requestSize = NET_JOIN_PROVED_SIZE;
    }
  }
  // The long form carries the temporary id as sender: the host addresses its
  // answer to it. The request goes straight to the host too, which may have
  // no slot in the peer table.
  NetOrigin host;
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    host = netLobby.hostOrigin;
  }
  net::SendLobbyFormToAllAndTo(request, requestSize, 0, host);
  if (UINT_PTR t = netLobby.joinTimer.exchange(0)) KillTimer(nullptr, t);
  netLobby.joinTimer = SetTimer(nullptr, 0, NET_JOIN_TIMER_MS, JoinTimeoutTimerProc);

  // The thread's messages keep flowing (the event window's and the join
  // timer's) until the host answers or the timer fires. A quit request met
  // here is handed back to the thread's loop afterwards.
  bool quit = false;
  WPARAM quitCode = 0;
  while (netLobby.joinState.load() == NET_JOIN_WAITING) {
    NetDelay_(5);
    MSG m;
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) continue;
    if (m.message == WM_QUIT) {
      quit = true;
      quitCode = m.wParam;
      continue;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
  return netLobby.joinState.load() == NET_JOIN_ACCEPTED ? 0 : 1;
}

// Fires once: an applicant still waiting has waited in vain.
void JoinTimeoutTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  UINT_PTR mine = id;
  if (!netLobby.joinTimer.compare_exchange_strong(mine, 0)) return;
  KillTimer(nullptr, id);
  int32_t waiting = NET_JOIN_WAITING;
  netLobby.joinState.compare_exchange_strong(waiting, NET_JOIN_TIMED_OUT);
}

void _CancelApplicationToGame(void) {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  netLobby.ownPlayer.status = NET_STATUS_NOT_ACCEPTED;
  net::SendPlayerRecord(LOBBY_STATUS, netLobby.ownGame.gameId, netLobby.ownPlayer);
  ClearPlayerList_();
  net::SendIds(LOBBY_LEAVE, {netLobby.ownGame.gameId, netLobby.ownPlayer.playerId});
  netLobby.ownPlayer.playerId = 0;
  netTransport.ownPlayerId = 0;
  std::memset(&netLobby.ownGame, 0, sizeof netLobby.ownGame);
}

int32_t _GetPlayerList(uint32_t gameId, NetPlayerListEntry* buffer) {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  if (!net::FindGame(gameId)) return 0;
  netLobby.listRequested = 1;
  netLobby.listGameId = gameId;
  netLobby.listBuffer = buffer;
  const uint8_t request[] = {LOBBY_LIST_REQUEST, 0, 0, 0, 0, 'K', 'r', 'o'};
  uint8_t payload[sizeof request];
  std::memcpy(payload, request, sizeof request);
  pelPut32(payload + 1, gameId);
  SendLobbyMessage_(payload, sizeof payload);
  return 1;
}

}  // extern "C"
