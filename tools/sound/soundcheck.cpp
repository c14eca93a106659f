// Starts sound as the engine's start-up does and tries one part of it, in the
// game's folder (where the spoken files and the ambient file lie):
//
//   soundcheck --class N [--low]   shows a sound class and plays it to its end
//   soundcheck --pass SPEED        an object with a 3D sound flies past the
//                                  listener at the speed (331000 = the speed of
//                                  sound), 3D on; prints its booms
//   soundcheck --say ID...         queues the spoken files of the messages,
//                                  printing each estimate, and plays them
//   soundcheck --ambient SECONDS   plays the ambient mixer, then stops it
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/objects/objects.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_mixer.h"
#include "engine/view/game_view.h"
#include "platform/dynlib.h"
#include "platform/window.h"
#include "tools/formats/voice_files.h"
#include "tools/library_setup.h"

namespace {

constexpr double kFrameSeconds = 0.05;

int Usage() {
  std::fprintf(stderr,
               "usage: soundcheck --class N [--low]   (N from 0 to 47; --low: the low-quality library)\n"
               "       soundcheck --pass SPEED\n"
               "       soundcheck --say ID...\n"
               "       soundcheck --ambient SECONDS\n");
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

bool Number(const char* text, long low, long high, long* out) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (!*text || *end || n < low || n > high) return false;
  *out = n;
  return true;
}

HWND MakeWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "soundcheck";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "soundcheck", "soundcheck", 0, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
}

// One frame of the game view's sound: wait for it, then update.
void Frame() {
  std::this_thread::sleep_for(std::chrono::duration<double>(kFrameSeconds));
  smUpdateSounds_();
}

