#include "engine/view/input/input_handler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/view/view_fixture.h"
#include "platform/cursor.h"
#include "platform/input.h"
#include "platform/messages.h"

namespace {

constexpr LPARAM kExtended = 1 << 24;
constexpr LPARAM kAltContext = 1 << 29;
constexpr LPARAM kRepeat = 1 << 30;

// Every slot of both tables replaced by a spy that records its slot and
// consumes the event when its slot is in the consuming set.
std::vector<int> g_calls;
std::vector<uint32_t> g_mouseEvents;
std::array<bool, GV_KEY_FUNCTIONS> g_consumes;

template <int N>
int32_t KeySpy(KeyEvent*, GameView*) {
  g_calls.push_back(N);
  return g_consumes[N];
}
template <int N>
int32_t MouseSpy(uint32_t* event, GameView*) {
  g_calls.push_back(N);
  g_mouseEvents.push_back(*event);
  return g_consumes[N];
}
template <size_t... N>
void InstallSpies(std::index_sequence<N...>) {
  ((GVInputHandler_KeyFunctions[N] = N == 0 || N == 21 ? nullptr : KeySpy<N>), ...);
}
template <size_t... N>
void InstallMouseSpies(std::index_sequence<N...>) {
  ((GVInputHandler_MouseFunctions[N] = N == 0 ? nullptr : MouseSpy<N>), ...);
}

class InputHandlerTest : public viewtest::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    ASSERT_EQ(_bGAMEVIEWCreate(window_, &view_), 1);
    std::memcpy(keys_, GVInputHandler_KeyFunctions, sizeof keys_);
    std::memcpy(mouse_, GVInputHandler_MouseFunctions, sizeof mouse_);
    InstallSpies(std::make_index_sequence<GV_KEY_FUNCTIONS>());
    InstallMouseSpies(std::make_index_sequence<GV_MOUSE_FUNCTIONS>());
    g_calls.clear();
    g_mouseEvents.clear();
    g_consumes.fill(false);
    _p_GVInputHandler_ActivateGameView(&view_);
  }
  void TearDown() override {
    std::memcpy(GVInputHandler_KeyFunctions, keys_, sizeof keys_);
    std::memcpy(GVInputHandler_MouseFunctions, mouse_, sizeof mouse_);
    _GAMEVIEWDispose(&view_);
    ViewTest::TearDown();
  }
  std::vector<int> Key(UINT message, WPARAM key, LPARAM lParam = 0) {
    g_calls.clear();
    _GVInputHandler_KeyEvent(message, key, lParam);
    return g_calls;
  }
  std::vector<int> Mouse(UINT message, WPARAM keys, int x, int y) {
    g_calls.clear();
    g_mouseEvents.clear();
    _GVInputHandler_MouseEvent(message, keys, static_cast<LPARAM>((y << 16) | (x & 0xFFFF)));
    return g_calls;
  }
  using Calls = std::vector<int>;

  GVKeyFunction keys_[GV_KEY_FUNCTIONS];
  GVMouseFunction mouse_[GV_MOUSE_FUNCTIONS];
  HWND window_ = reinterpret_cast<HWND>(0x1234);
  GameView view_{};
};

