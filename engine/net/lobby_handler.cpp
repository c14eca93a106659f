// The lobby's packet handler: every lobby packet a receive thread accepts
// while the machines are in the lobby. It works on its own copy of the
// packet under the lobby lists lock, checks each payload against its type's
// length before reading it, keeps the lists and records in step, raises
// events, and relays the copy to the other transports with one hop less.
#include <cstring>

#include "engine/net/game_messages.h"
#include "engine/net/lobby_handler_types.h"
#include "engine/net/transport.h"
#include "pel/core/bytes.h"

namespace {

using lobby::After;
using lobby::Message;

// The shortest payload of each type the handler reads.
uint32_t MinimumLength(uint8_t type) {
  switch (type) {
    case LOBBY_GAME_STATUS: return 6;
    case LOBBY_ANNOUNCE:
    case LOBBY_GAME_INFO: return 1 + NET_GAME_RECORD_SIZE;
    case LOBBY_GAME_GONE: return 5;
    case LOBBY_JOIN: return 5 + NET_JOIN_TEXT_SIZE;
    case LOBBY_JOIN_REPLY:
    case LOBBY_LEAVE:
    case LOBBY_KICK:
    case LOBBY_SQUADRON_QUERY:
    case LOBBY_LIST_REPLY: return 9;
    case LOBBY_PLAYER:
    case LOBBY_STATUS: return 5 + NET_PLAYER_RECORD_SIZE;
    case LOBBY_CHAT:
    case LOBBY_PLAYER_LIST: return 6;
    case LOBBY_START: return 5 + NET_START_LIST_SIZE;
    case LOBBY_RENUMBER: return 13;
    case LOBBY_SQUADRON: return 17;
    case LOBBY_LIST_REQUEST: return 8;
    case LOBBY_PASSWORD_CHECK: return NET_CHECK_SIZE;
    case LOBBY_PASSWORD_VERDICT: return NET_VERDICT_SIZE;
    default: return 1;
  }
}

After GameStatus(const Message& m) {
  if (NetGameNode* game = net::FindGame(m.Word(1))) {
    if (!(game->origin == m.origin)) return After::Drop;
    game->record.accepted = m.payload[5];
    if (netEvents.notifyMask & NOTIFY_GAMES) net::RaiseEvent(GAMESTATUSCHANGE, game->record.gameId);
  }
  return After::Relay;
}

// The answer reaches the asker whatever the peer table holds.
After Query(const Message& m) {
  lobby::Heard(m);
  if (netLobby.host) net::AnswerQueryFrom(netLobby.ownGame, m.origin);
  return After::Relay;
}

// A new game is listed with the origin of its announcement, and only from
// its host's machine (AnnouncedByItsHost): what only its host may say about
// it is taken from there alone. A listed game's host may announce it anew (a
// new nonce for the joiners' proofs): the listed record takes it, without an
// event.
After Announce(const Message& m) {
  const NetGameRecord game = net::ReadGameRecord(m.payload + 1);
  if (!lobby::AnnouncedByItsHost(game.gameId, m.origin)) return After::Drop;
  if (NetGameNode* listed = net::FindGame(game.gameId)) {
    if (listed->origin == m.origin) listed->record = game;
    return After::Relay;
  }
  if (!AddGameToList_(&game)) return After::Relay;
  net::FindGame(game.gameId)->origin = m.origin;
  if (game.password != 0xFF && m.header[24] == 0 && (netEvents.notifyMask & NOTIFY_GAMES) && netEvents.lobbyEvents)
    net::RaiseEvent(NEWGAMEFOUND, game.gameId);
  return After::Relay;
}

After GameGone(const Message& m) {
  const uint32_t id = m.Word(1);
  if (lobby::HostOwnGame(id)) return After::Relay;  // only a host sends it
  if (!lobby::FromGamesHost(m, id)) return After::Drop;
  DeleteGameFromID_(id);
  if (netEvents.lobbyEvents) {
    if (netEvents.notifyMask & NOTIFY_GAMES) net::RaiseEvent(GAMEGONE, id);
    if (netEvents.notifyMask && lobby::OwnGame(id)) {
      net::RaiseEvent(TERMINATEGAME, 0);
      ClearPlayerList_();
    }
  }
  return After::Relay;
}

// Whether a request nonce is fresh; a fresh one is remembered. A host that
// has remembered many draws a new nonce of its own (the salt of the key
// stays) and announces it at once, so that the machines that list the game
// prove the password under it.
bool FreshNonce(const uint8_t* nonce) {
  std::array<uint8_t, NET_NONCE_SIZE> n;
  std::memcpy(n.data(), nonce, NET_NONCE_SIZE);
  for (const auto& used : netLobby.usedNonces)
    if (used == n) return false;
  if (netLobby.usedNonces.size() >= NET_USED_NONCES) {
    netLobby.usedNonces.clear();
    net::RandomBytes(netLobby.ownGame.passwordField + NET_SALT_SIZE, NET_HOST_NONCE_SIZE - NET_SALT_SIZE);
    net::SendGameRecord(LOBBY_ANNOUNCE, netLobby.ownGame, true);
  }
  netLobby.usedNonces.push_back(n);
  return true;
}

// A host gives an applicant an id, addressed to the temporary id the request
// came from (and sent to the request's origin as a stranger's answer,
// AnswerApplicant), and reserves it for that origin; a request that finds the
// game full waits for a place while its applicant waits (WaitForPlace). A
// game with a password admits only a request whose proof holds under the
// password's key for the host's nonce, with a nonce not seen before, within
// the machine's few attempts a second (a request beyond them is refused as a
// wrong one is).
After Join(const Message& m) {
  const uint32_t id = m.Word(1);
  if (!netLobby.host || !lobby::OwnGame(id)) return After::Relay;
  const uint32_t applicant = pelGet32(m.header + 16);
  if ((applicant & NET_TEMPORARY_ID) != NET_TEMPORARY_ID) return After::Drop;
  if (netLobby.ownGame.password == 1) {
    if (m.length < NET_JOIN_PROVED_SIZE || !net::TakeAttempt(m.origin)) return After::Drop;
    const uint8_t* nonce = m.payload + NET_JOIN_SIZE;
    const uint8_t* proof = nonce + NET_NONCE_SIZE;
    if (!net::ProofHolds(netLobby.hostKey, LOBBY_JOIN, id, netLobby.ownGame.passwordField, nonce, applicant, proof))
      return After::Drop;
    if (!FreshNonce(nonce)) return After::Drop;
  }
  if (lobby::PlaceApplicant(applicant, id, m.origin)) return After::Relay;
  net::WaitForPlace(applicant, id, m.origin);
  return After::Drop;
}

// The host tells an applicant whether its password is right, without either
// side sending it: the check carries a proof as a join request does. The
// verdict goes to the check's origin whatever the peer table holds, as a
// stranger's answer (AnswerApplicant). A check beyond the machine's few
// attempts a second is answered as wrong.
After PasswordCheck(const Message& m) {
  const uint32_t id = m.Word(1);
  if (!netLobby.host || !lobby::OwnGame(id)) return After::Relay;
  const uint8_t* nonce = m.payload + 5;
  const bool right = netLobby.ownGame.password != 1 ||
                     (net::TakeAttempt(m.origin) &&
                      net::ProofHolds(netLobby.hostKey, LOBBY_PASSWORD_CHECK, id, netLobby.ownGame.passwordField,
                                      nonce, 0, nonce + NET_NONCE_SIZE));
  lobby::Heard(m);
  uint8_t verdict[NET_VERDICT_SIZE];
  verdict[0] = LOBBY_PASSWORD_VERDICT;
  pelPut32(verdict + 1, id);
  std::memcpy(verdict + 5, nonce, NET_NONCE_SIZE);
  verdict[5 + NET_NONCE_SIZE] = right ? 1 : 0;
  net::AnswerApplicant(verdict, sizeof verdict, 0, m.origin);
  return After::NoRelay;
}

// The verdict on the check this machine waits for, from that game's host.
After PasswordVerdict(const Message& m) {
  const uint32_t id = m.Word(1);
  if (!id || id != netLobby.checkGameId || netLobby.checkVerdict.load() != -1) return After::Relay;
  if (std::memcmp(m.payload + 5, netLobby.checkNonce, NET_NONCE_SIZE) != 0) return After::Relay;
  const NetGameNode* game = net::FindGame(id);
  if (!game || !(game->origin == m.origin)) return After::Drop;
  netLobby.checkVerdict = m.payload[5 + NET_NONCE_SIZE] == 1 ? 1 : 0;
  return After::NoRelay;
}

// A host sends its players' records to its players only.
After AllRecords(const Message& m) {
  if (!netLobby.host) return After::Relay;
  if (!lobby::FromAnyPlayer(m)) return After::Drop;
  SendAllPlayerRecords_();
  return After::Relay;
}

// A game's information from its host, for a game this machine lists (or
// has joined); any other is nobody's concern.
After GameInfo(const Message& m) {
  const NetGameRecord game = net::ReadGameRecord(m.payload + 1);
  if (lobby::HostOwnGame(game.gameId)) return After::Relay;  // only a host sends it
  if (!lobby::OwnGame(game.gameId) && !net::FindGame(game.gameId)) return After::Drop;
  if (!lobby::FromGamesHost(m, game.gameId)) return After::Drop;
  UpdateGameInfo_(&game, 0);
  net::RaiseEvent(GAMEINFOCHANGE, game.gameId);
  return After::Relay;
}

After Dispatch(const Message& m, std::unique_lock<std::recursive_mutex>& lock) {
  switch (m.payload[0]) {
    case LOBBY_GAME_STATUS: return GameStatus(m);
    case LOBBY_QUERY: return Query(m);
    case LOBBY_ANNOUNCE: return Announce(m);
    case LOBBY_GAME_GONE: return GameGone(m);
    case LOBBY_JOIN: return Join(m);
    case LOBBY_JOIN_REPLY: return lobby::JoinReply(m, lock);
    case LOBBY_PLAYER: return lobby::PlayerRecord(m);
    case LOBBY_LEAVE: return lobby::Leave(m);
    case LOBBY_CHAT: return lobby::Chat(m);
    case LOBBY_ALL_RECORDS: return AllRecords(m);
    case LOBBY_STATUS: return lobby::Status(m);
    case LOBBY_START: return lobby::Start(m);
    case LOBBY_RENUMBER: return lobby::Renumber(m);
    case LOBBY_GAME_INFO: return GameInfo(m);
    case LOBBY_SQUADRON: return lobby::Squadron(m);
    case LOBBY_PLAYER_LIST: return lobby::Reconcile(m, lock);
    case LOBBY_KICK: return lobby::Kick(m);
    case LOBBY_LIST_REQUEST: return lobby::ListRequest(m);
    case LOBBY_LIST_REPLY: return lobby::ListReply(m);
    case LOBBY_SQUADRON_QUERY: return lobby::SquadronQuery(m);
    case LOBBY_PASSWORD_CHECK: return PasswordCheck(m);
    case LOBBY_PASSWORD_VERDICT: return PasswordVerdict(m);
    default: return After::Relay;  // not a lobby type ("Stop It" among them)
  }
}

}  // namespace

