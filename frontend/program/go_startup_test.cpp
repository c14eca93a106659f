#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/program/go_startup.h"
#include "frontend/common/go_program.h"
#include "frontend/program/quit_helper.h"
#include "frontend/home/go_home.h"
#include "frontend/screens/go_launch.h"
#include "frontend/screens/go_loadout.h"
#include "frontend/missions/go_mission_info.h"
#include "frontend/pilots/go_pilot.h"
#include "frontend/shell/go_cd.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_boxes.h"
#include "platform/ddraw.h"
#include "platform/dynlib.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/system.h"
#include "platform/window.h"
#include "testing/pel_fixture.h"
#include "testing/read_only_folder.h"
#include "testing/temp_dir.h"
#include "tools/formats/sound_writer.h"

namespace {

struct Box {
  std::string text, caption;
  UINT type;
};
std::vector<Box> boxes;
int BoxSink(const char* text, const char* caption, UINT type) {
  boxes.push_back({text ? text : "", caption ? caption : "", type});
  return IDOK;
}

// What the window's first message after start-up found, and the presents.
int32_t screenAtFirstMessage = -1;
// The front end's own box standing then: "caption|text" (the wrapped lines
// joined) and the screen it stands over.
std::string boxAtFirstMessage;
int32_t screenUnderBoxAtFirstMessage = -1;
// A pilot's file as start-up left it, read at the first message.
std::string fileAtFirstMessage;
std::string fileToWatch;
int presents = 0;
WNDPROC frontEndProc = nullptr;

LRESULT Watching(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (screenAtFirstMessage < 0) {
    screenAtFirstMessage = goCurrentScreen;
    if (goCurrentScreen == GO_SCREEN_OK_BOX && goOKBoxState.caption) {
      // A line wrapped after a path's '/' goes on without a space.
      boxAtFirstMessage = std::string(goOKBoxState.caption->text) + "|" + goOKBoxState.text->text;
      for (GoLabel* more : goOKBoxState.moreText)
        if (more && (more->flags & GO_WIDGET_SHOWN) && more->text)
          boxAtFirstMessage += (boxAtFirstMessage.back() == '/' ? "" : " ") + std::string(more->text);
      screenUnderBoxAtFirstMessage = goOKBoxState.returnScreen;
    }
    if (!fileToWatch.empty()) {
      std::ifstream in(fileToWatch, std::ios::binary);
      fileAtFirstMessage.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return frontEndProc(window, message, wParam, lParam);
}

// The words of the style record that hold a picture once the screens exist.
std::vector<int> styleWords;

// Once the screens exist: watch the window and close it, as a person would.
void CloseWhenReady(const char* text, intptr_t) {
  if (std::strcmp(text, "goUpdate FLIP") == 0) ++presents;
  if (std::strcmp(text, "goSetupInterface 7") != 0) return;
  styleWords.clear();
  for (int i = 0; i < 26; ++i)
    if (goStyle.pictures[i]) styleWords.push_back(i);
  frontEndProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(goWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Watching)));
  qortest::PostCloseAndAnswerYes(goWindow);
}

class StartUp : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    boxes.clear();
    screenAtFirstMessage = -1;
    boxAtFirstMessage.clear();
    screenUnderBoxAtFirstMessage = -1;
    presents = 0;
    plat::SetMessageBoxSink(BoxSink);
    plat::SetRegistryFolderForTesting(dir_.path().c_str());
    // The pilots' files go to the temporary folder.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous_ = here;
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    // The single-instance lock of this test alone: test programs run side by
    // side.
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    goTraceHook = CloseWhenReady;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
  }
  void TearDown() override {
    goTraceHook = nullptr;
    plat::SetMessageBoxSink(nullptr);
    plat::SetRegistryFolderForTesting(nullptr);
    plat::SetLanguageForTesting(0);
    plat::SetNoDisplayForTesting(false);
    EXPECT_EQ(chdir(previous_.c_str()), 0);
    PelTest::TearDown();
  }
  int32_t Run(const char* commandLine = "") {
    std::string line = commandLine;
    return WinMain(nullptr, nullptr, line.data(), SW_SHOW);
  }
  qortest::TempDir dir_;
  std::string previous_;
};

