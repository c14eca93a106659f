// The controls of one player for one frame as the network carries them in
// flight: 12 bytes, little-endian. The meaning of the bits of the two words
// belongs to the controls record and the player aircraft's control handler.
#pragma once

#include <cstdint>

#include "pel/core/bytes.h"

struct ControlsTickRecord {
  uint8_t throttle;   // 0-100 engine power, 101-104 afterburner stages
  int8_t ailerons;    // each axis cut to its low 8 bits
  int8_t elevators;
  int8_t rudder;
  uint32_t actions;     // button and key actions, one-shot requests merged in
  uint32_t selections;  // the selection word's bit fields
};
static_assert(sizeof(ControlsTickRecord) == 12, "ControlsTickRecord is 12 bytes on the wire");
constexpr uint32_t CONTROLS_TICK_RECORD_SIZE = 12;

namespace net {

inline void WriteControlsTickRecord(const ControlsTickRecord& record, uint8_t* out) {
  out[0] = record.throttle;
  out[1] = static_cast<uint8_t>(record.ailerons);
  out[2] = static_cast<uint8_t>(record.elevators);
  out[3] = static_cast<uint8_t>(record.rudder);
  pelPut32(out + 4, record.actions);
  pelPut32(out + 8, record.selections);
}

inline ControlsTickRecord ReadControlsTickRecord(const uint8_t* in) {
  return {in[0], static_cast<int8_t>(in[1]), static_cast<int8_t>(in[2]), static_cast<int8_t>(in[3]),
          pelGet32(in + 4), pelGet32(in + 8)};
}

}  // namespace net
