// The ambient mixer: an endless random sequence of short sounds from one
// file, "BrixSound.cs", mixed in software into a two-second looping buffer,
// one half at a time. It is reached as the channel of SM_AMBIENT_CLASS.
//
// File layout (little-endian): an 18-byte wave format, a signed 32-bit sound
// count, then per sound its gap (u32, milliseconds to the next pick), its
// size (u32, bytes) and its samples.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/sound/sound.h"

extern "C" {

constexpr int MX_MAX_SOUNDS = 10;
constexpr int MX_MAX_VOICES = 50;

struct MixerSound {
  uint8_t* samples;  // a private copy
  uint32_t gap;      // sample steps until the next pick
  uint32_t size;     // bytes
};

// One sound sounding, a slot of the ring; a slot whose start equals its end
// has never been used.
struct MixerVoice {
  const uint8_t* read;
  uint32_t bytesLeft;
  uint32_t start;  // buffer offset where it began
  uint32_t end;    // start + size, not reduced modulo the buffer size
  uint8_t sound;
};

struct SoundMixer {
  uint8_t soundCount;
  uint8_t firstVoice;
  uint8_t voiceCount;
  WAVEFORMATEX format;
  MixerSound sounds[MX_MAX_SOUNDS];
  MixerVoice voices[MX_MAX_VOICES];
  IDirectSoundBuffer* buffer;  // two seconds, looping
  uint32_t halfToggle;         // 0: the first half is rendered next
  uint32_t gapCountdown;       // sample steps until the next pick
  uint8_t* output;             // the locked part of the buffer being rendered
  uint32_t playing;
  uint32_t fadeHalves;         // halves of silence still to write after a stop
};

SoundMixer* mxLoad_(IDirectSound* device, const char* fileName);
// Reads a mixer from a file image held in memory; null when it is unusable.
SoundMixer* mxLoadImage_(IDirectSound* device, const uint8_t* image, size_t size);
SoundMixer* mxCreate_(IDirectSound* device, const WAVEFORMATEX* format);
void mxAddSound_(SoundMixer* mixer, const uint8_t* samples, uint32_t size, uint32_t gapMilliseconds);
void mxStart_(SoundMixer* mixer);
void mxStop_(SoundMixer* mixer);
void mxPoll_(SoundMixer* mixer);
void mxDestroy_(SoundMixer* mixer);

}  // extern "C"
