// The front end's home as a player meets it: whole runs of the program from
// an empty SAVED folder and registry, driven by mouse and keyboard messages
// given to the front end's window procedure once start-up is over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frontend/program/go_startup.h"
#include "frontend/home/go_home.h"
#include "frontend/common/go_program.h"
#include "frontend/pilots/go_record_list.h"
#include "frontend/home/go_home.h"
#include "frontend/screens/go_launch.h"
#include "frontend/screens/go_loadout.h"
#include "frontend/missions/go_mission_info.h"
#include "frontend/pilots/go_pilot.h"
#include "frontend/program/menu_input.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_text_widgets.h"
#include "platform/ddraw.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "testing/pel_fixture.h"
#include "testing/reference_image.h"
#include "testing/temp_dir.h"

namespace {

std::function<void(HWND)> script;
bool destroyPosted = false;

// The test's script from the main loop once the screens exist; whatever it
// did, the run ends.
void RunScript(HWND window) {
  if (script) script(window);
  MSG m;
  destroyPosted = PeekMessageA(&m, window, WM_DESTROY, WM_DESTROY, PM_NOREMOVE);
  if (!destroyPosted) PostMessageA(window, WM_DESTROY, 0, 0);
}

int SystemBox(const char*, const char*, UINT) { return IDOK; }

using gotest::At;
using gotest::Send;
using gotest::Click;
using gotest::Key;
using gotest::Type;
using gotest::Press;

const char* BoxText() { return goOKBoxState.text && goOKBoxState.text->text ? goOKBoxState.text->text : ""; }

GoLabel* MainMenuRow(int i) {
  // The rows are the newest labels of the main menu after the buttons.
  GoScreen* s = goFindScreen(GO_SCREEN_MAIN_MENU);
  std::vector<GoLabel*> labels;
  for (GoWidget* w = s ? s->widgets : nullptr; w; w = w->next)
    if (w->type == GO_LABEL) labels.push_back(static_cast<GoLabel*>(w));
  return labels.size() > static_cast<size_t>(i) ? labels[static_cast<size_t>(i)] : nullptr;
}
std::string Row(int i) {
  GoLabel* l = MainMenuRow(GO_HIGH_SCORE_ROWS - 1 - i);
  return l && l->text ? l->text : "";
}

using gotest::Capture;

class HomeFlow : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    plat::SetMessageBoxSink(SystemBox);
    plat::SetRegistryFolderForTesting(dir_.path().c_str());
    plat::SetLanguageForTesting(0x0409);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    gotest::MenuScript() = RunScript;
    goTraceHook = gotest::StartScriptAtMenus;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
  }
  void TearDown() override {
    goTraceHook = nullptr;
    gotest::MenuScript() = nullptr;
    script = nullptr;
    plat::SetMessageBoxSink(nullptr);
    plat::SetRegistryFolderForTesting(nullptr);
    plat::SetLanguageForTesting(0);
    std::filesystem::current_path(previous_);
    PelTest::TearDown();
  }
  int32_t Run() {
    destroyPosted = false;
    std::string line;
    return WinMain(nullptr, nullptr, line.data(), SW_SHOW);
  }
  static std::string LastPilot() {
    char name[256] = {};
    goRegGetString(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "LastPlayerSaved", name, sizeof name);
    return name;
  }
  qortest::TempDir dir_;
  std::filesystem::path previous_;
};

// Pilots screen places.
constexpr int kPilotListX = 300, kPilotListY = 238, kGameListY = 263;
constexpr int kButtonsY = 289;
constexpr int kSavePilotX = 76, kDeletePilotX = 176, kOkayX = 476;
// Main menu and boxes.
constexpr int kExitX = 542, kPilotsX = 222, kMenuY = 454;
constexpr int kBoxOkayX = 276, kYesX = 226, kBoxY = 264;

