// Writes the demo mission file of each theatre and the training flights
// into a folder: the build runs it into the output folder, beside the
// theatre libraries.
#include <cstdio>
#include <string>

#include "tools/landscape/landscape.h"
#include "tools/landscape/training_missions.h"
#include "tools/mission/mission_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  // Each theatre's file uses script classes its library registers.
  const struct {
    const char* theatre;
    std::vector<std::string> classes;
  } theatres[] = {
      {"SARN", {"MasterControl", "MissionState", "DeathManager", "IndentificationDatabase"}},
      {"VELT", {"MasterControl", "MissionState", "DeathManager", "timerActive"}},
      {"ORIM", {"MasterControl", "MissionState", "DeathManager", "HeliLand"}},
      {"TESK", {"MasterControl", "MissionState", "DeathManager", "FollowMe"}},
  };
  bool written = true;
  for (const auto& t : theatres) {
    const std::string path = std::string(argv[1]) + "/" + t.theatre + ".MIS";
    if (qorfmt::SaveBytes(path, qorfmt::WriteMissionFile(qorland::TheatreMissionFile(t.theatre, t.classes)))) continue;
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
    written = false;
  }
  // The training flights, beside VELT.MIS for the same library.
  const std::string training = std::string(argv[1]) + "/TRAIN.MIS";
  if (!qorfmt::SaveBytes(training, qorfmt::WriteMissionFile(qorland::TrainingMissionFile()))) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], training.c_str());
    written = false;
  }
  return written ? 0 : 1;
}
