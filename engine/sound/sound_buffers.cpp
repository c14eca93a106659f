// Sound buffers made from WAVE images: the image parser, and buffers from an
// image in memory, from a file, or from a resource of the front end's data
// library. A WAVE image is outside data: no byte past the image's real size
// (or its RIFF length) is read.
#include <cstring>

#include "engine/loader/loader.h"
#include "engine/sound/sound_internal.h"
#include "pel/core/memory.h"
#include "pel/io/files.h"
#include "platform/resources.h"

namespace {

// Frequency, pan and volume control.
constexpr DWORD kPlainBufferFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
static_assert(kPlainBufferFlags == 0xE0);

constexpr uint32_t kRiffHeader = 12;
constexpr uint32_t kChunkHeader = 8;
constexpr uint32_t kShortestFormat = 14;

uint16_t Half(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Word(const uint8_t* p) { return static_cast<uint32_t>(Half(p)) | static_cast<uint32_t>(Half(p + 2)) << 16; }

// The 18 bytes of a format chunk, as far as they are there; the rest zero.
WAVEFORMATEX ReadFormat(const uint8_t* data, uint32_t length) {
  uint8_t bytes[sizeof(WAVEFORMATEX)] = {};
  std::memcpy(bytes, data, length < sizeof bytes ? length : sizeof bytes);
  return smsound::WaveFormatAt(bytes);
}

IDirectSoundBuffer* Fail(IDirectSoundBuffer* buffer) {
  if (buffer) buffer->Release();
  return nullptr;
}

}  // namespace

namespace smsound {

WAVEFORMATEX WaveFormatAt(const uint8_t* bytes) {
  WAVEFORMATEX f;
  f.wFormatTag = Half(bytes);
  f.nChannels = Half(bytes + 2);
  f.nSamplesPerSec = Word(bytes + 4);
  f.nAvgBytesPerSec = Word(bytes + 8);
  f.nBlockAlign = Half(bytes + 12);
  f.wBitsPerSample = Half(bytes + 14);
  f.cbSize = Half(bytes + 16);
  return f;
}

}  // namespace smsound

extern "C" {

int32_t scParseWave_(const void* image, uint32_t imageSize, WAVEFORMATEX* format, const uint8_t** samples,
                     uint32_t* size) {
  const auto* p = static_cast<const uint8_t*>(image);
  if (!p || imageSize < kRiffHeader || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
    return 0;
  // Chunks run to the end of the RIFF length or of the image, whichever
  // comes first.
  const uint64_t riffEnd = uint64_t{8} + Word(p + 4);
  const uint64_t end = riffEnd < imageSize ? riffEnd : imageSize;
  int32_t found = 0;
  for (uint64_t at = kRiffHeader; at + kChunkHeader <= end;) {
    const uint8_t* chunk = p + at;
    const uint32_t length = Word(chunk + 4);
    const uint64_t dataAt = at + kChunkHeader;
    const uint32_t present = static_cast<uint32_t>(length < end - dataAt ? length : end - dataAt);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= kShortestFormat) {
      // A 16-byte PCM chunk has no extra size: the two bytes after it are
      // not the chunk's.
      *format = ReadFormat(p + dataAt, present < length ? present : length);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      *samples = p + dataAt;
      *size = present;
      found = 1;
    }
    // Chunk data is padded to an even length.
    at = dataAt + length + (length & 1);
  }
  return found;
}

IDirectSoundBuffer* scCreateSoundBufferFromImage_(const void* image, uint32_t imageSize) {
  if (!smDevice) return nullptr;
  WAVEFORMATEX format{};
  const uint8_t* samples = nullptr;
  uint32_t size = 0;
  if (!scParseWave_(image, imageSize, &format, &samples, &size)) return nullptr;
  IDirectSoundBuffer* buffer = scCreateSoundBuffer_(&format, size);
  if (!buffer) return nullptr;
  void* part1 = nullptr;
  void* part2 = nullptr;
  DWORD bytes1 = 0, bytes2 = 0;
  if (buffer->Lock(0, size, &part1, &bytes1, &part2, &bytes2, 0) != DS_OK) return Fail(buffer);
  std::memcpy(part1, samples, bytes1 < size ? bytes1 : size);
  if (part2 && bytes1 < size) std::memcpy(part2, samples + bytes1, bytes2 < size - bytes1 ? bytes2 : size - bytes1);
  if (buffer->Unlock(part1, bytes1, part2, bytes2) != DS_OK) return Fail(buffer);
  return buffer;
}

IDirectSoundBuffer* scCreateSoundBufferFromData_(const void* image) {
  if (!image) return nullptr;
  // The size is the resource layer's when the image is a resource; for any
  // other image only its own RIFF length bounds it.
  uint32_t size = plat::ResourceSizeAt(image);
  if (size == 0) {
    const auto* p = static_cast<const uint8_t*>(image);
    if (std::memcmp(p, "RIFF", 4) != 0) return nullptr;
    const uint64_t riff = uint64_t{8} + Word(p + 4);
    size = riff > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(riff);
  }
  return scCreateSoundBufferFromImage_(image, size);
}

IDirectSoundBuffer* scCreateSoundBuffer_(const WAVEFORMATEX* format, uint32_t size) {
  if (!smDevice || !format) return nullptr;
  const DSBUFFERDESC d{sizeof(DSBUFFERDESC), kPlainBufferFlags, size, 0, format};
  IDirectSoundBuffer* buffer = nullptr;
  if (smDevice->CreateSoundBuffer(&d, &buffer, nullptr) != DS_OK) return nullptr;
  return buffer;
}

IDirectSoundBuffer* scZebIsAnAwkwardGit_(const char* fileName) {
  PELMEMSETAREA(PEL_AREA_SOUND);
  void* image = PELLOADFILE(fileName);
  if (!image) return nullptr;
  IDirectSoundBuffer* buffer = scCreateSoundBufferFromImage_(image, PELMEMSIZE(image));
  PELMEMFREE(image);
  return buffer;
}

IDirectSoundBuffer* scLoadSoundFromMoxDLL_(pelDataFileRecord* record, const char* name) {
  if (!record || !record->findFile) return nullptr;
  const void* image = record->findFile(record, name);
  return image ? scCreateSoundBufferFromData_(image) : nullptr;
}

}  // extern "C"