TEST_F(HomeFlow, AFirstPilotAndGameAreMadeOnThePilotsScreenAndTheNextStartOpensTheMainMenu) {
  script = [this](HWND w) {
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    // Leaving without a pilot is refused.
    Press(w, kOkayX, kButtonsY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);
    EXPECT_STREQ(BoxText(), "Pilot must have a name.");
    Key(w, VK_RETURN);  // the box's Okay has the focus
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);

    // A pilot typed and deleted again: the only pilot goes, nothing is loaded.
    Click(w, kPilotListX, kPilotListY);
    Type(w, "Zed");
    Key(w, VK_RETURN);
    EXPECT_TRUE(dir_.Exists("SAVED/Zed/Zed.CFG"));
    EXPECT_STREQ(goPilot.CurrentGame, "No games saved");
    Press(w, kDeletePilotX, kButtonsY);
    EXPECT_FALSE(dir_.Exists("SAVED/Zed"));
    EXPECT_STREQ(goPilot.PlayerName, "Enter your name");

    // The new pilot: its file and the registry's last pilot.
    Click(w, kPilotListX, kPilotListY);
    Type(w, "Bob");
    Key(w, VK_RETURN);
    EXPECT_TRUE(dir_.Exists("SAVED/Bob/Bob.CFG"));
    EXPECT_EQ(LastPilot(), "Bob");
    // Okay with "No games saved" is refused.
    Press(w, kOkayX, kButtonsY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);
    EXPECT_STREQ(BoxText(), "Game must have a name.");
    Press(w, kBoxOkayX, kBoxY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);

    // The game, saved at once.
    Click(w, kPilotListX, kGameListY);
    Type(w, "Campaign1");
    Key(w, VK_RETURN);
    EXPECT_TRUE(dir_.Exists("SAVED/Bob/Campaign1.SAV"));
    EXPECT_STREQ(goPilot.CurrentGame, "Campaign1");
    // Tab and Enter reach the buttons. The click on the game list took the
    // focus from Okay: Tab gives it to Okay, then on to the next button and
    // back.
    Key(w, VK_TAB);
    Key(w, VK_TAB);
    Send(w, WM_KEYDOWN, VK_SHIFT, 0);
    Key(w, VK_TAB);
    Send(w, WM_KEYUP, VK_SHIFT, 0);
    Key(w, VK_RETURN);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);
    EXPECT_EQ(Row(0), "[B$0 - [[Bob] Campaign1");
    EXPECT_EQ(Row(1), "--------------------");
    // Esc does nothing on the main menu.
    Key(w, VK_ESCAPE);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);

    // The new-game screen forks the campaign under a new name; the name of
    // a game that exists asks first, and Enter's question keeps the screen.
    goPilot.Campaign[0].Money = 123456;
    goReturnScreen = GO_SCREEN_MAIN_MENU;
    goSetScreen(GO_SCREEN_NEW_GAME);
    ASSERT_EQ(goActiveWidget != nullptr, true);  // the name field is in typing
    Type(w, "Campaign1");
    Key(w, VK_RETURN);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_YES_NO_BOX);
    Press(w, kYesX, kBoxY);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_NEW_GAME);
    // A new name forks without a question and goes back; the name cut at
    // its "." says so.
    goSetScreen(GO_SCREEN_NEW_GAME);
    Type(w, "Fork.old");
    Key(w, VK_RETURN);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);
    EXPECT_EQ(std::string(BoxText()).rfind("Kept as \"Fork\"", 0), 0u) << BoxText();
    Key(w, VK_RETURN);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);
    EXPECT_STREQ(goPilot.CurrentGame, "Fork");
    EXPECT_TRUE(dir_.Exists("SAVED/Bob/Fork.SAV"));
    EXPECT_EQ(goPilot.Campaign[0].Money, 123456);  // the money goes with the fork

    // CREDITS typed on the main menu rolls the credits; Esc comes back.
    Type(w, "CREDITS");
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_CREDITS);
    EXPECT_EQ(goIdleFlag, 1);
    Key(w, VK_ESCAPE);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);
    EXPECT_EQ(goIdleFlag, 0);

    // Exit asks; Yes saves and closes.
    Press(w, kExitX, kMenuY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_YES_NO_BOX);
    Press(w, kYesX, kBoxY);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(destroyPosted);

  // Other pilots' games fill the top ten.
  const char* pilots[] = {"Ann", "Cy", "Dee", "Eve", "Fay", "Gus", "Hal", "Ike", "Jo", "Kit", "Lu"};
  for (int i = 0; i < 11; ++i) {
    std::filesystem::create_directories(std::string("SAVED/") + pilots[i]);
    GoRecordList records;
    records.AddInt(GO_SETTING_EARNINGS, static_cast<uint32_t>(100000 * (i + 1)));
    goWriteRecordFile((std::string("SAVED\\") + pilots[i] + "\\Game" + std::to_string(i) + ".SAV").c_str(),
                      records.First());
  }
  script = [](HWND w) {
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);
    EXPECT_EQ(Row(0), "$1100000 - [[Lu] Game10");
    EXPECT_EQ(Row(9), "$200000 - [[Cy] Game1");
    EXPECT_TRUE(qortest::MatchesReference(Capture(), "frontend/home/testdata/main_menu.png"));
    // The pilots screen with its pilot list open.
    Press(w, kPilotsX, kMenuY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    Click(w, 179 + 382 - 6, kPilotListY);  // the arrow
    goDrawScreen(GO_SCREEN_PILOTS, goBackSurface);
    goUpdate();
    EXPECT_TRUE(qortest::MatchesReference(Capture(), "frontend/home/testdata/pilots_list.png"));
    Click(w, 600, 20);  // elsewhere: the list closes, the name stays
    EXPECT_STREQ(goPilot.PlayerName, "Bob");
    Press(w, kOkayX, kButtonsY);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);
    Press(w, kExitX, kMenuY);
    Press(w, kYesX, kBoxY);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(destroyPosted);
}


