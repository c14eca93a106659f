// Writes the game's music and intro movie into a folder (the game's):
// MUSIC/TRACK02.WAV ... MUSIC/TRACK11.WAV and NEW_03.AVI.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/formats/intro_movie.h"
#include "tools/formats/music_tracks.h"

// Builds each track and the movie in memory and saves them in turn, stopping at the first failed
// write, so files saved earlier stay in the folder. Exit status is 2 for a wrong command line, 1
// for a failed write.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_media <game folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::error_code error;
  // Makes missing parent folders too; a failure does not throw here.
  std::filesystem::create_directories(folder + "/MUSIC", error);
  for (uint32_t track = qorfmt::kFirstMusicTrack; track <= qorfmt::kLastMusicTrack; ++track) {
    const std::string path = folder + "/" + qorfmt::MusicTrackName(track);
    if (!qorfmt::SaveBytes(path, qorfmt::MusicTrackImage(track))) {
      std::fprintf(stderr, "make_media: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  const std::string movie = folder + "/NEW_03.AVI";
  if (!qorfmt::SaveBytes(movie, qorfmt::IntroMovie())) {
    std::fprintf(stderr, "make_media: cannot write %s\n", movie.c_str());
    return 1;
  }
  return 0;
}
