// mission_tool: the mission file tools of a theatre library, for people who
// work on mission files. It loads the named theatre library from the
// program's folder, as the game does, and runs one of the library's four
// tools on a mission file:
//
//   mission_tool <library> info <mission file> [<output file>]
//   mission_tool <library> palette <mission file> <time of day> <output file>
//   mission_tool <library> replace <mission file> <embedded name> <source file> [<time of day>]
//   mission_tool <library> load <mission file> <time of day> [<texture mode>]
//
// The library is named as the game names it ("SARN-MAP.dll", or "SARN-MAP").
// Exit status 0 on success, 1 when the tool fails (the library's error box
// goes to the error output), 2 for a wrong command line.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/objects/objects.h"
#include "platform/atomic_write.h"
#include "platform/dynlib.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "theatres/mission.h"
#include "tools/library_setup.h"

namespace {

constexpr char kUsage[] =
    "usage: mission_tool <library> info <mission file> [<output file>]\n"
    "       mission_tool <library> palette <mission file> <time of day> <output file>\n"
    "       mission_tool <library> replace <mission file> <embedded name> <source file> [<time of day>]\n"
    "       mission_tool <library> load <mission file> <time of day> [<texture mode>]\n"
    "The library is a theatre library of the program's folder, such as SARN-MAP.dll.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// The library's error boxes, printed instead of shown.
int PrintBox(const char* text, const char* caption, UINT) {
  std::fprintf(stderr, "mission_tool: %s: %s\n", caption, text);
  return IDOK;
}

bool Number(const char* text, int32_t* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

// A file the tool may not replace is said to be so, with the cause: its
// read-only mark, a read-only file system, or another user's file. False
// when nothing about the file itself stops it.
bool SayRefused(const char* name) {
  const plat::Refusal refusal = plat::RefusalOf(plat::ResolvePath(name));
  if (refusal == plat::Refusal::kNone) return false;
  std::fprintf(stderr, "mission_tool: %s %s; it was left as it is\n", name, plat::RefusalText(refusal));
  return true;
}

template <typename F>
F Bind(HMODULE library, const char* name) {
  return reinterpret_cast<F>(GetProcAddress(library, name));
}

// The summary written to a temporary file and printed.
bool PrintSummary(decltype(&_missionDumpInfo) dump, const char* misFile) {
  char name[] = "/tmp/mission_tool_XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return false;
  close(fd);
  bool printed = dump(misFile, name) == 1;
  if (std::FILE* f = printed ? std::fopen(name, "r") : nullptr) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) std::fwrite(buffer, 1, n, stdout);
    std::fclose(f);
  }
  std::remove(name);
  return printed;
}

int Run(HMODULE library, const std::string& command, int count, char** args) {
  const auto dump = Bind<decltype(&_missionDumpInfo)>(library, "_missionDumpInfo");
  const auto palette = Bind<decltype(&_missionExtractPalette)>(library, "_missionExtractPalette");
  const auto replace = Bind<decltype(&_missionReplaceFile)>(library, "_missionReplaceFile");
  const auto load = Bind<decltype(&_missionLightWeightLoad)>(library, "_missionLightWeightLoad");
  const auto clean = Bind<decltype(&_missionClean)>(library, "_missionClean");
  if (!dump || !palette || !replace || !load || !clean) {
    std::fprintf(stderr, "mission_tool: the library has no mission file tools\n");
    return 1;
  }
  int32_t timeOfDay = 0, textureMode = MISSION_TEXTURES_8BIT | MISSION_TEXTURES_32BIT;
  bool done;
  if (command == "info" && (count == 1 || count == 2)) {
    done = count == 2 ? dump(args[0], args[1]) == 1 : PrintSummary(dump, args[0]);
    if (!done && count == 2) SayRefused(args[1]);
  } else if (command == "palette" && count == 3 && Number(args[1], &timeOfDay)) {
    done = palette(args[0], args[2], timeOfDay) == 1;
    if (!done) SayRefused(args[2]);
  } else if (command == "replace" && (count == 3 || (count == 4 && Number(args[3], &timeOfDay)))) {
    done = replace(args[0], args[1], args[2], timeOfDay) == 1;
    if (!done && !SayRefused(args[0]))
      std::fprintf(stderr,
                   "mission_tool: %s was not replaced, the mission file is as it was: the file must hold it, the "
                   "source be as long, and the new mission file be written whole\n",
                   args[1]);
  } else if (command == "load" && (count == 2 || (count == 3 && Number(args[2], &textureMode))) &&
             Number(args[1], &timeOfDay)) {
    done = load(args[0], timeOfDay, textureMode) == 1;
    clean();
  } else {
    return Usage();
  }
  return done ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  std::string name = argv[1];
  if (name.size() < 4 || strcasecmp(name.c_str() + name.size() - 4, ".dll") != 0) name += ".dll";
  // A file-size limit makes a write fail rather than end the tool: the
  // file being written is then removed and the old one kept, with a word.
  std::signal(SIGXFSZ, SIG_IGN);
  plat::SetMessageBoxSink(PrintBox);
  qortool::SetUpLibrary(32);
  OM_ModuleLinks links{};
  _OM_InitObjectManager(&links);
  HMODULE library = LoadLibraryExA(name.c_str(), nullptr, 0);
  if (!library) {
    std::fprintf(stderr, "mission_tool: no theatre library %s in %s\n", name.c_str(), plat::ProgramDir().c_str());
    return 1;
  }
  const int status = Run(library, argv[2], argc - 3, argv + 3);
  _OM_CleanUp(1);
  FreeLibrary(library);
  return status;
}
