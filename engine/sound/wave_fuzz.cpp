// Fuzz target of the WAVE parser: the input is a WAVE image of exactly its
// size. Every sample byte the parser hands out is read, and a found image is
// made into a buffer on a device that mixes into the test sink.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/sound/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = [] {
    plat::UseSoundSinkForTesting(true);
    return DirectSoundCreate(nullptr, &smDevice, nullptr) == DS_OK;
  }();
  if (size > 0xFFFFFFFFu) return 0;
  // A copy of exactly the input's size, so that a read past it is caught.
  std::vector<uint8_t> image(data, data + size);
  WAVEFORMATEX format{};
  const uint8_t* samples = nullptr;
  uint32_t length = 0;
  const uint32_t n = static_cast<uint32_t>(size);
  if (!scParseWave_(image.data(), n, &format, &samples, &length)) return 0;
  const size_t offset = static_cast<size_t>(samples - image.data());
  if (samples < image.data() || offset > size || length > size - offset) std::abort();
  volatile uint32_t sum = 0;
  for (uint32_t i = 0; i < length; ++i) sum = sum + samples[i];
  if (started) {
    if (IDirectSoundBuffer* buffer = scCreateSoundBufferFromImage_(image.data(), n)) {
      buffer->Play(0, 0, 0);
      plat::AdvanceSoundSink(64);
      buffer->Release();
    }
  }
  return 0;
}