TEST_F(InputHandlerTest, KeysWalkTheLayersAndRepeatsMatchOnlyRepeatBindings) {
  GVInputHandler_PushLayer_(&view_, &view_.flightLayer);
  g_consumes[86] = g_consumes[85] = true;
  // The grey Up arrow: its first press, then auto-repeats that only the
  // older layers see (none binds a plain Up), then its release.
  EXPECT_EQ(Key(WM_KEYDOWN, 0x26, kExtended), Calls{86});
  EXPECT_EQ(Key(WM_KEYDOWN, 0x26, kExtended | kRepeat), Calls{});
  EXPECT_EQ(Key(WM_KEYUP, 0x26, kExtended | kRepeat | (1u << 31)), Calls{85});

  // Keypad 8 with NumLock off comes as a plain Up: the keypad digit's
  // bindings answer, the glance on the first press only, the turn on every repeat.
  EXPECT_EQ(Key(WM_KEYDOWN, 0x26), (Calls{74, 17}));
  EXPECT_EQ(Key(WM_KEYDOWN, 0x26, kRepeat), Calls{17});
  EXPECT_EQ(Key(WM_KEYDOWN, 0x26, kRepeat), Calls{17});

  // Qualifiers come from the held keys: Ctrl+Q reaches the view layer's slot 80
  // and then, not consumed, the general layer's 33.
  Key(WM_KEYDOWN, 0x11);
  EXPECT_EQ(Key(WM_KEYDOWN, 'Q'), (Calls{80, 33}));
  Key(WM_KEYUP, 0x11);
  EXPECT_EQ(Key(WM_KEYDOWN, 'Q'), Calls{});

  // A lone Alt: held from the system key, cleared by the window menu command.
  Key(WM_SYSKEYDOWN, 0x12, kAltContext);
  EXPECT_EQ(gvinput::Current().alt, 1);
  EXPECT_EQ(Key(WM_SYSKEYDOWN, 'M', kAltContext), Calls{34});
  EXPECT_EQ(Key(WM_SYSCOMMAND, SC_KEYMENU), Calls{});
  EXPECT_EQ(gvinput::Current().alt, 0);
  EXPECT_EQ(Key(WM_KEYDOWN, 'M'), Calls{47});
  Key(WM_SYSKEYDOWN, 0x12, kAltContext);
  GVInputHandler_ResetQualifiers_();
  EXPECT_EQ(gvinput::Current().alt, 0);

  // Nothing without an active view.
  _p_GVInputHandler_ActivateGameView(nullptr);
  EXPECT_EQ(Key(WM_KEYDOWN, 'P'), Calls{});
}

