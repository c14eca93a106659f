// The two header forms of a packet, their checksum and builders, and the
// check a received packet must pass before any handler sees it.
#include <cstring>

#include "engine/net/transport.h"
#include "pel/core/bytes.h"

NetTransportState netTransport;
NetLocks netLocks;

extern "C" {

uint8_t NetChecksum_(const uint8_t* payload, uint32_t length) {
  uint8_t sum = 0;
  for (uint32_t i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + payload[i]);
  return sum;
}

uint32_t BuildLobbyHeader_(uint8_t* out, const uint8_t* payload, uint32_t length, int32_t destination) {
  if (length > NET_PAYLOAD_MAX) return 0;
  std::memset(out, 0, NET_LOBBY_HEADER_SIZE);
  out[0] = NET_PACKET_MARK;
  out[1] = NET_LONG_HEADER_MARK;
  pelPut32(out + 4, length);
  out[8] = NET_LOBBY_HOPS;
  out[9] = NetChecksum_(payload, length);
  pelPut32(out + 12, netTransport.currentGameId.load());
  pelPut32(out + 16, 0);
  pelPut32(out + 20, static_cast<uint32_t>(destination));
  if (length) std::memcpy(out + NET_LOBBY_HEADER_SIZE, payload, length);
  return NET_LOBBY_HEADER_SIZE + length;
}

// Each packet built takes the next sequence number; the cycle number counts
// the wraps. The sender field holds only the low 4 bits of the own id, so
// that a number of 16 or more cannot spill into the destination.
uint32_t BuildGameHeader_(uint8_t* out, const uint8_t* payload, uint32_t length, int32_t destination) {
  if (length > NET_GAME_PAYLOAD_MAX) return 0;
  std::memset(out, 0, NET_GAME_HEADER_SIZE);
  out[0] = NET_PACKET_MARK;
  out[2] = static_cast<uint8_t>(length);
  out[3] = NetChecksum_(payload, length);
  pelPut32(out + 4, netTransport.currentGameId.load());
  out[8] = static_cast<uint8_t>((static_cast<uint32_t>(destination) << 4) | (netTransport.ownPlayerId.load() & 0x0F));
  {
    std::lock_guard<std::mutex> lock(netLocks.counters);
    out[1] = netTransport.sequence;
    out[9] = netTransport.cycle;
    netTransport.sequence = static_cast<uint8_t>((netTransport.sequence + 1) % 128);
    if (netTransport.sequence == 0) ++netTransport.cycle;
  }
  if (length) std::memcpy(out + NET_GAME_HEADER_SIZE, payload, length);
  return NET_GAME_HEADER_SIZE + length;
}

void ExpandGameHeader_(const uint8_t* shortHeader, uint8_t* longHeader) {
  longHeader[0] = shortHeader[0];
  longHeader[1] = shortHeader[1];
  pelPut32(longHeader + 4, shortHeader[2]);
  longHeader[9] = shortHeader[3];
  pelPut32(longHeader + 12, pelGet32(shortHeader + 4));
  pelPut32(longHeader + 16, shortHeader[8] & 0x0Fu);
  pelPut32(longHeader + 20, shortHeader[8] >> 4);
  longHeader[25] = shortHeader[9];
}

uint32_t NetPacketSize_(const uint8_t* bytes, uint32_t count) {
  if (!bytes || count < 2 || bytes[0] != NET_PACKET_MARK) return 0;
  if (bytes[1] == NET_LONG_HEADER_MARK) {
    if (count < NET_LOBBY_HEADER_SIZE) return 0;
    const uint32_t length = pelGet32(bytes + 4);
    if (length > NET_PAYLOAD_MAX || length > count - NET_LOBBY_HEADER_SIZE) return 0;
    return NET_LOBBY_HEADER_SIZE + length;
  }
  if (count < NET_GAME_HEADER_SIZE) return 0;
  const uint32_t length = bytes[2];
  if (length > count - NET_GAME_HEADER_SIZE) return 0;
  return NET_GAME_HEADER_SIZE + length;
}

}  // extern "C"
