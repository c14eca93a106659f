/*
 * Exercises the pop-up boxes of the in-flight view, namely the question, the text entry and the
 * item menu, together with the restart progress bar. A test opens a box, feeds it keys or mouse
 * events, then compares the box state read through usermenu::Current() with what the callbacks
 * stored in g_answers. Order matters: one open box makes further opens fail, and drawing is what
 * puts the layer on the active view and lays out the item rows that the pointer tests aim at. The
 * last test compares whole pictures of the boxes with stored images.
 */
#include "engine/view/overlay/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/view/game_view.h"
#include "engine/view/overlay/overlay_fixture.h"
#include "engine/view/overlay/overlay_text.h"
#include "testing/reference_image.h"

namespace {

using overlaytest::Extent;

// What the boxes answered.
struct Answers {
  // The lists grow by one entry per callback, so their sizes also show that nothing answered twice
  // or by mistake. The context holds just the latest value.
  std::vector<int32_t> answers;
  std::vector<std::string> texts;
  std::vector<MenuItem*> items;
  void* context = nullptr;
};
// Global because the callbacks are plain function pointers, and the text callback gets no context
// through which it could reach the fixture.
Answers g_answers;

void OnAnswer(int32_t answer, void* context) {
  g_answers.answers.push_back(answer);
  g_answers.context = context;
}
// Stores a copy of the text. The tests reuse one buffer for several boxes and opening a box
// empties it, so a kept pointer would lose the earlier answers.
void OnText(char* text) { g_answers.texts.emplace_back(text); }
void OnItem(MenuItem* item, void* context) {
  g_answers.items.push_back(item);
  g_answers.context = context;
}

// Mouse events as the input handler delivers them to a captured button.
constexpr uint32_t kPressInside = 0x1010 | 0x000A;
// The outside events differ from their inside counterparts by the missing bit 0x0008 alone.
constexpr uint32_t kMoveOutside = 0x1000 | 0x0100 | 0x0002;
constexpr uint32_t kMoveInside = 0x1000 | 0x0100 | 0x000A;
constexpr uint32_t kReleaseOutside = 0x0020 | 0x0002;
constexpr uint32_t kReleaseInside = 0x0020 | 0x000A;

// Gives each test closed boxes, empty answers and its own active view. The box state and the
// answers are globals, so without the resets one test's open box would make the next test's opens
// fail.
class Menus : public overlaytest::OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    usermenu::ResetForTesting();
    g_answers = {};
    _p_GVInputHandler_ActivateGameView(View());
  }
  void TearDown() override {
    usermenu::ResetForTesting();
    // view_ is a member and dies with the fixture, so it must stop being the active view here.
    _p_GVInputHandler_ActivateGameView(nullptr);
    OverlayTest::TearDown();
  }
  // The active view, whose layer chain the boxes push onto.
  GameView* View() { return &view_; }
  pelSurface* Screen() {
    pelSurface* s = Surface(640, 480, 32);
    Fill(s, 0x203040);
    return s;
  }
  // Sends the pointer to the middle of an item's row.
  static void PointAt(const MenuItem& item) {
    // Needs a box that has been drawn: before that, the zeroed rectangle of an item from Item()
    // would send the pointer to 0, 0.
    GVInputHandler_MouseX = (item.left + item.right) / 2;
    GVInputHandler_MouseY = (item.top + item.bottom) / 2;
  }
  // The status menu's items: hidden, A, B (disabled), C.
  static MenuItem Item(int32_t id, uint16_t flags) {
    // Zeroes the remaining fields, so the counts and the text that a test finds later were filled
    // in by the open call.
    MenuItem item{};
    item.messageId = id;
    item.flags = flags;
    return item;
  }
  static std::vector<MenuItem> Items() {
    return {Item(MENUITEM_HIDDEN, 0), Item(143, MENUITEM_ENABLED), Item(142, 0), Item(115, MENUITEM_ENABLED)};
  }

  GameView view_{};
};

