// A first-in first-out store of variable-length records in one growable byte
// buffer with its own lock. It carries controls from the network to the
// lockstep scheduler, keeps the controls recorded during a flight, and, written
// to a file as a whole, is the recorded-flight file.
//
// Records lie back to back from the buffer's start: u32 record length (data
// length + 8), u32 owner (the handle of the queue holding the record), then the
// data. A record is named by the address of its data.
#pragma once

#include <cstdint>
#include <mutex>

#include "pel/pel_api.h"

struct ByteQueue;

// The queue's operations, in their fixed order.
struct ByteQueueOperations {
  void (*destroy)(ByteQueue* queue);
  int32_t (*grow)(ByteQueue* queue);
  uint32_t (*push)(ByteQueue* queue, const void* data, uint32_t length);
  uint8_t* (*peek)(ByteQueue* queue);
  uint32_t (*save)(ByteQueue* queue, const char* name, uint32_t extra);
};

struct ByteQueue {
  uint8_t* buffer;
  uint32_t capacity;    // buffer size in bytes
  uint32_t growthStep;  // bytes added at each growth
  uint32_t used;        // bytes of records from the buffer's start
  std::recursive_mutex lock;
  const ByteQueueOperations* operations;
  // The queue's 32-bit handle in the registry of live queues: the owner word
  // of its records. Record images keep a 32-bit owner, so it cannot be an
  // address on this platform.
  uint32_t handle;
};

// Size of a record's head (length and owner words) in front of its data.
constexpr uint32_t BYTE_QUEUE_RECORD_HEAD = 8;
// Size of the image in front of the buffer in a saved queue: the queue's
// fields (44 bytes) and the caller's extra word.
constexpr uint32_t BYTE_QUEUE_IMAGE_HEAD = 48;

extern "C" {

// A queue with a zeroed buffer of the capacity, or null when out of memory.
ByteQueue* ByteQueue_Create_(uint32_t capacity, uint32_t growthStep);
// Null is allowed.
void ByteQueue_Destroy_(ByteQueue* queue);
// Adds the growth step to the capacity, keeping the records. 1 when grown; 0,
// with nothing changed, when out of memory or the step is 0.
int32_t ByteQueue_Grow_(ByteQueue* queue);
// Appends a copy of the data as one record; length, or 0 when the queue or
// data is null, the capacity is 0 or the queue cannot grow enough.
uint32_t ByteQueue_Push_(ByteQueue* queue, const void* data, uint32_t length);
// Data of the first record, or null when the queue is empty. The address is
// valid until the queue next grows or pops.
uint8_t* ByteQueue_Peek_(ByteQueue* queue);
// Data length of the record.
uint32_t ByteQueue_RecordLength_(const uint8_t* data);
// Removes the record, which must be the first of its queue. Takes no lock:
// callers keep pushes out with a lock of their own, or use the queue from one
// thread only.
void ByteQueue_Pop_(uint8_t* data);
// Writes the queue's image and the extra word to the file, replacing it.
// Bytes written (48 + capacity), or 0 when the file cannot be written.
uint32_t ByteQueue_Save_(ByteQueue* queue, const char* name, uint32_t extra);
// A new queue read from a saved image, or null (the extra word then 0) when
// the file is missing, damaged (a growth step above 64 KiB, larger than any
// queue grows by, is damage) or out of memory. The owner words of the
// records are rewritten to the new queue.
ByteQueue* ByteQueue_Load_(const char* name, uint32_t* extra);

}  // extern "C"
