// The reliable block ring: records wrapping at the end of its bytes, the
// oldest dropped by count and by space, lookups by sequence, the receive-side
// store's addressed records, and the waits of an empty ring.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/net/block_ring.h"
#include "engine/net/game_messages.h"
#include "pel/core/bytes.h"
#include "platform/clock.h"

namespace {

// A finished in-flight packet: sequence, payload of the length, filled with
// the fill byte.
std::vector<uint8_t> Short(uint8_t sequence, uint8_t length, uint8_t fill) {
  std::vector<uint8_t> p(NET_GAME_HEADER_SIZE + length, fill);
  p[0] = 't';
  p[1] = sequence;
  p[2] = length;
  return p;
}
// A long-form record: sequence in byte 1, destination, payload length.
std::vector<uint8_t> Long(uint8_t sequence, uint32_t destination, uint32_t length, uint8_t fill) {
  std::vector<uint8_t> p(NET_LOBBY_HEADER_SIZE + length, fill);
  std::fill(p.begin(), p.begin() + NET_LOBBY_HEADER_SIZE, 0);
  p[0] = 't';
  p[1] = sequence;
  pelPut32(p.data() + 4, length);
  pelPut32(p.data() + 20, destination);
  return p;
}

class BlockRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ring_ = std::make_unique<BlockRing>();
    BlockRing_Init_(ring_.get(), 0);
  }
  void TearDown() override { plat::SetTickSourceForTesting(nullptr); }

  bool Push(const std::vector<uint8_t>& p) { return BlockRing_Push_(ring_.get(), p.data(), static_cast<uint32_t>(p.size())) == 1; }
  std::vector<uint8_t> Drop() {
    std::vector<uint8_t> out(NET_RING_BYTES);
    out.resize(BlockRing_DropOldest_(ring_.get(), out.data()));
    return out;
  }
  std::unique_ptr<BlockRing> ring_;
};

TEST_F(BlockRingTest, RecordsWrapAtTheEndAndComeBackWhole) {
  // 15 records of 267 bytes fill 4005; the 16th does not fit in the 91 left
  // and the oldest goes for it, so it is written across the end.
  for (uint8_t i = 0; i < 16; ++i) ASSERT_TRUE(Push(Short(i, 255, i)));
  EXPECT_EQ(ring_->count, 15u);
  EXPECT_EQ(ring_->used, 15u * 267);
  EXPECT_EQ(ring_->head, (16u * 267) % NET_RING_BYTES);
  for (uint8_t i = 1; i < 16; ++i) EXPECT_EQ(Drop(), Short(i, 255, i)) << int(i);
  EXPECT_TRUE(Drop().empty());
  EXPECT_EQ(ring_->used, 0u);
  EXPECT_EQ(ring_->head, ring_->tail);
}

TEST_F(BlockRingTest, AtMost121RecordsAreHeld) {
  for (int i = 0; i < 130; ++i) ASSERT_TRUE(Push(Short(static_cast<uint8_t>(i), 1, 0)));
  EXPECT_EQ(ring_->count, 121u);
  EXPECT_EQ(Drop()[1], 9);  // the nine oldest went
}

TEST_F(BlockRingTest, APacketNotAWholeRecordIsRefused) {
  std::vector<uint8_t> cut = Short(1, 10, 0);
  cut.pop_back();
  EXPECT_FALSE(Push(cut));
  EXPECT_FALSE(BlockRing_Push_(ring_.get(), cut.data(), 4));
  BlockRing_Init_(ring_.get(), 1);
  EXPECT_FALSE(Push(Long(1, 2, NET_RING_BYTES, 0)));  // more than the ring
  EXPECT_EQ(ring_->count, 0u);
}

