// Fuzz target of the streamed WAVE file's header readers: the input is a
// file; its format and data chunk are read as a stream and the estimate
// reads them, and a found stream is started and played for a moment on a
// device that mixes into the test sink.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/sound/sound_stream.h"
#include "pel/core/memory.h"
#include "pel/core/state.h"
#include "pel/io/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = [] {
    _pelInitSystem(std::malloc, std::free, PELLOADFILE);  // the format block is tracked memory
    plat::UseSoundSinkForTesting(true);
    return DirectSoundCreate(nullptr, &smDevice, nullptr) == DS_OK;
  }();
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file) return 0;
  WAVEFORMATEX* format = nullptr;
  uint32_t length = 0;
  if (wsReadFormat_(file, &format) && wsFindData_(file, &length) && started &&
      format->nAvgBytesPerSec <= DSBSIZE_MAX / 2) {
    // Played as the queue would: the file read through the stream.
    WaveStream s{};
    s.format = format;
    s.file = file;
    s.bytesLeft = length;
    s.buffer = wsCreateBuffer_(smDevice, 2 * format->nAvgBytesPerSec, format);
    if (s.buffer) {
      wsWriteSilence_(&s, 2 * format->nAvgBytesPerSec);
      s.buffer->Play(0, 0, DSBPLAY_LOOPING);
      for (int i = 0; i < 4; ++i) {
        plat::AdvanceSoundSink(16384);
        wsPoll_(&s);
      }
    }
    wsClose_(&s);  // frees the format and closes the file
    return 0;
  }
  if (format) PELMEMFREE(format);
  std::fclose(file);
  return 0;
}
