// What a player chooses is what the game keeps, through the whole program as
// a new pilot meets it: the stores the weapons screen shows are the stores
// the jet flies with (none when the pilot answers Yes to "No weapons
// loaded!", a preset's after No), in the campaign and in instant action;
// a name typed into the pilots screen's lists is kept when the focus leaves
// it, and Save Game writes that game; a name the file rules change says so;
// a new pilot starts without the shown pilot's own settings; a save into a
// folder that fills up (a file-size limit stands in for a full disk) says
// which file it could not write and leaves the files as they were; every
// line of the credits fits its panel.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/player/player_common.h"
#include "engine/player/player_data.h"
#include "engine/player/stores/armament.h"
#include "engine/view/game_view.h"
#include "frontend/common/go_program.h"
#include "frontend/flight/go_flight.h"
#include "frontend/home/go_home.h"
#include "frontend/pilots/go_pilot.h"
#include "frontend/program/menu_input.h"
#include "frontend/program/program_folder_fixture.h"
#include "frontend/program/quit_helper.h"
#include "frontend/screens/go_launch.h"
#include "frontend/screens/go_loadout.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_fonts.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/widgets/go_screens.h"
#include "frontend/widgets/go_text_widgets.h"
#include "frontend/widgets/go_widget_support.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/window.h"
#include "testing/read_only_folder.h"

