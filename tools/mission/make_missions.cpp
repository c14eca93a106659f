// Writes the mission files of each theatre into a folder: the demo file
// "<theatre>.MIS", "<theatre>-MAP.MIS" and "<theatre>-CAM.MIS", whose missions
// the front end's mission descriptions name, and the training flights
// (TRAIN.MIS). The build
// runs it into the output folder, beside the theatre libraries.
#include <cstdio>
#include <string>

#include "tools/landscape/landscape.h"
#include "tools/landscape/training_missions.h"
#include "tools/mission/map_missions.h"
#include "tools/mission/mission_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  bool written = true;
  auto save = [&](const std::string& path, const qorfmt::Bytes& bytes) {
    if (qorfmt::SaveBytes(path, bytes)) return;
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
    written = false;
  };
  for (const char* theatre : {"SARN", "VELT", "ORIM", "TESK"}) {
    save(std::string(argv[1]) + "/" + theatre + ".MIS",
         qorfmt::WriteMissionFile(qorland::TheatreMissionFile(theatre, qormap::TheatreScriptClasses(theatre))));
    save(std::string(argv[1]) + "/" + theatre + "-MAP.MIS", qormap::WriteTheatreMapFile(theatre));
    save(std::string(argv[1]) + "/" + theatre + "-CAM.MIS", qormap::WriteTheatreCampaignFile(theatre));
  }
  // The training flights, beside VELT.MIS for the same library.
  save(std::string(argv[1]) + "/TRAIN.MIS", qorfmt::WriteMissionFile(qorland::TrainingMissionFile()));
  return written ? 0 : 1;
}
