// Writes the AI aircraft's content into a folder: the energy and climb
// tables and the AI aircraft shapes.
#include <cstdio>
#include <string>

#include "tools/ai/ai_content.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  bool written = true;
  for (const auto& [name, bytes] : qorai::AiContentFiles()) {
    if (qorfmt::SaveBytes(folder + "/" + name, bytes)) continue;
    std::fprintf(stderr, "%s: cannot write %s/%s\n", argv[0], folder.c_str(), name.c_str());
    written = false;
  }
  return written ? 0 : 1;
}
