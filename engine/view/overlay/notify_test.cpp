#include "engine/view/overlay/notify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/view/overlay/overlay_fixture.h"

namespace {

using overlaytest::Extent;

std::string Line(int32_t i) {
  const usernotify::Ring& r = usernotify::Current();
  return reinterpret_cast<const char*>(r.entries[(r.first + i) % usernotify::RING_ENTRIES] + 1);
}
int32_t Revealed(int32_t i) {
  const usernotify::Ring& r = usernotify::Current();
  return r.entries[(r.first + i) % usernotify::RING_ENTRIES][0];
}

class Notifications : public overlaytest::OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    usernotify::ResetForTesting();
  }
  void TearDown() override {
    usernotify::ResetForTesting();
    OverlayTest::TearDown();
  }
  // Frames of 16 ms (the last shorter) until ms have passed.
  static void Frames(pelSurface* s, uint32_t colour, uint32_t ms) {
    for (; ms > 16; ms -= 16) UserNotify_Draw_(s, colour, 16);
    UserNotify_Draw_(s, colour, ms);
  }
};

TEST_F(Notifications, RingKeepsTheLastTenOldestFirst) {
  EXPECT_EQ(p_UserNotify_LatestMessage_(), nullptr);
  UserNotify_AddMessage_(1, "lost");  // only initialises the ring
  EXPECT_EQ(usernotify::Current().first, 0);
  EXPECT_EQ(p_UserNotify_LatestMessage_(), nullptr);
  for (int i = 1; i <= 12; ++i) UserNotify_AddMessage_(1, ("line " + std::to_string(i)).c_str());
  EXPECT_EQ(usernotify::Current().count, 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Line(i), "line " + std::to_string(i + 3));
  EXPECT_STREQ(p_UserNotify_LatestMessage_(), "line 12");
  EXPECT_EQ(Revealed(9), 7);  // shown at once

  // Long texts are cut to 254 characters; an id without text adds nothing;
  // a null text empties the ring.
  UserNotify_AddMessage_(0, std::string(300, 'x').c_str());
  EXPECT_EQ(std::string(p_UserNotify_LatestMessage_()), std::string(254, 'x'));
  UserNotify_AddEnumeratedMessage_(1, 119);
  EXPECT_STREQ(p_UserNotify_LatestMessage_(), "Connection Lost!");
  UserNotify_AddEnumeratedMessage_(1, 99999);
  EXPECT_STREQ(p_UserNotify_LatestMessage_(), "Connection Lost!");
  UserNotify_AddMessage_(1, nullptr);
  EXPECT_EQ(usernotify::Current().count, 0);
  EXPECT_EQ(p_UserNotify_LatestMessage_(), nullptr);
}

TEST_F(Notifications, TypewriterRevealsTenCharactersASecond) {
  pelSurface* s = Surface(640, 64, 32);
  const uint32_t colour = 0xC0C0C0;
  UserNotify_Init_();
  const std::string text = "abcdefghijklmnopqrstuvwxyz0123";  // 30 characters
  UserNotify_AddMessage_(0, text.c_str());
  Frames(s, colour, 984);
  Fill(s, 0);  // only this frame's drawing
  UserNotify_Draw_(s, colour, 16);
  EXPECT_EQ(Revealed(0), 10);
  // The block cursor stands one gap behind the ten revealed characters.
  const int32_t blockLeft = 10 + 1 + GVText_Width_(&GVFont_Small, "abcdefghij");
  EXPECT_EQ(Picture(s, colour, blockLeft - 1, 10, blockLeft + 8, 10),
            std::vector<std::string>{".########."});
  EXPECT_EQ(Picture(s, colour, blockLeft + 3, 9, blockLeft + 3, 19),
            (std::vector<std::string>{".", "#", "#", "#", "#", "#", "#", "#", "#", "#", "."}));
  Frames(s, colour, 1984);
  EXPECT_EQ(Revealed(0), 29);
  UserNotify_Draw_(s, colour, 16);
  EXPECT_EQ(Revealed(0), 30);  // complete after 3000 ms

  // Two lines typed together: the older one completes and passes the rest of
  // the frame's budget on; the newer one gets the budget anyway.
  UserNotify_AddMessage_(0, "12345");
  UserNotify_AddMessage_(0, text.c_str());
  UserNotify_AddMessage_(0, text.c_str());
  UserNotify_Draw_(s, colour, 1000);
  EXPECT_EQ(Revealed(1), 5);
  EXPECT_EQ(Revealed(2), 5);
  EXPECT_EQ(Revealed(3), 5);
}

TEST_F(Notifications, FontFollowsTheWidthAndLongLinesWrap) {
  struct Case {
    uint32_t width;
    int32_t bottom;  // of "\xC9j", which fills its font's rows
  };
  for (const Case& c : {Case{640, 16}, Case{800, 23}}) {
    usernotify::ResetForTesting();
    pelSurface* s = Surface(c.width, 64, 32);
    UserNotify_Init_();
    UserNotify_AddMessage_(1, "\xC9j");
    UserNotify_Draw_(s, 0xFFFFFF, 16);
    const Extent e = Ink(s, 0xFFFFFF);
    EXPECT_EQ(e.top, 10) << c.width;
    EXPECT_EQ(e.bottom, c.bottom) << c.width;
  }

  // At 640 the limit is 512: of the words "WWWW", 17 fit on a line (503
  // wide, 18 would be 533); lines are 11 apart. A word wider than the limit
  // is cut at the character that reaches it (85 W are 509 wide, 86 are 515).
  usernotify::ResetForTesting();
  pelSurface* s = Surface(640, 128, 8);
  UserNotify_Init_();
  std::string words;
  for (int i = 0; i < 30; ++i) words += "WWWW ";
  UserNotify_AddMessage_(1, words.c_str());
  UserNotify_AddMessage_(1, (std::string(120, 'W') + " end").c_str());
  UserNotify_AddMessage_(1, "last");
  UserNotify_Draw_(s, 0x37, 16);
  std::vector<int32_t> lineRight;
  for (int32_t top = 10; top < 128 - 9; top += 11) {
    Extent e;
    for (int32_t y = top; y < top + 9; ++y)
      for (int32_t x = 0; x < 640; ++x)
        if (Pixel(s, x, y) == 0x37) e.right = std::max(e.right, x), ++e.count;
    lineRight.push_back(e.count ? e.right : -1);
  }
  auto right = [](const std::string& text) { return 10 + GVText_Width_(&GVFont_Small, text.c_str()) - 1; };
  std::string seventeen = "WWWW", thirteen = "WWWW";
  for (int i = 1; i < 17; ++i) seventeen += " WWWW";
  for (int i = 1; i < 13; ++i) thirteen += " WWWW";
  const std::vector<int32_t> expected = {
      right(seventeen), right(thirteen), right(std::string(85, 'W')), right(std::string(35, 'W') + " end"),
      right("last"),    -1,              -1,                          -1,
      -1,               -1};
  EXPECT_EQ(lineRight, expected);
}

}  // namespace
