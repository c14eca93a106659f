/*
 * Turns control frames into a queue image: each frame becomes a 16-byte entry, each entry an
 * owner-tagged record, and a 48-byte head goes before the padded buffer.
 */
#include "tools/formats/net_formats.h"

namespace qorfmt {

Bytes WriteQueueImage(const QueueImage& image) {
  ByteWriter buffer;
  for (const Bytes& data : image.records) {
    // The length counts its own 8-byte prefix, so a 16-byte controls entry is stored as 24.
    buffer.U32(static_cast<uint32_t>(data.size() + 8));
    buffer.U32(image.owner);
    buffer.Raw(data.data(), data.size());
  }
  // Measured before the padding, so the head's count covers the records alone.
  const uint32_t used = static_cast<uint32_t>(buffer.data().size());
  // The test also keeps the unsigned subtraction from wrapping when the records overrun the
  // capacity.
  if (used < image.capacity) buffer.Zeros(image.capacity - used);

  ByteWriter w;
  w.U32(0);  // buffer address
  w.U32(image.capacity);
  w.U32(image.growthStep);
  w.U32(used);
  w.Zeros(24);  // lock state
  w.U32(0);     // operations table address
  w.U32(image.extra);
  w.Raw(buffer.data().data(), buffer.data().size());
  return w.Take();
}

Bytes ControlsEntry(const RecordedControls& frame) {
  ByteWriter w;
  w.U32(frame.deltaMs);
  w.U8(frame.throttle);
  // The cast keeps the bit pattern: -1 is written as 0xFF.
  w.U8(static_cast<uint8_t>(frame.ailerons));
  w.U8(static_cast<uint8_t>(frame.elevators));
  w.U8(static_cast<uint8_t>(frame.rudder));
  w.U32(frame.actions);
  w.U32(frame.selections);
  return w.Take();
}

Bytes WriteRecordedFlight(const std::vector<RecordedControls>& frames, uint32_t owner, uint32_t capacity,
                          uint32_t growthStep) {
  QueueImage image;
  image.capacity = capacity;
  image.growthStep = growthStep;
  image.owner = owner;
  for (const RecordedControls& frame : frames) {
    // The sum is unsigned and wraps past 32 bits.
    image.extra += frame.deltaMs;
    image.records.push_back(ControlsEntry(frame));
  }
  return WriteQueueImage(image);
}

}  // namespace qorfmt
