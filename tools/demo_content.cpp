// Writes the demo content into a folder: the demo shapes with their child
// shapes and texture, the demo palette with its colour gradients, the AI
// aircraft's tables and shapes, the jet's cockpit with its textures and the
// theatres' moving-map pictures. The build runs it into the output folder's
// "demo" folder.
//
// With --game it writes only the files the game itself loads from its own
// folder in flight (the cockpit with its textures, the moving-map pictures
// and the AI aircraft's energy and climb tables; the missions carry the
// rest): the build runs it that way into
// the output folder, beside the programs.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tools/ai/ai_content.h"
#include "tools/ai/bomber_content.h"
#include "tools/formats/cockpit_shape.h"
#include "tools/formats/demo_shapes.h"
#include "tools/landscape/landscape.h"

int main(int argc, char** argv) {
  const bool game = argc == 3 && std::strcmp(argv[1], "--game") == 0;
  if (argc != 2 && !game) {
    std::fprintf(stderr, "usage: %s [--game] <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[argc - 1];
  bool written = true;
  std::vector<std::pair<std::string, qorfmt::Bytes>> files;
  if (!game) {
    files = qorfmt::DemoContentFiles();
    for (auto& file : qorai::AiContentFiles()) files.push_back(std::move(file));
    for (auto& file : qorai::BomberContentFiles()) files.push_back(std::move(file));
  } else {
    // The AI aircraft read their energy and climb tables from the game's
    // folder; the missions carry their shapes.
    files.emplace_back(qorai::kEnergyFile, qorai::EnergyTable());
    files.emplace_back(qorai::kClimbFile, qorai::ClimbTable());
  }
  for (auto& file : qorfmt::CockpitFiles()) files.push_back(std::move(file));
  // Each theatre's moving-map picture, named by the theatre's first three
  // letters, in both forms.
  for (const char* theatre : {"SARN", "VELT", "ORIM", "TESK"}) {
    const std::vector<uint32_t> picture =
        qorland::MapPicture(qorland::GenerateLandscape(qorland::TheatreCharacter(theatre)));
    const std::string name = std::string(theatre, 3) + "MFD#&";
    files.emplace_back(name + ".TGA", qorfmt::CockpitTextureTga(picture));
    files.emplace_back(name + ".TM", qorfmt::CockpitTexture8(picture));
  }
  for (const auto& [name, bytes] : files) {
    if (qorfmt::SaveBytes(folder + "/" + name, bytes)) continue;
    std::fprintf(stderr, "%s: cannot write %s/%s\n", argv[0], folder.c_str(), name.c_str());
    written = false;
  }
  return written ? 0 : 1;
}