// The view lets go of the input (its window deactivated): the keys it saw
// pressed are released through its layers there and then, the release the
// platform reports afterwards finds no view, and the qualifiers are let go:
// after the window comes back, Q alone is Q, and Ctrl pressed again makes
// Ctrl+Q. Whether Ctrl is let go in the window or after it has gone, held
// across the switch and pressed again, or released while away without a
// word, nothing stays held.
TEST_F(InputHandlerTest, KeysHeldWhenTheViewLetsGoOfTheInputAreReleasedThroughItsLayers) {
  GVInputHandler_PushLayer_(&view_, &view_.flightLayer);
  EXPECT_EQ(Key(WM_KEYDOWN, 0x25, kExtended), Calls{82});  // stick left
  EXPECT_EQ(Key(WM_KEYDOWN, 'M'), Calls{47});                // the gun
  g_calls.clear();
  _p_GVInputHandler_ActivateGameView(nullptr);
  EXPECT_EQ(g_calls, (Calls{81, 46})) << "released, in key order";
  EXPECT_EQ(Key(WM_KEYUP, 0x25, kExtended | kRepeat | (1u << 31)), Calls{}) << "the late release finds no view";
  g_calls.clear();
  _p_GVInputHandler_ActivateGameView(&view_);
  _p_GVInputHandler_ActivateGameView(nullptr);
  EXPECT_EQ(g_calls, Calls{}) << "nothing is released twice";

  const struct {
    const char* what;
    std::vector<std::pair<UINT, LPARAM>> ctrl;  // Ctrl's messages around the switch: before, then after it
  } cases[] = {
      {"released in the window", {{WM_KEYDOWN, 0}, {WM_KEYUP, LPARAM(0xC0000001)}}},
      {"held across the switch", {{WM_KEYDOWN, 0}}},
      {"released after the window has gone", {{WM_KEYDOWN, 0}, {0, 0}, {WM_KEYUP, LPARAM(0xC0000001)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    _p_GVInputHandler_ActivateGameView(&view_);
    bool switched = false;
    for (const auto& [message, lParam] : c.ctrl) {
      if (message == 0) {
        _p_GVInputHandler_ActivateGameView(nullptr);
        switched = true;
      } else {
        Key(message, 0x11, lParam);
      }
    }
    if (!switched) _p_GVInputHandler_ActivateGameView(nullptr);
    _p_GVInputHandler_ActivateGameView(&view_);
    EXPECT_EQ(gvinput::Current().ctrl, 0);
    EXPECT_EQ(Key(WM_KEYDOWN, 'Q'), Calls{});
    Key(WM_KEYUP, 'Q', LPARAM(0xC0000001));
    Key(WM_KEYDOWN, 0x11);
    EXPECT_EQ(Key(WM_KEYDOWN, 'Q'), (Calls{80, 33}));
    Key(WM_KEYUP, 'Q', LPARAM(0xC0000001));
    Key(WM_KEYUP, 0x11, LPARAM(0xC0000001));
  }
}

TEST_F(InputHandlerTest, CharacterBindingsAnswerEveryCharacterAndAStopLayerSwallowsTheRest) {
  InputLayer menu;
  GVInputHandler_InitLayer_(&menu, INPUT_LAYER_STOP, MenuKeyBindings, nullptr);
  GVInputHandler_PushLayer_(&view_, &menu);
  EXPECT_EQ(Key(WM_CHAR, 'a'), Calls{31});
  Key(WM_KEYDOWN, 0x10);
  EXPECT_EQ(Key(WM_CHAR, 'A'), Calls{31});
  EXPECT_EQ(Key(WM_CHAR, 'A', kRepeat), Calls{31});
  Key(WM_KEYUP, 0x10);
  Key(WM_KEYDOWN, 0x11);
  EXPECT_EQ(Key(WM_CHAR, 0x01), Calls{}) << "Ctrl is part of a character event";
  Key(WM_KEYUP, 0x11);
  EXPECT_EQ(Key(WM_KEYDOWN, 0x70), Calls{}) << "F1 stops at the menu layer";
  EXPECT_EQ(Key(WM_KEYDOWN, 0x0D), Calls{27});

  // A skipped layer is passed over and does not stop the walk.
  menu.flags |= INPUT_LAYER_SKIP;
  EXPECT_EQ(Key(WM_KEYDOWN, 0x70), (Calls{124, 1}));
  GVInputHandler_PopLayer_(&view_, &menu);
}

TEST_F(InputHandlerTest, MouseMovementHitTestedCaptureAndTheCursorWish) {
  // The first message reports no movement; later ones the distance moved.
  EXPECT_EQ(Mouse(WM_MOUSEMOVE, 0, 100, 50), Calls{3});
  EXPECT_EQ(gvinput::Current().dx, 0);
  EXPECT_EQ(gvinput::Current().dy, 0);
  Mouse(WM_MOUSEMOVE, MK_RBUTTON, 110, 45);
  EXPECT_EQ(gvinput::Current().dx, 10);
  EXPECT_EQ(gvinput::Current().dy, -5);
  EXPECT_EQ(g_mouseEvents, std::vector<uint32_t>{MOUSE_MOVED | MOUSE_RIGHT_HELD});
  EXPECT_EQ(gvinput::Current().rightHeld, 1);
  EXPECT_EQ(Mouse(WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, 110, 45), Calls{1});
  EXPECT_EQ(g_mouseEvents, std::vector<uint32_t>{MOUSE_RIGHT_DOWN | MOUSE_RIGHT_HELD | MOUSE_SHIFT});

  // A box's layer with a hit-tested button: the left press inside captures it,
  // every later event goes to it until the left release, which it still gets.
  const MouseBinding buttons[] = {{MOUSE_HIT_TEST, 10, 10, 20, 20, 4}, {MOUSE_MOVED, 0, 0, 0, 0, 6},
                                  {0x7FFFFFFF, 0, 0, 0, 0, 0}};
  InputLayer box;
  GVInputHandler_InitLayer_(&box, INPUT_LAYER_STOP, MenuKeyBindings, buttons);
  GVInputHandler_SetLayerCursor_(&box, 1);
  GVInputHandler_PushLayer_(&view_, &box);
  EXPECT_EQ(gvcursor::Current().visible, 1);
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 30, 30), Calls{}) << "outside: the stop layer swallows it";
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 15, 15), Calls{4});
  EXPECT_EQ(g_mouseEvents, std::vector<uint32_t>{MOUSE_LEFT_DOWN | MOUSE_LEFT_HELD | MOUSE_CAPTURED | MOUSE_INSIDE});
  EXPECT_EQ(Mouse(WM_MOUSEMOVE, MK_LBUTTON, 40, 15), Calls{4});
  EXPECT_EQ(g_mouseEvents, std::vector<uint32_t>{MOUSE_MOVED | MOUSE_LEFT_HELD | MOUSE_CAPTURED});
  EXPECT_EQ(Mouse(WM_LBUTTONUP, 0, 12, 12), Calls{4});
  EXPECT_EQ(g_mouseEvents, std::vector<uint32_t>{MOUSE_LEFT_UP | MOUSE_CAPTURED | MOUSE_INSIDE});
  EXPECT_EQ(Mouse(WM_MOUSEMOVE, 0, 12, 12), Calls{6});
  EXPECT_EQ(gvcursor::Current().x, 12);
  GVInputHandler_PopLayer_(&view_, &box);
  EXPECT_EQ(gvcursor::Current().visible, 0);
}

