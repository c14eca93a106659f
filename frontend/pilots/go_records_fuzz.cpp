// Fuzz target of the pilot and saved-game file readers: the input is written
// as each kind of file a pilot folder holds and read as the front end reads
// it (the current pilot file, a current saved game, the older pilot file and
// an older game), then the upgrade pass converts the older ones. A damaged
// file must end in the data error box with every field within its bounds,
// never in a read or write out of bounds.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "frontend/pilots/go_pilot.h"
#include "frontend/shell/go_memory.h"
#include "platform/msgbox.h"
#include "platform/registry.h"

namespace {

int Quiet(const char*, const char*, UINT) { return IDOK; }

std::string folder = "/tmp/pilot_fuzz_XXXXXX";

void RemoveFolder() {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

bool Save(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && written;
}

// Every text ends inside its field and every route fits its record.
void Check(const GoPilot& p) {
  for (const char* text : {p.PlayerName, p.Driver, p.Resolution, p.Password, p.CurrentGame, p.CurrentMission,
                           p.InstantAction.Area, p.UDPAddresses5, p.COMPort})
    if (strnlen(text, 256) > 255) __builtin_trap();
  for (int i = 0; i < GO_CAMPAIGN_RECORDS; ++i)
    if (p.Campaign[i].WaypointCount > GO_MAX_WAYPOINTS) __builtin_trap();
  if (p.NumberOfPlayers > 4 && p.NumberOfPlayers != 1047) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) std::abort();
  std::atexit(RemoveFolder);
  plat::SetMessageBoxSink(Quiet);
  plat::SetRegistryFolderForTesting(folder.c_str());
  goMakePilotFolders("F");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GoPilot pilot{};
  goDefaultPilot(&pilot);
  pilot.NumberOfPlayers = 1047;  // kept unless a record sets it

  int32_t status = 0;
  GoRecord* list = goParseRecordFile(data, static_cast<uint32_t>(size), &status);
  goTerminateRecords(list);
  goRecordsVersion(list);
  goApplyOldGame(list, &pilot);
  goFreeRecords(list);

  if (Save("SAVED/F/F.CFG", data, size)) goLoadPilot("F", &pilot);
  std::strcpy(pilot.PlayerName, "F");
  std::strcpy(pilot.CurrentGame, "G");
  if (Save("SAVED/F/G.SAV", data, size)) goLoadGame(&pilot);
  Check(pilot);

  // The older files, and their upgrade, which writes the current ones.
  std::remove("SAVED/F/F.CFG");
  if (Save("SAVED/F/F.SAV", data, size)) goReadOldPilot("F", &pilot);
  std::strcpy(pilot.PlayerName, "F");
  std::strcpy(pilot.CurrentGame, "GAME1.SAV");
  if (Save("SAVED/F/GAME1.SAV", data, size)) goReadOldGame(&pilot);
  Check(pilot);
  goUpgradeAllPilots();

  goFreeAll();
  return 0;
}
