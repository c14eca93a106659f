/*
 * Checks how goLoadMission loads, reloads and refuses missions, against a test theatre library
 * that answers as told and journals the calls it gets. The fixture readies the OK box and a
 * launching screen, loads the library once for itself, and points the mission description at its
 * own name buffers. With the library's answers set, a test calls goLoadMission and compares the
 * journal or the box text, along with the front end's global records. Those records outlive a
 * test, so TearDown resets them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/startup.h"
#include "frontend/app/go_flight.h"
#include "frontend/app/go_program.h"
#include "frontend/shell/go_boxes.h"
#include "frontend/shell/shell_fixture.h"
#include "platform/dynlib.h"

namespace {

// The test theatre library's controls.
struct TestTheatre {
  HMODULE module = nullptr;
  void (*set)(uint32_t, int32_t, int32_t) = nullptr;
  int32_t (*count)() = nullptr;
  const char* (*line)(int32_t) = nullptr;
  void (*clear)() = nullptr;
};

constexpr int32_t kLaunching = 40;

class MissionLoad : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    _mvInitialiseTheThreeDeeLibrary();
    // Creates the box before any load, so that its labels exist for the failures BoxText reads.
    goScreenOKBox(window_.handle(), GO_MSG_CREATE, reinterpret_cast<intptr_t>(MakeBackground()),
                  reinterpret_cast<intptr_t>(&style_));
    // Keep a reference of our own, so that the journal outlives the front
    // end's loads and frees.
    theatre_.module = LoadLibraryA("TESTTHEATRE.dll");
    ASSERT_NE(theatre_.module, nullptr);
    theatre_.set = reinterpret_cast<decltype(theatre_.set)>(GetProcAddress(theatre_.module, "testTheatreSet"));
    theatre_.count = reinterpret_cast<decltype(theatre_.count)>(GetProcAddress(theatre_.module, "testTheatreJournalCount"));
    theatre_.line = reinterpret_cast<decltype(theatre_.line)>(GetProcAddress(theatre_.module, "testTheatreJournalLine"));
    theatre_.clear = reinterpret_cast<decltype(theatre_.clear)>(GetProcAddress(theatre_.module, "testTheatreJournalClear"));
    // The answers for a load that succeeds: two missions, file information found, no fault in the
    // load.
    theatre_.set(2, 1, 0);
    theatre_.clear();
    // The screen that launches the flights, which the boxes go back to.
    goCreateScreen(kLaunching, 0, 0, 640, 480, MakeBackground(), [](HWND, int32_t, intptr_t, intptr_t) { return 0; });
    goReturnScreen = kLaunching;
    goSetScreen(kLaunching);
    // Only pointers are kept, so rewriting dll_ later changes the library that mission_ names.
    mission_.DLLFile = dll_;
    mission_.MISFile = mis_;
  }
  void TearDown() override {
    if (goTheatreLibrary) {
      FreeLibrary(goTheatreLibrary);
      goTheatreLibrary = nullptr;
    }
    // Without this the next test could be taken for the same mission flown again and reload in
    // place.
    goLoadedMission = GoLoadedMission{};
    _OM_CleanUp(1);
    // The test's own reference goes last, so the library stays loaded during the clean-up above.
    if (theatre_.module) FreeLibrary(theatre_.module);
    ShellTest::TearDown();
  }
  // Copies the lines into strings before clearing them. Reading empties the journal, so each
  // expectation covers just the calls made since the one before.
  std::vector<std::string> Journal() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < theatre_.count(); ++i) out.push_back(theatre_.line(i));
    theatre_.clear();
    return out;
  }
  std::string BoxText() const {
    const GoLabel* caption = goOKBoxState.caption;
    const GoLabel* text = goOKBoxState.text;
    return std::string(caption && caption->text ? caption->text : "") + ": " + (text && text->text ? text->text : "");
  }

  TestTheatre theatre_;
  char dll_[32] = "TESTTHEATRE.dll";
  char mis_[32] = "TEST.MIS";
  GoMissionInfo mission_{};
};

TEST_F(MissionLoad, AFreshLoadThenTheSameMissionAgainReloadsInPlace) {
  // Store 7 on pylon 0 is followed through the load into the armament table below.
  goFlightLoadout.pylons[0] = ArmamentPylon{1, 7, {}};
  mission_.MissionNumber = 1;
  ASSERT_EQ(goLoadMission(&mission_, 1, 2, GO_LOAD_32BIT), 1) << BoxText();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"missionGetFileInfo_ TEST.MIS",
                                                 "_missionLoad TEST.MIS 1 mode 2 local 2 active0 0"}));
  EXPECT_TRUE(goIsLiveObject(goLocalPlayerId));
  EXPECT_EQ(goLocalSquadron, 12u);  // the local slot's squadron word
  EXPECT_EQ(goArmamentTable[0].id, goLocalPlayerId);
  EXPECT_EQ(goArmamentTable[0].configuration.pylons[0].store, 7);
  EXPECT_EQ(goArmamentTable[1].id, GO_NO_ENTRY);
  EXPECT_STREQ(goLoadedMission.MISFile, "TEST.MIS");

  // Flown again unchanged: the objects are made anew and slot 0 is local.
  ASSERT_EQ(goLoadMission(&mission_, 1, 2, GO_LOAD_32BIT), 1);
  // One line only: the file information isn't asked for and _missionLoad isn't called again.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"_missionReloadMission local 0 active0 1"}));
  EXPECT_TRUE(goIsLiveObject(goLocalPlayerId));

  // Another load mode takes the fresh path: the old library's mission goes.
  ASSERT_EQ(goLoadMission(&mission_, 1, 2, GO_LOAD_8BIT), 1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"_missionClean", "missionGetFileInfo_ TEST.MIS",
                                                 "_missionLoad TEST.MIS 1 mode 1 local 2 active0 0"}));
}

TEST_F(MissionLoad, EachFailureShowsItsBoxAndLeavesNoMissionLoaded) {
  struct Case {
    const char* dll;
    uint32_t missions;
    // 0 makes the file information fail, 1 lets it pass.
    int32_t fileInfo;
    // 1 leaves the load without a pilot ID, 2 gives a pilot already dead, 0 raises neither.
    int32_t answer;
    // With two missions the numbers 0 and 1 are accepted, while 2 and -1 are refused.
    int32_t number;
    const char* box;
  } cases[] = {
      {"NOWHERE.dll", 2, 1, 0, 0, "Library error!: Can't load NOWHERE.dll"},
      {"../TESTTHEATRE.dll", 2, 1, 0, 0, "Library error!: Can't load ../TESTTHEATRE.dll"},
      {"TESTTHEATRE.dll", 2, 0, 0, 0, "Mission file error!: Can't get mission information"},
      {"TESTTHEATRE.dll", 2, 1, 0, 2, "Mission file error!: Bad mission number 2"},
      {"TESTTHEATRE.dll", 2, 1, 0, -1, "Mission file error!: Bad mission number -1"},
      // A count past the record's 25 missions reads no further than them.
      {"TESTTHEATRE.dll", 4000, 1, 0, 30, "Mission file error!: Bad mission number 30"},
      {"TESTTHEATRE.dll", 2, 1, 1, 0, "Mission file error!: Failed to load mission TEST.MIS - pilot ID is OM_NULL_ID"},
      {"TESTTHEATRE.dll", 2, 1, 2, 0, "Object manager error!: Pilot is already dead"},
  };
  for (const Case& c : cases) {
    std::strcpy(dll_, c.dll);
    theatre_.set(c.missions, c.fileInfo, c.answer);
    mission_.MissionNumber = c.number;
    goSetScreen(kLaunching);
    EXPECT_EQ(goLoadMission(&mission_, 1, 0, GO_LOAD_32BIT), 0) << c.box;
    EXPECT_EQ(BoxText(), c.box);
    // An empty name marks that no mission is loaded, so the next case can't take the reload path.
    EXPECT_EQ(goLoadedMission.MISFile[0], '\0') << c.box;
  }
}

}  // namespace