TEST_F(Menus, OneBoxAtATimeAndBadArgumentsAreRefused) {
  std::vector<MenuItem> items = Items();
  char buffer[8];
  EXPECT_EQ(p_UserNotify_OpenItemMenu_(nullptr, 4, OnItem, nullptr), nullptr);
  EXPECT_EQ(p_UserNotify_OpenItemMenu_(items.data(), 0, OnItem, nullptr), nullptr);
  // The items themselves are valid, so it is the count of 256 that gets the call refused.
  std::vector<MenuItem> many(256, Item(115, MENUITEM_ENABLED));
  EXPECT_EQ(p_UserNotify_OpenItemMenu_(many.data(), 256, OnItem, nullptr), nullptr);
  EXPECT_EQ(UserNotify_OpenTextEntry_(121, 116, 115, nullptr, 8, OnText), 0);
  EXPECT_EQ(UserNotify_OpenTextEntry_(121, 116, 115, buffer, 0, OnText), 0);
  EXPECT_EQ(usermenu::Current().state, usermenu::NONE);

  // Success returns the address of the last item, here index 3 of 4.
  EXPECT_EQ(p_UserNotify_OpenItemMenu_(items.data(), 4, OnItem, this), &items[3]);
  EXPECT_EQ(UserNotify_OpenQuestionBox_(119, 117, OnAnswer, nullptr), 0);
  EXPECT_EQ(UserNotify_OpenTextEntry_(121, 116, 115, buffer, 8, OnText), 0);
  // The null context differs from the one of the open menu, so the check of the context below
  // would notice a refused call that overwrote it.
  EXPECT_EQ(p_UserNotify_OpenItemMenu_(items.data(), 4, OnItem, nullptr), nullptr);
  EXPECT_EQ(usermenu::Current().state, usermenu::ITEM_MENU);
  EXPECT_EQ(usermenu::Current().items, items.data());
  EXPECT_EQ(usermenu::Current().context, this);

  // The layer goes onto the active view when the box is drawn, with its
  // cursor wish, and comes off when it closes.
  pelSurface* s = Screen();
  UserNotify_DrawMenu_(s, 16);
  // The second draw must not push the layer again; the null older link below shows that it is on
  // the chain once.
  UserNotify_DrawMenu_(s, 16);
  EXPECT_EQ(GVInputHandler_TopLayer_(View()), &usermenu::Current().layer);
  EXPECT_EQ(usermenu::Current().layer.older, nullptr);
  EXPECT_EQ(usermenu::Current().layer.cursorWish, 1u);
  UserNotify_CloseMenu_(0);
  EXPECT_EQ(GVInputHandler_TopLayer_(View()), nullptr);
  EXPECT_EQ(usermenu::Current().layer.cursorWish, 0u);
  EXPECT_TRUE(g_answers.items.empty());

  EXPECT_EQ(UserNotify_OpenQuestionBox_(119, 117, OnAnswer, this), 1);
  UserNotify_MenuEnterDown_();
  EXPECT_EQ(usermenu::Current().pressedA, 1);
  UserNotify_MenuEnterUp_();
  EXPECT_EQ(g_answers.answers, std::vector<int32_t>{1});
  EXPECT_EQ(g_answers.context, this);
  EXPECT_EQ(usermenu::Current().state, usermenu::NONE);
}

