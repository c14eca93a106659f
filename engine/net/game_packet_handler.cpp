// The receiving side of the in-flight protocol: every packet a receive thread
// accepts once the game has started. Sequenced packets are put in order per
// sender (those that arrive early wait in the reorder store, and the gap is
// asked for again), delivered to the local hook, and relayed; control
// messages answer queries, carry chat, ask for resends and drive the
// start-of-flight synchronisation. Players removed in flight are kept as
// departed: their machines' resend requests are still answered. A flying
// player's stream that stands still is asked for what follows.
#include <cstring>

#include "engine/net/game_protocol.h"
#include "pel/core/bytes.h"

ReorderStore netReorder;

namespace {

// The players removed from the game in flight, most recent first, under the
// lobby lists lock (ReleasePlayerNode).
NetPlayerNode* g_departed = nullptr;

// Packet numbers (cycle x 128 + sequence) have 15 bits; they compare modulo
// 32768, so that a sender's stream goes on across its cycle's wrap.
constexpr uint32_t kPacketNumbers = 32768;
constexpr uint32_t kMaxCycleDistance = 3;

uint32_t PacketNumber(uint8_t sequence, uint8_t cycle) { return (uint32_t{cycle} * 128 + sequence) % kPacketNumbers; }

// By sender number: the time at which its stream last moved on (a packet
// taken in order), or at which the flight began when none has been taken
// yet, and at which this machine last asked for what follows it. Each time
// has a flag beside it, so that no reading of the clock stands for "never".
// Under the lobby lists lock.
struct StreamWatch {
  bool watched;
  uint32_t movedAt;
  bool asked;
  uint32_t askedAt;
};
StreamWatch g_streams[NET_MAX_FLYING];

// The shortest payload of a control message of the type.
uint32_t ControlMinimum(uint8_t type) {
  switch (type) {
    case NET_CONTROL_RESEND: return 3;
    case NET_CONTROL_PLAYER_SYNC:
    case NET_CONTROL_SERVER_SYNC: return 16;
    case NET_CONTROL_RESEND_RANGE: return 5;
    case NET_CONTROL_CHAT: return 6;  // game id and at least the terminator
    default: return 1;
  }
}

// The packet as the handler sees it: the header in the lobby layout, the
// payload copied, and what it came as.
struct InFlight {
  uint8_t header[NET_LOBBY_HEADER_SIZE];
  uint8_t payload[NET_PAYLOAD_MAX];
  uint32_t length;
  bool longForm;
  uint8_t sequence() const { return header[1]; }
  uint8_t cycle() const { return header[25]; }
  int32_t destination() const { return static_cast<int32_t>(pelGet32(header + 20)); }
  uint32_t sender() const { return pelGet32(header + 16); }
};

void AdvanceExpected(NetPlayerRecord& record) {
  record.expectedSequence = static_cast<uint8_t>((record.expectedSequence + 1) % 128);
  if (record.expectedSequence == 0) ++record.expectedCycle;
}

StreamWatch* Stream(uint32_t sender) {
  return sender >= 1 && sender <= NET_MAX_FLYING ? &g_streams[sender - 1] : nullptr;
}

// Destinations 0 and -1 and message types 21 to 127 reach the hook, under the
// game-delivery lock.
void Deliver(NetPlayerRecord& record, const uint8_t* header, const uint8_t* payload, uint32_t length) {
  const int32_t destination = static_cast<int32_t>(pelGet32(header + 20));
  const uint8_t type = length >= 2 ? payload[1] : 0;
  if ((destination != 0 && destination != -1) || type <= 20 || type >= 128) return;
  {
    std::lock_guard<std::recursive_mutex> delivery(netLocks.gameDelivery);
    if (GameMessageHook hook = net::DeliveryHook()) hook(destination, record.playerId, payload + 1, length - 1);
  }
  record.lastHeard = net::FrameTime();
}

void InOrder(NetPlayerRecord& record, const InFlight& p) {
  netReorder.resendCountdown = 0;
  if (StreamWatch* stream = Stream(record.playerId)) {
    stream->watched = true;
    stream->movedAt = net::FrameTime();
  }
  AdvanceExpected(record);
  Deliver(record, p.header, p.payload, p.length);
  ReorderSlot* row = netReorder.slots[record.playerId - 1];
  while (netReorder.storedCount > 0) {
    ReorderSlot& slot = row[(record.expectedCycle % 2u) * 128 + record.expectedSequence];
    // A slot may hold a packet two cycles on: only the expected pair is taken.
    if (!slot.used || slot.header[1] != record.expectedSequence || slot.header[25] != record.expectedCycle) break;
    AdvanceExpected(record);
    slot.used = 0;
    --netReorder.storedCount;
    Deliver(record, slot.header, slot.payload, pelGet32(slot.header + 4));
  }
}

enum class After { Relay, NoRelay, Drop };

// A packet ahead of its turn waits in the store; the gap is asked for.
After Early(uint32_t sender, const InFlight& p) {
  NetPlayerNode* node = net::FindPlayer(sender);
  NetPlayerRecord& record = node->record;
  const uint32_t expected = PacketNumber(record.expectedSequence, record.expectedCycle);
  const uint32_t distance = (PacketNumber(p.sequence(), p.cycle()) - expected) % kPacketNumbers;
  if (distance >= kPacketNumbers / 2) return After::Drop;  // old or repeated
  const int32_t cycles = static_cast<int8_t>(p.cycle() - record.expectedCycle);
  if (cycles > static_cast<int32_t>(kMaxCycleDistance) || cycles < -static_cast<int32_t>(kMaxCycleDistance)) {
    NetCriticalError_("Too Many packets dropped");
    node = net::FindPlayer(sender);  // the silence watch may have changed the list
    if (!node) return After::NoRelay;
  }
  ReorderSlot& slot = netReorder.slots[sender - 1][(p.cycle() % 2u) * 128 + (p.sequence() & 0x7F)];
  if (!slot.used) {
    slot.used = 1;
    std::memcpy(slot.header, p.header, sizeof slot.header);
    std::memcpy(slot.payload, p.payload, p.length);
    ++netReorder.storedCount;
  }
  if (netReorder.resendCountdown == 0) {
    const uint8_t request[] = {NET_CONTROL_RESEND_RANGE, node->record.expectedSequence, p.sequence(),
                               node->record.expectedCycle, p.cycle()};
    SendLobbyFormToAll_(request, sizeof request, static_cast<int32_t>(sender));
    netReorder.resendCountdown = 1;
    return After::NoRelay;
  }
  --netReorder.resendCountdown;
  return After::Relay;
}

// The host answers a query with its game, marked as in flight. The record is
// longer than an in-flight header can announce, so it goes in the lobby form.
void AnswerQuery() {
  if (!netLobby.host) return;
  NetGameRecord game = netLobby.ownGame;
  game.password = 0xFF;
  std::memset(game.passwordField, 0, 20);
  uint8_t payload[1 + NET_GAME_RECORD_SIZE];
  payload[0] = LOBBY_ANNOUNCE;
  net::WriteGameRecord(game, payload + 1);
  uint8_t packet[NET_LOBBY_HEADER_SIZE + sizeof payload];
  const uint32_t size = BuildLobbyHeader_(packet, payload, sizeof payload, 0);
  SendPacketToAll_(packet, size);
}

After Control(const InFlight& p) {
  const uint8_t* m = p.payload;
  switch (m[0]) {
    case NET_CONTROL_QUERY: AnswerQuery(); break;
    case NET_CONTROL_CHAT: {
      const uint32_t own = netTransport.ownPlayerId.load();
      const bool toMe = p.destination() == -1 || static_cast<uint32_t>(p.destination()) == own;
      if (net::NamesOwnGame(pelGet32(m + 1)) && toMe)
        net::RaiseText(reinterpret_cast<const char*>(m + 5), p.length - 5);
      break;
    }
    case NET_CONTROL_RESEND:
      if (!net::ResendKept(m[1], m[2])) return After::NoRelay;
      break;
    case NET_CONTROL_PLAYER_SYNC: SyncGames_PlayerMessage_(m); break;
    case NET_CONTROL_SERVER_SYNC: SyncGames_ServerMessage_(m); break;
    case NET_CONTROL_RESEND_RANGE: {
      uint8_t sequence = m[1], cycle = m[3];
      const uint8_t endSequence = m[2], endCycle = m[4];
      // The table holds 512 packets: a longer walk finds nothing more.
      for (uint32_t n = 0; n < NET_SENT_SLOTS && (sequence != endSequence || cycle != endCycle); ++n) {
        if (!net::ResendKept(sequence, cycle)) return After::NoRelay;
        sequence = static_cast<uint8_t>((sequence + 1) % 128);
        if (sequence == 0) ++cycle;
      }
      break;
    }
    default: break;
  }
  return After::Relay;
}

// Whether the payload can be read as what its first byte says it is.
bool WellFormed(const InFlight& p) {
  if (p.length == 0) return false;
  const bool control = p.payload[0] <= NET_CONTROL_LAST || p.longForm;
  if (!control) return p.length <= NET_SEQUENCED_PAYLOAD_MAX && p.sequence() < 128;
  if (p.length < ControlMinimum(p.payload[0])) return false;
  if (p.payload[0] == NET_CONTROL_CHAT) return std::memchr(p.payload + 5, 0, p.length - 5) != nullptr;
  return true;
}

void Relay(const InFlight& p, const uint8_t* header, uint32_t source) {
  uint8_t packet[NET_PACKET_MAX];
  if (!p.longForm) {
    std::memcpy(packet, header, NET_GAME_HEADER_SIZE);
    std::memcpy(packet + NET_GAME_HEADER_SIZE, p.payload, p.length);
    RelayPacket_(packet, source);
    return;
  }
  // One hop less: two machines joined by two transports would bounce it
  // between them for ever otherwise.
  if (header[8] <= 1) return;
  std::memcpy(packet, header, NET_LOBBY_HEADER_SIZE);
  packet[8] = static_cast<uint8_t>(header[8] - 1);
  std::memcpy(packet + NET_LOBBY_HEADER_SIZE, p.payload, p.length);
  RelayPacket_(packet, source);
}

// A player whose jet has left the game (or who fell silent) is no longer
// listed, but its machine may fly on, watching the other jets: its world
// still runs on their packets, and asks for the ones it lost. Of what it
// sends only those requests are taken, from its number at its own address
// or one of the game's; the answers go to every peer, as any player's do.
int32_t FromDeparted(const InFlight& p, const uint8_t* header, uint32_t source, const NetOrigin& origin,
                     bool gameAddress) {
  if (!WellFormed(p) || (p.payload[0] != NET_CONTROL_RESEND && p.payload[0] != NET_CONTROL_RESEND_RANGE)) return 0;
  const NetPlayerNode* gone = g_departed;
  while (gone && gone->record.playerId != p.sender()) gone = gone->next;
  if (!gone || !(gameAddress || net::PlayerAt(*gone, origin))) return 0;
  if (Control(p) == After::Relay) Relay(p, header, source);
  return 1;
}

}  // namespace

