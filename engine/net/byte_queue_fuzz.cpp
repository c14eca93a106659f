// Fuzz target of the recorded-flight reader: the input is served as the one
// file there is, loaded as a byte queue and, when it loads, walked and
// emptied record by record the way playback takes it, then pushed to and
// saved. A loaded queue whose records leave its used bytes stops the run.
#include <cstdlib>
#include <cstring>

#include "engine/net/byte_queue.h"
#include "pel/core/bytes.h"
#include "pel/pel.h"

namespace {

const uint8_t* g_data = nullptr;
size_t g_size = 0;
size_t g_position = 0;

// One file at a time is open for reading: the input, under any name. Writes
// go nowhere.
pelHandle Open(const char*, int32_t mode) {
  if (mode != 0) return 0;
  g_position = 0;
  return 1;
}
int32_t Close(pelHandle) { return 0; }
pelHandle Create(const char*) { return 2; }
int32_t Read(pelHandle file, void* buffer, uint32_t count) {
  if (file != 1) return 0;
  const size_t n = count < g_size - g_position ? count : g_size - g_position;
  if (n) std::memcpy(buffer, g_data + g_position, n);
  g_position += n;
  return static_cast<int32_t>(n);
}
int32_t Write(pelHandle, const void*, uint32_t count) { return static_cast<int32_t>(count); }
int32_t Seek(pelHandle, int32_t offset, int32_t origin) {
  g_position = origin == 0 ? static_cast<size_t>(offset) : g_position;
  return static_cast<int32_t>(g_position);
}
int32_t Size(pelHandle) { return static_cast<int32_t>(g_size); }
int32_t Exists(const char*) { return 1; }

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_data = data;
  g_size = size;
  _pelRestoreAll();
  _pelInitSystem(std::malloc, std::free, PELLOADFILE);
  _pelSetFileFunctions(Open, Close, Create, Read, Write, Seek, Size, Exists);
  uint32_t extra = 0;
  if (ByteQueue* queue = ByteQueue_Load_("FLIGHT.REC", &extra)) {
    Require(queue->used <= queue->capacity);
    while (uint8_t* record = ByteQueue_Peek_(queue)) {
      const uint32_t length = ByteQueue_RecordLength_(record);
      Require(record + length <= queue->buffer + queue->used);
      const uint32_t before = queue->used;
      ByteQueue_Pop_(record);
      Require(queue->used == before - length - BYTE_QUEUE_RECORD_HEAD);
    }
    const uint8_t entry[16] = {};
    ByteQueue_Push_(queue, entry, sizeof entry);
    ByteQueue_Save_(queue, "FLIGHT.REC", extra);
    ByteQueue_Destroy_(queue);
  }
  _pelRestoreAll();
  return 0;
}