TEST_F(StartUp, ShowsThePicturesThenThePilotsScreenAndQuitsWhenClosed) {
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(boxes.empty()) << boxes.front().caption << ": " << boxes.front().text;
  // No pilot saved before: the pilots screen comes first.
  EXPECT_EQ(screenAtFirstMessage, GO_SCREEN_PILOTS);
  // The zoom of the start-up picture, its three copies, the picture once more.
  EXPECT_GE(presents, 10);
  // Each widget picture in the word its widget reads.
  EXPECT_EQ(styleWords, (std::vector<int>{GO_STYLE_CHECKBOX_OFF, GO_STYLE_CHECKBOX_ON, GO_STYLE_RADIO_OFF,
                                          GO_STYLE_RADIO_ON, GO_STYLE_RADIO_MASK, GO_STYLE_SCROLL_UP,
                                          GO_STYLE_SCROLL_DOWN, GO_STYLE_SCROLL_LEFT, GO_STYLE_SCROLL_RIGHT,
                                          GO_STYLE_TEXT_LIST_ARROW, GO_STYLE_LIST_BOX_ARROW,
                                          GO_STYLE_ROCKER_DECREMENT, GO_STYLE_ROCKER_OFF, GO_STYLE_ROCKER_INCREMENT}));
  EXPECT_EQ(goDataFile, nullptr);  // released at shutdown
  EXPECT_EQ(goWindow, nullptr);
}

TEST_F(StartUp, OnTheFirstStartWithoutAMovieTheMusicStartsAndTheScreenShows) {
  // The game's folder holds the music but no intro movie.
  qortest::TempDir game;
  const qorfmt::Bytes image = qorfmt::WaveImage({22050, 16, 1}, qorfmt::Bytes(4000, 0x10));
  game.Write("MUSIC/TRACK02.WAV", std::string(image.begin(), image.end()));
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(game.path());
  goCDDevice = 0;
  const int32_t result = Run();
  std::filesystem::current_path(previous);
  EXPECT_EQ(result, 0);
  EXPECT_NE(goCDDevice, 0u);  // opened for the music (and closed at the end)
  goCDDevice = 0;
  EXPECT_EQ(screenAtFirstMessage, GO_SCREEN_PILOTS);
  EXPECT_GE(presents, 10);
  uint8_t played = 0;
  ASSERT_EQ(goRegGetBinary(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "AVIPlayed", &played, 1), 1);
  EXPECT_EQ(played, 1);
}

TEST_F(StartUp, TheFirstStartIsRememberedInTheUsersSettingsFile) {
  // The pilot's files go under the current folder: a temporary one.
  qortest::TempDir game;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(game.path());
  uint8_t played = 0;
  ASSERT_EQ(goRegGetBinary(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "AVIPlayed", &played, 1), 0);
  EXPECT_EQ(Run(), 0);
  std::filesystem::current_path(previous);
  ASSERT_EQ(goRegGetBinary(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "AVIPlayed", &played, 1), 1);
  EXPECT_EQ(played, 1);
  // The settings file is where the user's settings live.
  EXPECT_TRUE(std::ifstream(dir_.path() + "/registry").good());
}

