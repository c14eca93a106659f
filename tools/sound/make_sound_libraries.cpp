// Writes the resource descriptions of the outside sound libraries and the
// files they name: TOLVA1 (high quality: 22050 samples per second, 16 bits)
// and TOLVA2 (low quality: 11025, 8 bits), mono. Given the game's folder too,
// writes there the ambient file "BrixSound.cs" and the spoken file of every
// message that has one.
//
//   make_sound_libraries <library folder> [<game folder>]
#include <cstdio>
#include <string>

#include "tools/formats/sound_writer.h"
#include "tools/formats/voice_files.h"

namespace {

bool WriteGameSounds(const std::string& folder) {
  if (!qorfmt::SaveBytes(folder + "/BrixSound.cs",
                         qorfmt::AmbientFile({22050, 16, 1}, qorfmt::GameAmbientSounds())))
    return false;
  uint32_t seed = 0;
  for (const qorfmt::VoiceFile& v : qorfmt::VoiceFiles()) {
    const qorfmt::Bytes samples = qorfmt::RadioBurst(v.text, seed++);
    if (!qorfmt::SaveBytes(folder + "/" + v.file, qorfmt::WaveImage({11025, 8, 1}, samples))) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: make_sound_libraries <library folder> [<game folder>]\n");
    return 2;
  }
  const std::string folder = argv[1];
  if (!qorfmt::WriteSoundLibrary(folder, "TOLVA1", qorfmt::GameSoundEntries({22050, 16, 1})) ||
      !qorfmt::WriteSoundLibrary(folder, "TOLVA2", qorfmt::GameSoundEntries({11025, 8, 1}))) {
    std::fprintf(stderr, "make_sound_libraries: cannot write into %s\n", folder.c_str());
    return 1;
  }
  if (argc == 3 && !WriteGameSounds(argv[2])) {
    std::fprintf(stderr, "make_sound_libraries: cannot write the game's sounds into %s\n", argv[2]);
    return 1;
  }
  return 0;
}
