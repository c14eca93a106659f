// The movie writer: RIFF "AVI " files with an uncompressed video stream
// (BI_RGB frames, rows bottom first) and a PCM audio stream, either of which
// may be left out, interleaved chunk by chunk in a "movi" list and indexed by
// "idx1" (offsets from the list's type word). For the readers' tests it can
// also leave the index out or damage it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/formats/byte_writer.h"
#include "tools/formats/sound_writer.h"

namespace qorfmt {

struct AviVideo {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t bits = 24;  // 8 (through the palette), 16 (5-5-5), 24 or 32
  uint32_t rate = 15;  // frames a second: rate / scale
  uint32_t scale = 1;
  std::vector<uint32_t> palette;  // 8 bits: up to 256 colours 0x00RRGGBB
  std::vector<Bytes> frames;      // each a DIB image (DibImage)
  // The stream's name, written as a "strn" chunk when given (an empty name
  // gives a chunk of no bytes).
  std::optional<std::string> name;
};

struct AviAudio {
  WaveSpec form;
  Bytes samples;                     // interleaved PCM in the form's width
  uint32_t initialFrames = 0;        // the stream header's initial frames
  uint32_t suggestedBufferSize = 0;  // the stream header's buffer size
};

enum class AviIndex { Good, None, Damaged };

// The file; the audio is cut into as many chunks as there are frames (one
// chunk without video), each after its frame.
Bytes AviImage(const std::optional<AviVideo>& video, const std::optional<AviAudio>& audio,
               AviIndex index = AviIndex::Good);

// A DIB image of top-down 0x00RRGGBB pixels: rows bottom first, padded to 4
// bytes; 8 bits take each pixel's nearest colour of the palette.
Bytes DibImage(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height, uint16_t bits,
               const std::vector<uint32_t>& palette = {});

}  // namespace qorfmt