InputLayer* g_closingBox = nullptr;
int32_t CloseTheBox(uint32_t* event, GameView* view) {
  if (*event & MOUSE_LEFT_UP) GVInputHandler_PopLayer_(view, g_closingBox);
  return 1;
}

TEST_F(InputHandlerTest, AClickThatClosesItsBoxTakesTheBoxsCursorWithIt) {
  const MouseBinding buttons[] = {{MOUSE_HIT_TEST, 10, 10, 20, 20, 4}, {0x7FFFFFFF, 0, 0, 0, 0, 0}};
  InputLayer box;
  GVInputHandler_InitLayer_(&box, INPUT_LAYER_STOP, MenuKeyBindings, buttons);
  GVInputHandler_SetLayerCursor_(&box, 1);
  GVInputHandler_PushLayer_(&view_, &box);
  g_closingBox = &box;
  GVInputHandler_MouseFunctions[4] = CloseTheBox;
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 15, 15);
  EXPECT_EQ(gvcursor::Current().visible, 1);
  Mouse(WM_LBUTTONUP, 0, 15, 15);
  EXPECT_EQ(view_.topLayer, &view_.viewLayer) << "the box is gone";
  EXPECT_EQ(gvcursor::Current().visible, 0) << "and its cursor with it, without another move";
  EXPECT_EQ(gvcursor::Current().x, 15);
  g_closingBox = nullptr;
}

// A menu opening over the flight shows its cursor where the pointer is, not
// where the last mouse message left the cursor: mouse-look moved the pointer
// since, and the cursor would jump on the first move.
TEST_F(InputHandlerTest, ACursorThatAppearsStartsAtThePointer) {
  Mouse(WM_MOUSEMOVE, 0, 15, 15);
  ASSERT_EQ(gvcursor::Current().x, 15);
  SetCursorPos(200, 150);
  const MouseBinding buttons[] = {{MOUSE_MOVED, 0, 0, 0, 0, 6}, {0x7FFFFFFF, 0, 0, 0, 0, 0}};
  InputLayer menu;
  GVInputHandler_InitLayer_(&menu, INPUT_LAYER_STOP, MenuKeyBindings, buttons);
  GVInputHandler_SetLayerCursor_(&menu, 1);
  GVInputHandler_PushLayer_(&view_, &menu);
  EXPECT_EQ(gvcursor::Current().visible, 1);
  EXPECT_EQ(gvcursor::Current().x, 200);
  EXPECT_EQ(gvcursor::Current().y, 150);
  // The first move is measured from there.
  Mouse(WM_MOUSEMOVE, 0, 203, 151);
  EXPECT_EQ(gvinput::Current().dx, 3);
  EXPECT_EQ(gvinput::Current().dy, 1);
  // A cursor already shown is not moved by another layer's change.
  SetCursorPos(50, 60);
  InputLayer second;
  GVInputHandler_InitLayer_(&second, 0, MenuKeyBindings, buttons);
  GVInputHandler_SetLayerCursor_(&second, 1);
  GVInputHandler_PushLayer_(&view_, &second);
  EXPECT_EQ(gvcursor::Current().x, 203);
  GVInputHandler_PopLayer_(&view_, &second);
  GVInputHandler_PopLayer_(&view_, &menu);
  EXPECT_EQ(gvcursor::Current().visible, 0);
}

