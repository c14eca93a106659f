// The scroll list, filled through its item slots and pressed through the
// window procedure.
#include "frontend/widgets/go_scroll_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/widgets/go_items.h"
#include "frontend/widgets/widget_fixture.h"

namespace {

using shelltest::WidgetTest;

// Builds each list on the fixture's screen and shows that screen before any press, then works
// through the widget's own slots, as a user of the list would.
class ScrollListTest : public WidgetTest {
 protected:
  // A list at (100, 100), 200 x 58 with a 12-pixel slider: rows (102, 102,
  // 298, 156) of 14 pixels, 4 of them visible.
  GoScrollList* List(char* buffer = nullptr) {
    GoScrollList* l = goCreateScrollList(screen_, 100, 100, 200, 58, &style_, 12, buffer);
    ShowScreen();
    return l;
  }
  // Follows older from the head, which is the order in which the rows are drawn.
  static std::vector<std::string> Items(const GoScrollList* l) {
    std::vector<std::string> out;
    for (const GoItem* i = l->items; i; i = i->older) out.push_back(i->text);
    return out;
  }
  static std::string Selected(GoScrollList* l) { return reinterpret_cast<const char*>(goGetWidgetText(l)); }
  static int32_t Add(GoScrollList* l, const char* text) { return l->addItem(l, text); }
  // Passes the real window, unlike Add, because a removal that hides the slider sends that window
  // a paint message.
  int32_t Remove(GoScrollList* l, const char* text) { return l->removeItem(window_.handle(), l, text); }
  static bool ControlShown(const GoScrollList* l) { return (l->scrollControl->flags & GO_WIDGET_SHOWN) != 0; }
};

TEST_F(ScrollListTest, ItemsKeepTheirAddOrderAndTheFirstIsSelected) {
  // Filled beforehand, so that the emptying at creation can be seen.
  char buffer[256] = "old";
  GoScrollList* l = List(buffer);
  EXPECT_STREQ(buffer, "") << "emptied at creation";
  EXPECT_EQ(l->visibleRows, 4);
  for (const char* name : {"A", "B", "C"}) EXPECT_EQ(Add(l, name), 1);
  EXPECT_EQ(Items(l), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Selected(l), "A");
  EXPECT_EQ(l->selectedIndex, 0);
  // One command for each add that succeeded. The refused repeat further down leaves the count at
  // 3.
  ASSERT_EQ(CommandsOf(l).size(), 3u);
  for (const auto& c : CommandsOf(l)) {
    EXPECT_FALSE(c.withWindow);
    EXPECT_EQ(c.q, 0);
  }
  EXPECT_EQ(Add(l, "B"), 0) << "no repeats";
  EXPECT_EQ(CommandsOf(l).size(), 3u);
  EXPECT_EQ(goScrollListHasItem(l, "C"), 1);
  EXPECT_EQ(goScrollListHasItem(l, "c"), 0);

  // The press is 19 pixels below the rows' top, and 19 / 14 gives row 1.
  Click(150, 102 + 14 + 5);
  EXPECT_EQ(Selected(l), "B");
  EXPECT_EQ(CommandsOf(l).back().q, 1);
  EXPECT_TRUE(CommandsOf(l).back().withWindow);
  // 48 / 14 gives row 3, which is limited to the last index, 2.
  Click(150, 150);  // below the last item: the last one
  EXPECT_EQ(Selected(l), "C");
}

TEST_F(ScrollListTest, TheSelectionFollowsRemovals) {
  GoScrollList* l = List();
  const struct {
    const char* removed;
    const char* selected;
  } cases[] = {{"A", "B"}, {"B", "A"}, {"C", "B"}};
  // Each round starts from A, B, C with B selected at index 1. The expected texts show the
  // selection staying with B when a neighbour goes, and passing to A when B itself goes.
  for (const auto& c : cases) {
    l->clearItems(window_.handle(), l);
    for (const char* name : {"A", "B", "C"}) Add(l, name);
    Click(150, 102 + 14 + 5);  // B
    ASSERT_EQ(Selected(l), "B");
    // Forgets the adds and the press, so the single command counted below comes from the removal.
    Forget();
    EXPECT_EQ(Remove(l, c.removed), 1);
    EXPECT_EQ(Selected(l), c.selected) << "removing " << c.removed;
    ASSERT_EQ(CommandsOf(l).size(), 1u);
    EXPECT_FALSE(CommandsOf(l)[0].withWindow);
  }
  // The last round left A and B. Neither refused removal sends a command, so the count stays at 1.
  EXPECT_EQ(Remove(l, "missing"), 0);
  EXPECT_EQ(Remove(l, nullptr), 0);
  EXPECT_EQ(CommandsOf(l).size(), 1u);
  Remove(l, "A");
  Remove(l, "B");
  EXPECT_EQ(Selected(l), "") << "the last item gone";
  EXPECT_EQ(l->itemCount, 0);
  EXPECT_EQ(Remove(l, "B"), 0);

  Forget();
  Click(150, 110);
  EXPECT_EQ(l->selectedIndex, -1) << "an empty list selects nothing";
  EXPECT_EQ(CommandsOf(l).size(), 1u) << "but reports the press";
}

// The slider shows exactly while the items do not fit, and the rows are one
// slider narrower meanwhile, never two.
TEST_F(ScrollListTest, TheSliderComesAndGoesWithOneWidth) {
  GoScrollList* l = List();
  const LONG full = l->rectangle.right;
  for (const char* name : {"1", "2", "3", "4"}) Add(l, name);
  EXPECT_FALSE(ControlShown(l));
  // Five items in four rows give a range of 5 - 4 = 1, and the rows lose the slider's 12 pixels.
  Add(l, "5");
  EXPECT_TRUE(ControlShown(l));
  EXPECT_EQ(l->rectangle.right, full - 12);
  EXPECT_EQ(l->scrollControl->maximum, 1);
  const size_t paints = Paints();
  // Back to four items, which fit: the slider goes, the width returns and one paint message is
  // sent.
  Remove(l, "3");
  EXPECT_FALSE(ControlShown(l));
  EXPECT_EQ(l->rectangle.right, full);
  EXPECT_EQ(Paints(), paints + 1) << "the window is painted anew";

  Add(l, "6");
  ASSERT_TRUE(ControlShown(l));
  Forget();
  EXPECT_EQ(l->clearItems(window_.handle(), l), 1);
  EXPECT_TRUE(CommandsOf(l).empty()) << "clearing reports nothing";
  EXPECT_FALSE(ControlShown(l));
  EXPECT_EQ(l->rectangle.right, full);
  // The fifth and the sixth item both ask for the slider, but the rows must narrow by 12 only
  // once.
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) Add(l, name);
  EXPECT_EQ(l->rectangle.right, full - 12);

