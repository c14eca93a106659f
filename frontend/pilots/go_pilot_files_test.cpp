// Pilot and saved-game files on a temporary current directory and registry.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/program/go_startup.h"
#include "frontend/common/go_program.h"
#include "frontend/pilots/pilot_fixture.h"
#include "platform/registry.h"
#include "testing/as_user.h"
#include "testing/read_only_folder.h"

namespace pilottest {
namespace {

using PilotFiles = PilotTest;
using SavedGames = PilotTest;
using DamagedFiles = PilotTest;

int Mode(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

std::string LastPilot() {
  char name[256] = {};
  return goRegGetString(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "LastPlayerSaved", name, sizeof name) ? name
                                                                                                          : "(none)";
}

// Gives every setting of the pilot file a value unlike its default (and
// unlike each other's), so that a field read into the wrong place shows.
void Distinct(GoPilot* pilot) {
  for (int32_t code = 1; code <= GO_SETTING_LAST; ++code) {
    const GoSetting s = goSettingOf(pilot, code);
    switch (s.kind) {
      case GoSettingKind::Text:
        if (code != GO_SETTING_PLAYER_NAME && code != GO_SETTING_CURRENT_GAME)
          std::snprintf(static_cast<char*>(s.field), 256, "text %d", code);
        break;
      case GoSettingKind::Int:
        if (s.field) *static_cast<int32_t*>(s.field) = 1000 + code;
        break;
      case GoSettingKind::Byte: *static_cast<uint8_t*>(s.field) = static_cast<uint8_t>(code); break;
      case GoSettingKind::Armament:
        for (int i = 0; i < 72; ++i) static_cast<uint8_t*>(s.field)[i] = static_cast<uint8_t>(code + i);
        break;
      default: break;
    }
  }
  pilot->NumberOfPlayers = 3;  // within the clamp
}

TEST_F(PilotFiles, APilotRoundTripsEverySettingThroughItsFile) {
  std::strcpy(pilot_.PlayerName, "Bob");
  std::strcpy(pilot_.CurrentGame, "");
  Distinct(&pilot_);
  ASSERT_EQ(goSavePilot(&pilot_), 1);
  EXPECT_EQ(LastPilot(), "Bob");
  EXPECT_EQ(Mode(dir_.Join("SAVED")), 0700);
  EXPECT_EQ(Mode(dir_.Join("SAVED/Bob")), 0700);
  EXPECT_EQ(Mode(dir_.Join("SAVED/Bob/Bob.CFG")), 0600);

  GoPilot loaded{};
  ASSERT_EQ(goDefaultPilot(&loaded), 1);
  ASSERT_EQ(goLoadPilot("Bob", &loaded), 1);
  for (int32_t code = 1; code <= GO_SETTING_LAST; ++code) {
    const GoSetting a = goSettingOf(&pilot_, code), b = goSettingOf(&loaded, code);
    if (!a.field || a.kind == GoSettingKind::Campaign) continue;
    if (code == GO_SETTING_CURRENT_MISSION) continue;  // the saved game's
    const size_t size = a.kind == GoSettingKind::Text       ? 256
                        : a.kind == GoSettingKind::Armament ? 72
                        : a.kind == GoSettingKind::Byte     ? 1
                                                            : 4;
    EXPECT_EQ(std::memcmp(a.field, b.field, size), 0) << "code " << code;
  }
}

TEST_F(PilotFiles, ADefaultPilotFileHoldsSeventyRecordsInTheirOrder) {
  std::strcpy(pilot_.PlayerName, "Bob");
  ASSERT_EQ(goSavePilot(&pilot_), 1);
  const std::string file = Read("SAVED/Bob/Bob.CFG");
  EXPECT_EQ(file.size(), 1038u);
  const std::vector<int> expected = {37, 35, 40, 65, 1,  2,  3,  4,  5,  6,  7,  8,  9,  63, 64, 10, 11, 12,
                                     13, 49, 50, 57, 58, 59, 60, 61, 62, 73, 14, 15, 16, 17, 18, 19, 20, 21,
                                     41, 48, 47, 51, 52, 53, 54, 55, 56, 39, 22, 23, 24, 25, 26, 27, 28, 29,
                                     30, 46, 31, 32, 33, 67, 68, 69, 70, 71, 72, 42, 43, 44, 45, 38};
  EXPECT_EQ(Codes("SAVED/Bob/Bob.CFG"), expected);
  EXPECT_EQ(file.substr(0, 13), Code(37, Text("0.8")));
  // The game placeholder is no file name: no game was written.
  EXPECT_FALSE(Exists("SAVED/Bob/No games saved.SAV"));
}

TEST_F(PilotFiles, RecordsApplyByCodeAloneAndThePlayerCountIsClamped) {
  Write("SAVED/Ann/Ann.CFG", Code(2, I32(1)) + Code(99, I32(5)) + Record("Clouds", Text("0")) + Code(47, I32(9)) +
                                 Code(70, I32(11)) + Code(69, I32(12)) + Code(2, I32(7)) + Code(65, Text("Soft")) +
                                 Code(60, "\x05") + Code(36, std::string(480, '\x01')) + Code(0, I32(3)) +
                                 Code(12, ""));
  pilot_.FXVolume = 33;
  ASSERT_EQ(goLoadPilot("Ann", &pilot_), 1);
  EXPECT_EQ(pilot_.Clouds, 7);  // the later record wins
  EXPECT_EQ(pilot_.NumberOfPlayers, 4);
  EXPECT_EQ(pilot_.InstantAction.TotalTransports, 11);
  EXPECT_EQ(pilot_.InstantAction.TotalTanks, 12);
  EXPECT_STREQ(pilot_.Driver, "Soft");
  EXPECT_EQ(pilot_.CockpitLevel, 5);
  EXPECT_EQ(pilot_.FXVolume, 33);          // an empty value applies nothing
  EXPECT_EQ(pilot_.Campaign[0].Money, 0);  // the campaign is the saved game's
  EXPECT_TRUE(boxes.empty());

  Write("SAVED/Ann/Ann.CFG", Code(47, I32(6)));
  ASSERT_EQ(goLoadPilot("Ann", &pilot_), 1);
  EXPECT_EQ(pilot_.NumberOfPlayers, 4);
  EXPECT_EQ(goLoadPilot("Nobody", &pilot_), 0);
}

TEST_F(SavedGames, AGameStoresTheCampaignUpToItsCurrentMissionWithItsEarnings) {
  MakeCampaignList(12);
  ASSERT_EQ(goNewCampaign(&pilot_), 1);
  std::strcpy(pilot_.PlayerName, "Bob");
  std::strcpy(pilot_.CurrentGame, "Run");
  std::strcpy(pilot_.CurrentMission, "Mission 4");
  for (int i = 0; i < 3; ++i) pilot_.Campaign[i].Flags = GO_MISSION_PRIMARY_COMPLETE;
  pilot_.Campaign[3].Money = GO_CAMPAIGN_START_MONEY + 2500;
  pilot_.Campaign[3].Kills = 4;
  ASSERT_EQ(goSavePilot(&pilot_), 1);
  const std::string game = Read("SAVED/Bob/Run.SAV");
  EXPECT_EQ(Codes("SAVED/Bob/Run.SAV"), (std::vector<int>{37, 34, 66, 36}));
  const std::string head = Code(37, Text("0.8")) + Code(34, Text("Mission 4")) + Code(66, I32(2500));
  EXPECT_EQ(game.substr(0, head.size()), head);
  EXPECT_EQ(game.size(), head.size() + 9 + 4 * 480);
  EXPECT_EQ(Mode(dir_.Join("SAVED/Bob/Run.SAV")), 0600);

  // Loading lays the stored records over the block; the rest keep theirs.
  GoPilot other{};
  ASSERT_EQ(goDefaultPilot(&other), 1);
  std::strcpy(other.PlayerName, "Bob");
  std::strcpy(other.CurrentGame, "Run");
  other.Campaign[4].Money = 77;
  ASSERT_EQ(goLoadGame(&other), 1);
  EXPECT_STREQ(other.CurrentMission, "Mission 4");
  EXPECT_EQ(std::memcmp(other.Campaign, pilot_.Campaign, 4 * sizeof(GoCampaignMission)), 0);
  EXPECT_EQ(other.Campaign[4].Money, 77);

  // A campaign flown to its end stores all 40 records; its earnings are the
  // last record's.
  for (int i = 0; i < 40; ++i) pilot_.Campaign[i].Flags = GO_MISSION_PRIMARY_COMPLETE;
  pilot_.Campaign[39].Money = GO_CAMPAIGN_START_MONEY - 10;
  std::strcpy(pilot_.CurrentGame, "Done");
  ASSERT_EQ(goSaveGame(&pilot_), 1);
  const std::string done = Read("SAVED/Bob/Done.SAV");
  const std::string doneHead = Code(37, Text("0.8")) + Code(34, Text("Mission 4")) + Code(66, I32(-10));
  EXPECT_EQ(done.substr(0, doneHead.size()), doneHead);
  EXPECT_EQ(done.size(), doneHead.size() + 9 + 40 * 480);
  std::strcpy(other.CurrentGame, "Nothing");
  EXPECT_EQ(goLoadGame(&other), 0);
}

TEST_F(SavedGames, OnlyExactSavFilesAreListedAndNamesFollowTheCurrentDirectory) {
  std::string list = "stale";
  EXPECT_EQ(goListPilots(&list), 0);  // no SAVED yet: made, nothing listed
  EXPECT_EQ(list, "");
  EXPECT_TRUE(Exists("SAVED"));
  for (const char* f : {"SAVED/Bob/Alpha.SAV", "SAVED/Bob/beta.sav", "SAVED/Bob/Notes.txt", "SAVED/Bob/Two.x.SAV",
                        "SAVED/Bob/.SAV", "SAVED/Cid/Cid.CFG", "SAVED/.hidden/x"})
    Write(f, "x");
  EXPECT_EQ(goListGames("Bob", &list), 2);
  EXPECT_EQ(list, "Alpha|Two|");
  EXPECT_EQ(goListPilots(&list), 2);
  EXPECT_EQ(list, "Bob|Cid|");
  EXPECT_EQ(goListGames("Nobody", &list), 0);
  EXPECT_EQ(goGameExists("Bob", "Alpha.whatever"), 1);
  EXPECT_EQ(goGameExists("Bob", "beta"), 1);  // the file system's lookup ignores case
  EXPECT_EQ(goGameExists("Bob", "Gamma"), 0);

  // Each call asks for the current directory afresh.
  ASSERT_EQ(chdir(dir_.Join("SAVED/Cid").c_str()), 0);
  EXPECT_EQ(goListPilots(&list), 0);
  std::strcpy(pilot_.PlayerName, "Dee");
  ASSERT_EQ(goSavePilot(&pilot_), 1);
  EXPECT_TRUE(Exists("SAVED/Cid/SAVED/Dee/Dee.CFG"));
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
}

TEST_F(SavedGames, SelectingSavingAsAndDeleting) {
  ASSERT_EQ(goSelectPilot("Eve", &pilot_), 1);  // a new pilot
  EXPECT_STREQ(pilot_.PlayerName, "Eve");
  EXPECT_STREQ(pilot_.CurrentGame, "");
  EXPECT_TRUE(Exists("SAVED/Eve/Eve.CFG"));
  pilot_.Clouds = 1;
  ASSERT_EQ(goSaveGameAs("First.old", &pilot_), 1);
  EXPECT_STREQ(pilot_.CurrentGame, "First");
  EXPECT_TRUE(Exists("SAVED/Eve/First.SAV"));
  ASSERT_EQ(goSavePilot(&pilot_), 1);

  GoPilot other{};
  ASSERT_EQ(goDefaultPilot(&other), 1);
  EXPECT_EQ(goSelectPilot("Eve", &other), 0);  // an existing pilot is loaded
  EXPECT_EQ(other.Clouds, 1);
  EXPECT_STREQ(other.CurrentGame, "First");

  EXPECT_EQ(goDeleteGame("Eve", "First"), 1);
  EXPECT_EQ(goGameExists("Eve", "First"), 0);
  EXPECT_EQ(goDeleteGame("Eve", "First"), 0);
  EXPECT_EQ(goDeleteGame("Nobody", "First"), 0);
  EXPECT_EQ(goDeletePilot("Eve"), 1);
  EXPECT_FALSE(Exists("SAVED/Eve"));
  EXPECT_EQ(goDeletePilot("Eve"), 0);
  EXPECT_EQ(goSaveGameAs("x", nullptr), 0);
}

TEST_F(SavedGames, TypedNamesAreCleanedAndPromptsAndOddNamesAreRefused) {
  char typed[] = "a:b*c\"d/e\\f<g>h?i|j";
  ASSERT_EQ(goCleanFileName(typed), 1);
  EXPECT_STREQ(typed, "abcdefghij");

  // The prompt anywhere in the name, the placeholder anywhere in the game.
  std::strcpy(pilot_.PlayerName, "Not Enter your name here");
  EXPECT_EQ(goSavePilot(&pilot_), 0);
  std::strcpy(pilot_.PlayerName, "Bob");
  std::strcpy(pilot_.CurrentGame, "x No games saved");
  EXPECT_EQ(goSaveGame(&pilot_), 0);
  EXPECT_FALSE(Exists("SAVED/Not Enter your name here"));

  // Names that would leave the folder, or hide in it.
  ASSERT_EQ(goSelectPilot("Bob", &pilot_), 1);
  Write("victim.CFG", "keep");
  for (const char* name : {"", ".", "..", ".hidden", "../victim", "a/b", "a\\b", "c:d"}) {
    SCOPED_TRACE(name);
    GoPilot p = pilot_;
    EXPECT_EQ(goSelectPilot(name, &p), 0);
    std::strcpy(p.PlayerName, name);
    EXPECT_EQ(goSavePilot(&p), 0);
    std::strcpy(p.PlayerName, "Bob");
    std::strcpy(p.CurrentGame, name);
    EXPECT_EQ(goSaveGame(&p), 0);
    EXPECT_EQ(goDeletePilot(name), 0);
    EXPECT_EQ(goDeleteGame("Bob", name), 0);
    EXPECT_EQ(goDeleteGame(name, "x"), 0);
  }
  EXPECT_EQ(Read("victim.CFG"), "keep");
  std::string list;
  EXPECT_EQ(goListPilots(&list), 1);
  EXPECT_EQ(list, "Bob|");
}

TEST_F(SavedGames, FailedWritesAreReported) {
  std::strcpy(pilot_.PlayerName, "Bob");
  std::strcpy(pilot_.CurrentGame, "Run");
  ASSERT_EQ(goSavePilot(&pilot_), 1);
  ASSERT_EQ(goRegSetString(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "LastPlayerSaved", "Zed"), 1);
  // A read-only pilot file: the pilot is not saved, the last pilot stays.
  ASSERT_EQ(chmod(dir_.Join("SAVED/Bob/Bob.CFG").c_str(), 0400), 0);
  EXPECT_EQ(goSavePilot(&pilot_), 0);
  EXPECT_EQ(LastPilot(), "Zed");
  // A read-only game.
  ASSERT_EQ(chmod(dir_.Join("SAVED/Bob/Run.SAV").c_str(), 0400), 0);
  EXPECT_EQ(goSaveGame(&pilot_), 0);
  // The game goes to its pilot's folder only, never making SAVED.
  std::strcpy(pilot_.PlayerName, "Cid");
  ASSERT_EQ(chdir(dir_.Join("SAVED/Bob").c_str()), 0);
  EXPECT_EQ(goSaveGame(&pilot_), 0);
  EXPECT_FALSE(Exists("SAVED/Bob/SAVED"));
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
}

// Each part of a save that cannot be written is said in one box naming its
// folder or file, and costs nothing else: the pilot file and the game are
// written when the settings file is not, and every file not written stays
// as it was. Without the pilot's folder nothing can be written, and the
// folder is named. (A read-only folder stops root too: see ReadOnlyFolder.)
TEST_F(SavedGames, EachPartThatCannotBeSavedIsSaidAndTheOthersAreWritten) {
  MakeCampaignList(3);
  const struct {
    const char* what;
    // Makes a file or folder of the case's folder into the other.
    const char* fileForFolder;
    const char* folderForFile;
    const char* readOnly;  // a folder made read-only, "" for the case's folder
    const char* said;      // the box's sentence up to the path
    const char* path;      // the path named, in the case's folder
    bool written;          // the pilot file and the game written anyway
  } cases[] = {
      {"a folder in the settings file's place", nullptr, "settings/registry", nullptr, "The settings file ",
       "settings/registry", true},
      {"the settings file's folder read-only", nullptr, nullptr, "settings", "The settings file ",
       "settings/registry", true},
      {"a file in the place of SAVED", "SAVED", nullptr, nullptr, "The folder ", "SAVED", false},
      {"a file in the place of the pilot's folder", "SAVED/Bob", nullptr, nullptr, "The folder ", "SAVED/Bob", false},
      {"the folder that holds SAVED read-only", nullptr, nullptr, "", "The folder ", "SAVED", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string rel = "case" + std::to_string(++n) + "/";
    const std::string folder = dir_.Join(rel.substr(0, rel.size() - 1));
    std::filesystem::create_directories(folder + "/settings");
    ASSERT_EQ(chdir(folder.c_str()), 0);
    plat::SetRegistryFolderForTesting((folder + "/settings").c_str());
    ASSERT_EQ(goNewCampaign(&pilot_), 1);
    std::strcpy(pilot_.PlayerName, "Bob");
    std::strcpy(pilot_.CurrentGame, "Run");
    pilot_.Clouds = 0;
    ASSERT_EQ(goSavePilot(&pilot_), 1);
    ASSERT_EQ(goRegSetString(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "LastPlayerSaved", "Zed"), 1);
    const std::string pilotBefore = Read(rel + "SAVED/Bob/Bob.CFG"), gameBefore = Read(rel + "SAVED/Bob/Run.SAV");
    const std::string settingsBefore = Read(rel + "settings/registry");
    pilot_.Clouds = 1;
    pilot_.Campaign[0].Money += 5000;

    if (c.fileForFolder) {
      std::filesystem::remove_all(folder + "/" + c.fileForFolder);
      Write(rel + c.fileForFolder, "x");
    }
    if (c.folderForFile) {
      std::filesystem::remove(folder + "/" + c.folderForFile);
      std::filesystem::create_directory(folder + "/" + c.folderForFile);
    }
    if (c.readOnly && !*c.readOnly) std::filesystem::remove_all(folder + "/SAVED");
    std::unique_ptr<qortest::ReadOnlyFolder> readOnly;
    if (c.readOnly) {
      readOnly = std::make_unique<qortest::ReadOnlyFolder>(*c.readOnly ? folder + "/" + c.readOnly : folder);
      if (!readOnly->error().empty()) {
        ADD_FAILURE() << "no read-only folder: " << readOnly->error();
        continue;
      }
    }
    goForgetUnwrittenFile();
    boxes.clear();
    EXPECT_EQ(goSavePilot(&pilot_), 0);
    EXPECT_EQ(goSayUnwrittenFile(nullptr), 1);
    EXPECT_EQ(goSayUnwrittenFile(nullptr), 0) << "said once";
    const Box said = boxes.empty() ? Box{} : boxes[0];
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(said.caption, "File Error!");
    EXPECT_NE(said.text.find(c.said + folder + "/" + c.path + " could not be "), std::string::npos) << said.text;
    if (c.written) {
      EXPECT_NE(Read(rel + "SAVED/Bob/Bob.CFG"), pilotBefore);
      EXPECT_NE(Read(rel + "SAVED/Bob/Run.SAV"), gameBefore) << "the game is written without the settings";
      EXPECT_NE(LastPilot(), "Bob");
    } else {
      EXPECT_FALSE(Exists(rel + "SAVED/Bob/Bob.CFG"));
      EXPECT_FALSE(Exists(rel + "SAVED/Bob/Run.SAV"));
      // The game alone names the folder it could not make.
      boxes.clear();
      EXPECT_EQ(goSaveGame(&pilot_), 0);
      EXPECT_EQ(goSayUnwrittenFile(nullptr), 1);
      EXPECT_EQ(boxes.size(), 1u);
      const std::string game = boxes.empty() ? "" : boxes[0].text;
      EXPECT_NE(game.find("The folder " + folder + "/SAVED"), std::string::npos) << game;
    }
    if (!c.folderForFile) EXPECT_EQ(Read(rel + "settings/registry"), settingsBefore);
  }
  plat::SetRegistryFolderForTesting(dir_.path().c_str());
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
}

// Runs a save in a child process whose files may grow to at most `limit`
// bytes, as a disk that fills up; returns the save's result (-1 when the
// child did not end normally).
int SaveWithSizeLimit(rlim_t limit, const std::function<int32_t()>& save) {
  const pid_t child = fork();
  if (child == 0) {
    // A write past the limit fails with EFBIG instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    rlimit r{limit, limit};
    setrlimit(RLIMIT_FSIZE, &r);
    _exit(save());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The files of a folder, names only.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A save that fails part way (its files may not grow past 300 bytes) reports
// the failure and leaves every file it would have replaced byte for byte, with
// no half-written file beside them.
TEST_F(SavedGames, ASaveIntoAFolderThatFillsUpKeepsThePreviousFiles) {
  std::strcpy(pilot_.PlayerName, "Bob");
  std::strcpy(pilot_.CurrentGame, "Run");
  std::strcpy(pilot_.Password, "before");
  for (int i = 0; i < 5; ++i) pilot_.Campaign[i].Flags &= ~GO_MISSION_NOT_COMPLETED;
  ASSERT_EQ(goSavePilot(&pilot_), 1);
  // An older saved game of the same pilot, for the upgrade's rewrite.
  Write("SAVED/Bob/GAME1.SAV", Record("25", "0.6") + Record("22", "Old mission") + Record("24", std::string(2400, 'x')));
  const std::vector<std::string> files = {"SAVED/Bob/Bob.CFG", "SAVED/Bob/Run.SAV", "SAVED/Bob/GAME1.SAV"};
  std::vector<std::string> before;
  for (const std::string& f : files) before.push_back(Read(f));
  ASSERT_GT(before[0].size(), 300u);
  ASSERT_GT(before[1].size(), 300u);
  const std::vector<std::string> listed = FilesIn(dir_.Join("SAVED/Bob"));
  const std::string registry = Read("registry");

  std::strcpy(pilot_.Password, "after");
  pilot_.Campaign[0].Money = 7;
  GoPilot upgrade = pilot_;
  const struct {
    const char* what;
    std::function<int32_t()> save;
  } cases[] = {
      {"pilot", [&] { return goSavePilot(&pilot_); }},
      {"game", [&] { return goSaveGame(&pilot_); }},
      {"older game", [&] {
         std::strcpy(upgrade.CurrentGame, "GAME1.SAV");
         return goUpgradeGameFile(&upgrade, dir_.Join("SAVED/Bob").c_str());
       }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SaveWithSizeLimit(300, c.save), 0) << c.what;
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(Read(files[i]), before[i]) << c.what << ": " << files[i];
    EXPECT_EQ(FilesIn(dir_.Join("SAVED/Bob")), listed) << c.what;
  }
  EXPECT_EQ(Read("registry"), registry);
  // With room the same saves go through.
  EXPECT_EQ(SaveWithSizeLimit(RLIM_INFINITY, cases[0].save), 1);
  EXPECT_NE(Read(files[0]), before[0]);
  EXPECT_NE(Read(files[1]), before[1]);
}

// A pilot file and a saved game that are symbolic links (to files kept in
// another folder) are written where the links point, the links kept, as the
// tools write a linked mission file; each file keeps its owner, group and
// permissions (root saving a user's pilot leaves it the user's).
TEST_F(SavedGames, ASaveWritesWhereItsLinksPointAndKeepsEachFilesOwner) {
  std::strcpy(pilot_.PlayerName, "Bob");
  std::strcpy(pilot_.CurrentGame, "Run");
  ASSERT_EQ(goSavePilot(&pilot_), 1);
  std::filesystem::create_directory(dir_.Join("kept"));
  for (const char* name : {"Bob.CFG", "Run.SAV"}) {
    std::filesystem::rename(dir_.Join("SAVED/Bob/") + name, dir_.Join("kept/") + name);
    std::filesystem::create_symlink(std::string("../../kept/") + name, dir_.Join("SAVED/Bob/") + name);
  }
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(dir_.Join("kept/Bob.CFG").c_str(), qortest::kTestUser, qortest::kTestGroup), 0);
  }
  ASSERT_EQ(::chmod(dir_.Join("kept/Bob.CFG").c_str(), 0640), 0);
  const std::string pilotBefore = Read("kept/Bob.CFG"), gameBefore = Read("kept/Run.SAV");

  std::strcpy(pilot_.Password, "changed");
  pilot_.Campaign[0].Money += 5000;
  ASSERT_EQ(goSavePilot(&pilot_), 1);
  EXPECT_EQ(FilesIn(dir_.Join("SAVED/Bob")), (std::vector<std::string>{"Bob.CFG", "Run.SAV"}));
  for (const char* name : {"Bob.CFG", "Run.SAV"})
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.Join("SAVED/Bob/") + name)) << name;
  EXPECT_TRUE(Read("kept/Bob.CFG") != pilotBefore) << "the pilot file written";
  EXPECT_TRUE(Read("kept/Run.SAV") != gameBefore) << "the game written";
  struct stat st;
  ASSERT_EQ(::stat(dir_.Join("kept/Bob.CFG").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, qortest::kTestUser);
    EXPECT_EQ(st.st_gid, qortest::kTestGroup);
  }
  GoPilot loaded{};
  ASSERT_EQ(goDefaultPilot(&loaded), 1);
  ASSERT_EQ(goLoadPilot("Bob", &loaded), 1);
  EXPECT_STREQ(loaded.Password, "changed");
}

// One damaged file of a pilot: its records before the damage stand, one box
// names it, nothing is overrun, and the other pilots stay listed and loadable.
TEST_F(DamagedFiles, EachGivesOneBoxAndLeavesTheOthersAlone) {
  const std::string good = Code(2, I32(1)) + Code(35, Text("Fay"));
  struct Case {
    const char* what;
    std::string bytes;
    bool game;
  } cases[] = {
      {"negative name length", good + I32(-1) + "x" + I32(4) + I32(1), false},
      {"negative data length", good + I32(1) + "\x03" + I32(-4), false},
      {"length past the end", good + I32(1) + "\x04" + I32(1000) + I32(1), false},
      {"cut short in a header", good + I32(1), false},
      {"cut short in a value", good + I32(1) + "\x04" + I32(4) + "\x01", false},
      {"oversized text", good + Code(1, std::string(300, 'r')), false},
      // Records without a name: a file of zeros (one written but never
      // filled, or overwritten), which would read as records of nothing.
      {"zeros", good + std::string(65536, '\0'), false},
      {"short int", good + Code(5, "\x01\x02"), false},
      {"oversized armament", good + Code(38, std::string(100, '\x01')), false},
      {"oversized campaign", Code(34, Text("M")) + Code(36, std::string(41 * 480, '\0')), true},
      {"too many waypoints", Code(34, Text("M")) + Code(36, std::string(456, '\0') + I32(12) + std::string(20, '\0')),
       true},
      {"game cut short", Code(34, Text("M")) + I32(1) + "\x24" + I32(480) + std::string(100, '\0'), true},
      {"game of zeros", Code(34, Text("M")) + std::string(65536, '\0'), true},
  };
  Write("SAVED/Gil/Gil.CFG", Code(35, Text("Gil")) + Code(4, I32(1)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    GoPilot p{};
    ASSERT_EQ(goDefaultPilot(&p), 1);
    if (c.game) {
      Write("SAVED/Fay/Fay.CFG", good);
      Write("SAVED/Fay/Run.SAV", Code(37, Text("0.8")) + c.bytes);
      std::strcpy(p.PlayerName, "Fay");
      std::strcpy(p.CurrentGame, "Run");
      EXPECT_EQ(goLoadGame(&p), 0);
      EXPECT_STREQ(p.CurrentMission, "M");
      for (int i = 0; i < GO_CAMPAIGN_RECORDS; ++i) EXPECT_LE(p.Campaign[i].WaypointCount, 10u);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].text.find("Run.SAV"), std::string::npos) << boxes[0].text;
    } else {
      Write("SAVED/Fay/Fay.CFG", c.bytes);
      EXPECT_EQ(goLoadPilot("Fay", &p), 0);
      EXPECT_EQ(p.Clouds, 1);
      EXPECT_STREQ(p.PlayerName, "Fay");
      EXPECT_LE(std::strlen(p.Resolution), 255u);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].text.find("Fay.CFG"), std::string::npos) << boxes[0].text;
    }
    EXPECT_EQ(boxes[0].caption, "Data error!");
    std::string list;
    EXPECT_EQ(goListPilots(&list), 2);
    GoPilot other{};
    ASSERT_EQ(goDefaultPilot(&other), 1);
    EXPECT_EQ(goLoadPilot("Gil", &other), 1);
    EXPECT_EQ(other.SpriteSmoothing, 1);
  }
  EXPECT_EQ(boxes.size(), 1u);
  // A damaged file is still there: only a missing one counts as absent.
  EXPECT_EQ(goPilotFilesPresent("Fay"), 1);
  EXPECT_EQ(goPilotFilesPresent("Nobody"), 0);
}

}  // namespace
}  // namespace pilottest
