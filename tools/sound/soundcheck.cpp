// Starts sound as the engine's start-up does, loads one sound class from the
// outside sound library, prints its format, size, flags and volume, and plays
// it to its end.
//
//   soundcheck --class N [--low]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine/sound/sound.h"
#include "platform/window.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: soundcheck --class N [--low]   (N from 0 to 47; --low: the low-quality library)\n");
  return 2;
}

const char* StartError(uint8_t code) {
  switch (code) {
    case SM_INIT_NO_DEVICE: return "No sound card, or sound already in use.";
    case SM_INIT_NO_PRIMARY: return "Wrong sound drivers, check direct X 3 is installed";
    case SM_INIT_NO_LIBRARY: return "Could not find selected sounds";
    default: return "Unknown error";
  }
}

HWND MakeWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "soundcheck";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "soundcheck", "soundcheck", 0, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  int soundClass = -1;
  bool low = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--class") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (*end || n < 0 || n >= SM_CLASS_COUNT) return Usage();
      soundClass = static_cast<int>(n);
    } else if (std::strcmp(argv[i], "--low") == 0) {
      low = true;
    } else {
      return Usage();
    }
  }
  if (soundClass < 0) return Usage();

  HWND window = MakeWindow();
  if (!window) {
    std::fprintf(stderr, "soundcheck: no window\n");
    return 1;
  }
  smSetQuality_(low ? 1 : 0);
  const uint8_t started = smSoundInit_();
  smSelectWindow_(window);
  if (started != SM_INIT_OK) {
    std::printf("Sound error: %s\n", StartError(started));
    return 1;
  }
  smGotoRenderQuality_(window);
  const auto id = static_cast<uint8_t>(soundClass);
  smRequestSoundClass_(id);
  smLoadSoundClasses_();
  const SoundClass& c = smClasses[id];
  if (!c.buffer) {
    std::printf("class %d: not in the library\n", soundClass);
    smSoundClose_();
    return 1;
  }
  std::printf("class %d: PCM %u channel%s %u Hz %u bits, %u bytes, flags 0x%X, volume %u\n", soundClass,
              c.format.nChannels, c.format.nChannels == 1 ? "" : "s", c.format.nSamplesPerSec,
              c.format.wBitsPerSample, c.size, c.flags, smClassVolume_(id));

  // A duplicate plays once, as a channel's would; the wait allows the
  // sound's length and a second more.
  IDirectSoundBuffer* sound = smDuplicateClassBuffer_(id);
  bool ended = false;
  if (sound && sound->Play(0, 0, 0) == DS_OK) {
    const double seconds = static_cast<double>(c.size) / c.format.nAvgBytesPerSec + 1.0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      DWORD status = 0;
      sound->GetStatus(&status);
      if (!(status & DSBSTATUS_PLAYING)) {
        ended = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (sound) sound->Release();
  std::printf(ended ? "played to the end\n" : "did not play to the end\n");
  smSoundClose_();
  DestroyWindow(window);
  return ended ? 0 : 1;
}
