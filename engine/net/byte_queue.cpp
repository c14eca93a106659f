#include "engine/net/byte_queue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#include "pel/core/bytes.h"
#include "pel/io/files.h"

namespace {

// Live queues by handle, so that a record's 32-bit owner word leads back to
// its queue. The registry lock is taken alone, never around another lock.
std::mutex g_registryLock;
std::unordered_map<uint32_t, ByteQueue*> g_registry;
uint32_t g_nextHandle = 1;

bool Register(ByteQueue* queue) {
  std::lock_guard<std::mutex> hold(g_registryLock);
  while (g_nextHandle == 0 || g_registry.count(g_nextHandle)) ++g_nextHandle;
  try {
    g_registry.emplace(g_nextHandle, queue);
  } catch (const std::bad_alloc&) {
    return false;
  }
  queue->handle = g_nextHandle++;
  return true;
}

void Unregister(ByteQueue* queue) {
  std::lock_guard<std::mutex> hold(g_registryLock);
  g_registry.erase(queue->handle);
}

ByteQueue* Lookup(uint32_t handle) {
  std::lock_guard<std::mutex> hold(g_registryLock);
  auto it = g_registry.find(handle);
  return it == g_registry.end() ? nullptr : it->second;
}

// The largest growth step a loaded queue may name. Queues are made with steps
// of 64 bytes (receive queues) and 1024 (record streams, the tick queue); a
// larger step is no writer's, and a push to the queue would ask for that much
// memory at once (up to 4 GiB).
constexpr uint32_t kLargestGrowthStep = 65536;

uint8_t* ZeroedBuffer(uint32_t size) { return static_cast<uint8_t*>(std::calloc(size ? size : 1, 1)); }

const ByteQueueOperations kOperations = {ByteQueue_Destroy_, ByteQueue_Grow_, ByteQueue_Push_, ByteQueue_Peek_,
                                         ByteQueue_Save_};

// A queue around a buffer it takes over, registered; null (buffer freed) when
// the queue or its handle cannot be had.
ByteQueue* MakeQueue(uint8_t* buffer, uint32_t capacity, uint32_t growthStep, uint32_t used) {
  auto* queue = new (std::nothrow) ByteQueue{};
  if (!queue || !Register(queue)) {
    delete queue;
    std::free(buffer);
    return nullptr;
  }
  queue->buffer = buffer;
  queue->capacity = capacity;
  queue->growthStep = growthStep;
  queue->used = used;
  queue->operations = &kOperations;
  return queue;
}

// A damaged image is refused with a message saying what is wrong with it.
void Refuse(pelHandle file, uint8_t* buffer, const char* name, const char* why) {
  std::fprintf(stderr, "qor: cannot load \"%s\": %s\n", name, why);
  std::free(buffer);
  _pelFClose(file);
}

}  // namespace

