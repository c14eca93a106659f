// Fuzz target of the ambient file reader: the input is an ambient file of
// exactly its size; a mixer read from it is started, polled and stopped on a
// device that mixes into the test sink.
#include <cstdint>
#include <vector>

#include "engine/sound/sound_mixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = [] {
    plat::UseSoundSinkForTesting(true);
    return DirectSoundCreate(nullptr, &smDevice, nullptr) == DS_OK;
  }();
  if (!started) return 0;
  // A copy of exactly the input's size, so that a read past it is caught.
  std::vector<uint8_t> image(data, data + size);
  SoundMixer* m = mxLoadImage_(smDevice, image.data(), image.size());
  if (!m) return 0;
  mxStart_(m);
  plat::AdvanceSoundSink(8192);
  mxPoll_(m);
  mxStop_(m);
  mxPoll_(m);
  mxDestroy_(m);
  return 0;
}
