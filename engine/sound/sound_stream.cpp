// Streamed WAVE files. A stream starts with two seconds of silence and
// writes file data into a half only once the play cursor has left it, so a
// file's first sample sounds two seconds after the start; a finished stream
// reports so once its last data has been heard. A WAVE file is outside data:
// every read is checked, and a file shorter than its declared data ends where
// it ends, silence following.
#include "engine/sound/sound_stream.h"

#include <cstring>

#include "engine/sound/sound_internal.h"
#include "pel/core/memory.h"
#include "platform/files.h"

namespace {

// Software buffer with a precise play cursor.
constexpr DWORD kStreamBufferFlags = DSBCAPS_LOCSOFTWARE | DSBCAPS_GETCURRENTPOSITION2;
static_assert(kStreamBufferFlags == 0x10008);

constexpr uint32_t kShortestFormat = 14;

bool ReadBytes(FILE* file, void* into, size_t count) { return std::fread(into, 1, count, file) == count; }

bool ReadWord(FILE* file, uint32_t* value) {
  uint8_t b[4];
  if (!ReadBytes(file, b, 4)) return false;
  *value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
  return true;
}

// "RIFF", a length, "WAVE".
bool ReadRiffHeader(FILE* file) {
  char riff[4], wave[4];
  uint32_t length;
  return ReadBytes(file, riff, 4) && ReadWord(file, &length) && ReadBytes(file, wave, 4) &&
         std::memcmp(riff, "RIFF", 4) == 0 && std::memcmp(wave, "WAVE", 4) == 0;
}

bool ReadChunkHeader(FILE* file, char id[4], uint32_t* length) { return ReadBytes(file, id, 4) && ReadWord(file, length); }

// Skips a chunk's data, padded to an even length.
bool SkipChunk(FILE* file, uint32_t length) {
  return std::fseek(file, static_cast<long>(length) + (length & 1), SEEK_CUR) == 0;
}

// Reads chunk headers, skipping each chunk's data, up to the chunk of the
// id; its length is given and the file stays at its first byte.
bool FindChunk(FILE* file, const char* wanted, uint32_t* length) {
  char id[4];
  for (;;) {
    if (!ReadChunkHeader(file, id, length)) return false;
    if (std::memcmp(id, wanted, 4) == 0) return true;
    if (!SkipChunk(file, *length)) return false;
  }
}

uint8_t SilenceByte(const WAVEFORMATEX& f) { return f.wBitsPerSample == 8 ? 0x80 : 0x00; }

// Locks count bytes (rounded down to even) at the write position and fills
// both parts; the write position moves by the whole count.
template <typename Fill>
void WriteAt(WaveStream* s, uint32_t count, Fill fill) {
  const uint32_t even = count & ~1u;
  const uint32_t size = 2 * s->format->nAvgBytesPerSec;
  if (even > 0 && s->buffer) {
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    if (s->buffer->Lock(s->writePosition % size, even, &part1, &bytes1, &part2, &bytes2, 0) == DS_OK) {
      fill(static_cast<uint8_t*>(part1), bytes1);
      if (part2) fill(static_cast<uint8_t*>(part2), bytes2);
      s->buffer->Unlock(part1, bytes1, part2, bytes2);
    }
  }
  s->writePosition += count;
}

}  // namespace

