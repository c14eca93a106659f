// The lobby's records on the wire: written and read field by field,
// little-endian, whatever the layout in memory.
#include <cstring>

#include "engine/net/lobby.h"
#include "pel/core/bytes.h"

namespace {

// Shifts and byte stores make the order the same on every machine and need no alignment: 0x1234
// goes out as 34 12.
void Put16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}
// Both bytes are widened to int before the shift, so the high byte is not lost; 34 12 comes back
// as 0x1234.
uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

}  // namespace

namespace net {

// Fills exactly 128 bytes (56 + 72), which the caller must provide. The offsets are the wire
// format: a change here needs the same one in ReadPlayerRecord.
void WritePlayerRecord(const NetPlayerRecord& r, uint8_t* out) {
  pelPut32(out + 0, r.playerId);
  pelPut32(out + 4, r.squadron);
  std::memcpy(out + 8, r.name, 20);
  out[28] = r.status;
  out[29] = r.expectedSequence;
  out[30] = r.unused30;
  out[31] = r.expectedCycle;
  std::memcpy(out + 32, r.ipxNode, 6);
  std::memcpy(out + 38, r.ipxNetwork, 4);
  std::memcpy(out + 42, r.unused42, 2);
  pelPut32(out + 44, r.ipAddress);
  std::memcpy(out + 48, r.unused48, 4);
  pelPut32(out + 52, r.lastHeard);
  std::memcpy(out + 56, r.armament, 72);
}

// Takes no length, so the caller makes sure that 128 bytes are there. The name's 20 bytes are
// copied as sent and may lack a terminating zero.
NetPlayerRecord ReadPlayerRecord(const uint8_t* in) {
  NetPlayerRecord r;
  r.playerId = pelGet32(in + 0);
  r.squadron = pelGet32(in + 4);
  std::memcpy(r.name, in + 8, 20);
  r.status = in[28];
  r.expectedSequence = in[29];
  r.unused30 = in[30];
  r.expectedCycle = in[31];
  std::memcpy(r.ipxNode, in + 32, 6);
  std::memcpy(r.ipxNetwork, in + 38, 4);
  std::memcpy(r.unused42, in + 42, 2);
  r.ipAddress = pelGet32(in + 44);
  std::memcpy(r.unused48, in + 48, 4);
  r.lastHeard = pelGet32(in + 52);
  std::memcpy(r.armament, in + 56, 72);
  return r;
}

// Fills 312 bytes (232 + 80), with the same offsets as ReadGameRecord.
void WriteGameRecord(const NetGameRecord& r, uint8_t* out) {
  pelPut32(out + 0, r.gameId);
  out[4] = r.reserved4;
  out[5] = r.accepted;
  out[6] = r.password;
  out[7] = r.state;
  // Join proofs take the host's nonce from this field, so its 32 bytes must arrive unchanged.
  std::memcpy(out + 8, r.passwordField, 32);
  std::memcpy(out + 40, r.hostIpxNode, 6);
  std::memcpy(out + 46, r.hostIpxNetwork, 4);
  Put16(out + 50, r.ipxSocket);
  pelPut32(out + 52, r.hostIp);
  Put16(out + 56, r.udpPort);
  std::memcpy(out + 58, r.unused58, 2);
  // The nested record takes bytes 60 to 187, which is why the next field is at 188; a longer
  // player record would move all that follows.
  WritePlayerRecord(r.host, out + 60);
  out[188] = r.gameKind;
  std::memcpy(out + 189, r.gameName, 20);
  std::memcpy(out + 209, r.missionFile, 20);
  out[229] = r.missionNumber;
  out[230] = r.playerLimit;
  out[231] = r.skill;
  std::memcpy(out + 232, r.instantSettings, 80);
}

NetGameRecord ReadGameRecord(const uint8_t* in) {
  NetGameRecord r;
  r.gameId = pelGet32(in + 0);
  r.reserved4 = in[4];
  r.accepted = in[5];
  r.password = in[6];
  r.state = in[7];
  std::memcpy(r.passwordField, in + 8, 32);
  std::memcpy(r.hostIpxNode, in + 40, 6);
  std::memcpy(r.hostIpxNetwork, in + 46, 4);
  r.ipxSocket = Get16(in + 50);
  r.hostIp = pelGet32(in + 52);
  r.udpPort = Get16(in + 56);
  std::memcpy(r.unused58, in + 58, 2);
  r.host = ReadPlayerRecord(in + 60);
  r.gameKind = in[188];
  std::memcpy(r.gameName, in + 189, 20);
  std::memcpy(r.missionFile, in + 209, 20);
  r.missionNumber = in[229];
  r.playerLimit = in[230];
  r.skill = in[231];
  std::memcpy(r.instantSettings, in + 232, 80);
  return r;
}

// Every slot is written whatever the count, so the size is always 4 + 4 * NET_LIST_PLAYERS and
// unused ids go out too.
void WriteStartList(const StartList& list, uint8_t* out) {
  pelPut32(out, list.count);
  for (uint32_t i = 0; i < NET_LIST_PLAYERS; ++i) pelPut32(out + 4 + 4 * i, list.ids[i]);
}

// The count is returned as sent, not compared with NET_LIST_PLAYERS; bound it before using it to
// index ids.
StartList ReadStartList(const uint8_t* in) {
  StartList list;
  list.count = pelGet32(in);
  for (uint32_t i = 0; i < NET_LIST_PLAYERS; ++i) list.ids[i] = pelGet32(in + 4 + 4 * i);
  return list;
}

}  // namespace net
