/*
 * Checks the byte queue through its C functions and by reading its fields and buffer directly:
 * growth, refused pushes, order, and the saved image. The fixture owns one queue and destroys it
 * after each test, so a test that makes a second queue either destroys it or hands it over. Save
 * is compared byte for byte with an image built by a separate writer, and Load is fed that
 * writer's images, whole and damaged, so the two directions do not merely agree with each other.
 */
#include "engine/net/byte_queue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pel/core/bytes.h"
#include "testing/pel_fixture.h"
#include "testing/temp_dir.h"
#include "tools/formats/net_formats.h"

namespace {

class ByteQueueTest : public qortest::PelTest {
 protected:
  // A test that never made a queue leaves null here, which the destroy call allows.
  void TearDown() override {
    ByteQueue_Destroy_(queue);
    qortest::PelTest::TearDown();
  }

  static std::string Bytes(const qorfmt::Bytes& b) { return std::string(b.begin(), b.end()); }
  static qorfmt::Bytes Data(const std::string& s) { return qorfmt::Bytes(s.begin(), s.end()); }
  // A failed assertion leaves only this helper, and the calling test goes on. For an empty string
  // the expected result is 0, the same as a refusal, so the caller must check by other means that
  // the record went in.
  void Push(const std::string& data) {
    ASSERT_EQ(ByteQueue_Push_(queue, data.data(), static_cast<uint32_t>(data.size())), data.size());
  }
  // Reads the first record without removing it. An empty record gives "", so "<empty>" can only
  // mean that there is no record.
  std::string First() {
    uint8_t* data = ByteQueue_Peek_(queue);
    return data ? std::string(reinterpret_cast<char*>(data), ByteQueue_RecordLength_(data)) : "<empty>";
  }

