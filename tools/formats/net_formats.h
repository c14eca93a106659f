// Writers of the network's file formats: the saved image of a byte queue and
// the recorded-flight file, which is the image of a queue of controls
// entries. The tests make their fixtures with them.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorfmt {

// A byte queue image: a 48-byte head (the words that held addresses are
// zero), then the buffer of capacity bytes: the records back to back, each
// {u32 data length + 8, u32 owner, data}, then zeros. Records that do not fit
// the capacity are written all the same (the image is then damaged).
struct QueueImage {
  uint32_t capacity = 0;
  uint32_t growthStep = 0;
  uint32_t extra = 0;  // the caller's word at offset 44
  uint32_t owner = 0;  // owner word of every record
  std::vector<Bytes> records;
};
Bytes WriteQueueImage(const QueueImage& image);

// One frame of a recorded flight: its time step and its controls record.
struct RecordedControls {
  uint32_t deltaMs = 0;
  uint8_t throttle = 0;
  int8_t ailerons = 0;
  int8_t elevators = 0;
  int8_t rudder = 0;
  uint32_t actions = 0;
  uint32_t selections = 0;
};
// The 16 data bytes of a controls entry: delta, then the 12-byte record.
Bytes ControlsEntry(const RecordedControls& frame);
// A recorded flight with its extra word the sum of the deltas.
Bytes WriteRecordedFlight(const std::vector<RecordedControls>& frames, uint32_t owner, uint32_t capacity = 4096,
                          uint32_t growthStep = 1024);

}  // namespace qorfmt
