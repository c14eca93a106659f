// Fuzz target of the mission file reader: the input is written to a file and
// read as the front end reads it, first its mission list, then its first
// mission loaded with every slot taking part and both texture depths, and
// the library cleaned up again. A damaged file must end in the loader's
// error box, never in a read or write out of bounds.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/objects.h"
#include "pel/pel.h"
#include "platform/msgbox.h"
#include "theatres/mission.h"
#include "engine/objects/startup.h"

namespace {

int Quiet(const char*, const char*, UINT) { return IDOK; }

const std::string& Path() {
  static const std::string path = "/tmp/mission_fuzz_" + std::to_string(getpid()) + ".mis";
  return path;
}

}  // namespace

// A mission file with its map records is about 2 MB, above libFuzzer's
// default input length of 1 MB, which would cut the seeds before their maps:
// a run given no length of its own takes one that holds them.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> args(*argv, *argv + *argc);
  static char length[] = "-max_len=4194304";
  for (const char* a : args)
    if (std::strncmp(a, "-max_len=", 9) == 0) return 0;
  args.insert(args.begin() + (args.empty() ? 0 : 1), length);
  *argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  *argv = args.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(Path().c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  plat::SetMessageBoxSink(Quiet);
  _pelRestoreAll();
  mv::HandSystemFunctionsToLibrary();
  _pelInitSystem(std::malloc, std::free, PELLOADFILE);
  _pelSetBitsPerPixel(32);
  _pelInitRenderer();
  OM_ModuleLinks links;
  _OM_InitObjectManager(&links);

  static MissionFileInfo info;
  missionGetFileInfo_(Path().c_str(), &info);
  static MissionSlotTable slots;
  for (uint32_t i = 0; i < MISSION_MAX_SLOTS; ++i) {
    slots.active[i] = 1;
    slots.parameter[i] = i;
  }
  _missionLoad(Path().c_str(), 0, &slots, nullptr, MISSION_TEXTURES_8BIT | MISSION_TEXTURES_32BIT);
  _missionClean();
  _OM_CleanUp(0);
  std::remove(Path().c_str());
  return 0;
}