// Pilot files made by hand: Bob whole, with a password and a game, and Ann's
// file cut short after her name.
void WritePilots(const qortest::TempDir& dir) {
  std::filesystem::create_directories(dir.Join("SAVED/Bob"));
  std::filesystem::create_directories(dir.Join("SAVED/Ann"));
  GoRecordList bob;
  bob.AddText(GO_SETTING_PLAYER_NAME, "Bob", 256);
  bob.AddText(GO_SETTING_CURRENT_GAME, "Tour", 256);
  bob.AddText(GO_SETTING_PASSWORD, "bobsecret", 256);
  goWriteRecordFile("SAVED\\Bob\\Bob.CFG", bob.First());
  GoRecordList tour;
  tour.Add(GO_SETTING_VERSION, "0.8", 4);
  goWriteRecordFile("SAVED\\Bob\\Tour.SAV", tour.First());
  GoRecordList ann;
  ann.AddText(GO_SETTING_PLAYER_NAME, "Ann", 256);
  goWriteRecordFile("SAVED\\Ann\\Ann.CFG", ann.First());
  dir.Write("SAVED/Ann/Ann.CFG", dir.Read("SAVED/Ann/Ann.CFG") + std::string("\x01\x00\x00\x00\x35\x09", 6));
  goRegSetString(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "LastPlayerSaved", "Bob");
}

// A pilot whose file is damaged, chosen on the pilots screen: the box names
// the file inside its frame, the screen is whole again after Okay, and the
// file stays byte for byte through the screen's own saves and the exit's,
// until the player saves that pilot.
TEST_F(HomeFlow, ADamagedPilotChosenAndLeftUnchangedKeepsItsFile) {
  WritePilots(dir_);
  const std::string ann = dir_.Read("SAVED/Ann/Ann.CFG");
  script = [&](HWND w) {
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);
    Press(w, kPilotsX, kMenuY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    Click(w, kPilotListX, kPilotListY);
    for (int i = 0; i < 3; ++i) Key(w, VK_BACK);
    Type(w, "Ann");
    Key(w, VK_RETURN);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);
    // One kind of separator, the path as it lies on disk.
    const std::string text = goOKBoxState.text->text + std::string(" ") +
                             (goOKBoxState.moreText[0]->text ? goOKBoxState.moreText[0]->text : "");
    EXPECT_NE(text.find(dir_.Join("SAVED/Ann/Ann.CFG")), std::string::npos) << text;
    EXPECT_EQ(text.find('\\'), std::string::npos) << text;
    Key(w, VK_RETURN);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    EXPECT_STREQ(goPilot.PlayerName, "Ann");
    EXPECT_EQ(dir_.Read("SAVED/Ann/Ann.CFG"), ann);
    // The picture, with a folder that is the same on every run: the text
    // wrapped inside the frame, and after Okay the screen whole again.
    goDataError("/opt/games/qor-halvane\\SAVED\\Ann\\Ann.CFG");
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);
    EXPECT_STREQ(goOKBoxState.moreText[0]->text, "read of it has been kept.");
    EXPECT_TRUE(qortest::MatchesReference(Capture(), "frontend/home/testdata/pilots_data_error.png"));
    Key(w, VK_RETURN);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    EXPECT_TRUE(qortest::MatchesReference(Capture(), "frontend/home/testdata/pilots_after_box.png"));
    EXPECT_EQ(dir_.Read("SAVED/Ann/Ann.CFG"), ann);
    // Another box and back: the screen's save on its return leaves it too.
    Press(w, kOkayX, kButtonsY);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);
    Key(w, VK_RETURN);
    EXPECT_EQ(dir_.Read("SAVED/Ann/Ann.CFG"), ann);
    goSetScreen(GO_SCREEN_MAIN_MENU);
    Press(w, kExitX, kMenuY);
    Press(w, kYesX, kBoxY);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(destroyPosted);
  EXPECT_EQ(dir_.Read("SAVED/Ann/Ann.CFG"), ann);

  // Saved by the player, it is written whole.
  script = [&](HWND w) {
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);
    Press(w, kPilotsX, kMenuY);
    Click(w, kPilotListX, kPilotListY);
    Type(w, "Ann");
    Key(w, VK_RETURN);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);
    Key(w, VK_RETURN);
    Click(w, kPilotListX, kGameListY);
    Type(w, "Fresh");
    Key(w, VK_RETURN);
    EXPECT_EQ(dir_.Read("SAVED/Ann/Ann.CFG"), ann);
    Press(w, kSavePilotX, kButtonsY);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(dir_.Read("SAVED/Ann/Ann.CFG"), ann);
  int32_t status = GO_RECORDS_MISSING;
  goFreeRecords(goReadRecordFile("SAVED\\Ann\\Ann.CFG", &status));
  EXPECT_EQ(status, GO_RECORDS_READ);
}