int PlayClass(int soundClass) {
  const auto id = static_cast<uint8_t>(soundClass);
  smRequestSoundClass_(id);
  smLoadSoundClasses_();
  const SoundClass& c = smClasses[id];
  if (!c.buffer) {
    std::printf("class %d: not in the library\n", soundClass);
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
  return ended ? 0 : 1;
}

// The passing object: a plain object that answers its speed.
int32_t g_speed = 0;
ObjectClass g_moverClass = {.name = "SoundcheckMover", .size = sizeof(void*), .flags = 0, .init = [] {
                              OM_InitFunctionTable_(&g_moverClass);
                              g_moverClass.handlers[OMSlot::MySpeed] = [](OM_Word, OM_Word, OM_Word, OM_Word) {
                                return static_cast<OM_Word>(g_speed);
                              };
                            }};

// The listener: a camera at the origin looking along +z.
struct Listener {
  pelObject object{};
  Camera camera{};
  Listener() {
    camera.pelCamera = PELINITOBJECT(&object);
    smAttachMike_(&camera);
  }
};

pelObject& PlaceOf(ObjectId id) { return *reinterpret_cast<pelObject*>(OM_Send(id, OMSlot::GetMain3DObject)); }

int Pass(int32_t speed) {
  smLoadSoundClasses_();
  Listener listener;
  smProcess3D_(1);
  g_speed = speed;
  const ObjectId mover = _OM_idCreateObject(OM_CreateClass_(&g_moverClass));
  // Flying along +z, 2 units to the side, the listener passed half way
  // (between two frames: the pass counts only from ahead to behind).
  const double unitsPerSecond = speed * 0.1;
  const double seconds = 4.0;
  pelObject& place = PlaceOf(mover);
  place.x = 2;
  const SoundRequest request{mover, 2, 1, 1};
  SoundChannel* channel = smCreateSound_(&request);
  if (!channel) {
    std::printf("no 3D sound to fly past\n");
    return 1;
  }
  smPlaySound_(channel);
  int booms = 0;
  for (double t = 0; t < seconds; t += kFrameSeconds) {
    place.z = static_cast<int32_t>((t - seconds / 2) * unitsPerSecond) + 1234;
    const uint8_t before = smBoomCursor;
    Frame();
    if (smBoomCursor != before) {
      ++booms;
      std::printf("boom at %.2f s, z = %d\n", t, place.z);
    }
  }
  smStopSound_(channel);
  std::printf("pass at speed %d: %d boom%s\n", speed, booms, booms == 1 ? "" : "s");
  return 0;
}

int Say(const std::vector<long>& messages) {
  // The queue keeps the callers' names: they live to the end.
  std::vector<std::string> names;
  names.reserve(messages.size());
  double total = 0;
  for (long id : messages) {
    names.push_back(qorfmt::VoiceFileOf(static_cast<int32_t>(id)));
    const std::string& name = names.back();
    if (name.empty()) {
      std::printf("message %ld: not spoken\n", id);
      continue;
    }
    const int32_t estimate = smFilePlayTimeEstimate_(name.c_str());
    std::printf("message %ld: %s, %d ms\n", id, name.c_str(), estimate);
    if (estimate < 0 || !smPlayFile_(name.c_str(), 1)) continue;
    total += estimate / 1000.0 + 3.0;
  }
  // Each file sounds two seconds after its start and is done a second after
  // its end.
  for (double t = 0; t < total + 1.0 && smFileQueueCount > 0; t += kFrameSeconds) Frame();
  const bool done = smFileQueueCount == 0;
  std::printf(done ? "spoken to the end\n" : "still speaking\n");
  return done ? 0 : 1;
}

int Ambient(double seconds) {
  Listener listener;
  const ObjectId owner = _OM_idCreateObject(OM_CreateClass_(&g_moverClass));
  const SoundRequest request{owner, SM_AMBIENT_CLASS, 0, 0};
  SoundChannel* channel = smCreateSound_(&request);
  if (!channel) {
    std::printf("no ambient sound: \"BrixSound.cs\" is missing or unusable\n");
    return 1;
  }
  std::printf("ambient: %u sounds, %u Hz %u bits\n", channel->mixer->soundCount,
              channel->mixer->format.nSamplesPerSec, channel->mixer->format.wBitsPerSample);
  smPlaySound_(channel);
  for (double t = 0; t < seconds; t += kFrameSeconds) Frame();
  smStopSound_(channel);
  // The sounds run on, a half of silence follows, then the buffer stops.
  bool stopped = false;
  for (double t = 0; t < 4.0 && !stopped; t += kFrameSeconds) {
    Frame();
    DWORD status = 0;
    channel->buffer->GetStatus(&status);
    stopped = !(status & DSBSTATUS_PLAYING);
  }
  std::printf(stopped ? "ambient stopped\n" : "ambient did not stop\n");
  return stopped ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  enum class Mode { None, Class, Pass, Say, Ambient } mode = Mode::None;
  long number = 0;
  bool low = false;
  std::vector<long> messages;
  for (int i = 1; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (std::strcmp(argv[i], "--class") == 0 && more) {
      if (!Number(argv[++i], 0, SM_CLASS_COUNT - 1, &number)) return Usage();
      mode = Mode::Class;
    } else if (std::strcmp(argv[i], "--low") == 0) {
      low = true;
    } else if (std::strcmp(argv[i], "--pass") == 0 && more) {
      if (!Number(argv[++i], 0, 2000000, &number)) return Usage();
      mode = Mode::Pass;
    } else if (std::strcmp(argv[i], "--ambient") == 0 && more) {
      if (!Number(argv[++i], 1, 3600, &number)) return Usage();
      mode = Mode::Ambient;
    } else if (std::strcmp(argv[i], "--say") == 0 && more) {
      mode = Mode::Say;
      while (i + 1 < argc && argv[i + 1][0] != '-') {
        long id = 0;
        if (!Number(argv[++i], 0, 100000, &id)) return Usage();
        messages.push_back(id);
      }
    } else {
      return Usage();
    }
  }
  if (mode == Mode::None || (mode == Mode::Say && messages.empty())) return Usage();

  // The game runs in its own folder, and reads its spoken and ambient files
  // from there.
  if (chdir(plat::ProgramDir().c_str()) != 0) {
    std::fprintf(stderr, "soundcheck: cannot enter %s\n", plat::ProgramDir().c_str());
    return 1;
  }
  HWND window = MakeWindow();
  if (!window) {
    std::fprintf(stderr, "soundcheck: no window\n");
    return 1;
  }
  qortool::SetUpLibrary(32);
  OM_ModuleLinks links{};
  _OM_InitObjectManager(&links);
  smSetQuality_(low ? 1 : 0);
  const uint8_t started = smSoundInit_();
  smSelectWindow_(window);
  if (started != SM_INIT_OK) {
    std::printf("Sound error: %s\n", StartError(started));
    return 1;
  }
  smGotoRenderQuality_(window);
  int result = 1;
  switch (mode) {
    case Mode::Class: result = PlayClass(static_cast<int>(number)); break;
    case Mode::Pass: result = Pass(static_cast<int32_t>(number)); break;
    case Mode::Say: result = Say(messages); break;
    case Mode::Ambient: result = Ambient(static_cast<double>(number)); break;
    case Mode::None: break;
  }
  smSoundClose_();
  _OM_CleanUp(0);
  DestroyWindow(window);
  return result;
}