extern "C" {

void ClearReorderStore_(void) {
  {
    std::lock_guard<std::recursive_mutex> lobby(netLocks.lobbyLists);
    std::memset(&netReorder, 0, sizeof netReorder);
    std::memset(g_streams, 0, sizeof g_streams);
  }
  std::lock_guard<std::recursive_mutex> history(netLocks.resendHistory);
  std::memset(&netSentMessages, 0, sizeof netSentMessages);
}

int32_t GamePacketHandler(const uint8_t* header, const uint8_t* payload, uint32_t source) {
  if (!header || !payload) return 0;
  static thread_local InFlight p;
  p.longForm = header[1] == NET_LONG_HEADER_MARK;
  if (p.longForm) {
    p.length = pelGet32(header + 4);
    if (p.length > NET_PAYLOAD_MAX) return 0;
    std::memcpy(p.header, header, NET_LOBBY_HEADER_SIZE);
  } else {
    p.length = header[2];
    std::memset(p.header, 0, sizeof p.header);
    ExpandGameHeader_(header, p.header);
  }
  std::memcpy(p.payload, payload, p.length);

  std::lock_guard<std::recursive_mutex> lobby(netLocks.lobbyLists);
  // A datagram from an address that is not the game's counts toward nothing:
  // at most it is a departed player's resend request.
  const NetOrigin origin = net::PacketOrigin(source);
  const bool gameAddress = !net::HasAddress(origin) || net::InOwnGame(origin);
  const uint32_t own = netTransport.ownPlayerId.load();
  const int32_t destination = p.destination();
  const uint32_t sender = p.sender();
  if (!net::NamesOwnGame(pelGet32(p.header + 12))) return 0;
  if (destination != -1 && destination != 0 && static_cast<uint32_t>(destination) != own) return 0;
  if (sender == own) return 0;
  NetPlayerNode* node = gameAddress ? net::FindPlayer(sender) : nullptr;
  if (!node) return FromDeparted(p, header, source, origin, gameAddress);
  if (!WellFormed(p)) return 0;
  node->record.lastHeard = net::FrameTime();
  node->heard = true;

  After after;
  if (p.payload[0] <= NET_CONTROL_LAST || p.longForm) {
    after = Control(p);
  } else if (sender < 1 || sender > NET_MAX_FLYING) {
    return 0;  // a sequenced packet always has the 4-bit sender of the short header
  } else if (p.sequence() == node->record.expectedSequence && p.cycle() == node->record.expectedCycle) {
    InOrder(node->record, p);
    after = After::Relay;
  } else {
    after = Early(sender, p);
  }
  if (after == After::Drop) return 0;
  if (after == After::Relay) Relay(p, header, source);
  return 1;
}

}  // extern "C"

