// The lobby's messages as they go out: built here, sent on every transport.
#include <cstring>

#include "engine/net/lobby.h"
#include "engine/net/transport.h"
#include "pel/core/bytes.h"
#include "platform/clock.h"

namespace net {

void SendGameRecord(uint8_t type, const NetGameRecord& record, bool broadcastToo) {
  uint8_t payload[1 + NET_GAME_RECORD_SIZE];
  payload[0] = type;
  WriteGameRecord(record, payload + 1);
  SendLobbyMessage_(payload, sizeof payload);
  if (broadcastToo) BroadcastLobbyMessage_(payload, sizeof payload);
}

namespace {

// Whether an answer's broadcast may go now (at most one every
// NET_QUERY_ANSWER_MS); the broadcast then counts as sent.
bool BroadcastTurn(NetBroadcastAnswer& last) {
  const uint32_t now = GetTickCount();
  if (last.sent && now - last.at < NET_QUERY_ANSWER_MS) return false;
  last = {true, now};
  return true;
}

}  // namespace

// The answer goes to its asker, not to every peer, so that a query never
// becomes a datagram to each address of the peer table: straight to the
// asker as a stranger's (SendToStranger), and also as a broadcast, at most
// one every NET_QUERY_ANSWER_MS on each network (which answers everyone who
// asked meanwhile): over UDP that of the asker's network when it is one of
// this machine's, over IPX the IPX broadcast, which reaches every one of
// them. A broadcast waits for no machine to answer for its address, so that
// queries from addresses nobody answers for, or nobody holds, never keep an
// honest searcher from its answer. An asker on another transport without an
// address (a serial line) is answered on every transport.
void AnswerQueryFrom(const NetGameRecord& record, const NetOrigin& origin) {
  uint8_t payload[1 + NET_GAME_RECORD_SIZE];
  payload[0] = LOBBY_ANNOUNCE;
  WriteGameRecord(record, payload + 1);
  if (origin.source != NET_SOURCE_UDP && !HasAddress(origin)) {
    SendLobbyMessage_(payload, sizeof payload);
    return;
  }
  if (origin.source == NET_SOURCE_IPX) {
    if (BroadcastTurn(netLobby.ipxBroadcastAnswer)) IPXBroadcastLobbyMessage_(payload, sizeof payload);
  } else if (const winsock::OwnNetwork* network = OwnNetworkOf(origin.ip); network && network->broadcast) {
    if (BroadcastTurn(netLobby.broadcastAnswers[network - netTransport.ownNetworks])) {
      SOCKADDR_IN to{};
      to.sin_addr = network->broadcast;
      UDPSendTo_(&to, payload, sizeof payload, 0);
    }
  }
  SendToStranger(origin, payload, sizeof payload);
}

void SendPlayerRecord(uint8_t type, uint32_t gameId, const NetPlayerRecord& record) {
  uint8_t payload[5 + NET_PLAYER_RECORD_SIZE];
  payload[0] = type;
  pelPut32(payload + 1, gameId);
  WritePlayerRecord(record, payload + 5);
  SendLobbyMessage_(payload, sizeof payload);
}

void SendIds(uint8_t type, std::initializer_list<uint32_t> words) {
  uint8_t payload[1 + 4 * 8];
  uint32_t length = 1;
  payload[0] = type;
  for (uint32_t w : words) {
    if (length + 4 > sizeof payload) break;
    pelPut32(payload + length, w);
    length += 4;
  }
  SendLobbyMessage_(payload, length);
}

// Up to 16 listed players, each followed by 4 unused bytes; type 26 has 3
// unused bytes after its count.
void SendPlayerList(uint8_t type) {
  std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
  uint8_t payload[NET_PAYLOAD_MAX] = {};
  payload[0] = type;
  pelPut32(payload + 1, netLobby.ownGame.gameId);
  uint32_t at = type == LOBBY_LIST_REPLY ? 9 : 6;
  uint8_t count = 0;
  for (NetPlayerNode* n = netLobby.players; n && count < NET_LIST_PLAYERS; n = n->next, ++count) {
    WritePlayerRecord(n->record, payload + at);
    at += NET_LIST_ENTRY_SIZE;
  }
  payload[5] = count;
  SendLobbyMessage_(payload, at);
}

}  // namespace net
