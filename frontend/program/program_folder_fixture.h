// A test that starts the program by its WinMain, as a player starts it: from
// a folder of the test's own that shows the program folder's files
// (missions, flight models, libraries) but not its saved pilots, so that its
// pilots never meet those of the tests beside it; on a registry and a runtime
// folder of its own, in US English, with the intro marked as seen and the
// network's lists empty. The test names its message-box sink and the script
// that plays once the menus are up.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/net/lobby.h"
#include "engine/net/network.h"
#include "frontend/program/go_startup.h"
#include "frontend/common/go_program.h"
#include "frontend/program/menu_input.h"
#include "frontend/shell/go_display.h"
#include "platform/dynlib.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "testing/pel_fixture.h"
#include "testing/temp_dir.h"

namespace gotest {

class ProgramFolderTest : public qortest::PelTest {
 protected:
  ProgramFolderTest(plat::MessageBoxSink boxSink, void (*script)(HWND)) : boxSink_(boxSink), script_(script) {}

  void SetUp() override {
    PelTest::SetUp();
    plat::SetMessageBoxSink(boxSink_);
    plat::SetRegistryFolderForTesting(dir_.path().c_str());
    plat::SetLanguageForTesting(0x0409);
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    MenuScript() = script_;
    goTraceHook = StartScriptAtMenus;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous_ = here;
    for (const auto& entry : std::filesystem::directory_iterator(plat::ProgramDir())) {
      if (entry.path().filename() == "SAVED") continue;
      std::error_code ignored;
      std::filesystem::create_symlink(entry.path(), std::filesystem::path(dir_.path()) / entry.path().filename(),
                                      ignored);
    }
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    _ClearLinkList();
    ClearPlayerList_();
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
  }
  void TearDown() override {
    goTraceHook = nullptr;
    MenuScript() = nullptr;
    _ClearLinkList();
    ClearPlayerList_();
    plat::SetMessageBoxSink(nullptr);
    plat::SetRegistryFolderForTesting(nullptr);
    plat::SetLanguageForTesting(0);
    EXPECT_EQ(chdir(previous_.c_str()), 0);
    PelTest::TearDown();
  }
  // The program from its start to its end; the intro has been seen, so it
  // opens on its menus.
  int32_t Run() {
    const uint8_t one = 1;
    goRegSetBinary(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "AVIPlayed", &one, 1);
    std::string line;
    return WinMain(nullptr, nullptr, line.data(), SW_SHOW);
  }

  qortest::TempDir dir_;
  std::string previous_;

 private:
  plat::MessageBoxSink boxSink_;
  void (*script_)(HWND);
};

}  // namespace gotest