namespace {

using gotest::Click;
using gotest::Key;
using gotest::Press;
using gotest::Type;

// Boxes of the system (none is expected: the front end's own are screens).
std::vector<std::string> systemBoxes;
int BoxSink(const char* text, const char* caption, UINT) {
  systemBoxes.push_back(std::string(caption ? caption : "") + ": " + (text ? text : ""));
  return IDOK;
}

// Places on the screens.
constexpr int kBarY = 454, kStartX = 276, kSinglePlayerX = 10, kPilotsX = 222;
constexpr int kMenuButtonY = 264, kMissionsX = 126, kInstantX = 226;
constexpr int kYesX = 226, kNoX = 326, kBoxY = 264;
constexpr int kListX = 300, kPilotListY = 238, kGameListY = 263, kButtonsY = 289;
constexpr int kSavePilotX = 76, kSaveGameX = 276, kOkayX = 476;
constexpr int32_t kCampaignWeapons = 35, kCampaignDebriefing = 38, kInstantWeapons = 50, kInstantDebriefing = 51;

// The flights run on a clock that moves by whole frames with each idle tick.
DWORD now = 1000;
DWORD FakeNow() { return now; }

// One flight: the stores the jet carried, read in flight, and where it ended.
struct Flown {
  int ticks = 0;
  bool read = false;
  ArmamentConfiguration carried{};
  ArmamentConfiguration table{};
  bool ended = false;
  int32_t screenAfter = -1;
};
std::deque<Flown> flights;
// What the player does once back in the menus after the next flight; it may
// start another.
std::function<void(HWND)> afterFlight;
std::function<void(HWND)> script;

LRESULT Flying(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs after a press that may have started a flight: watches it when it did.
bool WatchIfFlying(HWND w) {
  if (GetWindowLongPtrA(w, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(goFlightWindowProc)) return false;
  flights.emplace_back();
  now = GetTickCount();
  plat::SetTickSourceForTesting(FakeNow);
  SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Flying));
  return true;
}

LRESULT Flying(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Flown& f = flights.back();
  if (message == GO_MSG_IDLE_TICK) {
    ++f.ticks;
    now += goGameView.state == FlightEnd ? 250 : 40;
    if (f.ticks == 6) {
      if (const PlayerData* d = p_PlayerCommon_PlayerData_(goLocalPlayerId)) {
        f.carried = d->armament.configuration;
        f.table = goArmamentTable[0].configuration;
        f.read = true;
      }
      goGameView.state = FlightEnd;
    }
    if (f.ticks > 400) SendMessageA(window, WM_DESTROY, 0, 0);  // never hang the run
  }
  const LRESULT result = goFlightWindowProc(window, message, wParam, lParam);
  if (!f.ended && GetWindowLongPtrA(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(goWindowProc)) {
    f.ended = true;
    f.screenAfter = goCurrentScreen;
    const std::function<void(HWND)> next = std::move(afterFlight);
    afterFlight = nullptr;
    bool again = false;
    if (next) {
      const size_t before = flights.size();
      next(window);
      again = flights.size() > before;
    }
    if (!again) qortest::PostCloseAndAnswerYes(window);
  }
  return result;
}

// The test's script; without a flight to watch, the program is closed.
void RunScript(HWND window) {
  if (script) script(window);
  if (flights.empty()) qortest::PostCloseAndAnswerYes(window);
}

int Units(const ArmamentConfiguration& c) {
  int n = 0;
  for (const ArmamentPylon& p : c.pylons) n += static_cast<int>(p.units);
  return n;
}

// The same stores on every pylon; an empty pylon matches whichever "None"
// it names.
bool SameStores(const ArmamentConfiguration& a, const ArmamentConfiguration& b) {
  for (int i = 0; i < PYLON_COUNT; ++i) {
    const ArmamentPylon &p = a.pylons[i], &q = b.pylons[i];
    if (p.units != q.units || (p.units && p.store != q.store)) return false;
  }
  return true;
}
ArmamentConfiguration Configuration(const uint8_t* bytes) {
  ArmamentConfiguration c;
  std::memcpy(&c, bytes, sizeof c);
  return c;
}

// A new pilot, Ace with the game Tour, on the software device; then the
// single-player menu.
void NewPilotToSinglePlayer(HWND w) {
  ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
  gotest::TypeNewPilot(w, "Ace", "Tour");
  ASSERT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);
  ASSERT_TRUE(gotest::ChooseSoftwareDevice()) << "no software device at 640x480";
  Press(w, kSinglePlayerX, kBarY);
  ASSERT_EQ(goCurrentScreen, GO_SCREEN_SINGLE_PLAYER);
}

// The "No weapons loaded!" question is up.
void ExpectTheQuestion() {
  ASSERT_EQ(goCurrentScreen, GO_SCREEN_YES_NO_BOX);
  ASSERT_NE(goYesNoBoxState.caption, nullptr);
  EXPECT_STREQ(goYesNoBoxState.caption->text, "No weapons loaded!");
}

// Opens the preset list of the weapons screen and picks its second row,
// "Missiles".
void ChooseMissilesPreset(HWND w, int32_t screen) {
  GoTextList* presets = nullptr;
  GoScreen* s = goFindScreen(screen);
  for (GoWidget* x = s ? s->widgets : nullptr; x; x = x->next)
    if (x->type == GO_TEXT_LIST && x->rectangle.left <= 500 && 500 < x->rectangle.right &&
        x->rectangle.top <= 390 && 390 < x->rectangle.bottom)
      presets = static_cast<GoTextList*>(x);
  ASSERT_NE(presets, nullptr);
  Click(w, 597, 394);
  const int rowHeight = goCellHeight(presets->font) - 1;
  Click(w, 450, presets->listArea.top + rowHeight + rowHeight / 2);
  ASSERT_STREQ(presets->text, "Missiles");
}

// The OK box's text, its lines joined (a line broken after a path's
// separator goes on without a space).
std::string OkBoxText() {
  std::string text = goOKBoxState.text && goOKBoxState.text->text ? goOKBoxState.text->text : "";
  for (GoLabel* more : goOKBoxState.moreText)
    if (more && (more->flags & GO_WIDGET_SHOWN) && more->text)
      text += (!text.empty() && text.back() == '/' ? "" : " ") + std::string(more->text);
  return text;
}
std::string OkBoxCaption() {
  return goOKBoxState.caption && goOKBoxState.caption->text ? goOKBoxState.caption->text : "";
}

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class PlayerChoices : public gotest::ProgramFolderTest {
 protected:
  PlayerChoices() : ProgramFolderTest(BoxSink, RunScript) {}
  void SetUp() override {
    ProgramFolderTest::SetUp();
    systemBoxes.clear();
    flights.clear();
    afterFlight = nullptr;
  }
  void TearDown() override {
    script = nullptr;
    afterFlight = nullptr;
    plat::SetTickSourceForTesting(nullptr);
    ProgramFolderTest::TearDown();
  }
  std::filesystem::path Saved(const char* file) const { return std::filesystem::path(dir_.path()) / "SAVED" / file; }
};

// A single-player way to the weapons screen: the single-player menu's button
// that starts it, the screen that opens first, its debriefing and weapons
// screens, and the pilot record's stores it flies.
struct StoresWay {
  const char* name;
  int menuX;
  int32_t firstScreen, debriefing, weapons;
  const uint8_t* (*armament)();
};
const StoresWay kStoresWays[] = {
    {"Campaign", kMissionsX, GO_SCREEN_BRIEFING, kCampaignDebriefing, kCampaignWeapons,
     []() -> const uint8_t* { return goPilot.Campaign[0].Armament; }},
    {"InstantAction", kInstantX, GO_SCREEN_INSTANT_SETUP, kInstantDebriefing, kInstantWeapons,
     []() -> const uint8_t* { return goPilot.InstantAction.InstantRecord.Armament; }},
};
void PrintTo(const StoresWay& way, std::ostream* out) { *out << way.name; }

class PlayerChoicesStores : public PlayerChoices, public ::testing::WithParamInterface<StoresWay> {};

// A new pilot's Start asks; Yes flies with no stores. Start again from the
// debriefing asks again; No opens the weapons screen, where a preset loads
// missiles, and Start flies exactly those without a question. In the
// campaign from its briefing, in instant action from its set-up screen.
TEST_P(PlayerChoicesStores, FliesTheStoresTheWeaponsScreenShows) {
  const StoresWay& way = GetParam();
  ArmamentConfiguration chosen{};
  script = [&way, &chosen](HWND w) {
    NewPilotToSinglePlayer(w);
    Press(w, way.menuX, kMenuButtonY);
    ASSERT_EQ(goCurrentScreen, way.firstScreen);
    ASSERT_EQ(Units(Configuration(way.armament())), 0) << "a new pilot's record holds no stores";
    Press(w, kStartX, kBarY);
    ExpectTheQuestion();
    Press(w, kYesX, kBoxY);
    ASSERT_TRUE(WatchIfFlying(w));
    afterFlight = [&way, &chosen](HWND w) {
      ASSERT_EQ(goCurrentScreen, way.debriefing);
      Press(w, kStartX, kBarY);  // Retry
      ExpectTheQuestion();
      Press(w, kNoX, kBoxY);
      ASSERT_EQ(goCurrentScreen, way.weapons);
      ChooseMissilesPreset(w, way.weapons);
      chosen = Configuration(way.armament());
      ASSERT_GT(Units(chosen), 0);
      Press(w, kStartX, kBarY);
      EXPECT_NE(goCurrentScreen, GO_SCREEN_YES_NO_BOX) << "stores loaded: no question";
      ASSERT_TRUE(WatchIfFlying(w));
    };
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(systemBoxes.empty()) << systemBoxes.front();
  ASSERT_EQ(flights.size(), 2u);
  ASSERT_TRUE(flights[0].read && flights[1].read);
  EXPECT_EQ(Units(flights[0].carried), 0) << "Yes flies with no stores";
  EXPECT_EQ(Units(flights[0].table), 0);
  EXPECT_EQ(flights[0].screenAfter, way.debriefing);
  EXPECT_TRUE(SameStores(flights[1].carried, chosen)) << "the preset's stores, exactly";
  EXPECT_TRUE(SameStores(flights[1].table, chosen));
}

INSTANTIATE_TEST_SUITE_P(SinglePlayer, PlayerChoicesStores, ::testing::ValuesIn(kStoresWays),
                         [](const ::testing::TestParamInfo<StoresWay>& info) { return std::string(info.param.name); });

// The pilots screen keeps what is typed: a game name typed and saved with
// Save Game (no Enter) is that game's file; a pilot name left by a click on
// the game list is that pilot, which starts without the other pilot's
// hosted-game password and game name but on the machine's device; a name
// cut by the file rules says so.
TEST_F(PlayerChoices, ThePilotsScreenKeepsTypedNamesAndSaysWhatItChanged) {
  script = [this](HWND w) {
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    gotest::TypeNewPilot(w, "Ace", "Tour");
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);
    std::strcpy(goPilot.Password, "acesecret");
    std::strcpy(goPilot.LocalGameName, "Ace's game");
    goPilot.UsePassword = 1;
    std::strcpy(goPilot.Driver, "Some Device");
    Press(w, kPilotsX, kBarY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);

    // Save Game with a typed name, no Enter.
    Click(w, kListX, kGameListY);
    Type(w, "First Tour");
    Press(w, kSaveGameX, kButtonsY);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    EXPECT_STREQ(goPilot.CurrentGame, "First Tour");
    EXPECT_TRUE(std::filesystem::exists(Saved("Ace/First Tour.SAV")));

    // A pilot name typed and left by a click on the game list.
    Click(w, kListX, kPilotListY);
    Type(w, "Bea");
    Click(w, kListX, kGameListY);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    EXPECT_STREQ(goPilot.PlayerName, "Bea");
    EXPECT_TRUE(std::filesystem::exists(Saved("Bea/Bea.CFG")));
    EXPECT_STREQ(goPilot.Password, "");
    EXPECT_STREQ(goPilot.LocalGameName, "");
    EXPECT_EQ(goPilot.UsePassword, 0);
    EXPECT_STREQ(goPilot.Driver, "Some Device") << "the machine's device carries over";
    EXPECT_EQ(Units(Configuration(goPilot.InstantAction.InstantRecord.Armament)), 0);
    Type(w, "Bea's tour");
    Key(w, VK_RETURN);

    // A name cut at its first "." is shown cut, with a word why.
    Click(w, kListX, kPilotListY);
    Type(w, "O'Brien-Smith, J. (2nd) & Co!");
    Key(w, VK_RETURN);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);
    EXPECT_EQ(OkBoxCaption(), "Pilot Name");
    EXPECT_EQ(OkBoxText().rfind("Kept as \"O'Brien-Smith, J\": a name ends before its first \".\"", 0), 0u)
        << OkBoxText();
    Key(w, VK_RETURN);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    EXPECT_STREQ(goPilot.PlayerName, "O'Brien-Smith, J");
    EXPECT_TRUE(std::filesystem::exists(Saved("O'Brien-Smith, J/O'Brien-Smith, J.CFG")));
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(systemBoxes.empty()) << systemBoxes.front();
}

// Save Pilot into a folder that fills up: the box names the files that could
// not be written, and the files stay as they were; with room for the pilot
// file but not the larger saved game, the pilot file is written and the
// game's stays whole.
TEST_F(PlayerChoices, ASaveThatCannotBeWrittenSaysSoAndKeepsThePreviousFiles) {
  script = [this](HWND w) {
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    gotest::TypeNewPilot(w, "Ace", "Tour");
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);
    // Three missions done: the game outgrows the pilot file.
    for (int i = 0; i < 3; ++i) goPilot.Campaign[i].Flags &= ~GO_MISSION_NOT_COMPLETED;
    Press(w, kPilotsX, kBarY);  // its activation saves both
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    const std::string pilotBefore = Bytes(Saved("Ace/Ace.CFG")), gameBefore = Bytes(Saved("Ace/Tour.SAV"));
    ASSERT_GT(gameBefore.size(), pilotBefore.size() + 200);
    goPilot.FXVolume = 77;
    goPilot.Campaign[0].Money += 5000;

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    auto limit = [&](rlim_t bytes) {
      rlimit l = saved;
      l.rlim_cur = bytes;
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &l), 0);
    };
    // No room for either file.
    limit(256);
    Press(w, kSavePilotX, kButtonsY);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);
    EXPECT_EQ(OkBoxCaption(), "File Error!");
    EXPECT_NE(OkBoxText().find("Ace.CFG and " + Saved("Ace/Tour.SAV").string() + " could not be written"),
              std::string::npos)
        << OkBoxText();
    EXPECT_EQ(Bytes(Saved("Ace/Ace.CFG")), pilotBefore);
    EXPECT_EQ(Bytes(Saved("Ace/Tour.SAV")), gameBefore);
    Key(w, VK_RETURN);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS) << "back, with no second box";
    EXPECT_EQ(Bytes(Saved("Ace/Ace.CFG")), pilotBefore);

    // Room for the pilot file only.
    limit(pilotBefore.size() + 100);
    Press(w, kSavePilotX, kButtonsY);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    signal(SIGXFSZ, previous);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);
    EXPECT_NE(OkBoxText().find("Tour.SAV could not be written"), std::string::npos) << OkBoxText();
    EXPECT_NE(Bytes(Saved("Ace/Ace.CFG")), pilotBefore);
    EXPECT_EQ(Bytes(Saved("Ace/Tour.SAV")), gameBefore);
    Key(w, VK_RETURN);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    // With room again, Save Game writes it.
    Press(w, kSaveGameX, kButtonsY);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    EXPECT_NE(Bytes(Saved("Ace/Tour.SAV")), gameBefore);
    std::vector<std::string> leftovers;
    for (const auto& e : std::filesystem::directory_iterator(Saved("Ace"))) leftovers.push_back(e.path().filename());
    std::sort(leftovers.begin(), leftovers.end());
    EXPECT_EQ(leftovers, (std::vector<std::string>{"Ace.CFG", "Tour.SAV"})) << "no half-written file is left";
    Press(w, kOkayX, kButtonsY);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(systemBoxes.empty()) << systemBoxes.front();
}

