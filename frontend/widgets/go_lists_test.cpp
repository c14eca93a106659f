// The text list and the text panel, driven through the window procedure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_items.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_text_widgets.h"
#include "frontend/widgets/go_widgets.h"
#include "frontend/widgets/widget_fixture.h"
#include "platform/input.h"

namespace {

using shelltest::WidgetTest;

constexpr uintptr_t kRepeat = 0x2000000;

// Walks the older links from the given item to the end, so the result is newest first. A null list
// gives an empty vector, and sub-lists are not entered.
std::vector<std::string> Texts(const GoItem* first) {
  std::vector<std::string> out;
  for (; first; first = first->older) out.push_back(first->text);
  return out;
}

TEST(Items, SubListsAreBracketedAndEveryLevelIsNewestFirst) {
  int32_t count = -1;
  // Bracketed entries are left out of the count: Guns, Bombs and Fuel make 3, though six texts are
  // parsed. A bracket may also split a name, and "Fu" and "el" are joined again.
  GoItem* items = goParseItems("Guns[A|B|]|Bombs|Fu[C|]el|", &count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(Texts(items), (std::vector<std::string>{"Fuel", "Bombs", "Guns"}));
  EXPECT_EQ(Texts(goItemAt(items, 2)->subList), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(Texts(items->subList), (std::vector<std::string>{"C"}));
  EXPECT_EQ(goItemAt(items, 1)->subList, nullptr);
  EXPECT_EQ(goItemAt(items, 2)->length, 4);
  goFreeItems(items);

  EXPECT_EQ(goParseItems("", &count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(goParseItems(nullptr, nullptr), nullptr);
  // A text cut short keeps what it holds.
  EXPECT_EQ(Texts(goParseItems("A|B", &count)), (std::vector<std::string>{"B", "A"}));
  // An unclosed bracket ends with the text: A keeps its sub-list, and the last entry, y, counts
  // without its bar.
  EXPECT_EQ(Texts(goParseItems("A[x|y", &count)->subList), (std::vector<std::string>{"y", "x"}));
}

class TextListTest : public WidgetTest {
 protected:
  // A text list at (100, 100), 200 wide, 12-pixel arrow: the box (102, 102,
  // 298, 116), the list from y 121 in rows of 14 pixels.
  GoTextList* List(const char* items, int32_t rows = 3, char* buffer = nullptr) {
    GoTextList* l = goCreateTextList(screen_, 100, 100, 200, 0, &style_, rows, 12, buffer, items);
    ShowScreen();
    return l;
  }
  static constexpr const char* kLoads = "Guns[X|Y|]|Bombs|Fuel|";  // Fuel, Bombs, Guns [Y, X]
  // Guns is the oldest of three items and so the third row, y 149 to 163; the 6 puts the pointer
  // inside it, at y 155.
  static constexpr int32_t kGunsRow = 121 + 2 * 14 + 6;
};

TEST_F(TextListTest, ItemsShowNewestFirstAndSortAscending) {
  char buffer[256] = "missing";
  GoTextList* l = List("B|C|A[2|1|]|", 3, buffer);
  EXPECT_EQ(Texts(l->items), (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_STREQ(buffer, "A") << "a text not among the items gives way to the first row";
  EXPECT_EQ(l->hoverIndex, 0);
  goSortTextList(l);
  EXPECT_EQ(Texts(l->items), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Texts(l->items->subList), (std::vector<std::string>{"1", "2"})) << "sub-lists keep their order";

  char known[256] = "C";
  GoTextList* k = goCreateTextList(screen_, 100, 300, 200, 0, &style_, 3, 12, known, "B|C|A|");
  EXPECT_EQ(k->hoverIndex, 1);
  EXPECT_STREQ(known, "C");
  EXPECT_EQ(goSetTextListItems(k, "Q|P|"), 1);
  EXPECT_STREQ(known, "C") << "new items leave the chosen text";
  // Two items in a list with room for three rows: the area shrinks to 2 * 14 = 28 pixels.
  EXPECT_EQ(k->listArea.bottom, k->listArea.top + 2 * 14);
}

TEST_F(TextListTest, ASubListOpensAtThePointerAndItsPickIsReported) {
  char buffer[256] = "Fuel";
  GoTextList* l = List(kLoads, 3, buffer);
  Click(150, 108);
  EXPECT_TRUE(l->flags & GO_WIDGET_PRESSED);
  EXPECT_EQ(goActiveWidget, l);
  // Copied before the sub-list enlarges the drawing area, so that the checks after the pick can
  // tell that the old size came back.
  const RECT normal = l->drawing;

  // Hovering over Guns, without a press, opens its two entries with their top-left corner at the
  // pointer, (150, 155).
  MoveTo(150, kGunsRow, false);
  EXPECT_EQ(l->hoverIndex, 2);
  EXPECT_EQ(l->subItemCount, 2);
  EXPECT_EQ(l->subListArea.left, 150);
  EXPECT_EQ(l->subListArea.top, kGunsRow);
  EXPECT_EQ(l->subListArea.right, 150 + 184);
  EXPECT_EQ(l->subListArea.bottom, kGunsRow + 2 * 14);
  // The drawing area must take in the sub-list and a 2-pixel edge: 155 + 28 + 2 = 185 at the
  // bottom, 334 + 2 = 336 at the right.
  EXPECT_EQ(l->drawing.bottom, l->subListArea.bottom + 2);
  EXPECT_EQ(l->drawing.right, l->subListArea.right + 2);

  // y 172 is 3 pixels into the second sub-row, which starts at 169; entries run newest first, so
  // index 1 is X.
  MoveTo(160, kGunsRow + 14 + 3, false);
  EXPECT_EQ(l->subHoverIndex, 1);
  // Taken before the click to show that the pick and the closing of both lists cost one repaint
  // together.
  const size_t paints = Paints();
  Click(160, kGunsRow + 14 + 3);
  EXPECT_STREQ(buffer, "X");
  ASSERT_EQ(CommandsOf(l).size(), 1u);
  EXPECT_EQ(CommandsOf(l)[0].q, 0);
  EXPECT_EQ(Paints(), paints + 1);
  EXPECT_FALSE(l->flags & GO_WIDGET_PRESSED);
  EXPECT_EQ(l->subItemCount, 0);
  EXPECT_EQ(l->drawing.bottom, normal.bottom);
  EXPECT_EQ(l->drawing.right, normal.right);
  EXPECT_EQ(goActiveWidget, nullptr);
}

TEST_F(TextListTest, AnotherRowClosesTheSubListAndAnItemWithOneIsNoPick) {
  char buffer[256] = "Fuel";
  GoTextList* l = List(kLoads, 3, buffer);
  Click(150, 108);
  MoveTo(150, kGunsRow, false);
  ASSERT_EQ(l->subItemCount, 2);
  // y 125 lies in the first row, Fuel, which has no sub-list: the one from Guns closes and its
  // rectangle is cleared.
  MoveTo(150, 125, false);
  EXPECT_EQ(l->hoverIndex, 0);
  EXPECT_EQ(l->subItemCount, 0);
  EXPECT_EQ(l->subListArea.right, 0);
  EXPECT_EQ(l->drawing.bottom, l->listArea.bottom + 2);

  // Back on Guns, then left along its row, off the sub-list that opened at
  // the pointer: a press there is on the item, which is no pick, and the
  // list closes without a message.
  MoveTo(150, kGunsRow, false);
  MoveTo(140, kGunsRow, false);
  ASSERT_EQ(l->subItemCount, 2) << "the same row keeps the sub-list";
  const size_t paints = Paints();
  Click(140, kGunsRow);
  EXPECT_STREQ(buffer, "Fuel");
  EXPECT_TRUE(CommandsOf(l).empty());
  EXPECT_FALSE(l->flags & GO_WIDGET_PRESSED);
  EXPECT_EQ(Paints(), paints + 1);

  // A plain item is a pick.
  Click(150, 108);
  MoveTo(150, 121 + 14 + 6, false);
  Click(150, 121 + 14 + 6);
  EXPECT_STREQ(buffer, "Bombs");
  EXPECT_EQ(CommandsOf(l).size(), 1u);
}

// A plain click on an item with a sub-list: the sub-list opens with its
// corner under the pointer, and the press that follows without a move
// lands there and picks its first entry.
TEST_F(TextListTest, APressWhereTheSubListOpenedPicksItsFirstEntry) {
  char buffer[256] = "Fuel";
  GoTextList* l = List(kLoads, 3, buffer);
  Click(150, 108);
  MoveTo(150, kGunsRow, false);
  ASSERT_EQ(l->subItemCount, 2);
  // The sub-list's left and top edges belong to it, so the very point where it opened is in its
  // first row, Y, and not on the Guns row beneath.
  Click(150, kGunsRow);
  EXPECT_STREQ(buffer, "Y");
  ASSERT_EQ(CommandsOf(l).size(), 1u);
  EXPECT_FALSE(l->flags & GO_WIDGET_PRESSED);
  EXPECT_EQ(l->subItemCount, 0);
  EXPECT_EQ(goActiveWidget, nullptr);
}

TEST_F(TextListTest, EscClosesAnOpenListWithoutAPick) {
  char buffer[256] = "Fuel";
  GoTextList* l = List(kLoads, 3, buffer);
  Click(150, 108);
  MoveTo(150, kGunsRow, false);
  ASSERT_TRUE(l->flags & GO_WIDGET_PRESSED);
  ASSERT_EQ(l->subItemCount, 2);
  // One key press closes both levels; the buffer keeps Fuel and no command is sent.
  Key(VK_ESCAPE);
  EXPECT_FALSE(l->flags & GO_WIDGET_PRESSED);
  EXPECT_EQ(l->subItemCount, 0);
  EXPECT_STREQ(buffer, "Fuel");
  EXPECT_TRUE(CommandsOf(l).empty());
  EXPECT_EQ(goActiveWidget, nullptr);
  EXPECT_EQ(l->drawing.bottom, l->listArea.bottom + 2);
}

TEST_F(TextListTest, TheBoxClosesItAndAPressElsewhereGoesOn) {
  GoTextList* l = List("1|2|3|4|5|", 3);
  GoButton* button = goCreateButton(screen_, 400, 400, 80, 20, &style_, "Go");
  ShowScreen();
  Click(150, 108);
  EXPECT_TRUE(l->scrollControl->flags & GO_WIDGET_SHOWN) << "5 items in 3 rows";
  Click(150, 108);
  EXPECT_FALSE(l->flags & GO_WIDGET_PRESSED);
  EXPECT_FALSE(l->scrollControl->flags & GO_WIDGET_SHOWN);
  EXPECT_EQ(goActiveWidget, nullptr);
  EXPECT_TRUE(CommandsOf(l).empty());

  Click(150, 108);
  // (420, 410) is inside the button: the same press closes the list and makes the button active,
  // so no second press is needed.
  Press(420, 410);
  EXPECT_FALSE(l->flags & GO_WIDGET_PRESSED);
  EXPECT_EQ(goActiveWidget, button);
  Release(420, 410);
  EXPECT_TRUE(CommandsOf(l).empty());
}

class TextPanelTest : public WidgetTest {
 protected:
  // A panel at (100, 100), 200 x 62, with a 12-pixel control: its text area
  // (102, 102, 298, 160) holds 3 lines of the normal font.
  GoTextPanel* Panel(const char* text) {
    GoTextPanel* p = goCreateTextPanel(screen_, 100, 100, 200, 62, &style_, 12, text, 0xFFFF7F00);
    ShowScreen();
    return p;
  }
  static std::string Words(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "word ";
    return s;
  }
  // A text one line longer than the panel at the narrower width.
  std::string FourLines() const {
    // Adds a word at a time and stops at the first text of 4 lines. 184 is the text width beside
    // the control: 298 - 102 - 12. The loop has no other end, so the count must pass through 4.
    for (int n = 1;; ++n)
      if (goCountTextLines(Words(n).c_str(), normal_, 184) == 4) return Words(n);
  }
  static bool ControlShown(const GoTextPanel* p) { return (p->scrollControl->flags & GO_WIDGET_SHOWN) != 0; }
};

TEST_F(TextPanelTest, TheControlShowsExactlyWhileTheTextIsLongerThanThePanel) {
  GoTextPanel* one = Panel("one line");
  EXPECT_EQ(one->visibleLines, 3);
  EXPECT_EQ(one->totalLines, 1);
  EXPECT_FALSE(ControlShown(one));
  EXPECT_EQ(one->rectangle.right, 298);

  const std::string text = FourLines();
  GoTextPanel* p = Panel(text.c_str());
  EXPECT_TRUE(ControlShown(p));
  EXPECT_EQ(p->rectangle.right, 286);
  EXPECT_EQ(p->drawing.right, 288);
  EXPECT_EQ(p->totalLines, 4) << "counted again at the narrower width";
  // The control's highest value is the last possible first line: 4 lines less the 3 visible.
  EXPECT_EQ(p->scrollControl->maximum, 1);

  // Null text counts as no lines, which hides the control and gives its 12 pixels back to the
  // text.
  p->setText(nullptr, p, nullptr);
  EXPECT_FALSE(ControlShown(p));
  EXPECT_EQ(p->rectangle.right, 298);
  EXPECT_EQ(p->totalLines, 0);
  p->setText(nullptr, p, "short");
  EXPECT_FALSE(ControlShown(p));
  EXPECT_EQ(p->rectangle.right, 298);

  p->setText(nullptr, p, text.c_str());
  EXPECT_TRUE(ControlShown(p));
  // Hiding the panel hides the control and restores the full width, so the later goShowWidget has
  // to decide again from the text set meanwhile.
  goHideWidget(p);
  EXPECT_FALSE(ControlShown(p));
  EXPECT_EQ(p->rectangle.right, 298);
  p->setText(nullptr, p, text.c_str());
  EXPECT_FALSE(ControlShown(p)) << "a hidden panel keeps its control hidden";
  EXPECT_EQ(p->rectangle.right, 298);
  goShowWidget(p);
  EXPECT_TRUE(ControlShown(p));
  EXPECT_EQ(p->rectangle.right, 286);
  // Showing a panel already shown must leave the width alone; taking 12 pixels again would give
  // 274.
  goShowWidget(p);
  EXPECT_EQ(p->rectangle.right, 286) << "never narrowed twice";
  EXPECT_EQ(goGetWidgetText(p), reinterpret_cast<intptr_t>(p->text));
}

// Scrolled by its control, the panel is drawn from the line shown on, in the
// colour a code before that line set.
TEST_F(TextPanelTest, ItScrollsLineByLineKeepingTheMarkupState) {
  // The colour code stands before the first word only, so once the panel is scrolled it lies above
  // the lines shown.
  const std::string text = "[CFFFF0000" + Words(60);
  GoTextPanel* p = Panel(text.c_str());
  ASSERT_TRUE(ControlShown(p));
  GoSlider* sc = p->scrollControl;
  const int32_t x = sc->secondArrow.left + 6, y = sc->secondArrow.top + 6;
  Press(x, y);
  Tick(kRepeat);
  Tick(kRepeat);
  Release(x, y);
  EXPECT_EQ(p->firstLine, 2);
  EXPECT_EQ(CommandsOf(sc).size(), 2u);

  int red = 0, orange = 0;
  const std::vector<uint32_t> shown = Shown();
  for (int32_t py = p->rectangle.top; py < p->rectangle.bottom; ++py)
    for (int32_t px = p->rectangle.left; px < p->rectangle.right; ++px) {
      const uint32_t c = shown[static_cast<size_t>(py) * 640 + px];
      // The panel's own colour, 0xFFFF7F00, has green 127 and counts as orange; the red set by the
      // code has green 0. Blended shades with green from 40 to 100 count as neither.
      const uint32_t r = c >> 16 & 0xFF, g = c >> 8 & 0xFF;
      if (r > 200 && g < 40) ++red;
      if (r > 200 && g > 100) ++orange;
    }
  EXPECT_GT(red, 50);
  EXPECT_EQ(orange, 0);
}

}  // namespace
