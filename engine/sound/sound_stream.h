// Streamed WAVE files: a file on disk played through a two-second looping
// buffer whose halves are refilled from the file as the play cursor leaves
// them. The file queue uses one stream.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/sound/sound.h"

extern "C" {

struct WaveStream {
  WAVEFORMATEX* format;        // 18 bytes of tracked memory
  IDirectSoundBuffer* buffer;  // two seconds: twice the average bytes per second
  FILE* file;                  // positioned in the data
  uint32_t bytesLeft;          // data not yet copied into the buffer
  uint32_t writePosition;      // bytes written so far; the offset is this modulo the size
  uint32_t halfToggle;         // 0: the first half is written next
  uint8_t ended;               // 1 once all data has been written
};

// wsOpen_ results.
enum : int32_t {
  WS_STARTED = 0,
  WS_NOT_OPENED = 2,
  WS_NOT_PCM = 3,  // not a PCM WAVE file, no data, or a format with no byte rate or block size
  WS_NO_BUFFER = 4,
};

int32_t wsOpen_(IDirectSound* device, WaveStream* stream, const char* fileName);
int32_t wsPoll_(WaveStream* stream);
void wsClose_(WaveStream* stream);
int32_t wsReadFormat_(FILE* file, WAVEFORMATEX** format);
int32_t wsFindData_(FILE* file, uint32_t* size);
IDirectSoundBuffer* wsCreateBuffer_(IDirectSound* device, uint32_t size, const WAVEFORMATEX* format);
void wsWriteData_(WaveStream* stream, uint32_t count);
void wsWriteSilence_(WaveStream* stream, uint32_t count);

// Opens a file for reading from the current folder, its name looked up
// without regard to letter case.
FILE* smOpenReadFile_(const char* fileName);

// The file queue's stream, for the tests.
extern WaveStream smFileStream;

}  // extern "C"
