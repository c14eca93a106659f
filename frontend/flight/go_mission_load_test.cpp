#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/lobby.h"
#include "engine/net/transport.h"
#include "engine/objects/startup.h"
#include "engine/player/stores/armament.h"
#include "engine/view/game_view.h"
#include "frontend/program/go_startup.h"
#include "frontend/flight/go_flight.h"
#include "frontend/common/go_program.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/shell_fixture.h"
#include "platform/dynlib.h"
#include "platform/window.h"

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
    theatre_.set(2, 1, 0);
    theatre_.clear();
    // The screen that launches the flights, which the boxes go back to.
    goCreateScreen(kLaunching, 0, 0, 640, 480, MakeBackground(), [](HWND, int32_t, intptr_t, intptr_t) { return 0; });
    goReturnScreen = kLaunching;
    goSetScreen(kLaunching);
    mission_.DLLFile = dll_;
    mission_.MISFile = mis_;
  }
  void TearDown() override {
    if (goTheatreLibrary) {
      FreeLibrary(goTheatreLibrary);
      goTheatreLibrary = nullptr;
    }
    goLoadedMission = GoLoadedMission{};
    _OM_CleanUp(1);
    if (theatre_.module) FreeLibrary(theatre_.module);
    ShellTest::TearDown();
  }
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
  EXPECT_EQ(Journal(), (std::vector<std::string>{"_missionReloadMission local 0 active0 1"}));
  EXPECT_TRUE(goIsLiveObject(goLocalPlayerId));

  // Another load mode takes the fresh path: the old library's mission goes.
  ASSERT_EQ(goLoadMission(&mission_, 1, 2, GO_LOAD_8BIT), 1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"_missionClean", "missionGetFileInfo_ TEST.MIS",
                                                 "_missionLoad TEST.MIS 1 mode 1 local 2 active0 0"}));
}

// A network game arms each jet with the stores its own pilot chose, as the
// lobby's records carry them: the stores of one, none for a pilot who chose
// none (the standard loadout is nobody's unasked choice); the local
// pilot's own record is no exception.
TEST_F(MissionLoad, ANetworkGameArmsEachJetWithItsPilotsLobbyRecord) {
  ArmamentConfiguration missiles{};
  _PlayerArmament_InitialiseConfiguration(&missiles);
  missiles.pylons[0] = ArmamentPylon{1, 7, {}};
  missiles.pylons[8] = ArmamentPylon{1, 7, {}};
  ArmamentConfiguration none{};
  _PlayerArmament_InitialiseConfiguration(&none);
  // The flight loadout a launcher sets is only the local pilot's own
  // choice again; a network game's table ignores it.
  goFlightLoadout = missiles;
  const struct {
    uint32_t id, squadron;
    const ArmamentConfiguration* armament;
  } pilots[] = {{1, 11, &none}, {2, 12, &missiles}};  // the test theatre's slots are of squadrons 11 to 14
  {
    std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
    ClearPlayerList_();
    for (const auto& p : pilots) {
      NetPlayerRecord r{};
      r.playerId = p.id;
      r.squadron = p.squadron;
      std::memcpy(r.armament, p.armament, sizeof r.armament);
      AddPlayerToList_(&r);
    }
  }
  mission_.MissionNumber = 1;
  ASSERT_EQ(goLoadMission(&mission_, 2, 0, GO_LOAD_32BIT), 1) << BoxText();
  ClearPlayerList_();
  EXPECT_EQ(goArmamentTable[0].id, goLocalPlayerId);  // slot 0: the local pilot, id 1
  EXPECT_EQ(std::memcmp(&goArmamentTable[0].configuration, &none, sizeof none), 0) << "flies with nothing";
  EXPECT_EQ(std::memcmp(&goArmamentTable[1].configuration, &missiles, sizeof missiles), 0);
  EXPECT_EQ(goArmamentTable[2].id, GO_NO_ENTRY);
}

