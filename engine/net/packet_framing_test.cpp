// The packet headers as bytes: checksums, the in-flight header's sequence
// and cycle, its destination and sender nibbles, the expansion into the
// lobby layout, the lobby header, and which bytes make a whole packet.
#include <gtest/gtest.h>

#include <vector>

#include "engine/net/lobby.h"
#include "engine/net/transport.h"
#include "pel/core/bytes.h"

namespace {

class PacketFraming : public ::testing::Test {
 protected:
  void TearDown() override {
    netTransport.sequence = 0;
    netTransport.cycle = 0;
    netTransport.currentGameId = 0;
    netTransport.ownPlayerId = 0;
  }
};

TEST_F(PacketFraming, ChecksumIsTheSumOfThePayloadBytes) {
  struct Case {
    std::vector<uint8_t> payload;
    uint8_t sum;
  };
  const Case cases[] = {
      {{}, 0},
      {std::vector<uint8_t>(256, 0x01), 0},
      {{1, 2, 3}, 6},
      {{0xFF, 0x02}, 1},
      {std::vector<uint8_t>(255, 0x01), 255},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NetChecksum_(c.payload.data(), static_cast<uint32_t>(c.payload.size())), c.sum) << c.payload.size();
}

TEST_F(PacketFraming, GameHeadersNumberPacketsAndCountWraps) {
  struct Case {
    uint8_t sequence, cycle;  // before the build
    uint8_t nextSequence, nextCycle;
  };
  const Case cases[] = {
      {0, 0, 1, 0},
      {126, 7, 127, 7},
      {127, 7, 0, 8},    // the 128th packet in a row wraps the sequence
      {127, 255, 0, 0},  // and the cycle byte wraps too
  };
  const uint8_t payload[] = {0x91, 40};
  for (const Case& c : cases) {
    netTransport.sequence = c.sequence;
    netTransport.cycle = c.cycle;
    uint8_t out[NET_PACKET_MAX];
    ASSERT_EQ(BuildGameHeader_(out, payload, sizeof payload, 0), NET_GAME_HEADER_SIZE + sizeof payload);
    EXPECT_EQ(out[1], c.sequence);
    EXPECT_EQ(out[9], c.cycle);
    EXPECT_EQ(netTransport.sequence, c.nextSequence);
    EXPECT_EQ(netTransport.cycle, c.nextCycle);
  }
}

TEST_F(PacketFraming, GameHeaderFieldsAndTheirExpansion) {
  struct Case {
    int32_t destination;
    uint32_t ownId;
    uint8_t byte8;
    uint32_t expandedSender, expandedDestination;
  };
  const Case cases[] = {
      {3, 5, 0x35, 5, 3},
      {0, 1, 0x01, 1, 0},
      {-1, 2, 0xF2, 2, 15},
      {2, 16, 0x20, 0, 2},    // only 4 bits of the own id: 16 leaves the destination alone
      {2, 0x13, 0x23, 3, 2},
  };
  const std::vector<uint8_t> payload = {0x91, 35, 1, 2, 3};
  for (const Case& c : cases) {
    netTransport.ownPlayerId = c.ownId;
    netTransport.currentGameId = 0xCAFEF00D;
    netTransport.sequence = 17;
    netTransport.cycle = 4;
    uint8_t out[NET_PACKET_MAX];
    ASSERT_EQ(BuildGameHeader_(out, payload.data(), static_cast<uint32_t>(payload.size()), c.destination), 17u);
    EXPECT_EQ(out[0], 't');
    EXPECT_EQ(out[2], payload.size());
    EXPECT_EQ(out[3], NetChecksum_(payload.data(), 5));
    EXPECT_EQ(pelGet32(out + 4), 0xCAFEF00Du);
    EXPECT_EQ(out[8], c.byte8);
    EXPECT_EQ(std::vector<uint8_t>(out + 12, out + 17), payload);

    uint8_t expanded[NET_LOBBY_HEADER_SIZE];
    std::fill(std::begin(expanded), std::end(expanded), 0xEE);
    ExpandGameHeader_(out, expanded);
    EXPECT_EQ(expanded[0], 't');
    EXPECT_EQ(expanded[1], 17);  // the sequence: never 0xFE
    EXPECT_EQ(pelGet32(expanded + 4), payload.size());
    EXPECT_EQ(expanded[9], out[3]);
    EXPECT_EQ(pelGet32(expanded + 12), 0xCAFEF00Du);
    EXPECT_EQ(pelGet32(expanded + 16), c.expandedSender);
    EXPECT_EQ(pelGet32(expanded + 20), c.expandedDestination);
    EXPECT_EQ(expanded[25], 4);
    EXPECT_EQ(expanded[8], 0xEE);  // hop count and byte 24 are not written
    EXPECT_EQ(expanded[24], 0xEE);
  }
}

TEST_F(PacketFraming, LobbyHeaderAndTheLongestPayloads) {
  netTransport.currentGameId = 0x11223344;
  const std::vector<uint8_t> payload = {3, 9, 9};
  uint8_t out[NET_PACKET_MAX];
  ASSERT_EQ(BuildLobbyHeader_(out, payload.data(), 3, -1), 31u);
  const std::vector<uint8_t> header(out, out + NET_LOBBY_HEADER_SIZE);
  const std::vector<uint8_t> expected = {'t', 0xFE, 0, 0, 3,    0,    0,    0,    5,    21,   0, 0, 0x44, 0x33,
                                         0x22, 0x11, 0, 0, 0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,    0};
  EXPECT_EQ(header, expected);
  EXPECT_EQ(std::vector<uint8_t>(out + 28, out + 31), payload);

  // A player list of 16 entries fits; one byte more does not. An in-flight
  // payload has one byte for its length, and a refused build takes no
  // sequence number.
  const std::vector<uint8_t> big(NET_PAYLOAD_MAX + 1, 1);
  EXPECT_EQ(BuildLobbyHeader_(out, big.data(), 9 + 16 * 132, 0), NET_PACKET_MAX);
  EXPECT_EQ(BuildLobbyHeader_(out, big.data(), NET_PAYLOAD_MAX + 1, 0), 0u);
  EXPECT_EQ(BuildGameHeader_(out, big.data(), 255, 0), 267u);
  EXPECT_EQ(BuildGameHeader_(out, big.data(), 256, 0), 0u);
  EXPECT_EQ(netTransport.sequence, 1);
}

TEST_F(PacketFraming, OnlyWholePacketsHaveASize) {
  std::vector<uint8_t> lobby(NET_LOBBY_HEADER_SIZE + 4, 0);
  lobby[0] = 't';
  lobby[1] = 0xFE;
  pelPut32(lobby.data() + 4, 4);
  std::vector<uint8_t> game(NET_GAME_HEADER_SIZE + 2, 0);
  game[0] = 't';
  game[2] = 2;
  std::vector<uint8_t> overlong = lobby;
  pelPut32(overlong.data() + 4, NET_PAYLOAD_MAX + 1);
  overlong.resize(NET_PACKET_MAX + 1);
  struct Case {
    std::vector<uint8_t> bytes;
    uint32_t count;  // of the bytes, how many arrived
    uint32_t size;
  };
  const Case cases[] = {
      {lobby, 32, 32},
      {lobby, 31, 0},  // payload announced and not all there
      {lobby, 27, 0},  // shorter than its header
      {game, 14, 14},
      {game, 13, 0},
      {game, 11, 0},
      {{'x', 0xFE}, 2, 0},
      {{'t'}, 1, 0},
      {overlong, NET_PACKET_MAX + 1, 0},  // more than a receiver keeps
  };
  for (const Case& c : cases) EXPECT_EQ(NetPacketSize_(c.bytes.data(), c.count), c.size) << c.count;
  // More bytes than the packet: the packet is what its header says.
  lobby.push_back(9);
  EXPECT_EQ(NetPacketSize_(lobby.data(), 33), 32u);
}

// A host on several networks sends each of them its game under its address
// there: the header's game id, the id behind the type byte of a payload that
// names its game (the game record's first field, and the host's address in
// the record), and the checksum that follows; nothing else, and nothing in a
// packet about another game.
TEST_F(PacketFraming, AHostsGameIsRenamedWhereAPacketNamesIt) {
  constexpr uint32_t kOwn = 0x01021F0A, kThere = 0x01011F0A, kOther = 0x0700007F;
  auto words = [](uint8_t type, std::initializer_list<uint32_t> ws, uint32_t size = 0) {
    std::vector<uint8_t> p(1 + 4 * ws.size(), 0);
    p[0] = type;
    uint32_t at = 1;
    for (uint32_t w : ws) {
      pelPut32(p.data() + at, w);
      at += 4;
    }
    if (size > p.size()) p.resize(size, 0x55);
    return p;
  };
  auto lobbyPacket = [](uint32_t gameId, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> p(NET_LOBBY_HEADER_SIZE, 0);
    p[0] = 't';
    p[1] = NET_LONG_HEADER_MARK;
    pelPut32(p.data() + 4, static_cast<uint32_t>(payload.size()));
    p[9] = NetChecksum_(payload.data(), static_cast<uint32_t>(payload.size()));
    pelPut32(p.data() + 12, gameId);
    p.insert(p.end(), payload.begin(), payload.end());
    return p;
  };
  auto gamePacket = [](uint32_t gameId, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> p(NET_GAME_HEADER_SIZE, 0);
    p[0] = 't';
    p[2] = static_cast<uint8_t>(payload.size());
    p[3] = NetChecksum_(payload.data(), static_cast<uint32_t>(payload.size()));
    pelPut32(p.data() + 4, gameId);
    p.insert(p.end(), payload.begin(), payload.end());
    return p;
  };
  std::vector<uint8_t> record = words(LOBBY_ANNOUNCE, {kOwn}, 1 + NET_GAME_RECORD_SIZE);
  pelPut32(record.data() + 1 + 52, kOwn);  // the host's address
  std::vector<uint8_t> recordThere = words(LOBBY_ANNOUNCE, {kThere}, 1 + NET_GAME_RECORD_SIZE);
  pelPut32(recordThere.data() + 1 + 52, kThere);
  struct Case {
    const char* what;
    std::vector<uint8_t> packet, renamed;
  };
  const Case cases[] = {
      {"the game record", lobbyPacket(kOwn, record), lobbyPacket(kThere, recordThere)},
      {"chat", lobbyPacket(kOwn, words(LOBBY_CHAT, {kOwn, kOwn})),
       lobbyPacket(kThere, words(LOBBY_CHAT, {kThere, kOwn}))},
      {"a join reply", lobbyPacket(0, words(LOBBY_JOIN_REPLY, {kOwn, 2})),
       lobbyPacket(0, words(LOBBY_JOIN_REPLY, {kThere, 2}))},
      {"the query's text", lobbyPacket(kOwn, words(LOBBY_QUERY, {kOwn})),
       lobbyPacket(kThere, words(LOBBY_QUERY, {kOwn}))},
      {"another game", lobbyPacket(kOther, words(LOBBY_PLAYER_LIST, {kOther})),
       lobbyPacket(kOther, words(LOBBY_PLAYER_LIST, {kOther}))},
      {"in-flight chat", gamePacket(kOwn, words(LOBBY_CHAT, {kOwn})), gamePacket(kThere, words(LOBBY_CHAT, {kThere}))},
      {"a game message", gamePacket(kOwn, words(0x91, {kOwn})), gamePacket(kThere, words(0x91, {kOwn}))},
      {"a resend request", gamePacket(kOwn, words(14, {kOwn})), gamePacket(kThere, words(14, {kOwn}))},
      {"a header alone", {'t', NET_LONG_HEADER_MARK, 0, 0}, {'t', NET_LONG_HEADER_MARK, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(c.packet.size());
    net::RenameGame(c.packet.data(), static_cast<uint32_t>(c.packet.size()), kOwn, kThere, out.data());
    EXPECT_EQ(out, c.renamed) << c.what;
  }
}

}  // namespace
