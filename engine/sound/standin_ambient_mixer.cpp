// Stand-in for the ambient mixer: its channel cannot be made yet, so the
// record is given back.
#include "engine/sound/sound_mixer.h"
#include "pel/core/memory.h"

extern "C" SoundChannel* smLoadStreamSound_(SoundChannel* channel) {
  PELMEMFREE(channel);
  return nullptr;
}

extern "C" void mxStart_(SoundMixer*) {}

extern "C" void mxStop_(SoundMixer*) {}

extern "C" void mxPoll_(SoundMixer*) {}

extern "C" void mxDestroy_(SoundMixer*) {}
