// Writes the resource descriptions of the outside sound libraries and the
// files they name: TOLVA1 (high quality: 22050 samples per second, 16 bits)
// and TOLVA2 (low quality: 11025, 8 bits), mono.
#include <cstdio>

#include "tools/formats/sound_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sound_libraries <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  if (!qorfmt::WriteSoundLibrary(folder, "TOLVA1", qorfmt::GameSoundEntries({22050, 16, 1})) ||
      !qorfmt::WriteSoundLibrary(folder, "TOLVA2", qorfmt::GameSoundEntries({11025, 8, 1}))) {
    std::fprintf(stderr, "make_sound_libraries: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
