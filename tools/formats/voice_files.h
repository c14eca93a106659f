// The spoken files of the message table: for every message that has one, the
// name of the WAVE file that speaks it, and the text it speaks. The training
// lessons' files are named by the lesson's prefix and a running number; their
// lines' wording belongs to the message table, so their files are given a
// typical line's length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorfmt {

struct VoiceFile {
  int32_t message;
  std::string text;
  std::string file;
};

// Every spoken file, in message order.
const std::vector<VoiceFile>& VoiceFiles();
// The spoken file of a message, or "" when it has none.
std::string VoiceFileOf(int32_t message);

// A synthetic radio burst as long as the text takes to speak: 8-bit mono
// samples at 11025 per second, the same on every machine.
Bytes RadioBurst(const std::string& text, uint32_t seed);

}  // namespace qorfmt