// A first start whose settings folder is read-only (mounted so, which stops
// root too) cannot keep the mark that the intro was played: the box says so
// over the first screen, naming the settings file, as a failed save is said.
TEST_F(StartUp, AFirstStartSaysASettingsFileItCouldNotWrite) {
  const std::string settings = dir_.Join("settings");
  std::filesystem::create_directory(settings);
  plat::SetRegistryFolderForTesting(settings.c_str());
  {
    qortest::ReadOnlyFolder readOnly(settings);
    if (!readOnly.error().empty()) GTEST_SKIP() << readOnly.error();
    EXPECT_EQ(Run(), 0);
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front().caption << ": " << boxes.front().text;
  EXPECT_EQ(screenAtFirstMessage, GO_SCREEN_OK_BOX);
  EXPECT_EQ(screenUnderBoxAtFirstMessage, GO_SCREEN_PILOTS);
  EXPECT_EQ(boxAtFirstMessage, "File Error!|The settings file " + settings +
                                   "/registry could not be written; the intro will play again at the next start.")
      << boxAtFirstMessage;
}

TEST_F(StartUp, ASecondInstanceLeavesAtOnceShowingNothing) {
  HANDLE first = CreateMutexA(nullptr, FALSE, GO_MUTEX_NAME);
  ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(goDataFile, nullptr);
  CloseHandle(first);
}

TEST_F(StartUp, WithoutTheDataLibraryTheBoxIsEnglish) {
  plat::SetLanguageForTesting(0x0407);
  const std::string programDir = plat::ProgramDir();
  plat::SetProgramDirForTesting(dir_.path());
  const int32_t result = Run();
  plat::SetProgramDirForTesting(programDir);
  EXPECT_EQ(result, -1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "DLL Error!");
  EXPECT_EQ(boxes[0].text, "Can't open DATAFILE_QOR.DLL");
}

TEST_F(StartUp, WithoutDirectDrawTheBoxIsInTheUsersLanguageAndShutdownIsNormal) {
  goTraceHook = nullptr;
  plat::SetNoDisplayForTesting(true);
  plat::SetLanguageForTesting(0x0407);
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "DirectX-Fehler!");
  EXPECT_EQ(boxes[0].text.rfind("DirectX ist auf diesem Rechner nicht installiert.\n", 0), 0u);
  EXPECT_EQ(goDataFile, nullptr);
}

TEST_F(StartUp, LowMemoryAsksAndCancelLeaves) {
  plat::SetMemoryForTesting(100 << 20, 99 << 20);
  EXPECT_EQ(goCheckMemory(), 0);
  plat::SetMessageBoxSink([](const char* text, const char* caption, UINT type) {
    boxes.push_back({text, caption, type});
    return IDCANCEL;
  });
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Caution!");
  EXPECT_EQ(boxes[0].type, MB_OKCANCEL | MB_ICONWARNING);
  plat::SetMemoryForTesting(100 << 20, 100 << 20);
  EXPECT_EQ(goCheckMemory(), 1);
  plat::SetMemoryForTesting(0, 0);
}

