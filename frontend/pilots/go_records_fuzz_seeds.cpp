// Writes the seed files of the pilot file fuzz target into a folder: a
// current pilot file and saved game, and an older pilot file and game, as the
// program's own writers make them.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "frontend/pilots/go_pilot.h"
#include "platform/registry.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path seeds = fs::absolute(argv[1]);
  char work[] = "/tmp/pilot_fuzz_seeds_XXXXXX";
  if (!mkdtemp(work) || chdir(work) != 0) return 1;
  plat::SetRegistryFolderForTesting(work);

  GoPilot pilot{};
  goDefaultPilot(&pilot);
  std::strcpy(pilot.PlayerName, "Seed");
  std::strcpy(pilot.CurrentGame, "Run");
  std::strcpy(pilot.Password, "secret");
  for (int i = 0; i < 3; ++i) pilot.Campaign[i].Flags = GO_MISSION_PRIMARY_COMPLETE;
  pilot.Campaign[3].Flags = GO_MISSION_NOT_COMPLETED;
  pilot.Campaign[3].WaypointCount = 2;
  bool written = goSavePilot(&pilot) == 1;
  std::strcpy(pilot.CurrentGame, "GAME1.SAV");
  written = goWriteOldPilot(&pilot) == 1 && written;

  const struct {
    const char* from;
    const char* to;
  } files[] = {{"SAVED/Seed/Seed.CFG", "pilot.cfg"},
               {"SAVED/Seed/Run.SAV", "game.sav"},
               {"SAVED/Seed/Seed.SAV", "old_pilot.sav"},
               {"SAVED/Seed/GAME1.SAV", "old_game.sav"}};
  std::error_code error;
  for (const auto& f : files)
    written = fs::copy_file(f.from, seeds / f.to, fs::copy_options::overwrite_existing, error) && written;
  fs::current_path(seeds);
  fs::remove_all(work, error);
  return written ? 0 : 1;
}
