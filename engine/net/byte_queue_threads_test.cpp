// Producers pushing into one queue from several threads while others read
// its first record and save it. Run under ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/net/byte_queue.h"
#include "pel/core/bytes.h"
#include "testing/pel_fixture.h"
#include "testing/temp_dir.h"

namespace {

using ByteQueueThreadsTest = qortest::PelTest;

TEST_F(ByteQueueThreadsTest, ConcurrentProducersLoseAndReorderNothing) {
  constexpr uint32_t kProducers = 4;
  constexpr uint32_t kRecords = 2000;
  qortest::TempDir dir;
  const std::string path = dir.Join("snapshot.rec");
  ByteQueue* queue = ByteQueue_Create_(16, 64);  // grows many times under the producers
  ASSERT_NE(queue, nullptr);

  std::atomic<bool> done{false};
  std::vector<std::thread> producers;
  for (uint32_t p = 0; p < kProducers; ++p) {
    producers.emplace_back([queue, p] {
      for (uint32_t i = 0; i < kRecords; ++i) {
        uint8_t record[8];
        pelPut32(record, p);
        pelPut32(record + 4, i);
        EXPECT_EQ(ByteQueue_Push_(queue, record, sizeof record), 8u);
      }
    });
  }
  // Once a first record is there, a reader keeps finding it and a saver
  // takes snapshots while the producers push.
  while (!ByteQueue_Peek_(queue)) std::this_thread::yield();
  std::thread reader([&] {
    while (!done) EXPECT_NE(ByteQueue_Peek_(queue), nullptr);
  });
  // The saver takes at least one snapshot, even when a busy machine starts it
  // only after the producers have finished.
  std::thread saver([&] {
    for (uint32_t n = 1; n <= 50; ++n) {
      ByteQueue_Save_(queue, path.c_str(), n);
      if (done) break;
    }
  });
  for (auto& t : producers) t.join();
  done = true;
  reader.join();
  saver.join();

  ASSERT_EQ(queue->used, kProducers * kRecords * 16);
  std::vector<uint32_t> next(kProducers, 0);
  for (uint32_t at = 0; at < queue->used; at += 16) {
    ASSERT_EQ(pelGet32(queue->buffer + at), 16u);
    ASSERT_EQ(pelGet32(queue->buffer + at + 4), queue->handle);
    uint32_t p = pelGet32(queue->buffer + at + 8);
    ASSERT_LT(p, kProducers);
    ASSERT_EQ(pelGet32(queue->buffer + at + 12), next[p]++) << "producer " << p;
  }
  // Every snapshot was taken whole, under the queue's lock.
  uint32_t extra = 0;
  ByteQueue* snapshot = ByteQueue_Load_(path.c_str(), &extra);
  ASSERT_NE(snapshot, nullptr);
  EXPECT_GT(extra, 0u);
  EXPECT_EQ(snapshot->used % 16, 0u);
  ByteQueue_Destroy_(snapshot);
  ByteQueue_Destroy_(queue);
}

}  // namespace