TEST_F(MissionLoad, EachFailureShowsItsBoxAndLeavesNoMissionLoaded) {
  struct Case {
    const char* dll;
    uint32_t missions;
    int32_t fileInfo;
    int32_t answer;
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
    EXPECT_EQ(goLoadedMission.MISFile[0], '\0') << c.box;
  }
}


// --- The device's loading progress ---------------------------------------------------

// A 32-bit device surface narrower than the 640-pixel picture, with spare
// words at the end of each row past its width: a copy of a full picture row
// would reach into them (and past the last row's end).
struct NarrowSurface {
  static constexpr uint32_t kSpare = 0x5A5A5A5Au;
  static constexpr int32_t kWidth = 300, kPitchWords = 320, kHeight = 480;
  pelDisplayMode mode{};
  pelSurface surface{};
  std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kPitchWords) * kHeight, kSpare);
  int locks = 0;
  NarrowSurface() {
    mode.width = kWidth;
    mode.height = kHeight;
    mode.pitch = kPitchWords * 4;
    mode.depth = 32;
    surface.header.modes = &mode;
    surface.surfLock = [](pelSurface* s) {
      s->pixels = reinterpret_cast<uint8_t*>(Owner(s)->pixels.data());
      ++Owner(s)->locks;
      return int32_t{1};
    };
    surface.surfUnlock = [](pelSurface* s) {
      s->pixels = nullptr;
      --Owner(s)->locks;
      return int32_t{1};
    };
  }
  static NarrowSurface* Owner(pelSurface* s) {
    return reinterpret_cast<NarrowSurface*>(reinterpret_cast<char*>(s) - offsetof(NarrowSurface, surface));
  }
  uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * kPitchWords + x]; }
  void Reset() { std::fill(pixels.begin(), pixels.end(), kSpare); }
  bool SpareUntouched() const {
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = kWidth; x < kPitchWords; ++x)
        if (At(x, y) != kSpare) return false;
    return true;
  }
};