// A save that cannot make the pilot's folder or write the settings file
// says so, naming the folder or the file, and writes what it can: the game
// without the settings; files it could not write stay as they were. Each
// obstacle stops root too: a folder in the settings file's place, the
// saved-games folder read-only (mounted so), a file in the pilot folder's
// place.
TEST_F(PlayerChoices, ASaveSaysEachFolderOrFileItCouldNotMakeOrWrite) {
  script = [this](HWND w) {
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    gotest::TypeNewPilot(w, "Ace", "Tour");
    Press(w, kPilotsX, kBarY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    const std::string folder = dir_.path();
    auto saveAndExpectBox = [&](int x, const std::string& said) {
      goPilot.Campaign[0].Money += 5000;
      Press(w, x, kButtonsY);
      ASSERT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);
      EXPECT_EQ(OkBoxCaption(), "File Error!");
      EXPECT_NE(OkBoxText().find(said), std::string::npos) << OkBoxText();
      Key(w, VK_RETURN);
      EXPECT_EQ(goCurrentScreen, GO_SCREEN_PILOTS) << "back, with no second box";
    };

    // The settings file: the game is written all the same.
    std::string game = Bytes(Saved("Ace/Tour.SAV"));
    std::filesystem::remove(folder + "/registry");
    std::filesystem::create_directory(folder + "/registry");
    saveAndExpectBox(kSavePilotX, "The settings file " + folder + "/registry could not be written");
    EXPECT_NE(Bytes(Saved("Ace/Tour.SAV")), game);
    std::filesystem::remove(folder + "/registry");

    // A read-only saved-games folder: both files named in one box, both kept.
    const std::string pilot = Bytes(Saved("Ace/Ace.CFG"));
    game = Bytes(Saved("Ace/Tour.SAV"));
    {
      qortest::ReadOnlyFolder readOnly(folder + "/SAVED");
      ASSERT_EQ(readOnly.error(), "");
      saveAndExpectBox(kSavePilotX, "The files " + Saved("Ace/Ace.CFG").string() + " and " +
                                        Saved("Ace/Tour.SAV").string() + " could not be written");
    }
    EXPECT_EQ(Bytes(Saved("Ace/Ace.CFG")), pilot);
    EXPECT_EQ(Bytes(Saved("Ace/Tour.SAV")), game);

    // A file where the pilot's folder should be: Save Game names the folder.
    std::filesystem::rename(Saved("Ace"), Saved(".Ace"));
    std::ofstream(Saved("Ace")) << "x";
    saveAndExpectBox(kSaveGameX, "The folder " + Saved("Ace").string() + " could not be made");
    EXPECT_EQ(Bytes(Saved("Ace")), "x");
    std::filesystem::remove(Saved("Ace"));
    std::filesystem::rename(Saved(".Ace"), Saved("Ace"));
    EXPECT_EQ(Bytes(Saved("Ace/Tour.SAV")), game);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(systemBoxes.empty()) << systemBoxes.front();
}

// The pixels of an area that differ between two pictures of the display.
int Differing(const qortest::Image& a, const qortest::Image& b, const RECT& area) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, a.height); ++y)
    for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, a.width); ++x) {
      const size_t at = (static_cast<size_t>(y) * a.width + x) * 3;
      n += !std::equal(a.rgb.begin() + at, a.rgb.begin() + at + 3, b.rgb.begin() + at);
    }
  return n;
}

