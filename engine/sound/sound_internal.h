// What the modules of the sound manager share beyond its header.
#pragma once

#include <vector>

#include "engine/sound/sound.h"

namespace smsound {

// Releases a DirectSound interface and forgets it.
template <typename Interface>
void ReleaseAndClear(Interface*& object) {
  if (object) object->Release();
  object = nullptr;
}

// Releases and clears every entry of the boom and fly-by pools.
void ReleasePools();

// The outside sound library of the current quality.
const char* QualityLibrary();

// The wave format from the 18 little-endian bytes of a format chunk or file
// header (the bytes must be there).
WAVEFORMATEX WaveFormatAt(const uint8_t* bytes);

// The C runtime's generator in its classic 15-bit range, 0 to 32767: booms
// scatter and the ambient mixer picks with it, never with the simulation's.
int RuntimeRandom();

// Frees the libraries a reload replaced, once no class holds samples in them.
void FreeRetiredLibraries();

}  // namespace smsound