// An uncompressed 32-bit picture of one colour, top row first.
void WriteFlatTga(const char* name, uint32_t colour) {
  std::vector<uint8_t> bytes(18, 0);
  bytes[2] = 2;
  bytes[12] = 640 & 0xFF, bytes[13] = 640 >> 8, bytes[14] = 480 & 0xFF, bytes[15] = 480 >> 8;
  bytes[16] = 32;
  bytes[17] = 0x28;
  for (int i = 0; i < 640 * 480; ++i)
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(colour >> (8 * b)));
  FILE* f = std::fopen(name, "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

class DeviceProgress : public MissionLoad {
 protected:
  void SetUp() override {
    MissionLoad::SetUp();
    std::memcpy(background_, goOptions.background[2], sizeof background_);
    goFreeLoadingPictures();
  }
  void TearDown() override {
    goFreeLoadingPictures();
    std::memcpy(goOptions.background[2], background_, sizeof background_);
    MissionLoad::TearDown();
  }
  char background_[sizeof goOptions.background[2]]{};
};

TEST_F(DeviceProgress, RepaintsThePictureNoWiderThanTheSurfaceAndOnlyTheLowRowsAfterTheStart) {
  WriteFlatTga("LOADINGTEST.TGA", 0xFF204060u);
  std::strcpy(goOptions.background[2], "LOADINGTEST.TGA");
  const uint32_t* picture = goLoadPicture("LOADINGTEST.TGA", 640, 480);
  ASSERT_NE(picture, nullptr);
  const uint32_t colour = picture[0];
  NarrowSurface s;
  goDeviceProgress(&s.surface, 0.0f);
  EXPECT_EQ(s.locks, 0);
  EXPECT_TRUE(s.SpareUntouched());
  EXPECT_EQ(s.At(0, 0), colour);
  EXPECT_EQ(s.At(NarrowSurface::kWidth - 1, 200), colour);
  EXPECT_EQ(s.At(NarrowSurface::kWidth - 1, 479), colour);
  // The bar starts at 50 %: its left end in the trough, cut at the surface's edge.
  EXPECT_EQ(s.At(199, 431), 0xFFD0CC82u);

  // Later calls leave the rows above 400 as they are.
  s.Reset();
  goDeviceProgress(&s.surface, 40.0f);
  EXPECT_TRUE(s.SpareUntouched());
  EXPECT_EQ(s.At(0, 0), NarrowSurface::kSpare);
  EXPECT_EQ(s.At(100, 399), NarrowSurface::kSpare);
  EXPECT_EQ(s.At(0, 400), colour);
  EXPECT_EQ(s.At(NarrowSurface::kWidth - 1, 479), colour);

  // A surface that is not 32-bit, or cannot be locked, is left alone.
  s.Reset();
  s.mode.depth = 16;
  goDeviceProgress(&s.surface, 0.0f);
  EXPECT_EQ(s.At(0, 0), NarrowSurface::kSpare);
  s.mode.depth = 32;
  s.surface.surfLock = nullptr;
  goDeviceProgress(&s.surface, 0.0f);
  EXPECT_EQ(s.At(0, 0), NarrowSurface::kSpare);
}

TEST_F(DeviceProgress, DrawingHelpersClipToTheSurface) {
  NarrowSurface s;
  // A gradient given past every edge and in reverse order fills only the surface.
  const RECT wide{900, 500, -20, 470};
  EXPECT_EQ(goDeviceFillGradient(&s.surface, &wide, 0xFF000000u, 0xFFFFFFFFu), 1);
  EXPECT_TRUE(s.SpareUntouched());
  EXPECT_EQ(s.At(0, 470), 0xFF000000u);
  EXPECT_EQ(s.At(0, 469), NarrowSurface::kSpare);
  EXPECT_NE(s.At(NarrowSurface::kWidth - 1, 479), NarrowSurface::kSpare);

  // Text drawn across the right and bottom edges writes nothing outside.
  GoFont font{};
  std::vector<uint32_t> cells(size_t(4) * 4 * 94, 0x00FFFFFFu);
  font.cellWidth = 4;
  font.cellHeight = 4;
  font.pixels = cells.data();
  font.pixelCount = static_cast<uint32_t>(cells.size());
  s.Reset();
  EXPECT_EQ(goDeviceDrawText(&s.surface, 0x11, &font, 0xFFFFFFFFu, NarrowSurface::kWidth - 6, 478, "AAAA"), 1);
  EXPECT_TRUE(s.SpareUntouched());
  EXPECT_NE(s.At(NarrowSurface::kWidth - 1, 478), NarrowSurface::kSpare);
  // "[[" is one bracket: one pixel, then the bracket's glyph.
  EXPECT_EQ(goDeviceTextWidth(&font, "A[[ A"), 5 + 1 + 5 + 5 + 5);
}

// --- The end of a flight, by the kind of game flown ----------------------------------

class EndOfFlight : public MissionLoad {
 protected:
  void SetUp() override {
    MissionLoad::SetUp();
    for (const int32_t id : {18, 25, 38, 51, 81, 83, 87, 92, 93})
      goCreateScreen(id, 0, 0, 640, 480, MakeBackground(), [](HWND, int32_t, intptr_t, intptr_t) { return 0; });
    procedure_ = GetWindowLongPtrA(window_.handle(), GWLP_WNDPROC);
    pilot_ = goPilot;
    campaign_.assign(40, GoCampaignMission{});
    // A failed flight: every record it is stored in is marked not completed.
    GameView_ExitStatus = LocalPlayerExitStatus{};
    GameView_ExitStatus.done = 1;
    goGameView.state = FlightEnd;
  }
  void TearDown() override {
    SetWindowLongPtrA(window_.handle(), GWLP_WNDPROC, procedure_);
    goPilot = pilot_;
    goCurrentCampaignMission = nullptr;
    goCurrentMultiplayerMission = nullptr;
    GameView_ExitStatus = LocalPlayerExitStatus{};
    goGameView = GameView{};
    MissionLoad::TearDown();
  }
  LONG_PTR procedure_ = 0;
  GoPilot pilot_{};
  std::vector<GoCampaignMission> campaign_;
};

TEST_F(EndOfFlight, EachKindStoresItsRecordAndOpensItsDebriefing) {
  enum Record { None, Campaign3, Instant, Multi, MultiInstant };
  struct Case {
    int32_t returnScreen;
    Record record;
    int32_t screen;
    int32_t returnAfter;
  } cases[] = {
      {35, Campaign3, 38, 35}, {50, Instant, 51, 50},      {81, Multi, 92, 81},        {85, Multi, 92, 81},
      {84, MultiInstant, 93, 83}, {89, Multi, 92, 87},     {90, MultiInstant, 93, 87}, {87, None, 87, 87},
      {18, None, 18, 18},
  };
  GoMissionInfo description{};
  goCurrentCampaignMission = &description;
  goCurrentMultiplayerMission = &description;
  for (const Case& c : cases) {
    goPilot.Campaign = campaign_.data();
    goPilot.CampaignIndex = 3;
    for (GoCampaignMission* r : {&campaign_[3], &goPilot.InstantAction.InstantRecord, &goPilot.MultiplayerRecord,
                                 &goPilot.MultiplayerInstantRecord})
      r->Flags = 0;
    goReturnScreen = c.returnScreen;
    goSetScreen(GO_SCREEN_LOADING);
    EXPECT_EQ(goEndFlight(window_.handle()), 1) << c.returnScreen;
    EXPECT_EQ(goCurrentScreen, c.screen) << c.returnScreen;
    EXPECT_EQ(goReturnScreen, c.returnAfter) << c.returnScreen;
    EXPECT_EQ(GetWindowLongPtrA(window_.handle(), GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(goWindowProc));
    const GoCampaignMission* records[] = {nullptr, &campaign_[3], &goPilot.InstantAction.InstantRecord,
                                          &goPilot.MultiplayerRecord, &goPilot.MultiplayerInstantRecord};
    for (int r = 1; r < 5; ++r)
      EXPECT_EQ(records[r]->Flags, r == c.record ? GO_MISSION_NOT_COMPLETED : 0u) << c.returnScreen << " " << r;
  }
}

TEST_F(EndOfFlight, TheLastCampaignMissionRollsTheCreditsOnlyWhenPassed) {
  GoMissionInfo description{};
  goCurrentCampaignMission = &description;
  for (const bool passed : {true, false}) {
    goPilot.Campaign = campaign_.data();
    goPilot.CampaignIndex = 39;
    GameView_ExitStatus.primaryComplete = passed;
    goReturnScreen = 36;
    EXPECT_EQ(goEndFlight(window_.handle()), 1);
    EXPECT_EQ(goCurrentScreen, passed ? GO_SCREEN_CREDITS : 38) << passed;
    EXPECT_EQ(goReturnScreen, passed ? 38 : 36) << passed;
    EXPECT_EQ(campaign_[39].Flags & (GO_MISSION_NOT_COMPLETED | GO_MISSION_PRIMARY_COMPLETE),
              passed ? GO_MISSION_PRIMARY_COMPLETE : GO_MISSION_NOT_COMPLETED);
  }
}

TEST_F(EndOfFlight, ACampaignWithoutItsRecordsShowsTheResultBox) {
  goPilot.Campaign = nullptr;
  goPilot.CampaignIndex = 3;
  goReturnScreen = 35;
  EXPECT_EQ(goEndFlight(window_.handle()), 1);
  EXPECT_EQ(goCurrentScreen, 0);  // the OK box, over the debriefing
  EXPECT_EQ(BoxText(), "Mission error!: The mission state was not retrieved.");
}

}  // namespace
