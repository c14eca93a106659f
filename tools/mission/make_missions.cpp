// Writes the demo mission file of each theatre into a folder: the build runs
// it into the output folder, beside the theatre libraries.
#include <cstdio>
#include <string>

#include "tools/mission/mission_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  // Each theatre's file uses script classes its library registers.
  const struct {
    const char* file;
    std::vector<std::string> classes;
  } theatres[] = {
      {"SARN.MIS", {"MasterControl", "MissionState", "DeathManager", "IndentificationDatabase"}},
      {"VELT.MIS", {"MasterControl", "MissionState", "DeathManager", "timerActive"}},
      {"ORIM.MIS", {"MasterControl", "MissionState", "DeathManager", "HeliLand"}},
      {"TESK.MIS", {"MasterControl", "MissionState", "DeathManager", "FollowMe"}},
  };
  bool written = true;
  for (const auto& t : theatres) {
    const std::string path = std::string(argv[1]) + "/" + t.file;
    if (qorfmt::SaveBytes(path, qorfmt::WriteMissionFile(qorfmt::DemoMissionFile(t.classes)))) continue;
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
    written = false;
  }
  return written ? 0 : 1;
}