namespace net {

void ReleasePlayerNode(NetPlayerNode* node) {
  if (netTransport.handler.load() != GamePacketHandler) {
    delete node;
    return;
  }
  node->next = g_departed;
  g_departed = node;
}

void WatchEveryoneFrom(uint32_t now) {
  for (NetPlayerNode* n = netLobby.players; n; n = n->next) {
    n->record.lastHeard = now;
    n->heard = true;
  }
  for (StreamWatch& stream : g_streams) stream = {true, now, false, 0};
}

// Times are compared by their signed difference: the frame time may be a
// little older than the start of the watch (the last frame before the
// flight's synchronisation ended), never half the clock's cycle.
bool StreamStandsStill(uint32_t playerNumber) {
  const StreamWatch* stream = Stream(playerNumber);
  if (!stream || !stream->watched) return false;
  const uint32_t now = FrameTime();
  return static_cast<int32_t>(now - stream->movedAt) > static_cast<int32_t>(NET_STREAM_STILL_MS) &&
         (!stream->asked || static_cast<int32_t>(now - stream->askedAt) > static_cast<int32_t>(NET_STREAM_STILL_MS));
}

// A resend request for the range from the expected packet: the sender's walk
// through its kept packets stops at the first it has not sent.
void AskForWhatFollows(const NetPlayerRecord& player) {
  StreamWatch* stream = Stream(player.playerId);
  if (!stream) return;
  stream->asked = true;
  stream->askedAt = FrameTime();
  const uint32_t end = player.expectedSequence + NET_STREAM_ASKED;
  const uint8_t request[] = {NET_CONTROL_RESEND_RANGE, player.expectedSequence, static_cast<uint8_t>(end % 128),
                             player.expectedCycle, static_cast<uint8_t>(player.expectedCycle + end / 128)};
  SendLobbyFormToAll_(request, sizeof request, static_cast<int32_t>(player.playerId));
}

void ForgetDepartedPlayers() {
  while (NetPlayerNode* n = g_departed) {
    g_departed = n->next;
    delete n;
  }
}

}  // namespace net