namespace lobby {

bool AnnouncedByItsHost(uint32_t gameId, const NetOrigin& origin) {
  // A serial line, or an IPX sender that names no node, carries no address
  // an id could be held to.
  if (origin.source != NET_SOURCE_UDP && !net::HasAddress(origin)) return true;
  return gameId && net::MachineAddress(origin) == gameId && net::AtGamePort(origin);
}

bool OwnGame(uint32_t gameId) { return net::NamesOwnGame(gameId); }
bool CurrentGame(uint32_t gameId) {
  return gameId && (gameId == netTransport.currentGameId.load() || (netLobby.host && net::NamesHostedGame(gameId)));
}
bool HostOwnGame(uint32_t gameId) { return netLobby.host && OwnGame(gameId); }
// A player of the game (PlayerForSends) is a player to the peer table;
// anyone else, an applicant the host has not accepted among them, a
// stranger.
void Heard(const Message& m) { HeardFrom(m.origin); }

void HeardFrom(const NetOrigin& origin) {
  if (origin.source != NET_SOURCE_UDP) return;
  net::LearnPeer(origin.ip, net::PlayerForSends(origin), net::OwnGameAddress);
}

bool PlaceApplicant(uint32_t applicant, uint32_t gameId, const NetOrigin& origin) {
  const uint32_t assigned = net::ReserveIdFor(applicant, origin);
  if (assigned >= NET_NO_PLAYER_ID) return false;
  HeardFrom(origin);
  uint8_t reply[9];
  reply[0] = LOBBY_JOIN_REPLY;
  pelPut32(reply + 1, gameId);
  pelPut32(reply + 5, assigned);
  net::AnswerApplicant(reply, sizeof reply, static_cast<int32_t>(applicant), origin);
  return true;
}

bool FromHost(const Message& m) { return !netLobby.host && netLobby.hostOrigin.known() && netLobby.hostOrigin == m.origin; }

bool FromGamesHost(const Message& m, uint32_t gameId) {
  if (OwnGame(gameId) && !netLobby.host) return FromHost(m);
  const NetGameNode* game = net::FindGame(gameId);
  return !game || game->origin == m.origin;
}

bool FromAnyPlayer(const Message& m) {
  for (const NetPlayerNode* n = netLobby.players; n; n = n->next)
    if (FromPlayer(m, *n)) return true;
  return false;
}

bool FromPlayer(const Message& m, const NetPlayerNode& player) {
  if (player.origin.known()) return player.origin == m.origin;
  if (netLobby.host) return false;
  if (m.origin.source == NET_SOURCE_UDP)
    return player.record.ipAddress && net::UdpGameOrigin(player.record.ipAddress) == m.origin;
  if (m.origin.source == NET_SOURCE_IPX) {
    static constexpr uint8_t kNoNode[6] = {};
    return std::memcmp(player.record.ipxNode, kNoNode, 6) != 0 && net::IpxGameOrigin(player.record.ipxNode) == m.origin;
  }
  return false;
}

}  // namespace lobby

