// The qor program: its arguments become the command line of the front end.
//
//   qor [--fly <theatre library> <mission file> <number> [--device <name>] [--mode <name>]] [options]
//
// --fly flies that mission of the theatre library straight after start-up;
// the device and mode names may hold spaces (one argument each).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/program/go_startup.h"
#include "frontend/flight/go_flight.h"
#include "frontend/common/go_program.h"

namespace {

void Copy(char (&out)[256], const char* text) {
  std::strncpy(out, text, sizeof out - 1);
  out[sizeof out - 1] = '\0';
}

int Usage() {
  std::fprintf(stderr,
               "usage: qor [--fly <theatre library> <mission file> <number> [--device <name>] [--mode <name>]]"
               " [+set <name> <value> ...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--fly") {
      if (i + 3 >= argc) return Usage();
      goFlyRequest.requested = 1;
      Copy(goFlyRequest.library, argv[i + 1]);
      Copy(goFlyRequest.missionFile, argv[i + 2]);
      char* end = nullptr;
      const long number = std::strtol(argv[i + 3], &end, 10);
      if (!*argv[i + 3] || *end || number < 0 || number > 1000) return Usage();
      goFlyRequest.number = static_cast<int32_t>(number);
      i += 3;
      continue;
    }
    if (a == "--device" || a == "--mode") {
      if (i + 1 >= argc) return Usage();
      Copy(a == "--device" ? goFlyRequest.device : goFlyRequest.mode, argv[++i]);
      continue;
    }
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += a;
  }
  return WinMain(nullptr, nullptr, commandLine.data(), 5 /* SW_SHOW */);
}
