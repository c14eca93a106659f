// The message display: the newest notification cut into lines of 21
// characters, upper-cased, one under the other.
#include <gtest/gtest.h>

#include <string>

#include "engine/player/cockpit/mfd.h"
#include "engine/player/cockpit/pages_fixture.h"
#include "engine/view/overlay/notify.h"

namespace {

using pagestest::Drawn;
using pagestest::PagesTest;

// Strokes counts the strokes a line should take and Line looks for them in a captured draw. Both
// use mode 0, x -1.35 and messageDisplayFont, as messageDisplayDraw_ does, so a change there must
// be made here too.
class MessageTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    // AnEmptyRingGivesOnlyTheColour relies on there being no message after this call.
    UserNotify_Init_();
  }
  int Strokes(double y, const std::string& line) {
    return pagestest::TextStrokes(cockpit_->lcd.context, messageDisplayFont, 0, -1.35, y, line);
  }
  bool Line(const Drawn& d, double y, const std::string& line) {
    return pagestest::HasText(cockpit_->lcd.context, d, messageDisplayFont, 0, -1.35, y, line);
  }
};

TEST_F(MessageTest, LinesCutByCountAndUpperCased) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // The 21-character text must give one line with no empty second one, while a 22nd character
  // spills over alone.
  const Case cases[] = {
      {"bandits at twelve o'clock", {"BANDITS AT TWELVE O'C", "LOCK"}},
      {"abcdefghijklmnopqrstuvwxyz1234", {"ABCDEFGHIJKLMNOPQRSTU", "VWXYZ1234"}},
      {"TARGET DESTROYED 12345", {"TARGET DESTROYED 1234", "5"}},
      {"TARGET DESTROYED 1234", {"TARGET DESTROYED 1234"}},
      {"a", {"A"}},
      {"Waypoint 3 reached. Return to base now, low fuel",
       {"WAYPOINT 3 REACHED. R", "ETURN TO BASE NOW, LO", "W FUEL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    UserNotify_AddMessage_(1, c.text);
    const Drawn d = DrawMessage();
    EXPECT_EQ(d.colours, (std::vector<uint32_t>{0xFFFFC020u}));
    int strokes = 0;
    double y = 0.4;
    for (const std::string& line : c.lines) {
      EXPECT_TRUE(Line(d, y, line)) << line;
      strokes += Strokes(y, line);
      // The step is the font's character height plus line spacing, 0.08 + 0.064, which puts a
      // third line at 0.112.
      y -= 0.144;
    }
    // The checks above only prove that the expected lines are present; equal totals rule out extra
    // strokes.
    EXPECT_EQ(static_cast<int>(d.lines.size()), strokes) << "nothing else";
    EXPECT_STREQ(p_UserNotify_LatestMessage_(), c.text) << "the notification itself is kept as it was";
  }
  // The second line of the 30-character notification sits at 0.256.
  UserNotify_AddMessage_(1, "abcdefghijklmnopqrstuvwxyz1234");
  EXPECT_TRUE(Line(DrawMessage(), 0.256, "VWXYZ1234"));
}

TEST_F(MessageTest, AnEmptyRingGivesOnlyTheColour) {
  // messageDisplayDraw_ sets the colour before it looks for a message, hence the single record.
  const Drawn empty = DrawMessage();
  EXPECT_EQ(empty.records, 1u);
  EXPECT_EQ(empty.colours, (std::vector<uint32_t>{0xFFFFC020u}));
  usernotify::ResetForTesting();  // not even initialised
  EXPECT_EQ(DrawMessage().records, 1u);

  MessageDisplayRecord fresh;
  messageDisplayInit_(&fresh);
  EXPECT_EQ(fresh.messageColour, 0xFFFFC020u);
  EXPECT_EQ(fresh.context.font, &dispDefaultFont);
}

}  // namespace
