/*
 * Checks the top ten list and the credits roll by calling their functions directly, without
 * running the program. The score tests write small game files under SAVED in the working folder,
 * then list, sort, cut or show them on labels, so the results depend on the files and on the
 * global pilot. The credits tests replace the tick source with a hand-moved clock and send idle
 * messages, reading the roll's global state after each one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/program/go_startup.h"
#include "frontend/home/go_home.h"
#include "frontend/common/go_program.h"
#include "frontend/pilots/go_record_list.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_widgets.h"
#include "frontend/shell/shell_fixture.h"
#include "platform/clock.h"

namespace {

// A saved game holding just its earnings record (or none).
void WriteGame(const std::string& folder, const std::string& file, const int32_t* earnings) {
  std::filesystem::create_directories("SAVED/" + folder);
  GoRecordList records;
  // Written even without earnings, so the file still holds a valid record and only the missing
  // earnings can keep it off the list.
  records.AddText(GO_SETTING_CURRENT_MISSION, "M", 2);
  if (earnings) records.AddInt(GO_SETTING_EARNINGS, static_cast<uint32_t>(*earnings));
  ASSERT_EQ(goWriteRecordFile(("SAVED\\" + folder + "\\" + file).c_str(), records.First()), 1);
}
void WriteGame(const std::string& folder, const std::string& file, int32_t earnings) {
  // A number binds here and nullptr only to the pointer form, which leaves the earnings record
  // out.
  WriteGame(folder, file, &earnings);
}

class Home : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    goFontLarge = large_;
  }
  void TearDown() override {
    goFontLarge = nullptr;
    // The clock, the idle tick and the pilot are globals, so they are put back here or the next
    // test would start with this one's values.
    plat::SetTickSourceForTesting(nullptr);
    goSetIdleTick(0);
    goPilot = GoPilot{};
    ShellTest::TearDown();
  }
  // Lists and sorts without cutting, so a test sees every entry whatever the total length.
  std::string Scores() {
    std::string list;
    goListHighScores(&list);
    goSortHighScores(&list);
    return list;
  }
};

TEST_F(Home, TheTopTenSortsEveryPilotsGamesHighestFirstWithTiesToTheLaterEntry) {
  std::string list;
  EXPECT_EQ(goListHighScores(&list), 0);  // no SAVED folder
  EXPECT_EQ(goSortHighScores(&list), 0);

  WriteGame("A", "a.SAV", 500);
  WriteGame("B", "b.SAV", 900);
  WriteGame("C", "c.SAV", 900);
  WriteGame("J.R", "Game.SAV", 700);        // the entry is cut at the pilot's dot
  WriteGame("A", "Lost.SAV", -150000);      // sorts as 0, shows its own number
  WriteGame("A", "lower.sav", 99999);       // not exactly ".SAV"
  WriteGame("A", "none.SAV", nullptr);      // no earnings record
  WriteGame(".hidden", "h.SAV", 5000000);   // a folder starting with a dot
  // Five of the eight files remain; h.SAV with 5000000 would lead if hidden folders counted.
  EXPECT_EQ(Scores(), "900 - [[C] c|900 - [[B] b|700 - [[J|500 - [[A] a|-150000 - [[A] Lost|");
}

TEST_F(Home, TheRowsShowTheEntriesAndTheCurrentGameInBoldOrDashesWhenEmpty) {
  GoScreen* screen = goCreateScreen(17, 0, 0, 640, 480, MakeBackground(), nullptr);
  GoLabel* rows[GO_HIGH_SCORE_ROWS];
  for (int i = 0; i < GO_HIGH_SCORE_ROWS; ++i) rows[i] = goCreateLabel(screen, 3, 118 + 18 * i, 634, 22, &style_, nullptr, 0, 1);
  goShowHighScores(screen, rows);
  for (GoLabel* r : rows) EXPECT_STREQ(r->text, "--------------------");

  WriteGame("Bob", "Campaign1.SAV", 2500000);
  WriteGame("Bob", "Other.SAV", 100);
  std::strcpy(goPilot.PlayerName, "Bob");
  std::strcpy(goPilot.CurrentGame, "Campaign1");
  goShowHighScores(screen, rows);
  EXPECT_STREQ(rows[0]->text, "[B$2500000 - [[Bob] Campaign1");
  EXPECT_STREQ(rows[1]->text, "$100 - [[Bob] Other");
  EXPECT_STREQ(rows[2]->text, "--------------------");
  // A current game never saved highlights nothing.
  std::strcpy(goPilot.CurrentGame, "Unsaved");
  // The same labels are filled again, so the [B mark from the previous call has to go.
  goShowHighScores(screen, rows);
  EXPECT_STREQ(rows[0]->text, "$2500000 - [[Bob] Campaign1");
}

TEST_F(Home, OnlyWholeEntriesWithinTheFirst1024CharactersAreShown) {
  // 60 games of long names: far more than 1024 characters of entries.
  const std::string pilot(40, 'p');
  // Numbers from 100 to 159 keep the names equally long: an entry takes 53 or 54 characters, about
  // 3230 in all.
  for (int i = 0; i < 60; ++i) WriteGame(pilot, "g" + std::to_string(100 + i) + ".SAV", i);
  std::string list;
  goListHighScores(&list);
  EXPECT_GT(list.size(), 1024u);
  goCutItemList(&list);
  EXPECT_LE(list.size(), 1024u);
  EXPECT_EQ(list.back(), '|');
  goSortHighScores(&list);
  const std::string first = list.substr(0, list.find('|'));
  // A whole entry ends in "] g" and three digits, six characters, so the match must sit exactly
  // six from the end.
  EXPECT_EQ(first.compare(first.size() - 6, 3, "] g"), 0) << first;  // the first entry is whole
}

DWORD fakeNow = 0;
DWORD FakeTicks() { return fakeNow; }

TEST_F(Home, CreditsFadeInHoldAndFadeOutOnTheIdleTick) {
  plat::SetTickSourceForTesting(FakeTicks);
  fakeNow = 1000;
  goScreenCredits(nullptr, GO_MSG_CREATE, reinterpret_cast<intptr_t>(MakeBackground()),
                  reinterpret_cast<intptr_t>(&style_));
  goSetScreen(GO_SCREEN_CREDITS);
  EXPECT_EQ(goIdleFlag, 1);
  EXPECT_EQ(goCredits.level, 0);
  EXPECT_STREQ(goCredits.lines[0]->text, goCreditPages[0].lines[0]);
  // The clock moves before the message, because the roll works from the time passed since its last
  // tick.
  auto tick = [](DWORD dt) {
    fakeNow += dt;
    goScreenCredits(nullptr, GO_MSG_IDLE, 0, 0);
  };
  // 40 ms apart: 20 a tick, full after 13 ticks.
  for (int i = 1; i <= 12; ++i) {
    // Half the elapsed milliseconds is added: 12 ticks give 240, and the 13th would give 260 but
    // stops at 255.
    tick(40);
    EXPECT_EQ(goCredits.level, 20 * i);
  }
  tick(40);
  EXPECT_EQ(goCredits.level, 255);
  EXPECT_EQ(goCredits.phase, 1);
  EXPECT_EQ(goCredits.lines[1]->colour, 0xFFFFFFFFu);
  tick(2000);
  EXPECT_EQ(goCredits.phase, 1);  // held two seconds, not yet more
  tick(1);
  EXPECT_EQ(goCredits.phase, 2);
  // 1 ms apart still moves by 1.
  tick(1);
  EXPECT_EQ(goCredits.level, 254);
  // The top byte of the colour is the level, 0xFE for 254.
  EXPECT_EQ(goCredits.lines[0]->colour, 0xFED0CC82u);
  while (goCredits.phase == 2) tick(40);
  // The loop ends with the fade-out phase; the page change gets one more tick.
  tick(40);
  EXPECT_EQ(goCredits.page, 1);
  EXPECT_STREQ(goCredits.lines[2]->text, goCreditPages[1].lines[2]);
}

TEST_F(Home, ACreditLineThatStaysOnTheNextPageStaysLitAndTheRollComesRound) {
  plat::SetTickSourceForTesting(FakeTicks);
  fakeNow = 1;
  goScreenCredits(nullptr, GO_MSG_CREATE, reinterpret_cast<intptr_t>(MakeBackground()),
                  reinterpret_cast<intptr_t>(&style_));
  goSetScreen(GO_SCREEN_CREDITS);
  int pages = 0;
  while (goCreditPages[pages].lines[0]) ++pages;
  bool sawKept = false;
  // The step > 10 condition keeps the start on page 0 from passing as a return to it, and the
  // upper bound ends a roll that never comes round.
  for (int step = 0; step < 100000 && !(goCredits.page == 0 && step > 10); ++step) {
    // At 600 ms a fade step is worth 300, more than the full 255, so each fade finishes in one
    // tick.
    fakeNow += 600;
    goScreenCredits(nullptr, GO_MSG_IDLE, 0, 0);
    if (goCredits.phase == 2) {
      const int next = goCredits.page + 1 == pages ? 0 : goCredits.page + 1;
      for (int i = 0; i < 3; ++i) {
        const bool same = std::strcmp(goCreditPages[goCredits.page].lines[i], goCreditPages[next].lines[i]) == 0;
        // A marked line is one that differs on the next page and so must fade; the last page is
        // compared with the first.
        EXPECT_EQ(goCredits.marked[i], !same);
        sawKept = sawKept || same;
      }
    }
  }
  EXPECT_EQ(goCredits.page, 0);  // after the last page, the first again
  // Without at least one repeated line the check above would never have tried the unmarked case.
  EXPECT_TRUE(sawKept);
}

}  // namespace
