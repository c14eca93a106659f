// Writes the seed files of the mission fuzz target into a folder: small
// mission files of the writer, with and without embedded shapes and
// textures, their map records left out, and one whole file with its map
// records, whose missions load through the map reader.
#include <cstdio>
#include <string>

#include "tools/mission/mission_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  qorfmt::MissionFile demo = qorfmt::DemoMissionFile({"MasterControl", "MissionState"});
  demo.mapRecords = false;
  qorfmt::MissionFile plain = demo;
  plain.textures.clear();
  plain.shapes.clear();
  for (auto& land : plain.landTextureMaps) {
    land.size8 = 16;
    land.image32.clear();
    for (auto& v : land.variants8) v.resize(16);
  }
  qorfmt::MissionFile mapped = plain;
  mapped.mapRecords = true;
  mapped.cloudSize = 1;
  bool written = qorfmt::SaveBytes(folder + "/DEMO.MIS", qorfmt::WriteMissionFile(demo));
  written = qorfmt::SaveBytes(folder + "/PLAIN.MIS", qorfmt::WriteMissionFile(plain)) && written;
  written = qorfmt::SaveBytes(folder + "/MAP.MIS", qorfmt::WriteMissionFile(mapped)) && written;
  return written ? 0 : 1;
}