// The settings name a last pilot whose folder is gone: the pilots screen
// opens over its backdrop and no pilot is written before the player saves.
TEST_F(HomeFlow, AMissingLastPilotOpensThePilotsScreenOnItsBackdropAndWritesNothing) {
  goRegSetString(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "LastPlayerSaved", "Gone");
  script = [&](HWND) {
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    EXPECT_TRUE(qortest::MatchesReference(Capture(), "frontend/home/testdata/pilots_first_start.png"));
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(dir_.Exists("SAVED/Gone"));
  EXPECT_EQ(LastPilot(), "Gone");
}

// Save Pilot commits the name typed into the pilot list, as Enter does; a
// name that is refused says so.
TEST_F(HomeFlow, SavePilotCommitsTheTypedNameAndARefusedNameSaysWhy) {
  script = [&](HWND w) {
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    Click(w, kPilotListX, kPilotListY);
    Type(w, "Cy");
    Press(w, kSavePilotX, kButtonsY);
    EXPECT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    EXPECT_STREQ(goPilot.PlayerName, "Cy");
    EXPECT_TRUE(dir_.Exists("SAVED/Cy/Cy.CFG"));
    EXPECT_EQ(LastPilot(), "Cy");

    // Names that clean to nothing, by Enter and by Save Pilot.
    const struct {
      const char* typed;
      bool enter;
    } refused[] = {{"???", true}, {"...", false}, {"<|>", false}};
    for (const auto& r : refused) {
      SCOPED_TRACE(r.typed);
      Click(w, kPilotListX, kPilotListY);
      for (int i = 0; i < 2; ++i) Key(w, VK_BACK);
      Type(w, r.typed);
      if (r.enter)
        Key(w, VK_RETURN);
      else
        Press(w, kSavePilotX, kButtonsY);
      ASSERT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);
      EXPECT_STREQ(BoxText(), "Pilot must have a name.");
      Key(w, VK_RETURN);
      EXPECT_STREQ(goPilot.PlayerName, "Cy");
    }
    // A game name that cleans to nothing.
    Click(w, kPilotListX, kGameListY);
    Type(w, "*?");
    Key(w, VK_RETURN);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);
    EXPECT_STREQ(BoxText(), "Game must have a name.");
    Key(w, VK_RETURN);
  };
  EXPECT_EQ(Run(), 0);
  std::vector<std::string> pilots;
  for (const auto& e : std::filesystem::directory_iterator(dir_.Join("SAVED"))) pilots.push_back(e.path().filename());
  EXPECT_EQ(pilots, std::vector<std::string>{"Cy"});
}

}  // namespace
