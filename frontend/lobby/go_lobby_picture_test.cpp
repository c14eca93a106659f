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
#include "frontend/program/go_startup.h"
#include "frontend/home/go_home.h"
#include "frontend/lobby/go_net.h"
#include "frontend/common/go_program.h"
#include "frontend/program/menu_input.h"
#include "frontend/program/program_folder_fixture.h"
#include "frontend/widgets/go_boxes.h"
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

std::function<void(HWND)> script;

// The test's script, then the program ends.
void RunScript(HWND window) {
  if (script) script(window);
  PostMessageA(window, WM_DESTROY, 0, 0);
}

int SystemBox(const char*, const char*, UINT) { return IDOK; }

using gotest::At;
using gotest::Send;
using gotest::Click;
using gotest::Key;
using gotest::Type;
using gotest::Press;

using gotest::Capture;

class LobbyPicture : public gotest::ProgramFolderTest {
 protected:
  LobbyPicture() : ProgramFolderTest(SystemBox, RunScript) {}
  void TearDown() override {
    script = nullptr;
    ProgramFolderTest::TearDown();
  }
};

TEST_F(LobbyPicture, TheHostsLobbyWithTwoPilotsAndChat) {
  script = [](HWND w) {
    ASSERT_EQ(goCurrentScreen, GO_SCREEN_PILOTS);
    gotest::TypeNewPilot(w, "Kestrel");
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
    SendMessageA(w, WM_PAINT, 0, 0);
    EXPECT_TRUE(qortest::MatchesReference(Capture(), "frontend/lobby/testdata/host_lobby.png"));
    goNetClearLists(w);
  };
  EXPECT_EQ(Run(), 0);
}

}  // namespace