TEST_F(Menus, TextEntryTypingFocusAndKeys) {
  char buffer[64] = "old";
  ASSERT_EQ(UserNotify_OpenTextEntry_(121, 116, 115, buffer, sizeof buffer, OnText), 1);
  EXPECT_STREQ(buffer, "");
  // Field 2 is the text, 0 is Send and 1 is Cancel. A new box starts in the text, so typing works
  // at once.
  EXPECT_EQ(usermenu::Current().field, 2);
  // The 64-byte buffer takes 63 characters and the terminating zero; the last 7 of the 70 are
  // dropped.
  for (int i = 0; i < 70; ++i) UserNotify_MenuTypeCharacter_('a' + i % 26);
  EXPECT_EQ(std::string(buffer).size(), 63u);
  UserNotify_MenuTypeCharacter_(0x08);
  UserNotify_MenuTypeCharacter_('\t');  // not printable: ignored
  UserNotify_MenuTypeCharacter_(0x7F);
  EXPECT_EQ(std::string(buffer).size(), 62u);
  // 62 characters are left, so the last 8 backspaces meet an empty text and must leave it empty.
  for (int i = 0; i < 70; ++i) UserNotify_MenuTypeCharacter_(0x08);
  EXPECT_STREQ(buffer, "");
  UserNotify_MenuTypeCharacter_('h');
  UserNotify_MenuTypeCharacter_('i');

  // Tab: text -> Send -> Cancel -> text; Shift+Tab back.
  std::vector<int32_t> fields;
  for (int i = 0; i < 3; ++i) {
    UserNotify_MenuNextField_();
    fields.push_back(usermenu::Current().field);
  }
  UserNotify_MenuPreviousField_();
  fields.push_back(usermenu::Current().field);
  EXPECT_EQ(fields, (std::vector<int32_t>{0, 1, 2, 1}));

  UserNotify_MenuSetField_(0);
  UserNotify_MenuTypeCharacter_('x');  // focus on Send: nothing typed
  UserNotify_MenuSetField_(3);         // no such field
  EXPECT_EQ(usermenu::Current().field, 0);
  UserNotify_MenuEnterUp_();           // without the pressed look: nothing
  EXPECT_EQ(usermenu::Current().state, usermenu::TEXT_ENTRY);
  UserNotify_MenuEnterDown_();
  UserNotify_MenuEnterUp_();
  EXPECT_EQ(g_answers.texts, std::vector<std::string>{"hi"});
  EXPECT_EQ(usermenu::Current().state, usermenu::NONE);

  // Enter in the text field sends as Send does: down presses Send, up answers.
  ASSERT_EQ(UserNotify_OpenTextEntry_(121, 116, 115, buffer, sizeof buffer, OnText), 1);
  UserNotify_MenuTypeCharacter_('g');
  UserNotify_MenuTypeCharacter_('o');
  UserNotify_MenuEnterDown_();
  EXPECT_EQ(usermenu::Current().field, 0);
  EXPECT_EQ(usermenu::Current().pressedA, 1);
  UserNotify_MenuTypeCharacter_('\r');  // the key's character: not typed
  UserNotify_MenuEnterUp_();
  EXPECT_EQ(g_answers.texts, (std::vector<std::string>{"hi", "go"}));
  EXPECT_EQ(usermenu::Current().state, usermenu::NONE);

  // Enter on Cancel, and Esc from the text field or from Send, close
  // without a call; Esc answers nothing in the other boxes.
  ASSERT_EQ(UserNotify_OpenTextEntry_(121, 116, 115, buffer, sizeof buffer, OnText), 1);
  UserNotify_MenuSetField_(1);
  UserNotify_MenuEnterDown_();
  UserNotify_MenuEnterUp_();
  EXPECT_EQ(usermenu::Current().state, usermenu::NONE);
  for (int32_t field : {2, 0}) {
    ASSERT_EQ(UserNotify_OpenTextEntry_(121, 116, 115, buffer, sizeof buffer, OnText), 1);
    // Typed before the focus moves, since letters are ignored on Send. With text present, a box
    // that wrongly sent on Esc would add a third answer.
    UserNotify_MenuTypeCharacter_('n');
    UserNotify_MenuSetField_(field);
    UserNotify_MenuTypeCharacter_(0x1B);
    EXPECT_EQ(usermenu::Current().state, usermenu::NONE) << field;
  }
  EXPECT_EQ(g_answers.texts.size(), 2u);
  ASSERT_EQ(UserNotify_OpenQuestionBox_(119, 117, OnAnswer, this), 1);
  UserNotify_MenuTypeCharacter_(0x1B);
  EXPECT_EQ(usermenu::Current().state, usermenu::QUESTION_BOX);
  EXPECT_TRUE(g_answers.answers.empty());
}