extern "C" {

ByteQueue* ByteQueue_Create_(uint32_t capacity, uint32_t growthStep) {
  uint8_t* buffer = ZeroedBuffer(capacity);
  if (!buffer) return nullptr;
  return MakeQueue(buffer, capacity, growthStep, 0);
}

void ByteQueue_Destroy_(ByteQueue* queue) {
  if (!queue) return;
  Unregister(queue);
  std::free(queue->buffer);
  delete queue;
}

int32_t ByteQueue_Grow_(ByteQueue* queue) {
  if (!queue) return 0;
  std::lock_guard<std::recursive_mutex> hold(queue->lock);
  // A step of 0, or one that would pass 4 GiB, cannot make room: a push that
  // needs room then fails instead of growing for ever.
  uint64_t size = static_cast<uint64_t>(queue->capacity) + queue->growthStep;
  if (queue->growthStep == 0 || size > UINT32_MAX) return 0;
  uint8_t* buffer = ZeroedBuffer(static_cast<uint32_t>(size));
  if (!buffer) return 0;
  std::memcpy(buffer, queue->buffer, queue->used);
  std::free(queue->buffer);
  queue->buffer = buffer;
  queue->capacity = static_cast<uint32_t>(size);
  return 1;
}

uint32_t ByteQueue_Push_(ByteQueue* queue, const void* data, uint32_t length) {
  if (!queue || !data) return 0;
  std::lock_guard<std::recursive_mutex> hold(queue->lock);
  if (queue->capacity == 0) return 0;  // read under the lock: another push may be growing it
  uint64_t end = static_cast<uint64_t>(queue->used) + length + BYTE_QUEUE_RECORD_HEAD;
  if (end > UINT32_MAX) return 0;
  while (end > queue->capacity) {
    if (!ByteQueue_Grow_(queue)) return 0;
  }
  uint8_t* record = queue->buffer + queue->used;
  pelPut32(record, length + BYTE_QUEUE_RECORD_HEAD);
  pelPut32(record + 4, queue->handle);
  std::memcpy(record + BYTE_QUEUE_RECORD_HEAD, data, length);
  queue->used = static_cast<uint32_t>(end);
  return length;
}

uint8_t* ByteQueue_Peek_(ByteQueue* queue) {
  if (!queue) return nullptr;
  std::lock_guard<std::recursive_mutex> hold(queue->lock);
  return queue->used == 0 ? nullptr : queue->buffer + BYTE_QUEUE_RECORD_HEAD;
}

uint32_t ByteQueue_RecordLength_(const uint8_t* data) {
  return pelGet32(data - BYTE_QUEUE_RECORD_HEAD) - BYTE_QUEUE_RECORD_HEAD;
}

void ByteQueue_Pop_(uint8_t* data) {
  if (!data) return;
  ByteQueue* queue = Lookup(pelGet32(data - 4));
  if (!queue || data != queue->buffer + BYTE_QUEUE_RECORD_HEAD) return;  // not the first record
  uint32_t length = pelGet32(queue->buffer);
  if (length < BYTE_QUEUE_RECORD_HEAD || length > queue->used) return;
  std::memmove(queue->buffer, queue->buffer + length, queue->used - length);
  queue->used -= length;
}

uint32_t ByteQueue_Save_(ByteQueue* queue, const char* name, uint32_t extra) {
  if (!queue || !name) return 0;
  std::lock_guard<std::recursive_mutex> hold(queue->lock);
  // Created afresh: opening an existing file to write would leave an older,
  // longer recording's tail behind, or append after it.
  pelHandle file = _pelFCreate(name);
  if (!file) return 0;
  // The words that held addresses (buffer, lock state, operations) are
  // ignored on load and written as zeros.
  uint8_t head[BYTE_QUEUE_IMAGE_HEAD] = {};
  pelPut32(head + 4, queue->capacity);
  pelPut32(head + 8, queue->growthStep);
  pelPut32(head + 12, queue->used);
  pelPut32(head + 44, extra);
  bool written = _pelFWrite(file, head, sizeof head) == static_cast<int32_t>(sizeof head) &&
                 _pelFWrite(file, queue->buffer, queue->capacity) == static_cast<int32_t>(queue->capacity);
  _pelFClose(file);
  return written ? BYTE_QUEUE_IMAGE_HEAD + queue->capacity : 0;
}

ByteQueue* ByteQueue_Load_(const char* name, uint32_t* extra) {
  if (extra) *extra = 0;
  if (!name) return nullptr;
  pelHandle file = _pelFOpen(name, 0);
  if (!file) return nullptr;
  int32_t size = _pelFSize(file);
  uint8_t head[BYTE_QUEUE_IMAGE_HEAD];
  if (size < static_cast<int32_t>(sizeof head) ||
      _pelFRead(file, head, sizeof head) != static_cast<int32_t>(sizeof head)) {
    Refuse(file, nullptr, name, "shorter than its header");
    return nullptr;
  }
  uint32_t capacity = pelGet32(head + 4);
  uint32_t growthStep = pelGet32(head + 8);
  uint32_t used = pelGet32(head + 12);
  if (capacity > static_cast<uint32_t>(size) - sizeof head) {
    Refuse(file, nullptr, name, "shorter than its records");
    return nullptr;
  }
  if (used > capacity) {
    Refuse(file, nullptr, name, "its records overrun its buffer");
    return nullptr;
  }
  if (growthStep > kLargestGrowthStep) {
    Refuse(file, nullptr, name, "its growth step is larger than any queue grows by");
    return nullptr;
  }
  uint8_t* buffer = ZeroedBuffer(capacity);
  if (!buffer) {
    _pelFClose(file);
    return nullptr;
  }
  if (_pelFRead(file, buffer, capacity) != static_cast<int32_t>(capacity)) {
    Refuse(file, buffer, name, "shorter than its records");
    return nullptr;
  }
  // Every record must lie inside the used bytes, back to back.
  for (uint32_t at = 0; at < used;) {
    uint32_t length = used - at >= BYTE_QUEUE_RECORD_HEAD ? pelGet32(buffer + at) : 0;
    if (length < BYTE_QUEUE_RECORD_HEAD || length > used - at) {
      Refuse(file, buffer, name, "a record's length runs past its records");
      return nullptr;
    }
    at += length;
  }
  _pelFClose(file);
  ByteQueue* queue = MakeQueue(buffer, capacity, growthStep, used);
  if (!queue) return nullptr;
  for (uint32_t at = 0; at < used; at += pelGet32(buffer + at)) pelPut32(buffer + at + 4, queue->handle);
  if (extra) *extra = pelGet32(head + 44);
  return queue;
}

}  // extern "C"
