// Writes the mission files of each theatre into a folder: the demo file
// "<theatre>.MIS" and "<theatre>-MAP.MIS", whose missions the front end's
// mission descriptions name. The build runs it into the output folder,
// beside the theatre libraries.
#include <cstdio>
#include <string>

#include "tools/landscape/landscape.h"
#include "tools/mission/map_missions.h"
#include "tools/mission/mission_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  bool written = true;
  for (const char* theatre : {"SARN", "VELT", "ORIM", "TESK"}) {
    const std::string demo = std::string(argv[1]) + "/" + theatre + ".MIS";
    const std::string map = std::string(argv[1]) + "/" + theatre + "-MAP.MIS";
    if (!qorfmt::SaveBytes(demo, qorfmt::WriteMissionFile(
                                     qorland::TheatreMissionFile(theatre, qormap::TheatreScriptClasses(theatre))))) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], demo.c_str());
      written = false;
    }
    if (!qorfmt::SaveBytes(map, qormap::WriteTheatreMapFile(theatre))) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], map.c_str());
      written = false;
    }
  }
  return written ? 0 : 1;
}