TEST_F(Menus, SendButtonAnswersOnlyWhenReleasedOverIt) {
  char buffer[16];
  ASSERT_EQ(UserNotify_OpenTextEntry_(121, 116, 115, buffer, sizeof buffer, OnText), 1);
  UserNotify_MenuTypeCharacter_('o');
  UserNotify_MenuTypeCharacter_('k');
  UserNotify_DrawMenu_(Screen(), 16);
  const MouseBinding& send = TextEntryMouseBindings[0];
  EXPECT_LT(send.left, send.right);
  EXPECT_LT(send.top, send.bottom);

  // Dragging off the button and back keeps the press alive, but the release outside drops it.
  // Every event is consumed, even those outside the button.
  for (uint32_t event : {kPressInside, kMoveOutside, kMoveInside, kMoveOutside, kReleaseOutside}) {
    uint32_t flags = event;
    EXPECT_EQ(GVMouse_MenuButtonA(&flags, View()), 1);
  }
  EXPECT_EQ(usermenu::Current().pressedA, 0);
  EXPECT_EQ(usermenu::Current().state, usermenu::TEXT_ENTRY);
  EXPECT_TRUE(g_answers.texts.empty());

  uint32_t press = kPressInside, release = kReleaseInside;
  GVMouse_MenuButtonA(&press, View());
  EXPECT_EQ(usermenu::Current().pressedA, 1);
  GVMouse_MenuButtonA(&release, View());
  EXPECT_EQ(g_answers.texts, std::vector<std::string>{"ok"});
  EXPECT_EQ(usermenu::Current().state, usermenu::NONE);
  EXPECT_EQ(GVMouse_MenuButtonA(&release, View()), 0);  // no box: not consumed

  // Cancel by the mouse closes without a call; a press elsewhere focuses the text.
  ASSERT_EQ(UserNotify_OpenTextEntry_(121, 116, 115, buffer, sizeof buffer, OnText), 1);
  // Takes the focus off the text first, so that the press below has something to change.
  UserNotify_MenuSetField_(1);
  uint32_t elsewhere = 0x1010;
  EXPECT_EQ(GVMouse_MenuFocusText(&elsewhere, View()), 1);
  EXPECT_EQ(usermenu::Current().field, 2);
  GVMouse_MenuButtonB(&press, View());
  GVMouse_MenuButtonB(&release, View());
  EXPECT_EQ(usermenu::Current().state, usermenu::NONE);
  EXPECT_EQ(g_answers.texts.size(), 1u);
}

TEST_F(Menus, ItemMenuHighlightRowsAndPointer) {
  std::vector<MenuItem> items = Items();
  ASSERT_EQ(p_UserNotify_OpenItemMenu_(items.data(), 4, OnItem, this), &items[3]);
  // The first item carries the totals for the whole menu: 4 items, of which 3 are visible because
  // the hidden one is left out.
  EXPECT_EQ(items[0].count, 4);
  EXPECT_EQ(items[0].visibleCount, 3);
  EXPECT_STREQ(items[1].text, "Restart Mission");
  std::vector<int32_t> highlighted;
  auto current = [&items] {
    for (int i = 0; i < 4; ++i)
      if (items[i].flags & MENUITEM_HIGHLIGHTED) return i;
    return -1;
  };
  // Nothing is highlighted yet, so the first step skips hidden item 0 and lands on 1. Going back
  // wraps round to 3, and going back again skips disabled item 2 to reach 1.
  UserNotify_MenuNextField_();
  highlighted.push_back(current());
  UserNotify_MenuPreviousField_();
  highlighted.push_back(current());
  UserNotify_MenuPreviousField_();
  highlighted.push_back(current());
  EXPECT_EQ(highlighted, (std::vector<int32_t>{1, 3, 1}));

  UserNotify_DrawMenu_(Screen(), 16);
  std::vector<int32_t> rows;
  for (const MenuItem& item : items)
    if (item.flags & MENUITEM_LAID_OUT) rows.push_back(item.top);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1] - rows[0], GVFont_Large.height + 7);
  EXPECT_EQ(items[0].flags & MENUITEM_LAID_OUT, 0);

  // Pressing on A and releasing on C chooses nothing; on B (disabled) nothing is pressed.
  uint32_t event = 0;
  PointAt(items[1]);
  GVMouse_MenuItemPress(&event, View());
  EXPECT_TRUE(items[1].flags & MENUITEM_PRESSED);
  PointAt(items[3]);
  GVMouse_MenuItemRelease(&event, View());
  EXPECT_EQ(usermenu::Current().state, usermenu::ITEM_MENU);
  PointAt(items[2]);
  GVMouse_MenuItemPress(&event, View());
  // Covers item 1 as well: the release over another item must have cleared its pressed flag.
  for (const MenuItem& item : items) EXPECT_EQ(item.flags & MENUITEM_PRESSED, 0);
  EXPECT_TRUE(g_answers.items.empty());

  PointAt(items[3]);
  GVMouse_MenuItemPress(&event, View());
  GVMouse_MenuItemRelease(&event, View());
  ASSERT_EQ(g_answers.items.size(), 1u);
  EXPECT_EQ(g_answers.items[0], &items[3]);
  EXPECT_EQ(g_answers.context, this);
  EXPECT_EQ(usermenu::Current().state, usermenu::NONE);

  // By the keys: Enter on the highlighted item chooses it.
  ASSERT_NE(p_UserNotify_OpenItemMenu_(items.data(), 4, OnItem, this), nullptr);
  // The keys need no drawn box, unlike the pointer, which depends on the laid-out rows.
  UserNotify_MenuNextField_();
  UserNotify_MenuEnterDown_();
  UserNotify_MenuEnterUp_();
  ASSERT_EQ(g_answers.items.size(), 2u);
  EXPECT_EQ(g_answers.items[1], &items[1]);
}