TEST_F(StartUp, ALastPilotNamedLikeTheNamePromptStartsOnThePilotsScreen) {
  ASSERT_EQ(goSetLastPilot("Enter your name", GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION), 1);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(screenAtFirstMessage, GO_SCREEN_PILOTS);
  EXPECT_STREQ(goPilot.PlayerName, "Enter your name");

  // A last pilot whose files are gone opens the pilots screen without that
  // pilot, and nothing is written before the player saves.
  ASSERT_EQ(goSetLastPilot("Bob", GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION), 1);
  screenAtFirstMessage = -1;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(screenAtFirstMessage, GO_SCREEN_PILOTS);
  EXPECT_STRNE(goPilot.PlayerName, "Bob");
  EXPECT_FALSE(dir_.Exists("SAVED/Bob"));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(StartUp, TheLastPilotComesBackWithItsGameAndADamagedFileIsLeftAsItIs) {
  // A pilot with a game: the main menu first.
  ASSERT_EQ(goSetLastPilot("Bob", GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION), 1);
  // Records of one-byte codes: the name (35), the current game (40) and the
  // clouds (2).
  auto record = [](char code, const std::string& value) {
    const auto n = static_cast<char>(value.size());
    return std::string{1, 0, 0, 0, code, n, 0, 0, 0} + value;
  };
  dir_.Write("SAVED/Bob/Bob.CFG",
             record(35, std::string("Bob", 4)) + record(40, std::string("Run", 4)) + record(2, std::string{1, 0, 0, 0}));
  dir_.Write("SAVED/Bob/Run.SAV", record(37, std::string("0.8", 4)));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(screenAtFirstMessage, GO_SCREEN_MAIN_MENU);
  EXPECT_STREQ(goPilot.CurrentGame, "Run");
  EXPECT_EQ(goPilot.Clouds, 1);
  EXPECT_TRUE(boxes.empty());

  // The same file cut short: the pilots screen, one box, the file untouched
  // by start-up. The pilots screen then keeps what could be read, with the
  // pilot's game, which it loads.
  const std::string damaged = dir_.Read("SAVED/Bob/Bob.CFG").substr(0, 30);
  dir_.Write("SAVED/Bob/Bob.CFG", damaged);
  screenAtFirstMessage = -1;
  fileToWatch = dir_.Join("SAVED/Bob/Bob.CFG");
  EXPECT_EQ(Run(), 0);
  fileToWatch.clear();
  EXPECT_EQ(screenAtFirstMessage, GO_SCREEN_PILOTS);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Data error!");
  EXPECT_EQ(fileAtFirstMessage, damaged);
  EXPECT_STREQ(goPilot.PlayerName, "Bob");
  EXPECT_STREQ(goPilot.CurrentGame, "Run");
}

TEST(CommandLine, OptionsTakeWhatTheyMay) {
  qortest::TempDir dir;
  const std::string movie = dir.Write("intro.avi", "x");
  const std::string picture = dir.Write("sky.tga", "x");
  const std::string missing = dir.Join("none.tga");
  struct Case {
    std::string line;
    int32_t cdTrack;
    const char* background;
    const char* movie;
    int32_t textures;
  } cases[] = {
      {"+set cdtrack 12", 2, "BACKGROUND.TGA", "NEW_03.AVI", 1},
      {"+set cdtrack 11", 11, "BACKGROUND.TGA", "NEW_03.AVI", 1},
      {"+set cdtrack 7x +set textures -3", 7, "BACKGROUND.TGA", "NEW_03.AVI", -3},
      {"+set textures +set cdtrack 5", 2, "BACKGROUND.TGA", "NEW_03.AVI", 0},
      // A value that names no file changes nothing; the next token is read.
      {"+set bg " + missing + " +set cdtrack 4", 4, "BACKGROUND.TGA", "NEW_03.AVI", 1},
      {"+set bg " + picture, 2, picture.c_str(), "NEW_03.AVI", 1},
      // An unknown name: its value is read as an ordinary token.
      {"+set colour +set avi " + movie, 2, "BACKGROUND.TGA", movie.c_str(), 1},
      {"cdtrack 9 set +SET cdtrack 9", 2, "BACKGROUND.TGA", "NEW_03.AVI", 1},
      // A token past 255 characters is cut, never overrun.
      {"+set avi " + std::string(5000, 'a') + " +set cdtrack 3", 3, "BACKGROUND.TGA", "NEW_03.AVI", 1},
  };
  for (const Case& c : cases) {
    goDefaultOptions();
    EXPECT_EQ(goParseCommandLine(c.line.c_str()), 1);
    EXPECT_EQ(goOptions.cdTrack, c.cdTrack) << c.line;
    EXPECT_STREQ(goOptions.background[0], c.background) << c.line;
    const bool kept = std::strcmp(c.background, "BACKGROUND.TGA") == 0;
    EXPECT_STREQ(goOptions.background[2], kept ? "BACKGROUNDL.TGA" : c.background) << c.line;
    EXPECT_STREQ(goOptions.movie, c.movie) << c.line;
    EXPECT_EQ(goOptions.textures, c.textures) << c.line;
  }
}

TEST(Cursor, ThePatternFillsTheTopLeftOfBothPlanes) {
  HCURSOR cursor = goCreateCursor(nullptr);
  int w = 0, h = 0;
  const uint8_t *a = nullptr, *x = nullptr;
  ASSERT_TRUE(plat::CursorPlanes(cursor, &w, &h, &a, &x));
  ASSERT_EQ(w, 32);
  ASSERT_EQ(h, 32);
  EXPECT_EQ(a[0], 0x7F);  // row 0: only the tip
  EXPECT_EQ(a[1], 0xFF);
  EXPECT_EQ(a[9 * 4], 0x00);  // row 9 AND 0x003F
  EXPECT_EQ(a[9 * 4 + 1], 0x3F);
  EXPECT_EQ(x[9 * 4], 0x7F);
  EXPECT_EQ(x[9 * 4 + 1], 0x80);
  EXPECT_EQ(a[2], 0xFF);  // right of the pattern: transparent
  EXPECT_EQ(x[31 * 4 + 1], 0x00);
  DestroyCursor(cursor);
}

}  // namespace
