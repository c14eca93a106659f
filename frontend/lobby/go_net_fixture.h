// Test fixture of the lobby: the toolkit's display with the OK box, the
// loading screen and the five lobby screens with their lists (the join list,
// the host and client squadron lists), the data library's texts, and the
// network layer's lists emptied before and after each test. Lobby events are
// posted to the window from another thread, as the network's receive threads
// post them, and handled when the test pumps the window's messages.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/lobby/go_net.h"
#include "frontend/shell/shell_fixture.h"

namespace nettest {

class LobbyTest : public shelltest::ShellTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The screens 85, 86, 89 and 90 with their lists and chat panels: by
  // default quiet screens of lists and a panel each.
  virtual void CreateLobbyScreens(GoBackground* background);

  // Posts WM_APP (code, data) from a thread of its own, then handles every
  // waiting message.
  void Post(uint32_t code, intptr_t data);
  void Pump();
  // The text of the current lobby screen's chat panel, "" when none.
  static std::string Chat();
  // The items of a scroll list in their order.
  static std::vector<std::string> Items(const GoScrollList* list);
  // The box's caption and text (its lines joined), "" when none is shown.
  static std::string Box();
  // Lists a game or a player in the network layer as announcements do.
  static void ListGame(uint32_t id, const char* name, uint8_t kind = 1, uint8_t accepted = 1, uint8_t limit = 4);
  static void ListPlayer(uint32_t id, const char* name, uint32_t squadron);

  HMODULE library_ = nullptr;
  HMODULE shellTexts_ = nullptr;
};

}  // namespace nettest