TEST_F(InputHandlerTest, MouseLookCaptureIsReleasedByEveryLayerChange) {
  const int shown = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  GVInputHandler_CaptureMouse_();
  EXPECT_EQ(gvinput::Current().captured, 1);
  EXPECT_LT(ShowCursor(TRUE), shown + 1) << "hidden while captured";
  ShowCursor(FALSE);
  EXPECT_EQ(GetCapture(), window_);
  view_.captureCentreX = 320, view_.captureCentreY = 240;
  GVInputHandler_RecentreMouse_();
  EXPECT_EQ(plat::LastCursorPos().x, 320);
  Mouse(WM_MOUSEMOVE, 0, 325, 238);
  EXPECT_EQ(gvinput::Current().dx, 5) << "measured from the centre";
  EXPECT_EQ(gvinput::Current().dy, -2);

  GVInputHandler_PushLayer_(&view_, &view_.flightLayer);
  EXPECT_EQ(gvinput::Current().captured, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(ShowCursor(TRUE), shown + 1) << "shown again";
  ShowCursor(FALSE);
  GVInputHandler_CaptureMouse_();
  GVInputHandler_PopLayer_(&view_, &view_.flightLayer);
  EXPECT_EQ(gvinput::Current().captured, 0);
}

TEST_F(InputHandlerTest, DirectCallsMakeUpAnEventOfTheHeldQualifiers) {
  for (int n : {0, 21, 136}) EXPECT_EQ(_bGVInputHandler_CallKeyFunction(static_cast<uint8_t>(n), nullptr, &view_), 0) << n;
  KeyEvent seen{};
  GVInputHandler_KeyFunctions[41] = [](KeyEvent* e, GameView*) -> int32_t { return e->flags | (e->key << 8) | 0x10000; };
  Key(WM_KEYDOWN, 0x10);
  EXPECT_EQ(_bGVInputHandler_CallKeyFunction(41, nullptr, nullptr), 0x10000 | KEY_SHIFT);
  seen = {KEY_DOWN, 'R'};
  EXPECT_EQ(_bGVInputHandler_CallKeyFunction(41, &seen, nullptr), 0x10000 | KEY_DOWN | ('R' << 8));
  _p_GVInputHandler_ActivateGameView(nullptr);
  EXPECT_EQ(_bGVInputHandler_CallKeyFunction(41, nullptr, nullptr), 0) << "no view";
}

TEST(InputBindings, ListsHoldTheirBindingsWithoutDuplicates) {
  auto size = [](const KeyBinding* list) {
    size_t n = 0;
    while (list[n].flags != 0xFFFF) ++n;
    return n;
  };
  EXPECT_EQ(size(GeneralKeyBindings), 46u);
  EXPECT_EQ(size(ViewKeyBindings), 14u);
  EXPECT_EQ(size(FlightKeyBindings), 102u);
  EXPECT_EQ(size(ReducedFlightKeyBindings), 59u);
  EXPECT_EQ(size(MenuKeyBindings), 5u);
  for (const KeyBinding* list : {GeneralKeyBindings, ViewKeyBindings, FlightKeyBindings, ReducedFlightKeyBindings})
    for (size_t i = 0; i < size(list); ++i) {
      EXPECT_GE(list[i].function, 1);
      EXPECT_LE(list[i].function, 135);
      for (size_t j = i + 1; j < size(list); ++j)
        EXPECT_FALSE(list[i].flags == list[j].flags && list[i].key == list[j].key) << i << " " << j;
    }
}

}  // namespace