extern "C" {

WaveStream smFileStream = {};

FILE* smOpenReadFile_(const char* fileName) {
  if (!fileName) return nullptr;
  return std::fopen(plat::ResolvePath(fileName).c_str(), "rb");
}

int32_t wsReadFormat_(FILE* file, WAVEFORMATEX** format) {
  *format = nullptr;
  if (!ReadRiffHeader(file)) return 0;
  uint32_t length = 0;
  if (!FindChunk(file, "fmt ", &length)) return 0;
  if (length < kShortestFormat) return 0;
  uint8_t bytes[sizeof(WAVEFORMATEX)] = {};
  const uint32_t wanted = length < sizeof bytes ? length : sizeof bytes;
  if (!ReadBytes(file, bytes, wanted)) return 0;
  WAVEFORMATEX f = smsound::WaveFormatAt(bytes);
  f.cbSize = 0;
  // No byte rate or no block size would leave the halves empty and the
  // estimate a division by zero: such a file is not usable.
  if (f.wFormatTag != WAVE_FORMAT_PCM || f.nAvgBytesPerSec == 0 || f.nBlockAlign == 0) return 0;
  PELMEMSETAREA(PEL_AREA_SOUND);
  auto* block = static_cast<WAVEFORMATEX*>(PELMEMALLOC(sizeof(WAVEFORMATEX)));
  if (!block) return 0;
  std::memcpy(block, &f, sizeof f);
  *format = block;
  return 1;
}

int32_t wsFindData_(FILE* file, uint32_t* size) {
  std::rewind(file);
  if (!ReadRiffHeader(file)) return 0;
  uint32_t length = 0;
  if (!FindChunk(file, "data", &length)) return 0;
  *size = length;
  return 1;
}

IDirectSoundBuffer* wsCreateBuffer_(IDirectSound* device, uint32_t size, const WAVEFORMATEX* format) {
  if (!device) return nullptr;
  const DSBUFFERDESC d{sizeof(DSBUFFERDESC), kStreamBufferFlags, size, 0, format};
  IDirectSoundBuffer* buffer = nullptr;
  if (device->CreateSoundBuffer(&d, &buffer, nullptr) != DS_OK) return nullptr;
  return buffer;
}

void wsWriteData_(WaveStream* s, uint32_t count) {
  const uint8_t silence = SilenceByte(*s->format);
  WriteAt(s, count, [&](uint8_t* into, DWORD bytes) {
    const size_t got = std::fread(into, 1, bytes, s->file);
    std::memset(into + got, silence, bytes - got);
  });
}

void wsWriteSilence_(WaveStream* s, uint32_t count) {
  const uint8_t silence = SilenceByte(*s->format);
  WriteAt(s, count, [&](uint8_t* into, DWORD bytes) { std::memset(into, silence, bytes); });
}

int32_t wsOpen_(IDirectSound* device, WaveStream* s, const char* fileName) {
  std::memset(s, 0, sizeof *s);
  s->file = smOpenReadFile_(fileName);
  if (!s->file) return WS_NOT_OPENED;
  if (!wsReadFormat_(s->file, &s->format)) {
    wsClose_(s);
    return WS_NOT_PCM;
  }
  const uint64_t size = uint64_t{2} * s->format->nAvgBytesPerSec;
  s->buffer = size > DSBSIZE_MAX ? nullptr : wsCreateBuffer_(device, static_cast<uint32_t>(size), s->format);
  if (!s->buffer) {
    wsClose_(s);
    return WS_NO_BUFFER;
  }
  if (!wsFindData_(s->file, &s->bytesLeft)) {
    wsClose_(s);
    return WS_NOT_PCM;
  }
  s->ended = 0;
  wsWriteSilence_(s, static_cast<uint32_t>(size));
  s->buffer->Play(0, 0, DSBPLAY_LOOPING);
  s->writePosition = 0;
  s->halfToggle = 0;
  wsPoll_(s);
  return WS_STARTED;
}

int32_t wsPoll_(WaveStream* s) {
  if (!s->buffer || !s->format) return 0;
  DWORD play = 0;
  if (s->buffer->GetCurrentPosition(&play, nullptr) != DS_OK) return 0;
  const uint32_t half = s->format->nAvgBytesPerSec;
  const bool due = s->halfToggle == 0 ? play > half : play < half;
  if (!due) return 0;
  int32_t finished = 0;
  if (s->ended) {
    // The last data has now been heard.
    wsWriteSilence_(s, half);
    finished = 1;
  } else if (s->bytesLeft == 0) {
    s->ended = 1;
    wsWriteSilence_(s, half);
  } else {
    const uint32_t n = s->bytesLeft < half ? s->bytesLeft : half;
    wsWriteData_(s, n);
    wsWriteSilence_(s, half - n);
    s->bytesLeft -= n;
  }
  s->halfToggle ^= 1;
  return finished;
}

void wsClose_(WaveStream* s) {
  if (s->format) PELMEMFREE(s->format);
  s->format = nullptr;
  if (s->buffer) s->buffer->Release();
  s->buffer = nullptr;
  if (s->file) std::fclose(s->file);
  s->file = nullptr;
}

}  // extern "C"
