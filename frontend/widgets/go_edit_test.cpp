// The edit field and the list box, driven through the window procedure.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/widgets/go_items.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_text_widgets.h"
#include "frontend/widgets/go_widgets.h"
#include "frontend/widgets/widget_fixture.h"
#include "platform/input.h"
#include "platform/messages.h"

namespace {

using shelltest::WidgetTest;

// Timer ids as the window procedure gets them: kCaret blinks the caret of the widget being edited,
// kRepeat moves a slider while its arrow is held.
constexpr uintptr_t kCaret = 0x1000000;
constexpr uintptr_t kRepeat = 0x2000000;

std::string Text(GoWidget* w) { return reinterpret_cast<const char*>(goGetWidgetText(w)); }

class EditTest : public WidgetTest {
 protected:
  // A field of 200 pixels at (100, 100): its text area is (102, 102, 298,
  // 116) with the normal font.
  GoEditField* Field(uint32_t characterClass = GO_CHARS_ALL, char* buffer = nullptr, int32_t width = 200) {
    // The 99 is a height; the field still comes out 18 pixels high, from y 100 to 118, because the
    // font decides.
    GoEditField* f = goCreateEditField(screen_, 100, 100, width, 99, &style_, characterClass, buffer);
    ShowScreen();
    return f;
  }
};

TEST_F(EditTest, GeometryFollowsTheFontAndEditingStartsWithAllSelected) {
  char buffer[256] = "Maverick";
  GoEditField* f = Field(GO_CHARS_ALL, buffer);
  EXPECT_EQ(f->rectangle.left, 102);
  EXPECT_EQ(f->rectangle.bottom, 100 + 15 + 1);
  EXPECT_EQ(f->drawing.bottom, 100 + 15 + 3) << "the height argument is not used";
  EXPECT_EQ(Text(f), "Maverick");

  // The first press starts the edit and selects the whole text, so the caret lands at 8, the
  // length of "Maverick", and not under the pointer.
  Click(150, 108);
  EXPECT_EQ(goActiveWidget, f);
  EXPECT_TRUE(f->flags & GO_WIDGET_PRESSED);
  EXPECT_EQ(f->anchor, 0);
  EXPECT_EQ(f->caret, 8);
  EXPECT_STREQ(f->savedText, "Maverick");
  // Typing replaces the selection.
  Type("Q");
  EXPECT_STREQ(buffer, "Q") << "the caller's buffer is edited in place";
  // A double click selects everything again.
  Send(WM_LBUTTONDBLCLK, 0, At(150, 108));
  EXPECT_EQ(f->anchor, 0);
  EXPECT_EQ(f->caret, 1);
}

// A typed '[' is stored as "[[", and the caret, Backspace and Delete treat
// the pair as one unit.
TEST_F(EditTest, ABracketIsStoredAsAPairAndMovedOverAsOne) {
  GoEditField* f = Field();
  Click(150, 108);
  Type("a[b");
  ASSERT_EQ(Text(f), "a[[b");
  // The rows run in order on one field, each starting from the state the row before it left. The
  // caret begins at 4, the end of "a[[b"; the second Left finds '[' before byte 3 and goes to 1,
  // and Backspace at 3 removes bytes 1 and 2 together.
  const struct {
    UINT key;
    const char* text;
    int32_t caret;
  } steps[] = {
      {VK_LEFT, "a[[b", 3},  {VK_LEFT, "a[[b", 1}, {VK_LEFT, "a[[b", 0}, {VK_LEFT, "a[[b", 0},
      {VK_BACK, "a[[b", 0},  {VK_RIGHT, "a[[b", 1}, {VK_RIGHT, "a[[b", 3}, {VK_BACK, "ab", 1},
      {VK_LEFT, "ab", 0},    {VK_DELETE, "b", 0},  {VK_RIGHT, "b", 1},     {VK_DELETE, "b", 1},
      {VK_RIGHT, "b", 1},
  };
  for (const auto& s : steps) {
    Key(s.key);
    EXPECT_EQ(Text(f), s.text) << "key " << s.key;
    EXPECT_EQ(f->caret, s.caret) << "key " << s.key;
    EXPECT_EQ(f->anchor, f->caret);
  }
  // The table leaves "b" with the caret at its end. Left brings it to 0, the typed pair puts it at
  // 2, and the next Left must return to 0 for Delete to meet the pair.
  Key(VK_LEFT);
  Type("[");
  EXPECT_EQ(Text(f), "[[b");
  Key(VK_LEFT);
  Key(VK_DELETE);
  EXPECT_EQ(Text(f), "b") << "Delete takes the pair";

  // With a selection, Left goes one unit before its start, Right one after
  // its end.
  Type("x[y");
  // The text is now "x[[yb" and wholly selected. Right starts from the selection's end, which is
  // already the text's end, so it only drops the selection.
  Send(WM_LBUTTONDBLCLK, 0, At(150, 108));
  Key(VK_RIGHT);
  EXPECT_EQ(f->caret, f->length);
  // The keys collapse a selection and cannot extend one, so the fields are set by hand. Left steps
  // from byte 1 over 'x' to 0; Right steps from byte 3 over 'y' to 4.
  f->anchor = 1;
  f->caret = 3;  // "[[" selected in "x[[yb"
  Key(VK_LEFT);
  EXPECT_EQ(f->caret, 0);
  f->anchor = 1;
  f->caret = 3;
  Key(VK_RIGHT);
  EXPECT_EQ(f->caret, 4);
}

TEST_F(EditTest, TheTextStaysWithin255BytesAndABracketNeedsRoomForTwo) {
  char buffer[256];
  // 254 bytes leave room for exactly one more: a pair would need 256, one over the limit of 255,
  // while a single 'y' fits.
  std::memset(buffer, 'x', 254);
  buffer[254] = '\0';
  GoEditField* f = Field(GO_CHARS_ALL, buffer);
  Click(150, 108);
  // Needed before typing: a character removes the selection before the room is measured, so with
  // all 254 bytes still selected the '[' would fit.
  Key(VK_RIGHT);  // the selection collapses to its end
  Type("[");
  EXPECT_EQ(std::strlen(buffer), 254u) << "no room for the pair";
  Type("y");
  EXPECT_EQ(std::strlen(buffer), 255u);
  Type("z");
  EXPECT_EQ(std::strlen(buffer), 255u);
  EXPECT_EQ(buffer[254], 'y');
  // Typing over the whole selection still works at the limit.
  Send(WM_LBUTTONDBLCLK, 0, At(150, 108));
  // Here the removal leaves an empty text, so the pair is measured against 0 bytes and not against
  // 255.
  Type("[");
  EXPECT_STREQ(buffer, "[[");
  EXPECT_EQ(f->length, 2);
}

TEST_F(EditTest, CharacterClassesChooseWhatIsTaken) {
  const struct {
    uint32_t characterClass;
    const char* typed;
    const char* kept;
  } cases[] = {
      {GO_CHARS_DIGITS, "a1 b2.3-", "123"},
      {GO_CHARS_ALL, "A z~", "A z~"},
      {0, "abc123", ""},
  };
  // Fields are 18 pixels high, so steps of 30 keep them apart and a click at y + 8 falls inside
  // the new one.
  int32_t y = 100;
  for (const auto& c : cases) {
    GoEditField* f = goCreateEditField(screen_, 100, y, 200, 0, &style_, c.characterClass, nullptr);
    ShowScreen();
    Click(150, y + 8);
    Type(c.typed);
    EXPECT_EQ(Text(f), c.kept) << c.characterClass;
    // Ends the edit, so that the next click does not meet a field still being edited.
    Key(VK_RETURN);
    y += 30;
  }
  // Bytes 128 to 255 (Windows-1252) are characters; control codes are not.
  GoEditField* f = goCreateEditField(screen_, 100, y, 200, 0, &style_, GO_CHARS_ALL, nullptr);
  ShowScreen();
  Click(150, y + 8);
  Send(WM_CHAR, 0xE9, 1);
  // 0x1F is 31, one below the space, which is the lowest code the class takes; it is dropped
  // without ending the edit.
  Send(WM_CHAR, 0x1F, 1);
  Send(WM_CHAR, 0x80, 1);
  EXPECT_EQ(Text(f), "\xE9\x80");
}

// Enter ends the edit with q = 1 and one repaint; a press outside ends it
// with q = 0 and still reaches the widget under the pointer.
TEST_F(EditTest, EditingEndsWithEnterOrAPressElsewhere) {
  GoEditField* f = goCreateEditField(screen_, 100, 100, 200, 0, &style_, GO_CHARS_ALL, nullptr);
  GoButton* button = goCreateButton(screen_, 100, 200, 80, 20, &style_, "Go");
  ShowScreen();
  // Counted once the screen is shown, so that the difference below comes from the edit alone.
  const size_t paints = Paints();

  Click(150, 108);
  // One firing within 100 ms shows that the press started the caret timer; the same wait after
  // Enter must bring none.
  EXPECT_EQ(Advance(100), (std::vector<uintptr_t>{kCaret}));
  Type("hi");
  Key(VK_RETURN);
  ASSERT_EQ(CommandsOf(f).size(), 1u);
  EXPECT_EQ(CommandsOf(f)[0].q, 1);
  EXPECT_TRUE(CommandsOf(f)[0].withWindow);
  EXPECT_EQ(Paints(), paints + 1);
  EXPECT_EQ(goActiveWidget, nullptr);
  EXPECT_FALSE(f->flags & GO_WIDGET_PRESSED);
  EXPECT_TRUE(Advance(200).empty()) << "the caret timer stopped";

  // Clears the recorded commands but not the paint count: the next edit again expects one command,
  // while the last paint check still compares with the count from the start.
  Forget();
  Click(150, 108);
  // A press without its release, so that the state between the two can be checked: the edit is
  // over and the button already holds the input.
  Press(120, 210);
  ASSERT_EQ(CommandsOf(f).size(), 1u);
  EXPECT_EQ(CommandsOf(f)[0].q, 0);
  EXPECT_FALSE(f->flags & GO_WIDGET_PRESSED);
  EXPECT_EQ(goActiveWidget, button) << "the press went on to the button";
  Release(120, 210);
  EXPECT_EQ(CommandsOf(button).size(), 1u);
  EXPECT_TRUE(Advance(200).empty());
  EXPECT_EQ(Paints(), paints + 1) << "no repaint for a press outside";
  EXPECT_EQ(Text(f), "hi");
}

TEST_F(EditTest, TabAndEscWaitWhileEditingAndAGreyedFieldIsNotEdited) {
  GoEditField* f = goCreateEditField(screen_, 100, 100, 200, 0, &style_, GO_CHARS_ALL, nullptr);
  // Two buttons give Tab somewhere to move the focus; without them an unchanged focus would prove
  // little.
  goCreateButton(screen_, 100, 200, 80, 20, &style_, "A");
  goCreateButton(screen_, 200, 200, 80, 20, &style_, "B");
  ShowScreen();
  Click(150, 108);
  // Read after the click, since the check concerns the keys and not what the click itself did to
  // the focus.
  GoWidget* focus = screen_->focused;
  Key(VK_TAB);
  Key(VK_ESCAPE);
  Type("\t");
  EXPECT_EQ(screen_->focused, focus);
  EXPECT_EQ(goActiveWidget, f);
  EXPECT_TRUE(f->flags & GO_WIDGET_PRESSED);
  EXPECT_EQ(Text(f), "") << "a tab is not a character of the text";
  Key(VK_RETURN);

  f->flags |= GO_WIDGET_GREYED;
  Click(150, 108);
  EXPECT_EQ(goActiveWidget, nullptr);
  EXPECT_FALSE(f->flags & GO_WIDGET_PRESSED);
  Type("abc");
  EXPECT_EQ(Text(f), "");
}

TEST_F(EditTest, TheCaretAnswersOnlyItsOwnTimer) {
  GoEditField* f = Field();
  Click(150, 108);
  const uint8_t shown = f->editFlags & GO_EDIT_CARET_SHOWN;
  // Called directly because the return value matters here: 0 says that the timer is not the
  // caret's, and the caret flag must stay as it was.
  EXPECT_EQ(goEditTimer(window_.handle(), f, kRepeat), 0);
  EXPECT_EQ(f->editFlags & GO_EDIT_CARET_SHOWN, shown);
  const int presents = Presents();
  // A tick flips the flag and redraws once, so two ticks bring the caret back to its first state.
  Tick(kCaret);
  EXPECT_NE(f->editFlags & GO_EDIT_CARET_SHOWN, shown);
  EXPECT_EQ(Presents(), presents + 1);
  Tick(kCaret);
  EXPECT_EQ(f->editFlags & GO_EDIT_CARET_SHOWN, shown);
}

// A text wider than the box shows its end while it is edited and its start
// otherwise; a drag past the right edge scrolls by 6 bytes.
TEST_F(EditTest, LongTextsScrollToTheCaret) {
  char buffer[256] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  GoEditField* f = Field(GO_CHARS_ALL, buffer, 100);
  // The frame takes 2 pixels on each side, so a field 100 wide leaves a box of 96.
  const int32_t box = f->rectangle.right - f->rectangle.left;
  // A precondition: if the text fitted, the first visible byte would stay 0 and the scrolling
  // checks would mean nothing.
  ASSERT_GT(goTextWidth(buffer, normal_), box);
  Click(150, 108);
  EXPECT_GT(f->firstVisible, 0);
  EXPECT_LE(goTextWidth(buffer + f->firstVisible, normal_), box);
  // Scrolling stops at the first byte from which the rest fits, so starting one byte earlier must
  // be too wide.
  EXPECT_GT(goTextWidth(buffer + f->firstVisible - 1, normal_), box) << "one byte at a time";
  // The whole text is selected, so the first Left already reaches 0 and the others press against
  // the start. The forty Rights cover the 36 bytes and then press against the end.
  for (int i = 0; i < 40; ++i) Key(VK_LEFT);
  EXPECT_EQ(f->caret, 0);
  EXPECT_EQ(f->firstVisible, 0);
  for (int i = 0; i < 40; ++i) Key(VK_RIGHT);
  EXPECT_EQ(f->caret, 36);
  EXPECT_LE(goTextWidth(buffer + f->firstVisible, normal_), box) << "the caret in view";

  // Drag from the start past the right edge.
  for (int i = 0; i < 40; ++i) Key(VK_LEFT);
  // One pixel inside the box: the offset of byte 0 is less than 1, so the caret steps once, over
  // the 'A'.
  Press(103, 108);
  EXPECT_EQ(f->caret, 1) << "the caret goes past the unit the pointer is on";
  EXPECT_EQ(f->anchor, 1);
  MoveTo(250, 108);
  // One move past the edge scrolls once, from 0 to 6. Filling the box adds nothing, as the caret
  // is still at 1, left of the visible part, until it is placed under the pointer afterwards.
  EXPECT_EQ(f->firstVisible, 6);
  EXPECT_EQ(f->anchor, 1) << "the anchor stays where the press put it";
  EXPECT_GT(f->caret, f->firstVisible);
  Release(250, 108);
  EXPECT_FALSE(f->editFlags & GO_EDIT_DRAGGING);
  EXPECT_TRUE(f->flags & GO_WIDGET_PRESSED) << "editing goes on";

  Key(VK_RETURN);
  // Drawing is what resets the first visible byte, and it does so once the pressed flag is gone.
  goEditDraw(f);
  EXPECT_EQ(f->firstVisible, 0) << "not editing: the start is shown";
}

class ListBoxTest : public WidgetTest {
 protected:
  // A list box at (100, 100), 200 wide, with a 12-pixel arrow: text area
  // (102, 102, 286, 116), arrow (288, 100, 300, 118), list from y 121 in rows
  // of 14 pixels.
  GoListBox* Box(const char* items, int32_t rows = 4, char* buffer = nullptr) {
    // Set before the box is created, because the box copies the picture's pointer from the style
    // at that moment.
    style_.pictures[GO_STYLE_LIST_BOX_ARROW] = arrow_.data();
    GoListBox* b = goCreateListBox(screen_, 100, 100, 200, 0, &style_, rows, 12, buffer, items);
    ShowScreen();
    return b;
  }
  static std::vector<std::string> Items(GoListBox* b) {
    std::vector<std::string> out;
    for (GoItem* i = b->items; i; i = i->older) out.push_back(i->text);
    return out;
  }
  // 12 by 18 pixels, the size of the arrow area. As a member it outlives the drawing that reads it
  // through the box's pointer.
  std::vector<uint32_t> arrow_ = std::vector<uint32_t>(12 * 18, 0xFFFFFFFF);
};

TEST_F(ListBoxTest, ItemsShowNewestFirstAndTheBufferNamesOneOrTakesTheFirstRow) {
  char buffer[256] = "B";
  GoListBox* b = Box("A|B|C|", 4, buffer);
  EXPECT_EQ(Items(b), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(b->hoverIndex, 1);
  EXPECT_STREQ(buffer, "B");
  EXPECT_EQ(b->listArea.top, 121);
  // Three items in four rows: the list is as high as its items, and the row count is an upper
  // bound.
  EXPECT_EQ(b->listArea.bottom, 121 + 3 * 14);
  EXPECT_EQ(b->drawing.bottom, b->listArea.bottom + 2);

  char other[256] = "Z";
  GoListBox* c = goCreateListBox(screen_, 100, 300, 200, 0, &style_, 4, 12, other, "A|B|C|");
  EXPECT_STREQ(other, "C") << "a text that is not an item gives way to the first row";
  EXPECT_EQ(c->hoverIndex, 0);
  EXPECT_EQ(goListBoxHasItem(c), 1);
}

TEST_F(ListBoxTest, TheArrowOpensAndClosesTheListWhileEditingGoesOn) {
  GoListBox* b = Box("1|2|3|4|5|6|", 4);
  // The two clicks on the arrow take different paths. The first starts the edit and opens the
  // list; the second reaches the first-chance handler, which toggles the list and leaves the edit
  // running, so no command is sent.
  Click(294, 108);
  EXPECT_TRUE(b->flags & GO_WIDGET_PRESSED) << "editing, the whole text selected";
  EXPECT_EQ(b->anchor, 0);
  EXPECT_EQ(b->caret, b->length);
  EXPECT_TRUE(b->listFlags & GO_LIST_OPEN);
  EXPECT_TRUE(b->scrollControl->flags & GO_WIDGET_SHOWN) << "6 items in 4 rows";
  EXPECT_EQ(Advance(100), (std::vector<uintptr_t>{kCaret}));
  Click(294, 108);
  EXPECT_FALSE(b->listFlags & GO_LIST_OPEN);
  EXPECT_FALSE(b->scrollControl->flags & GO_WIDGET_SHOWN);
  EXPECT_TRUE(b->flags & GO_WIDGET_PRESSED);
  EXPECT_TRUE(CommandsOf(b).empty());

  // The hover row follows the pointer; a press in the list picks it.
  Click(294, 108);
  // y 140 is 19 pixels into the list, hence row 1. The press takes the item at the hover index,
  // and with the newest first (6, 5, 4) that is "5".
  MoveTo(150, 121 + 14 + 5, false);
  EXPECT_EQ(b->hoverIndex, 1);
  const size_t paints = Paints();
  Click(150, 121 + 14 + 5);
  EXPECT_EQ(Text(b), "5");
  ASSERT_EQ(CommandsOf(b).size(), 1u);
  EXPECT_EQ(CommandsOf(b)[0].q, 1);
  EXPECT_EQ(Paints(), paints + 1);
  EXPECT_EQ(goActiveWidget, nullptr);
  EXPECT_FALSE(b->listFlags & GO_LIST_OPEN);
  EXPECT_FALSE(b->scrollControl->flags & GO_WIDGET_SHOWN);
  EXPECT_TRUE(Advance(200).empty());
}

TEST_F(ListBoxTest, TheScrollControlScrollsTheOpenListAndHandsTheInputBack) {
  GoListBox* b = Box("1|2|3|4|5|6|", 4);
  Click(294, 108);
  GoSlider* sc = b->scrollControl;
  // 6 items less 4 rows leave 2 as the last first row.
  ASSERT_EQ(sc->maximum, 2);
  // Held on its second arrow, one row a tick.
  const int32_t x = sc->secondArrow.left + 6, y = sc->secondArrow.top + 6;
  Press(x, y);
  EXPECT_EQ(goActiveWidget, sc);
  EXPECT_EQ(b->firstRow, 0) << "nothing moves at the press";
  Tick(kRepeat);
  EXPECT_EQ(b->firstRow, 1);
  Tick(kRepeat);
  Tick(kRepeat);
  EXPECT_EQ(b->firstRow, 2) << "stops at the last row";
  // The third tick sends its command too, although the row is already at its maximum.
  EXPECT_EQ(CommandsOf(sc).size(), 3u);
  Release(x, y);
  EXPECT_EQ(goActiveWidget, b);
  // Row 0 now shows the third item.
  MoveTo(150, 125, false);
  Click(150, 125);
  // The hover index counts from the first item and includes the scrolled rows: row 0 with first
  // row 2 is index 2 of 6, 5, 4, 3, 2, 1.
  EXPECT_EQ(Text(b), "4");
}

TEST_F(ListBoxTest, EnterCommitsANewTextAndKeepsKnownOnes) {
  char buffer[256] = "B";
  GoListBox* b = Box("A|B|", 4, buffer);
  Click(150, 108);
  Key(VK_BACK);  // the whole text was selected
  Key(VK_RETURN);
  EXPECT_STREQ(buffer, "B") << "an empty text gets the saved text back";
  EXPECT_EQ(b->itemCount, 2);
  ASSERT_EQ(CommandsOf(b).size(), 1u);
  EXPECT_EQ(CommandsOf(b)[0].q, 1);

  Click(150, 108);
  // The click selected "B", so "C" replaces it. Being unknown, it goes to the front of the items
  // and the list grows to three rows.
  Type("C");
  Key(VK_RETURN);
  EXPECT_EQ(Items(b), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(b->firstRow, 0);
  EXPECT_EQ(b->listArea.bottom, b->listArea.top + 3 * 14);

  Click(150, 108);
  Type("A");
  Key(VK_RETURN);
  EXPECT_EQ(b->itemCount, 3) << "a known text adds nothing";

  char empty[256] = "";
  // With neither items nor a text the box starts with an empty list; the first committed text
  // gives it one row.
  GoListBox* lone = goCreateListBox(screen_, 100, 300, 200, 0, &style_, 4, 12, empty, nullptr);
  ShowScreen();
  Click(150, 308);
  Type("Solo");
  Key(VK_RETURN);
  EXPECT_EQ(Items(lone), (std::vector<std::string>{"Solo"}));
  EXPECT_EQ(lone->listArea.bottom, lone->listArea.top + 14);
}

TEST_F(ListBoxTest, ItemsReplacedByNoneKeepTheTextForARevert) {
  char buffer[256] = "Pilot";
  GoListBox* b = Box("Pilot|Other|", 1, buffer);
  // Returns 0 for no items, yet the list is emptied and the text moves to the saved text, from
  // which the revert takes it.
  EXPECT_EQ(goSetListBoxItems(b, nullptr), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(b->itemCount, 0);
  EXPECT_EQ(goListBoxHasItem(b), 0);
  EXPECT_EQ(goListBoxRevert(screen_, b), 1);
  EXPECT_STREQ(buffer, "Pilot");

  EXPECT_EQ(goSetListBoxItems(b, "X|Y|Z|"), 1);
  EXPECT_EQ(Items(b), (std::vector<std::string>{"Z", "Y", "X"}));
  EXPECT_STREQ(buffer, "Pilot") << "the text is left as it is";
  EXPECT_EQ(b->scrollControl->maximum, 2);
  EXPECT_EQ(b->listArea.bottom, b->listArea.top + 14);
  // A bracket stays part of a list box's item.
  EXPECT_EQ(goSetListBoxItems(b, "[[x]|"), 1);
  EXPECT_EQ(Items(b), (std::vector<std::string>{"[[x]"}));
}

TEST_F(ListBoxTest, APressElsewhereEndsTheEditAndGoesOn) {
  GoListBox* b = Box("A|B|", 4);
  GoButton* button = goCreateButton(screen_, 400, 400, 80, 20, &style_, "Go");
  ShowScreen();
  Click(294, 108);
  const size_t paints = Paints();
  Press(420, 410);
  ASSERT_EQ(CommandsOf(b).size(), 1u);
  EXPECT_EQ(CommandsOf(b)[0].q, 0);
  // Unlike the edit field, the list box repaints after a press outside too, since it ends both
  // kinds of edit the same way.
  EXPECT_EQ(Paints(), paints + 1);
  EXPECT_EQ(goActiveWidget, button);
  EXPECT_FALSE(b->listFlags & GO_LIST_OPEN);
  EXPECT_FALSE(b->flags & GO_WIDGET_PRESSED);
  Release(420, 410);
}

TEST_F(ListBoxTest, ALongTextShowsItsEndClearOfTheArrow) {
  char buffer[256] = "A rather long pilot name that does not fit";
  // The long name is one of the items, at index 1 behind "x"; otherwise the box would replace the
  // buffer with "x" and nothing would scroll.
  GoListBox* b = Box("A rather long pilot name that does not fit|x|", 4, buffer);
  Click(150, 108);
  const int32_t area = b->textArea.right - b->textArea.left;
  EXPECT_GT(b->firstVisible, 0);
  EXPECT_LE(goTextWidth(buffer + b->firstVisible, normal_), area);
}

}  // namespace
