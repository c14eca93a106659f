// The lobby handler's player messages: the join reply, player records and
// statuses, chat, the start and its renumbering, squadrons, the host's list
// and the reconciliation with it, kicks.
#include <cstring>

#include "engine/net/game_messages.h"
#include "engine/net/lobby_handler_types.h"
#include "engine/net/transport.h"
#include "platform/clock.h"
#include "platform/msgbox.h"

namespace lobby {
namespace {

constexpr uint32_t kMissingWaitMs = 2000;  // before a client missing from the host's list hears of it

void RaiseArrival(uint32_t playerId) { net::RaiseEvent(netLobby.host ? NEWAPPLICANT : NEWPEERFOUND, playerId); }
void RaiseDeparture(uint32_t playerId) { net::RaiseEvent(netLobby.host ? APPLICANTGONE : PEERGONE, playerId); }

// The host lists, relays and sends on a player's record with the address it
// heard the player from, whatever the record names: the clients send their
// in-flight datagrams to the address a record gives. Over IPX that is the
// node the datagram came from and the address the node names. A serial line
// (or a packet handed over by no receive thread) gives no address: the
// record keeps its own.
void TakeHeardAddress(NetPlayerRecord& record, const NetOrigin& origin) {
  if (!net::HasAddress(origin)) return;
  record.ipAddress = net::MachineAddress(origin);
  if (origin.source == NET_SOURCE_IPX) std::memcpy(record.ipxNode, origin.node, 6);
}

// The same in the handler's copy of a type 8, which the relay sends on.
void RelayHeardAddress(const Message& m) {
  NetPlayerRecord relayed = net::ReadPlayerRecord(m.payload + 5);
  TakeHeardAddress(relayed, m.origin);
  net::WritePlayerRecord(relayed, m.payload + 5);
  m.header[9] = NetChecksum_(m.payload, m.length);
}

// The first listed player with the id that has not yet taken a new number.
NetPlayerNode* FindUnrenumbered(uint32_t playerId) {
  for (NetPlayerNode* n = netLobby.players; n; n = n->next)
    if (n->record.playerId == playerId && !n->renumbered) return n;
  return nullptr;
}

}  // namespace

// Only for the applicant the reply is addressed to, while it waits with its
// temporary id. The wait for the front end's _InitPeerCallBack holds no lock
// and gives up after 5 s.
After JoinReply(const Message& m, std::unique_lock<std::recursive_mutex>& lock) {
  if (netLobby.host) return After::Relay;
  const uint32_t own = netLobby.ownPlayer.playerId;
  if (!OwnGame(m.Word(1)) || (own & NET_TEMPORARY_ID) != NET_TEMPORARY_ID || pelGet32(m.header + 20) != own ||
      netLobby.joinState.load() != NET_JOIN_WAITING)
    return After::NoRelay;
  if (!FromHost(m)) return After::Drop;
  netLobby.ownPlayer.playerId = m.Word(5);
  netTransport.ownPlayerId = netLobby.ownPlayer.playerId;
  netLobby.ownListed = false;
  if (AddPlayerToList_(&netLobby.ownPlayer)) {
    if (UINT_PTR t = netLobby.joinTimer.exchange(0)) KillTimer(nullptr, t);
    int32_t waiting = NET_JOIN_WAITING;
    netLobby.joinState.compare_exchange_strong(waiting, NET_JOIN_ACCEPTED);
    lock.unlock();
    const DWORD start = GetTickCount();
    while (netLobby.joinInProgress.load() && GetTickCount() - start < NET_FRONT_END_WAIT_MS) NetDelay_(5);
    lock.lock();
    if (netEvents.notifyMask & (NOTIFY_GAMES | NOTIFY_PEERS))
      net::RaiseEvent(MYASSIGNEDID, netLobby.ownPlayer.playerId);
  }
  // The host is the own game's now: it takes a slot of the peer table
  // (before a stranger's) for the record and the request that follow.
  Heard(m);
  netLobby.ownPlayer.status = NET_STATUS_NOT_ACCEPTED;
  net::SendPlayerRecord(LOBBY_PLAYER, netLobby.ownGame.gameId, netLobby.ownPlayer);
  net::SendIds(LOBBY_ALL_RECORDS, {});
  return After::NoRelay;
}

// The host lists an applicant only under the id it reserved for the origin
// of an accepted join request, from that origin, and as not accepted,
// whatever the record says: only the host admits. A listed player's machine
// that asked again has its id reserved: its new record takes the listed
// one's place, under the same id and in the same place of the list, as an
// applicant not yet accepted (the old record's acceptance goes with it: the
// accepted count drops and is sent); the front end hears the old one leave
// and the new one arrive. A client takes records from its host alone.
After PlayerRecord(const Message& m) {
  if (!OwnGame(m.Word(1))) return After::Relay;
  NetPlayerRecord player = net::ReadPlayerRecord(m.payload + 5);
  if (player.playerId == 0) return After::NoRelay;
  if (!netLobby.host) {
    if (!FromHost(m)) return After::Drop;
    if (netEvents.notifyMask && AddPlayerToList_(&player)) RaiseArrival(player.playerId);
    return After::Relay;
  }
  NetPlayerNode* listed = net::FindPlayer(player.playerId);
  const bool reserved = net::ReservedFor(player.playerId, m.origin);
  if (listed && !reserved && !FromPlayer(m, *listed)) return After::Drop;
  if (!listed && !reserved) return After::Drop;
  RelayHeardAddress(m);
  if (!reserved) return After::Relay;
  player.status = NET_STATUS_NOT_ACCEPTED;
  TakeHeardAddress(player, m.origin);
  if (!netEvents.notifyMask) return After::Relay;
  if (listed) {
    _SetApplicantStatus(player.playerId, NET_STATUS_NOT_ACCEPTED | NET_STATUS_QUIET);
    listed->record = player;
    listed->origin = m.origin;
    net::ReleaseReservation(player.playerId);
    RaiseDeparture(player.playerId);
    RaiseArrival(player.playerId);
  } else if (AddPlayerToList_(&player)) {
    net::ReleaseReservation(player.playerId);
    net::FindPlayer(player.playerId)->origin = m.origin;
    RaiseArrival(player.playerId);
  }
  return After::Relay;
}

// A player leaves on its own word (or, on a client, on its host's); the host
// never removes itself, nor a client its own record, for another's message.
After Leave(const Message& m) {
  if (!OwnGame(m.Word(1))) return After::Relay;
  const uint32_t playerId = m.Word(5);
  if (playerId == netLobby.ownPlayer.playerId) return After::Drop;
  const NetPlayerNode* player = net::FindPlayer(playerId);
  if (!player) return After::Relay;
  if (!FromPlayer(m, *player) && !FromHost(m)) return After::Drop;
  if (netEvents.notifyMask && DeletePlayerFromID_(playerId)) RaiseDeparture(playerId);
  return After::Relay;
}

// A text beginning with byte 4 is a player notice: a machine that lists the
// player without a squadron asks for it (type 27), and the notice goes no
// further. Any other text becomes a TXTMSG of at most 199 characters.
// Chat is taken from the own game's host and players only, each from its own
// address.
After Chat(const Message& m) {
  if (!OwnGame(m.Word(1))) return After::Relay;
  const uint32_t to = pelGet32(m.header + 20);
  if (to != netLobby.ownPlayer.playerId && to != 0xFFFFFFFF) return After::Relay;
  const NetPlayerNode* sender = net::FindPlayer(pelGet32(m.header + 16));
  if (!FromHost(m) && !(sender && FromPlayer(m, *sender))) return After::Drop;
  const char* text = reinterpret_cast<const char*>(m.payload + 5);
  const uint32_t length = m.length - 5;
  if (static_cast<uint8_t>(text[0]) == NET_PLAYER_NOTICE) {
    const uint32_t playerId = length >= 2 ? static_cast<uint8_t>(text[1]) : 0;
    NetPlayerNode* player = net::FindPlayer(playerId);
    if (player && player->record.squadron == 0)
      net::SendIds(LOBBY_SQUADRON_QUERY, {netLobby.ownGame.gameId, playerId});
    return After::NoRelay;
  }
  net::RaiseText(text, length);
  return After::Relay;
}

// Whether the message is the host's status message on this client's own
// player, which the client does not list yet: the host accepts an applicant
// as soon as its record arrives, and sends the players' records (this
// client's own among them) only when the client's request for them arrives,
// a datagram later. Over a link that spaces datagrams apart (a slow one, or
// a program carrying them across), the acceptance comes first.
static bool OwnStatusBeforeOwnRecord(const Message& m, const NetPlayerRecord& player) {
  const uint32_t own = netLobby.ownPlayer.playerId;
  return !netLobby.host && own && (own & NET_TEMPORARY_ID) != NET_TEMPORARY_ID && player.playerId == own &&
         FromHost(m);
}

// A peer's status message may only withdraw its own application; on a
// client the host's may set any status but the client's own. The host's own
// status never changes for a message. The host's status message on a
// client's own player that comes before the host's copy of the record lists
// the record it carries, as the copy would (the copy then adds nothing), so
// that the acceptance is taken rather than lost.
After Status(const Message& m) {
  if (!OwnGame(m.Word(1))) return After::Relay;
  const NetPlayerRecord player = net::ReadPlayerRecord(m.payload + 5);
  const bool withdrawal = (player.status & 0x0F) == NET_STATUS_NOT_ACCEPTED;
  if (netLobby.host && !withdrawal) return After::Relay;
  const NetPlayerNode* listed = net::FindPlayer(player.playerId);
  if (!listed && netEvents.notifyMask && OwnStatusBeforeOwnRecord(m, player) && AddPlayerToList_(&player)) {
    RaiseArrival(player.playerId);
    listed = net::FindPlayer(player.playerId);
  }
  if (!listed || (netLobby.host && player.playerId == netLobby.ownPlayer.playerId)) return After::Drop;
  const bool ownWord = withdrawal && player.playerId != netLobby.ownPlayer.playerId && FromPlayer(m, *listed);
  if (!ownWord && !FromHost(m)) return After::Drop;
  _SetApplicantStatus(player.playerId, static_cast<uint8_t>(player.status | NET_STATUS_QUIET));
  if (netEvents.notifyMask) net::RaiseEvent(JOINREQUESTREPLY, player.playerId);
  return After::Relay;
}

After Start(const Message& m) {
  const uint32_t id = m.Word(1);
  if (HostOwnGame(id)) return After::Relay;  // only a host sends it
  if (!FromGamesHost(m, id)) return After::Drop;
  if (!OwnGame(id)) {
    if (DeleteGameFromID_(id)) net::RaiseEvent(GAMEGONE, id);
    return After::Relay;
  }
  const StartList list = net::ReadStartList(m.payload + 5);
  if (list.count > NET_LIST_PLAYERS) return After::Drop;
  for (NetPlayerNode** at = &netLobby.players; *at;) {
    NetPlayerNode* node = *at;
    const uint8_t status = node->record.status & 0x0F;
    if (status == NET_STATUS_ACCEPTED || status == NET_STATUS_HOST) {
      node->record.expectedSequence = 0;
      node->record.expectedCycle = 0;
      at = &node->next;
    } else {
      DeletePlayerFromID_(node->record.playerId);
    }
  }
  netLobby.startList = list;
  net::RebuildPeerTable();
  net::RaiseEvent(STARTGAME, reinterpret_cast<intptr_t>(&netLobby.startList));
  {
    std::lock_guard<std::mutex> counters(netLocks.counters);
    netTransport.sequence = 0;
    netTransport.cycle = 0;
  }
  netTransport.currentGameId = netLobby.ownGame.gameId;
  netTransport.headerLength = NET_GAME_HEADER_SIZE;
  netTransport.handler = GamePacketHandler;
  netTransport.builder = BuildGameHeader_;
  return After::Relay;
}

// Each id takes one new number: the own id and its listed record alike, and
// a number given earlier in the same start is not taken for an old id.
After Renumber(const Message& m) {
  if (!OwnGame(m.Word(1)) || netLobby.host) return After::Relay;
  if (!FromHost(m)) return After::Drop;
  const uint32_t old = m.Word(5), number = m.Word(9);
  if (old == netLobby.ownPlayer.playerId && !netLobby.ownRenumbered) {
    netLobby.ownPlayer.playerId = number;
    netLobby.ownRenumbered = true;
    netTransport.ownPlayerId = number;
  }
  if (NetPlayerNode* player = FindUnrenumbered(old)) {
    player->record.playerId = number;
    player->renumbered = true;
  }
  return After::Relay;
}

After Squadron(const Message& m) {
  if (!CurrentGame(m.Word(1))) return After::Relay;
  const uint32_t playerId = m.Word(5);
  NetPlayerNode* player = net::FindPlayer(playerId);
  if (!player) {
    _KickPlayer(playerId);
    return After::NoRelay;
  }
  // A squadron is the player's own choice (on a client, relayed by its host
  // too).
  if (!FromPlayer(m, *player) && !FromHost(m)) return After::Drop;
  if (m.Word(9) == 0) {
    player->record.squadron = m.Word(13);
    net::RaisePlayerNotice(playerId);
  }
  return After::Relay;
}

// An entry of a host's list that names this machine's player: its id and
// name.
static bool OwnEntry(const uint8_t* entry) {
  const NetPlayerRecord record = net::ReadPlayerRecord(entry);
  return record.playerId == netLobby.ownPlayer.playerId && std::memcmp(record.name, netLobby.ownPlayer.name, 20) == 0;
}

// The host's list against the own: a listed player is kept only when one
// entry equals its record byte for byte; entries take over squadrons and new
// entries join. A client missing from the host's list, once it has asked to
// join, hears of it after a beep and a wait.
After Reconcile(const Message& m, std::unique_lock<std::recursive_mutex>& lock) {
  if (!OwnGame(m.Word(1)) || netLobby.host) return After::Relay;
  if (!FromHost(m)) return After::Drop;
  const uint32_t count = m.payload[5];
  if (count > NET_LIST_PLAYERS || 6 + NET_LIST_ENTRY_SIZE * count > m.length) return After::Drop;
  const uint8_t* entries = m.payload + 6;
  for (NetPlayerNode* node = netLobby.players; node;) {
    NetPlayerNode* next = node->next;
    uint8_t mine[NET_PLAYER_RECORD_SIZE];
    net::WritePlayerRecord(node->record, mine);
    bool found = false;
    for (uint32_t i = 0; i < count; ++i)
      if (std::memcmp(mine, entries + NET_LIST_ENTRY_SIZE * i, NET_PLAYER_RECORD_SIZE) == 0) found = true;
    // This machine's own entry differs from the host's copy (status,
    // address) and may be missing from a list sent before the host had its
    // record: it stays; whether the host lists it is decided below.
    if (node->record.playerId == netLobby.ownPlayer.playerId) found = true;
    for (uint32_t i = 0; i < count; ++i) {
      const NetPlayerRecord entry = net::ReadPlayerRecord(entries + NET_LIST_ENTRY_SIZE * i);
      if (entry.playerId == node->record.playerId && entry.squadron != node->record.squadron) {
        node->record.squadron = entry.squadron;
        net::RaisePlayerNotice(entry.playerId);
      }
      if (AddPlayerToList_(&entry)) RaiseArrival(entry.playerId);
    }
    if (!found) {
      const uint32_t gone = node->record.playerId;
      DeletePlayerFromID_(gone);
      RaiseDeparture(gone);
    }
    node = next;
  }
  if (netLobby.joinState.load() == NET_JOIN_WAITING) return After::Relay;
  bool ownIdListed = false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = entries + NET_LIST_ENTRY_SIZE * i;
    if (OwnEntry(entry)) {
      netLobby.ownListed = true;
      return After::Relay;
    }
    ownIdListed = ownIdListed || pelGet32(entry) == netLobby.ownPlayer.playerId;
  }
  // A list sent before the host had this machine's record (the announcement
  // between the join's answer and the record's arrival) says nothing yet;
  // once listed, or with the own id given to another name, the client is out.
  if (!ownIdListed && !netLobby.ownListed) return After::Relay;
  const uint32_t own = netLobby.ownPlayer.playerId;
  if (netLobby.host) {
    net::RaiseEvent(APPLICANTGONE, own);
    return After::Relay;
  }
  MessageBeep(MB_OK);
  netLobby.ownGame.gameId = 0;
  netLobby.joinState = NET_JOIN_WAITING;
  lock.unlock();
  NetDelay_(kMissingWaitMs);
  lock.lock();
  net::RaiseEvent(PEERGONE, own);
  return After::Relay;
}