extern "C" {

int32_t LobbyPacketHandler(const uint8_t* header, const uint8_t* payload, uint32_t source) {
  if (!header || !payload || header[1] != NET_LONG_HEADER_MARK) return 0;
  const uint32_t length = pelGet32(header + 4);
  if (length > NET_PAYLOAD_MAX) return 0;
  uint8_t copy[NET_PACKET_MAX];
  std::memcpy(copy, header, NET_LOBBY_HEADER_SIZE);
  std::memcpy(copy + NET_LOBBY_HEADER_SIZE, payload, length);
  const NetOrigin origin = net::PacketOrigin(source);
  const Message m{copy, copy + NET_LOBBY_HEADER_SIZE, length, origin};

  std::unique_lock<std::recursive_mutex> lock(netLocks.lobbyLists);
  After after = After::Relay;
  if (length) {
    if (length < MinimumLength(m.payload[0])) return 0;  // too short to read: dropped
    after = Dispatch(m, lock);
    if (after != After::Drop && m.payload[0] >= LOBBY_GAME_STATUS && m.payload[0] <= LOBBY_PASSWORD_VERDICT)
      lobby::Heard(m);
  }
  // One hop less; a packet that arrives with its last hop (or none) goes no
  // further.
  if (after == After::Relay && copy[8] > 1) {
    --copy[8];
    RelayPacket_(copy, source);
  }
  return after == After::Drop ? 0 : 1;
}

}  // extern "C"
