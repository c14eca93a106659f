// The machine's own addresses, and the names a game hosted here goes by.
//
// A machine may be on several networks (a LAN and a VPN, a virtual machine's
// or a container's bridge, wired and wireless at once), with an address on
// each. A game hosted here is named by the machine's first address, but a
// machine on another of its networks hears the host from its address there,
// and a game is listed only from the address its id names. So on the wire
// every network knows the hosted game by the host's address on that network:
// the host takes any of its addresses as its game's id, and each datagram it
// sends over UDP names the game by its address on the network the datagram
// goes to. A machine with one network (or one address chosen with
// QOR_NET_ADDRESS) sends every packet as it was built.
#include <arpa/inet.h>

#include <cstring>

#include "engine/net/lobby.h"
#include "engine/net/transport.h"
#include "pel/core/bytes.h"

namespace {

// The offset of the game id in a game record, and of the host's address.
constexpr uint32_t kRecordHostIp = 52;

// The lobby and in-flight control types whose payload names its game in
// bytes 1 to 4 (types 3 and 17 by the game record's first field). In-flight
// chat has the lobby chat's type and layout; no other in-flight payload names
// a game.
bool NamesItsGame(uint8_t type) {
  switch (type) {
    case LOBBY_GAME_STATUS:
    case LOBBY_ANNOUNCE:
    case LOBBY_GAME_GONE:
    case LOBBY_JOIN:
    case LOBBY_JOIN_REPLY:
    case LOBBY_PLAYER:
    case LOBBY_LEAVE:
    case LOBBY_CHAT:
    case LOBBY_STATUS:
    case LOBBY_START:
    case LOBBY_RENUMBER:
    case LOBBY_GAME_INFO:
    case LOBBY_SQUADRON:
    case LOBBY_PLAYER_LIST:
    case LOBBY_KICK:
    case LOBBY_LIST_REQUEST:
    case LOBBY_LIST_REPLY:
    case LOBBY_SQUADRON_QUERY:
    case LOBBY_PASSWORD_CHECK:
    case LOBBY_PASSWORD_VERDICT: return true;
    default: return false;
  }
}

bool Rename(uint8_t* word, uint32_t from, uint32_t to) {
  if (pelGet32(word) != from) return false;
  pelPut32(word, to);
  return true;
}

}  // namespace

namespace net {

bool IsOwnAddress(uint32_t address) {
  if (!address) return false;
  for (uint32_t i = 0; i < netTransport.ownNetworkCount; ++i)
    if (netTransport.ownNetworks[i].address == address) return true;
  return false;
}

bool NamesNoMachine(uint32_t address) {
  const uint32_t host = ntohl(address);
  if (host == 0 || host == 0xFFFFFFFF || (host >> 28) == 0xE) return true;
  for (uint32_t i = 0; i < netTransport.ownNetworkCount; ++i) {
    const winsock::OwnNetwork& n = netTransport.ownNetworks[i];
    // A /31 or /32 (and a network whose mask is not known) has no network
    // or broadcast address: each of its addresses may be a machine's.
    if (!n.mask || ntohl(~n.mask) < 3 || (address & n.mask) != (n.address & n.mask)) continue;
    if ((address & ~n.mask) == 0 || (address & ~n.mask) == ~n.mask) return true;
  }
  return false;
}

const winsock::OwnNetwork* OwnNetworkOf(uint32_t address) {
  for (uint32_t i = 0; i < netTransport.ownNetworkCount; ++i) {
    const winsock::OwnNetwork& n = netTransport.ownNetworks[i];
    if (n.mask && (address & n.mask) == (n.address & n.mask)) return &n;
  }
  return nullptr;
}

uint32_t OwnAddressToward(uint32_t destination) {
  if (netTransport.ownNetworkCount <= 1) return netTransport.ownIp;
  // A destination on one of the machine's networks (a player there, or its
  // broadcast address) is reached from the address there; only one beyond
  // them asks the system's routes, which costs a socket of its own.
  if (const winsock::OwnNetwork* n = OwnNetworkOf(destination)) return n->address;
  const uint32_t source = winsock::AddressToward(destination);
  return IsOwnAddress(source) ? source : netTransport.ownIp;
}

bool NamesHostedGame(uint32_t gameId) {
  const uint32_t hosted = netTransport.hostedGameId.load();
  return hosted && gameId && (gameId == hosted || IsOwnAddress(gameId));
}

bool NamesOwnGame(uint32_t gameId) {
  return gameId && (gameId == netLobby.ownGame.gameId || (netLobby.host && NamesHostedGame(gameId)));
}

void RenameGame(const uint8_t* packet, uint32_t size, uint32_t from, uint32_t to, uint8_t* out) {
  std::memcpy(out, packet, size);
  const bool longForm = size >= 2 && out[1] == NET_LONG_HEADER_MARK;
  const uint32_t headerSize = longForm ? NET_LOBBY_HEADER_SIZE : NET_GAME_HEADER_SIZE;
  if (size < headerSize) return;
  Rename(out + (longForm ? 12 : 4), from, to);
  const uint32_t announced = longForm ? pelGet32(out + 4) : out[2];
  const uint32_t length = announced < size - headerSize ? announced : size - headerSize;
  uint8_t* payload = out + headerSize;
  if (length < 5 || !NamesItsGame(payload[0])) return;
  bool renamed = Rename(payload + 1, from, to);
  if ((payload[0] == LOBBY_ANNOUNCE || payload[0] == LOBBY_GAME_INFO) && length >= 1 + kRecordHostIp + 4)
    renamed = Rename(payload + 1 + kRecordHostIp, from, to) || renamed;
  if (renamed) out[longForm ? 9 : 3] = NetChecksum_(payload, length);
}

const uint8_t* PacketToward(uint32_t destination, const uint8_t* packet, uint32_t size, uint8_t* room) {
  const uint32_t hosted = netTransport.hostedGameId.load();
  if (!hosted || size > NET_PACKET_MAX) return packet;
  const uint32_t name = OwnAddressToward(destination);
  if (!name || name == hosted) return packet;
  RenameGame(packet, size, hosted, name, room);
  return room;
}

}  // namespace net