After Kick(const Message& m) {
  const uint32_t id = m.Word(1);
  if (HostOwnGame(id) || !CurrentGame(id)) return After::Relay;  // only a host sends it
  if (!FromHost(m)) return After::Drop;
  const uint32_t playerId = m.Word(5);
  if (DeletePlayerFromID_(playerId)) net::RaiseEvent(PLAYERKICKED, playerId);
  return After::Relay;
}

After ListRequest(const Message& m) {
  if (netLobby.host && CurrentGame(m.Word(1))) net::SendPlayerList(LOBBY_LIST_REPLY);
  return After::Relay;
}

After ListReply(const Message& m) {
  const uint32_t count = m.payload[5];
  if (count > NET_LIST_PLAYERS || 9 + NET_LIST_ENTRY_SIZE * count > m.length) return After::Drop;
  if (netLobby.listRequested && CurrentGame(m.Word(1))) {
    if (!FromGamesHost(m, m.Word(1))) return After::Drop;
    if (NetPlayerListEntry* out = netLobby.listBuffer)
      for (uint32_t i = 0; i < count; ++i) {
        out[i].record = net::ReadPlayerRecord(m.payload + 9 + NET_LIST_ENTRY_SIZE * i);
        std::memset(out[i].unused, 0, sizeof out[i].unused);
      }
    net::RaiseEvent(PLAYERLIST, netTransport.currentGameId.load());
  }
  return SquadronQuery(m);  // then as type 27 (its bytes 5 to 8 read as a player id)
}

After SquadronQuery(const Message& m) {
  if (!CurrentGame(m.Word(1)) || m.Word(5) != netLobby.ownPlayer.playerId) return After::Relay;
  NetPlayerNode* own = net::FindPlayer(netLobby.ownPlayer.playerId);
  if (!own) return After::NoRelay;
  net::SendIds(LOBBY_SQUADRON, {netTransport.currentGameId.load(), own->record.playerId, 0, own->record.squadron});
  return After::Relay;
}

}  // namespace lobby