  // Scrolled by the slider, the list shows its later rows; every add shows
  // the top again.
  GoSlider* sc = l->scrollControl;
  // The middle of the 12-pixel lower arrow. The thumb can travel 58 - 3 * 12 = 22 pixels, so 30
  // steps of 10 bring it to its end, where the value is the maximum, 6 - 4 = 2.
  Press(sc->secondArrow.left + 6, sc->secondArrow.top + 6);
  for (int i = 0; i < 30; ++i) Tick(0x2000000);
  Release(sc->secondArrow.left + 6, sc->secondArrow.top + 6);
  EXPECT_EQ(l->firstRow, 2);
  Add(l, "g");
  EXPECT_EQ(l->firstRow, 0);
}

TEST_F(ScrollListTest, ReplacedItemsComeNewestFirstAndSort) {
  GoScrollList* l = List();
  // The closing bar adds no empty item: five texts give five rows.
  EXPECT_EQ(goSetScrollListItems(l, "B|D|A|C|E|"), 1);
  EXPECT_EQ(Items(l), (std::vector<std::string>{"E", "C", "A", "D", "B"}));
  EXPECT_TRUE(ControlShown(l));
  const LONG narrow = l->rectangle.right;
  // Replaced while the slider is already shown, so the width must not shrink a second time.
  EXPECT_EQ(goSetScrollListItems(l, "X|Y|Z|W|V|"), 1);
  EXPECT_EQ(l->rectangle.right, narrow);
  goSortScrollList(l);
  EXPECT_EQ(Items(l), (std::vector<std::string>{"V", "W", "X", "Y", "Z"}));
  // A null text answers 0 although it does its work: the items go, the slider hides and the 12
  // pixels come back.
  EXPECT_EQ(goSetScrollListItems(l, nullptr), 0);
  EXPECT_FALSE(ControlShown(l));
  EXPECT_EQ(l->rectangle.right, narrow + 12);
  EXPECT_EQ(l->itemCount, 0);
}

}  // namespace
