// The host's lobby as a player sees it with a second pilot and a few chat
// lines: the program run from a folder of its own on the generated missions,
// brought to screen 85 through the menus by mouse messages; the pilots and
// chat lines the network would report are handed to the lobby as its
// events hand them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/net/lobby.h"
#include "frontend/app/go_home.h"
#include "frontend/app/go_net.h"
#include "frontend/app/go_program.h"
#include "frontend/shell/go_boxes.h"
#include "frontend/shell/go_display.h"
#include "platform/ddraw.h"
#include "platform/dynlib.h"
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

constexpr UINT kRunScript = WM_USER + 85;

std::function<void(HWND)> script;
WNDPROC frontEnd = nullptr;

// Sits in front of the front end's procedure only until kRunScript arrives. The old procedure goes
// back before the script runs, so painting and later messages take the normal path. WM_DESTROY is
// posted afterwards even when an ASSERT leaves the script early, which lets the run end.
LRESULT Scripted(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunScript) {
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(frontEnd));
    if (script) script(window);
    PostMessageA(window, WM_DESTROY, 0, 0);
    return 0;
  }
  return frontEnd(window, message, wParam, lParam);
}

// Trace hook that waits for one exact text and ignores the rest. The script is posted rather than
// called, so it starts from message dispatch and not inside the set-up call being traced.
void StartScript(const char* text, intptr_t) {
  if (std::strcmp(text, "goSetupInterface 7") != 0) return;
  frontEnd = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(goWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Scripted)));
  PostMessageA(goWindow, kRunScript, 0, 0);
}

int SystemBox(const char*, const char*, UINT) { return IDOK; }

// Packs y into the high word and x into the low one: At(300, 238) gives 15597868. x must lie
// within 0 to 65535, or it spills into y.
LPARAM At(int x, int y) { return static_cast<LPARAM>((y << 16) | x); }
// Calls the procedure directly instead of queueing, so a message's direct effects are in place
// when the next line checks goCurrentScreen.
void Send(HWND w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { goWindowProc(w, message, wParam, lParam); }
void Click(HWND w, int x, int y) {
  Send(w, WM_MOUSEMOVE, 0, At(x, y));
  Send(w, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
  Send(w, WM_LBUTTONUP, 0, At(x, y));
}
void Key(HWND w, UINT key) {
  Send(w, WM_KEYDOWN, key, 0);
  Send(w, WM_KEYUP, key, 0);
}
void Type(HWND w, const char* text) {
  // Through unsigned char, so a character above 127 isn't sign-extended into a huge WPARAM.
  for (const char* p = text; *p; ++p) Send(w, WM_CHAR, static_cast<unsigned char>(*p), 0);
}
// Takes a button's top left corner and clicks 44 right and 11 down, the middle of an 88 x 22
// button: Press(w, 476, 289) clicks at (520, 300).
void Press(HWND w, int x, int y) { Click(w, x + 44, y + 11); }

qortest::Image Capture() {
  std::vector<uint32_t> pixels;
  uint32_t w = 0, h = 0;
  plat::LastShownFrame(&pixels, &w, &h);
  qortest::Image image;
  image.width = static_cast<int>(w);
  image.height = static_cast<int>(h);
  // The casts keep the low byte of each shift, so 0x00112233 becomes 0x11, 0x22, 0x33 and the top
  // byte is dropped.
  for (uint32_t p : pixels) {
    image.rgb.push_back(static_cast<uint8_t>(p >> 16));
    image.rgb.push_back(static_cast<uint8_t>(p >> 8));
    image.rgb.push_back(static_cast<uint8_t>(p));
  }
  return image;
}

class LobbyPicture : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    plat::SetMessageBoxSink(SystemBox);
    plat::SetRegistryFolderForTesting(dir_.path().c_str());
    plat::SetLanguageForTesting(0x0409);
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    goTraceHook = StartScript;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous_ = here;
    for (const auto& entry : std::filesystem::directory_iterator(plat::ProgramDir())) {
      // Not linked, so anything the run keeps under this name stays in its own folder.
      if (entry.path().filename() == "SAVED") continue;
      std::error_code ignored;
      std::filesystem::create_symlink(entry.path(), std::filesystem::path(dir_.path()) / entry.path().filename(),
                                      ignored);
    }
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    _ClearLinkList();
    ClearPlayerList_();
    MSG m;
    // Drops messages left by an earlier test, which the new run's main loop would otherwise
    // dispatch.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
  }
  void TearDown() override {
    goTraceHook = nullptr;
    script = nullptr;
    _ClearLinkList();
    ClearPlayerList_();
    plat::SetMessageBoxSink(nullptr);
    plat::SetRegistryFolderForTesting(nullptr);
    plat::SetLanguageForTesting(0);
    // The working folder is left before dir_ is destroyed with the fixture.
    EXPECT_EQ(chdir(previous_.c_str()), 0);
    PelTest::TearDown();
  }
  int32_t Run() {
    const uint8_t one = 1;
    // Goes to the folder SetUp chose for the registry, so Run depends on SetUp.
    goRegSetBinary(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "AVIPlayed", &one, 1);
    std::string line;
    return WinMain(nullptr, nullptr, line.data(), SW_SHOW);
  }
  qortest::TempDir dir_;
  std::string previous_;
};

TEST_F(LobbyPicture, TheHostsLobbyWithTwoPilotsAndChat) {
  // An ASSERT in here returns from the lambda alone; Run still finishes and TearDown clears the
  // lists.
  script = [](HWND w) {
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    Click(w, 300, 238);
    Type(w, "Kestrel");
    Key(w, VK_RETURN);
    Click(w, 300, 263);
    Type(w, "Tour");
    Key(w, VK_RETURN);
    Press(w, 476, 289);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_MAIN_MENU);
    Press(w, 117, 454);  // Multiplayer
    Press(w, 126, 264);  // Host Mission
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_HOST_MISSION);
    Press(w, 276, 454);  // Connect, and Yes to flying without weapons
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_YES_NO_BOX);
    Press(w, 226, 264);
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_HOST_LOBBY_MISSION);
    // The host in squadron 2 and a pilot in squadron 1, as hosting and the
    // pilot's notice put them there; three chat lines, the last one long
    // enough to wrap.
    goNetAddPlayer("Kestrel", 1, 2);
    goNetAddPlayer("Osprey", 2, 1);
    goNetShowChat(w, "[[Osprey] hello host");
    goNetShowChat(w, "[[Kestrel] hello client");
    goNetShowChat(w, "[[Osprey] ready when you are, the runway is clear");
    // Sent, not posted, so the chat lines are painted before Capture reads the frame.
    SendMessageA(w, WM_PAINT, 0, 0);
    EXPECT_TRUE(qortest::MatchesReference(Capture(), "frontend/app/testdata/host_lobby.png"));
    goNetClearLists(w);
  };
  EXPECT_EQ(Run(), 0);
}

}  // namespace