// Pilots on the main menu saves the pilot as its screen opens; with the
// saved-games folder read-only, the "File Error!" box that says so is shown
// over the pilots screen, as the box draws itself, and its own Okay, where
// it shows, answers it: then the display shows the pilots screen as it does
// when nothing failed, no piece of the box left beside it.
TEST_F(PlayerChoices, TheBoxOfASaveThatFailsAsThePilotsScreenOpensShowsOverIt) {
  script = [this](HWND w) {
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    gotest::TypeNewPilot(w, "Ace", "Tour");
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);
    Press(w, kPilotsX, kBarY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    const qortest::Image pilots = gotest::Capture();
    Press(w, kOkayX, kButtonsY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);

    qortest::ReadOnlyFolder readOnly(Saved("").string());
    ASSERT_EQ(readOnly.error(), "");
    Press(w, kPilotsX, kBarY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);
    EXPECT_EQ(OkBoxCaption(), "File Error!");
    EXPECT_EQ(goOKBoxState.returnScreen, GO_SCREEN_PILOTS);
    const qortest::Image shown = gotest::Capture();
    goDrawScreen(GO_SCREEN_OK_BOX, goBackSurface);
    goUpdate();
    const RECT box = goFindScreen(GO_SCREEN_OK_BOX)->rectangle;
    EXPECT_EQ(Differing(shown, gotest::Capture(), box), 0) << "the box is hidden";
    const RECT okay = goOKBoxState.buttons[0]->rectangle;
    Click(w, (okay.left + okay.right) / 2, (okay.top + okay.bottom) / 2);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_PILOTS) << "answered, with no second box";
    EXPECT_EQ(Differing(pilots, gotest::Capture(), RECT{0, 0, 640, 480}), 0);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(systemBoxes.empty()) << systemBoxes.front();
}

// Every line of the credits fits the panel it is drawn over, in the large
// font the screen draws it with.
TEST_F(PlayerChoices, EveryCreditsLineFitsItsPanel) {
  script = [](HWND) {
    ASSERT_NE(goFontLarge, nullptr);
    constexpr int kPanelInside = 400 - 2 * 16;  // the panel's width less its frame and a margin
    for (const GoCreditPage* page = goCreditPages; page->lines[0]; ++page)
      for (const char* line : page->lines) EXPECT_LE(goTextWidth(line, goFontLarge), kPanelInside) << line;
  };
  EXPECT_EQ(Run(), 0);
}

}  // namespace