TEST_F(Menus, RestartProgressFillsTheBarAndPresents) {
  pelSurface* s = device_->getScreenSurface(device_, nullptr);
  ASSERT_NE(s, nullptr);
  // Static so that the lambda below can count without a capture, which it could not have as a
  // plain function pointer. It is set to zero separately because it outlives a single run of the
  // test.
  static int presents;
  presents = 0;
  s->surfPresent = [](pelSurface*, int32_t) -> int32_t { return ++presents; };
  const uint32_t blue = s->surfColourToPixel(s, 0xFF1E1EC8);
  std::vector<int32_t> filled;
  // 150 checks the upper bound: it must fill no more than 100 does.
  for (int32_t percent : {0, 50, 100, 150}) {
    // Wipes the previous bar, so the count covers this call's blue pixels alone.
    Fill(s, 0);
    UserNotify_DrawRestartProgress_(percent);
    filled.push_back(Ink(s, blue).count);
  }
  EXPECT_EQ(presents, 4);
  // 640 x 480 in the large font: the bar is {220, 229, 419, 250}, so the
  // fill spans rows 230 to 248 and p % of 197 columns from column 221.
  EXPECT_EQ(filled, (std::vector<int32_t>{0, 98 * 19, 197 * 19, 197 * 19}));
}

TEST_F(Menus, ReferenceImages) {
  struct Case {
    const char* reference;
    // Opens the case's box on storage owned by the loop below, which has to outlive the box
    // because the box works on it directly.
    void (*open)(std::vector<MenuItem>& items, char* buffer);
  };
  const Case cases[] = {
      {"engine/view/overlay/testdata/menu_question.png",
       [](std::vector<MenuItem>&, char*) { UserNotify_OpenQuestionBox_(119, 117, OnAnswer, nullptr); }},
      {"engine/view/overlay/testdata/menu_text_entry.png",
       [](std::vector<MenuItem>&, char* buffer) {
         // The 64 must match the size of the loop's buffer, as the pointer carries no length.
         UserNotify_OpenTextEntry_(121, 116, 115, buffer, 64, OnText);
         for (const char* c = "Cover me, I'm going in!"; *c; ++c) UserNotify_MenuTypeCharacter_(*c);
       }},
      {"engine/view/overlay/testdata/menu_items.png",
       [](std::vector<MenuItem>& items, char*) {
         p_UserNotify_OpenItemMenu_(items.data(), static_cast<int32_t>(items.size()), OnItem, nullptr);
       }},
  };
  for (const Case& c : cases) {
    std::vector<MenuItem> items = Items();
    // Left uninitialised; opening the text entry empties it before any typing.
    char buffer[64];
    c.open(items, buffer);
    pelSurface* s = Screen();
    UserNotify_DrawMenu_(s, 16);
    // The capture is taken while the surface is locked, so the unlock has to wait until the
    // comparison is done.
    s->surfLock(s);
    EXPECT_TRUE(qortest::MatchesReference(qortest::CaptureScreen32(), c.reference));
    s->surfUnlock(s);
    // Closes the box before its items and buffer go out of scope; left open, it would also make
    // the next case's open fail.
    UserNotify_CloseMenu_(0);
  }
}

}  // namespace