  qortest::TempDir dir;
  // Owned by the fixture: a test that destroys it early must set it to null or replace it, or
  // TearDown destroys it a second time.
  ByteQueue* queue = nullptr;
};

// The second case needs 30 + 8 = 38 bytes, so the capacity goes 8, 16, 24, 32, 40.
TEST_F(ByteQueueTest, PushGrowsByTheStepUntilTheRecordFits) {
  struct Case {
    uint32_t capacity, step, length, capacityAfter;
  } cases[] = {
      {16, 64, 12, 80},  // one growth before the 20-byte record is written
      {8, 8, 30, 40},    // several growths
      {64, 64, 56, 64},  // an exact fit needs none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    queue = ByteQueue_Create_(c.capacity, c.step);
    ASSERT_NE(queue, nullptr);
    std::string data(c.length, 'x');
    data[0] = 'a';
    Push(data);
    EXPECT_EQ(queue->capacity, c.capacityAfter);
    EXPECT_EQ(queue->used, c.length + 8);
    EXPECT_EQ(pelGet32(queue->buffer), c.length + 8);
    EXPECT_EQ(pelGet32(queue->buffer + 4), queue->handle);
    EXPECT_EQ(First(), data);
    ByteQueue_Destroy_(queue);
    queue = nullptr;
  }
}

TEST_F(ByteQueueTest, RefusedPushesChangeNothing) {
  queue = ByteQueue_Create_(16, 0);
  const char data[12] = {};
  EXPECT_EQ(ByteQueue_Push_(nullptr, data, 4), 0u);
  EXPECT_EQ(ByteQueue_Push_(queue, nullptr, 4), 0u);
  // 8 bytes of data and the 8-byte head fill the capacity of 16 exactly.
  EXPECT_EQ(ByteQueue_Push_(queue, data, 8), 8u);
  // Full, and a growth step of 0 cannot make room.
  EXPECT_EQ(ByteQueue_Push_(queue, data, 1), 0u);
  EXPECT_EQ(queue->capacity, 16u);
  EXPECT_EQ(queue->used, 16u);

  ByteQueue* empty = ByteQueue_Create_(0, 64);
  // A capacity of 0 refuses the push even though the growth step of 64 would make room.
  EXPECT_EQ(ByteQueue_Push_(empty, data, 4), 0u);
  EXPECT_EQ(ByteQueue_Peek_(empty), nullptr);
  ByteQueue_Destroy_(empty);
  ByteQueue_Destroy_(nullptr);
}

TEST_F(ByteQueueTest, RecordsComeOutFirstInFirstOut) {
  queue = ByteQueue_Create_(64, 64);
  EXPECT_EQ(ByteQueue_Peek_(queue), nullptr);
  Push("abc");
  Push("defgh");
  Push("");
  Push("i");
  EXPECT_EQ(First(), "abc");

  // Only the first record can be popped; a later one is left alone.
  uint8_t* second = queue->buffer + 8 + 3 + 8;
  // The address is the second record's data, at offset 19: the first record's head and "abc", then
  // the second head.
  ByteQueue_Pop_(second);
  EXPECT_EQ(queue->used, 11u + 13u + 8u + 9u);

  std::string order;
  while (uint8_t* data = ByteQueue_Peek_(queue)) {
    EXPECT_EQ(data, queue->buffer + 8) << "the first record always starts the buffer";
    order += First() + "|";
    ByteQueue_Pop_(data);
  }
  // The empty record shows as "||": Peek must give it a non-null address, or the loop would end
  // before "i".
  EXPECT_EQ(order, "abc|defgh||i|");
  EXPECT_EQ(queue->used, 0u);
}

TEST_F(ByteQueueTest, SavedImageIsTheWritersImageAndReplacesAnOlderFile) {
  queue = ByteQueue_Create_(32, 16);
  Push("first");
  Push("second record");
  std::string path = dir.Write("flight.rec", std::string(5000, '\xEE'));

  // The records take 13 + 21 = 34 bytes, so the capacity of 32 grows to 48. The old file of 5000
  // bytes is longer than the new image, so a tail left behind would show in the comparison below.
  EXPECT_EQ(ByteQueue_Save_(queue, path.c_str(), 1234), 48u + 48u);

  qorfmt::QueueImage image;
  image.capacity = 48;  // grown once by the second push
  image.growthStep = 16;
  image.extra = 1234;
  image.owner = queue->handle;
  image.records = {Data("first"), Data("second record")};
  EXPECT_EQ(dir.Read("flight.rec"), Bytes(qorfmt::WriteQueueImage(image)));
}

TEST_F(ByteQueueTest, LoadGivesBackTheQueueWithNewOwnerWordsAndAWorkingLock) {
  queue = ByteQueue_Create_(24, 24);
  Push("one");
  Push("two!");
  ByteQueue_Pop_(ByteQueue_Peek_(queue));
  // With "one" popped, 12 bytes are used; 13 more pass the capacity of 24, so the saved queue has
  // 48.
  Push("three");
  std::string path = dir.Join("q.rec");
  ASSERT_NE(ByteQueue_Save_(queue, path.c_str(), 777), 0u);

  uint32_t extra = 0;
  ByteQueue* loaded = ByteQueue_Load_(path.c_str(), &extra);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(extra, 777u);
  EXPECT_EQ(loaded->capacity, queue->capacity);
  EXPECT_EQ(loaded->growthStep, 24u);
  EXPECT_EQ(loaded->used, queue->used);
  // Both queues are alive here, so their handles must differ.
  EXPECT_NE(loaded->handle, queue->handle);
  for (uint32_t at = 0; at < loaded->used; at += pelGet32(loaded->buffer + at))
    EXPECT_EQ(pelGet32(loaded->buffer + at + 4), loaded->handle);

  // The loaded queue works as any other: its records pop through their owner
  // words, and it takes pushes and grows under its own new lock.
  ByteQueue_Destroy_(queue);
  queue = loaded;
  // 25 used bytes and a record of 48 make 73; one step gives only 72, so the loaded queue grows
  // twice, to 96.
  Push(std::string(40, 'z'));
  EXPECT_EQ(First(), "two!");
  ByteQueue_Pop_(ByteQueue_Peek_(queue));
  EXPECT_EQ(First(), "three");
  ByteQueue_Pop_(ByteQueue_Peek_(queue));
  EXPECT_EQ(First(), std::string(40, 'z'));
}

TEST_F(ByteQueueTest, LoadOfAMissingFileGivesNullAndExtraZero) {
  // Starts nonzero to show that a failed load writes the 0 itself.
  uint32_t extra = 99;
  EXPECT_EQ(ByteQueue_Load_(dir.Join("none.rec").c_str(), &extra), nullptr);
  EXPECT_EQ(extra, 0u);
}

// The good image has 36 used bytes in a buffer of 64: a record of 24 at file offset 48 and one of
// 12 at 72. Each case damages a fresh copy, and its message tells which check refused it.
TEST_F(ByteQueueTest, DamagedImagesAreRefusedWithAMessage) {
  qorfmt::QueueImage image;
  image.capacity = 64;
  image.growthStep = 64;
  image.extra = 500;
  image.owner = 0x1234;
  image.records = {qorfmt::Bytes(16, 1), qorfmt::Bytes(4, 2)};
  const std::string good = Bytes(qorfmt::WriteQueueImage(image));
  auto word = [](std::string& s, size_t at, uint32_t v) { pelPut32(reinterpret_cast<uint8_t*>(&s[at]), v); };

  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* message;
  } cases[] = {
      {"cut inside the header", [](std::string& s) { s.resize(40); }, "shorter than its header"},
      {"cut inside the buffer", [](std::string& s) { s.resize(s.size() - 1); }, "shorter than its records"},
      {"capacity past the end", [&](std::string& s) { word(s, 4, 0x7FFFFFF0); }, "shorter than its records"},
      {"used past the capacity", [&](std::string& s) { word(s, 12, 65); }, "overrun its buffer"},
      {"record running past used", [&](std::string& s) { word(s, 48, 200); }, "runs past"},
      {"record length of zero", [&](std::string& s) { word(s, 48, 0); }, "runs past"},
      {"record shorter than its head", [&](std::string& s) { word(s, 48 + 24, 4); }, "runs past"},
      {"used ends inside a record", [&](std::string& s) { word(s, 12, 30); }, "runs past"},
      // A push would ask for 3.4 GB at once.
      {"growth step no queue has", [&](std::string& s) { word(s, 8, 0xCC000000); }, "growth step"},
      {"growth step just past the largest", [&](std::string& s) { word(s, 8, 65537); }, "growth step"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    c.damage(bytes);
    std::string path = dir.Write("bad.rec", bytes);
    uint32_t extra = 99;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ByteQueue_Load_(path.c_str(), &extra), nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(extra, 0u);
    EXPECT_NE(err.find("cannot load"), std::string::npos) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
  // The undamaged image loads.
  std::string path = dir.Write("good.rec", good);
  uint32_t extra = 0;
  queue = ByteQueue_Load_(path.c_str(), &extra);
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(extra, 500u);
  EXPECT_EQ(ByteQueue_RecordLength_(ByteQueue_Peek_(queue)), 16u);
}

}  // namespace