TEST_F(BlockRingTest, LookupsBySequenceAndOfTheOldest) {
  for (uint8_t i = 0; i < 5; ++i) ASSERT_TRUE(Push(Short(static_cast<uint8_t>(10 + i), 3, i)));
  std::vector<uint8_t> out(NET_RING_BYTES);
  EXPECT_EQ(BlockRing_FindBySequence_(ring_.get(), out.data(), 12), 1);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 15), Short(12, 3, 2));
  EXPECT_EQ(BlockRing_ReadOldest_(ring_.get(), out.data()), 15u);
  EXPECT_EQ(out[1], 10);
  EXPECT_EQ(ring_->count, 5u);  // left in place

  // A sequence no record has: the fatal error (no network is open, so
  // nothing is sent), and the handler then takes nothing.
  const NetPacketHandler before = netTransport.handler.load();
  EXPECT_EQ(BlockRing_FindBySequence_(ring_.get(), out.data(), 99), 1);
  EXPECT_EQ(netTransport.handler.load(), &NullPacketHandler);
  netTransport.handler = before;
}

TEST_F(BlockRingTest, WaitsOnAnEmptyRingGiveUpAfterFiveSeconds) {
  static uint32_t now;
  now = 0;
  plat::SetTickSourceForTesting([]() -> DWORD { return now += 50; });
  std::vector<uint8_t> out(NET_RING_BYTES);
  EXPECT_EQ(BlockRing_FindBySequence_(ring_.get(), out.data(), 1), 0);
  EXPECT_GT(now, 5000u);
  EXPECT_LE(now, 5200u);
  EXPECT_EQ(BlockRing_ReadOldest_(ring_.get(), out.data()), 0u);
}

TEST_F(BlockRingTest, AddressedRecordsAreTakenOnceAndReleasedFromTheTail) {
  BlockRing_Init_(ring_.get(), 1);
  std::vector<uint8_t> out(NET_RING_BYTES);
  EXPECT_EQ(BlockRing_TakeAddressed_(ring_.get(), out.data(), 1, 2), static_cast<int32_t>(NET_RING_EMPTY));
  // Records wrap: the fourth is written across the end of the bytes.
  ASSERT_TRUE(Push(Long(1, 2, 1300, 0xA1)));
  ASSERT_TRUE(Push(Long(2, 3, 1300, 0xA2)));
  ASSERT_TRUE(Push(Long(3, 2, 1300, 0xA3)));
  ASSERT_TRUE(Push(Long(4, 2, 100, 0xA4)));  // the first goes for room
  EXPECT_EQ(ring_->count, 3u);
  uint8_t header[NET_LOBBY_HEADER_SIZE];
  BlockRing_ReadLongHeader_(ring_.get(), ring_->head + NET_RING_BYTES - 128, header);
  EXPECT_EQ(header[1], 4);
  EXPECT_EQ(pelGet32(header + 4), 100u);

  EXPECT_EQ(BlockRing_TakeAddressed_(ring_.get(), out.data(), 4, 2), 1);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 128), Long(4, 2, 100, 0xA4));
  EXPECT_EQ(BlockRing_TakeAddressed_(ring_.get(), out.data(), 4, 2), 0);  // taken already
  EXPECT_EQ(BlockRing_TakeAddressed_(ring_.get(), out.data(), 3, 3), 0);  // addressed to another
  EXPECT_EQ(BlockRing_TakeAddressed_(ring_.get(), out.data(), 2, 3), 1);
  EXPECT_EQ(ring_->count, 3u);  // taken, but not at the tail when the walk began
  EXPECT_EQ(BlockRing_TakeAddressed_(ring_.get(), out.data(), 3, 2), 1);
  EXPECT_EQ(ring_->count, 2u);  // the taken oldest was released on the way
  EXPECT_EQ(BlockRing_TakeAddressed_(ring_.get(), out.data(), 9, 9), 0);
  EXPECT_EQ(ring_->count, 0u);
  EXPECT_EQ(BlockRing_TakeAddressed_(ring_.get(), out.data(), 9, 9), static_cast<int32_t>(NET_RING_EMPTY));
}

}  // namespace
