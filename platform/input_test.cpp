/*
 * Checks the path from SDL events to window messages: a test pushes hand-made events into SDL's
 * queue, Pump retrieves and dispatches messages until none are left, and the test compares what
 * its TestWindow recorded. The tests do not call TranslateInputEvents themselves but count on the
 * message loop to bring the events in. The held buttons, the tracked pointer, the mouse capture
 * and the cursor's display count belong to the process and not to a window, so the tests that
 * change the buttons, capture or count put them back for the ones after them.
 */
#include "platform/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/cursor.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "testing/test_window.h"

namespace {

using qortest::SeenMessage;
using qortest::TestWindow;

// The null window takes messages of all the test's windows. A call straight after a window is made
// lets what its creation queued be handled before the test's own events.
void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

// The modifiers travel in the event itself, where the key translation reads them, so a test must
// pass KMOD_LALT for each key that counts as pressed under Alt. A failed ASSERT here leaves only
// this helper, and the calling test runs on.
void PushKey(const TestWindow& w, Uint32 type, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.windowID = plat::SdlWindowId(w.handle());
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.scancode = scancode;
  e.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// The keyboard and mouse messages the window received, in order.
std::vector<SeenMessage> InputSeen(const TestWindow& w) {
  std::vector<SeenMessage> out;
  // Works on the numeric order of the messages. WM_CHAR lies between WM_KEYDOWN and WM_SYSKEYUP
  // and is kept too, while WM_SYSCOMMAND lies outside both ranges and is dropped.
  for (const SeenMessage& m : w.Seen())
    if ((m.message >= WM_KEYDOWN && m.message <= WM_SYSKEYUP) ||
        (m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK))
      out.push_back(m);
  return out;
}

TEST(Input, KeysBecomeKeyMessagesWithTheBitsTheGameReads) {
  TestWindow w;
  Pump();
  // One message is wanted for each row, with bit 0 of lParam as the repeat count of 1. Keypad 8 is
  // entry 7 of the navigation table, VK_UP, without NumLock, and VK_NUMPAD0 + 8 with it. The last
  // row releases Alt with no modifier left: the message is still a WM_SYSKEYUP because of the key
  // itself, but bit 29 is clear.
  const struct {
    Uint32 type;
    SDL_Scancode scancode;
    Uint16 mod;
    Uint8 repeat;
    UINT message;
    WPARAM vk;
    LPARAM lParam;
  } cases[] = {
      {SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE, 0, WM_KEYDOWN, 'A', 0x00000001},
      {SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE, 1, WM_KEYDOWN, 'A', 0x40000001},
      {SDL_KEYUP, SDL_SCANCODE_A, KMOD_NONE, 0, WM_KEYUP, 'A', static_cast<LPARAM>(0xC0000001u)},
      {SDL_KEYDOWN, SDL_SCANCODE_UP, KMOD_NONE, 0, WM_KEYDOWN, VK_UP, 0x01000001},
      {SDL_KEYDOWN, SDL_SCANCODE_KP_8, KMOD_NONE, 0, WM_KEYDOWN, VK_UP, 0x00000001},
      {SDL_KEYDOWN, SDL_SCANCODE_KP_8, KMOD_NUM, 0, WM_KEYDOWN, VK_NUMPAD0 + 8, 0x00000001},
      {SDL_KEYDOWN, SDL_SCANCODE_KP_0, KMOD_NUM, 0, WM_KEYDOWN, VK_NUMPAD0, 0x00000001},
      {SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, 0, WM_KEYDOWN, VK_SHIFT, 0x00000001},
      {SDL_KEYDOWN, SDL_SCANCODE_F1, KMOD_LALT, 0, WM_SYSKEYDOWN, VK_F1, 0x20000001},
      {SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_NONE, 0, WM_SYSKEYUP, VK_MENU, static_cast<LPARAM>(0xC0000001u)},
  };
  for (const auto& c : cases) PushKey(w, c.type, c.scancode, c.mod, c.repeat);
  Pump();
  auto seen = InputSeen(w);
  // Must stop the test on a mismatch, as the loop indexes cases by the position in seen. It also
  // shows that none of these keys gave a WM_CHAR.
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].message, cases[i].message) << i;
    EXPECT_EQ(seen[i].wParam, cases[i].vk) << i;
    EXPECT_EQ(seen[i].lParam, cases[i].lParam) << i;
  }
}

// The first Alt press is released with no other key between and gives the menu command; the second
// has F pressed in between, which cancels it.
TEST(Input, AltPressedAndReleasedAloneOpensTheWindowMenu) {
  TestWindow w;
  Pump();
  PushKey(w, SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
  PushKey(w, SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT, 1);  // a repeat keeps it alone
  PushKey(w, SDL_KEYUP, SDL_SCANCODE_LALT);
  PushKey(w, SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
  PushKey(w, SDL_KEYDOWN, SDL_SCANCODE_F, KMOD_LALT);
  PushKey(w, SDL_KEYUP, SDL_SCANCODE_F, KMOD_LALT);
  PushKey(w, SDL_KEYUP, SDL_SCANCODE_LALT);
  Pump();
  std::vector<UINT> messages;
  // Collects by hand because InputSeen leaves out WM_SYSCOMMAND, and its place right after the
  // first release is what matters here.
  for (const SeenMessage& m : w.Seen())
    if (m.message == WM_SYSCOMMAND) {
      EXPECT_EQ(m.wParam, SC_KEYMENU);
      messages.push_back(m.message);
    } else if (m.message >= WM_KEYDOWN && m.message <= WM_SYSKEYUP) {
      messages.push_back(m.message);
    }
  EXPECT_EQ(messages, (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCOMMAND, WM_SYSKEYDOWN,
                                         WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP}));
}

TEST(Input, CaptureAndPointerPositionAreKeptWithoutADisplay) {
  TestWindow w;
  // SetCapture returns the previous holder, so null here also needs the earlier tests to have
  // released theirs.
  EXPECT_EQ(SetCapture(w.handle()), nullptr);
  EXPECT_EQ(GetCapture(), w.handle());
  EXPECT_EQ(ReleaseCapture(), TRUE);
  EXPECT_EQ(GetCapture(), nullptr);
  SetCursorPos(320, 240);
  EXPECT_EQ(plat::LastCursorPos().x, 320);
  EXPECT_EQ(plat::LastCursorPos().y, 240);
  // The window's client area starts at the screen's origin here, so the conversion leaves 5 as it
  // is.
  POINT p{5, 7};
  EXPECT_EQ(ClientToScreen(w.handle(), &p), TRUE);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(ClientToScreen(nullptr, &p), FALSE);
  const int shown = ShowCursor(TRUE);
  // ShowCursor returns the new count, so FALSE straight after TRUE gives one less and the pair
  // leaves the count unchanged.
  EXPECT_EQ(ShowCursor(FALSE), shown - 1);
}

TEST(Input, TypedTextAndControlKeysBecomeCharacters) {
  TestWindow w;
  Pump();
  PushKey(w, SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.windowID = plat::SdlWindowId(w.handle());
  // The two bytes C3 A9 decode as (0x03 << 6) | 0x29 = 0xE9, which is posted. The three of the
  // euro sign give 0x20AC, above 0xFF, and are dropped whole rather than as stray bytes.
  std::strcpy(text.text.text, "a\xC3\xA9\xE2\x82\xAC");  // a, e acute, euro sign (not in 8 bits)
  SDL_PushEvent(&text);
  PushKey(w, SDL_KEYDOWN, SDL_SCANCODE_RETURN);
  PushKey(w, SDL_KEYDOWN, SDL_SCANCODE_SPACE);  // its character comes as text
  Pump();
  std::vector<WPARAM> chars;
  for (const SeenMessage& m : w.Seen(WM_CHAR)) chars.push_back(m.wParam);
  // Backspace and Enter get their characters from the key events, in order with the text around
  // them; Space adds none.
  EXPECT_EQ(chars, (std::vector<WPARAM>{0x08, 'a', 0xE9, 0x0D}));
}

TEST(Input, MouseMessagesCarryPositionAndButtons) {
  TestWindow plain;
  TestWindow doubles(64, 48, CS_DBLCLKS);
  Pump();
  // SDL_Event is a union, so only the member that belongs to the type may be filled in.
  auto push = [](const TestWindow& w, Uint32 type, Uint8 button, int x, int y, Uint8 clicks) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = plat::SdlWindowId(w.handle());
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.windowID = plat::SdlWindowId(w.handle());
      e.button.button = button;
      e.button.clicks = clicks;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  };
  push(plain, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20, 1);
  push(plain, SDL_MOUSEMOTION, 0, 11, 21, 0);
  push(plain, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 11, 21, 1);
  push(plain, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 11, 21, 1);
  push(plain, SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 11, 21, 1);
  // A click count of 2 on a class without CS_DBLCLKS must stay a plain press. The same count on
  // the other window below becomes the double-click message.
  push(plain, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2, 2);
  push(plain, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 2, 2);
  push(doubles, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 3, 4, 2);
  push(doubles, SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 3, 4, 2);
  Pump();

  // The keys are those held after the event: a press includes its own button and a release does
  // not, so letting go of left with right still down leaves MK_RBUTTON. The position has x in the
  // low word and y in the high one, so (11, 21) is 0x0015000B.
  const struct {
    UINT message;
    WPARAM keys;
    LPARAM position;
  } plainWanted[] = {
      {WM_LBUTTONDOWN, MK_LBUTTON, 10 | (20 << 16)},
      {WM_MOUSEMOVE, MK_LBUTTON, 11 | (21 << 16)},
      {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 11 | (21 << 16)},
      {WM_LBUTTONUP, MK_RBUTTON, 11 | (21 << 16)},
      {WM_RBUTTONUP, 0, 11 | (21 << 16)},
      {WM_LBUTTONDOWN, MK_LBUTTON, 1 | (2 << 16)},  // no double clicks for this class
      {WM_LBUTTONUP, 0, 1 | (2 << 16)},
  };
  auto seen = InputSeen(plain);
  ASSERT_EQ(seen.size(), std::size(plainWanted));
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].message, plainWanted[i].message) << i;
    EXPECT_EQ(seen[i].wParam, plainWanted[i].keys) << i;
    EXPECT_EQ(seen[i].lParam, plainWanted[i].position) << i;
  }
  auto dbl = InputSeen(doubles);
  ASSERT_EQ(dbl.size(), 2u);
  EXPECT_EQ(dbl[0].message, WM_MBUTTONDBLCLK);
  EXPECT_EQ(dbl[1].message, WM_MBUTTONUP);
}

// The client position of a left press at an SDL window point.
POINT PressAt(const TestWindow& w, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = plat::SdlWindowId(w.handle());
  e.button.button = SDL_BUTTON_LEFT;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
  // Reuses the event as the matching release, so that the left button is not still held in later
  // messages.
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  Pump();
  const auto seen = w.Seen(WM_LBUTTONDOWN);
  // A point that no case expects, so a missing press fails the caller's comparison instead of
  // reading the back of an empty list.
  if (seen.empty()) return POINT{-1, -1};
  // The window keeps the presses of earlier calls too, so the newest is the one just made.
  const auto lParam = static_cast<uint32_t>(seen.back().lParam);
  return POINT{static_cast<LONG>(lParam & 0xFFFF), static_cast<LONG>(lParam >> 16)};
}

TEST(Input, PointerPositionsArePixelsOfThePictureTheWindowShows) {
  const std::vector<uint32_t> picture(640 * 480);
  // A 640 x 480 picture on a 1024 x 768 window (scaled by 1.6), and on a
  // wider window, where it is centred between black borders.
  TestWindow screen(1024, 768, 0, WS_POPUP);
  TestWindow wide(1280, 768);
  Pump();
  // On the first window 513 / 1.6 = 320.6 gives pixel 320, the fraction being dropped. On the wide
  // one the picture is 1024 across, leaving (1280 - 1024) / 2 = 128 on each side, so x = 640 gives
  // (640 - 128) / 1.6 = 320. Points on a border take the nearest edge pixel, 0 or 639.
  const struct {
    const TestWindow* window;
    int x, y;
    LONG cx, cy;
  } cases[] = {
      {&screen, 0, 0, 0, 0},      {&screen, 512, 384, 320, 240}, {&screen, 1023, 767, 639, 479},
      {&screen, 513, 658, 320, 411},
      {&wide, 128, 0, 0, 0},      {&wide, 640, 384, 320, 240},   {&wide, 20, 100, 0, 62},  // left border
      {&wide, 1270, 767, 639, 479},                                                      // right border
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(plat::PresentFrame(c.window->handle(), picture.data(), 640, 480));
    const POINT p = PressAt(*c.window, c.x, c.y);
    EXPECT_EQ(p.x, c.cx) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.cy) << c.x << "," << c.y;
  }
  // Showing its own pixels again, the window's points are its client points.
  ASSERT_TRUE(plat::DrawToWindow(wide.handle(), [](plat::ClientPixels&) {}));
  // The same point gave x = 0 while the scaled picture was shown, so the mapping must follow what
  // the window showed last.
  EXPECT_EQ(PressAt(wide, 20, 100).x, 20);

  // The popup stands for the screen: a screen point is its client point, and
  // putting the pointer there puts it where the picture shows that point.
  POINT origin{0, 0};
  ASSERT_TRUE(ClientToScreen(screen.handle(), &origin));
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(plat::ScreenWindow(), screen.handle());
  int wx = 0, wy = 0;
  // The way back from picture to window: 320 * 1.6 = 512 and 240 * 1.6 = 384.
  ASSERT_TRUE(plat::ClientPointToWindow(screen.handle(), POINT{320, 240}, &wx, &wy));
  EXPECT_EQ(wx, 512);
  EXPECT_EQ(wy, 384);
  // Every picture pixel comes back from the window point that shows it, also
  // at a scale that does not divide evenly (1.25 here).
  TestWindow odd(800, 600);
  Pump();
  ASSERT_TRUE(plat::PresentFrame(odd.handle(), picture.data(), 640, 480));
  // Counted and compared once, so a wrong scale gives one failure and not hundreds.
  int mismatches = 0;
  // Pixel 1 covers window points 1.25 to 2.5. Cutting 1.25 down to 1 would come back as 1 / 1.25 =
  // 0.8, pixel 0, so the point chosen must lie inside the pixel's own span.
  for (LONG x = 1; x < 640; ++x) {
    ASSERT_TRUE(plat::ClientPointToWindow(odd.handle(), POINT{x, 7}, &wx, &wy));
    // Mapping another point in between makes the way back depend on the scale and not on the point
    // just mapped.
    int other = 0, otherY = 0;
    plat::ClientPointToWindow(odd.handle(), POINT{0, 0}, &other, &otherY);  // forget the remembered point
    const POINT back = plat::WindowPointToClient(odd.handle(), wx, wy);
    if (back.x != x || back.y != 7) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(Input, TheWindowedSettingKeepsAPopupAWindowThatShowsItsPicturesScaled) {
  // The variable is set only while the window is made. It is gone again before SetFullScreen runs,
  // so the window itself must have kept the setting, and later windows are not affected.
  setenv("QOR_WINDOWED", "1", 1);
  TestWindow popup(640, 480, 0, WS_POPUP);
  unsetenv("QOR_WINDOWED");
  Pump();
  EXPECT_TRUE(plat::SetFullScreen(popup.handle(), true));
  SDL_Window* sdl = SDL_GetWindowFromID(plat::SdlWindowId(popup.handle()));
  // The desktop flag includes the plain full-screen bit, so a zero result rules out both kinds.
  EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u)
      << "not full screen, where SDL would draw the picture beyond the window";
  // A larger mode's picture is shown scaled down into it, and the pointer
  // follows the same scale.
  const std::vector<uint32_t> picture(1024 * 768);
  ASSERT_TRUE(plat::PresentFrame(popup.handle(), picture.data(), 1024, 768));
  // The scale is 640 / 1024 = 0.625, so 320 / 0.625 = 512 and 240 / 0.625 = 384.
  const POINT p = PressAt(popup, 320, 240);
  EXPECT_EQ(p.x, 512);
  EXPECT_EQ(p.y, 384);
  EXPECT_TRUE(plat::SetFullScreen(popup.handle(), false));
}

// Sets the absolute position only; the relative fields stay zero, so it serves while SDL's
// relative mouse mode is off.
void PushMotion(const TestWindow& w, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = plat::SdlWindowId(w.handle());
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

std::vector<POINT> Moves(const TestWindow& w) {
  std::vector<POINT> out;
  // Both halves are masked to 16 bits, so a sign extended from lParam cannot reach y.
  for (const SeenMessage& m : w.Seen(WM_MOUSEMOVE))
    out.push_back({static_cast<LONG>(m.lParam & 0xFFFF), static_cast<LONG>((m.lParam >> 16) & 0xFFFF)});
  return out;
}

// A program that pins the pointer (a map dragged with the pointer held at the
// display's centre) reads each move from the pinned point: the move to it
// never comes back as motion, and events made before it count from there.
TEST(Input, APointerMoveIsTheReferenceOfTheMotionThatFollows) {
  TestWindow w(640, 480);
  Pump();
  plat::SetPointerWarpForTesting(true);
  PushMotion(w, 100, 100);
  // Pumped after single events, as moves left waiting together would merge into one message.
  Pump();
  SetCursorPos(320, 240);
  // The last event was at (100, 100), so this one is a motion of +5 and is reported from the new
  // point as (325, 240).
  PushMotion(w, 105, 100);  // made before the move reached the pointer
  Pump();
  // Equals the point moved to, so it gives no message and only becomes the position the next
  // motion is measured from. It has to be handled within 500 ms of SetCursorPos, or it would count
  // as a motion of +215.
  PushMotion(w, 320, 240);  // the move itself
  Pump();
  PushMotion(w, 322, 241);
  Pump();
  SetCursorPos(320, 240);
  PushMotion(w, 320, 240);
  PushMotion(w, 319, 243);
  Pump();
  // Switched back before the first ASSERT, which could otherwise end the test with it still on.
  plat::SetPointerWarpForTesting(false);
  const std::vector<POINT> moves = Moves(w);
  // Six events give four messages, because the two arrivals at (320, 240) are left out. The last
  // is (319, 243): a motion of -1 and +3 from the second move.
  const POINT wanted[] = {{100, 100}, {325, 240}, {327, 241}, {319, 243}};
  ASSERT_EQ(moves.size(), std::size(wanted));
  for (size_t i = 0; i < moves.size(); ++i) {
    EXPECT_EQ(moves[i].x, wanted[i].x) << i;
    EXPECT_EQ(moves[i].y, wanted[i].y) << i;
  }
}

// Moves waiting at the end of the queue merge into the last one, as the
// system's do; a move after another message stays a message of its own.
TEST(Input, MovesWaitingInTheQueueMerge) {
  TestWindow w(640, 480);
  Pump();
  PushMotion(w, 10, 10);
  PushMotion(w, 11, 12);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = plat::SdlWindowId(w.handle());
  e.button.button = SDL_BUTTON_LEFT;
  e.button.clicks = 1;
  e.button.x = 11;
  e.button.y = 12;
  SDL_PushEvent(&e);
  PushMotion(w, 13, 12);
  PushMotion(w, 14, 15);
  // One pump for all five events, since moves merge only while they wait in the queue. The press
  // between them keeps the two pairs apart.
  Pump();
  const auto seen = InputSeen(w);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].message, WM_MOUSEMOVE);
  EXPECT_EQ(seen[0].lParam, 11 | (12 << 16));
  EXPECT_EQ(seen[1].message, WM_LBUTTONDOWN);
  EXPECT_EQ(seen[2].lParam, 14 | (15 << 16));
  // Lets go of the button, which would otherwise show as held in the mouse messages of later
  // tests.
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  Pump();
}

TEST(Input, ClosingTheWindowSendsCloseWhichDestroysIt) {
  TestWindow w;
  Pump();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = plat::SdlWindowId(w.handle());
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
  Pump();
  EXPECT_EQ(w.Seen(WM_CLOSE).size(), 1u);
  EXPECT_EQ(w.Seen(WM_DESTROY).size(), 1u);
  // The handle has outlived its window. Handle numbers are not used again, so it cannot be
  // mistaken for a newer window.
  EXPECT_FALSE(IsWindow(w.handle()));
}

TEST(Input, AShownWindowIsPaintedOnceItsUpdateRegionIsTaken) {
  TestWindow w;
  Pump();
  // Starts at ones so that the zero below shows the rectangle is written even when there is
  // nothing to paint.
  RECT area{1, 1, 1, 1};
  EXPECT_FALSE(GetUpdateRect(w.handle(), &area, FALSE));
  EXPECT_EQ(area.right, 0);

  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = plat::SdlWindowId(w.handle());
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  SDL_PushEvent(&e);
  Pump();
  EXPECT_EQ(w.Seen(WM_PAINT).size(), 1u);
  // WM_PAINT alone does not clear the region: the whole 64 x 48 client area is still due after the
  // message was handled.
  ASSERT_TRUE(GetUpdateRect(w.handle(), &area, FALSE));
  EXPECT_EQ(area.right, 64);
  EXPECT_EQ(area.bottom, 48);

  PAINTSTRUCT paint{};
  EXPECT_NE(BeginPaint(w.handle(), &paint), nullptr);
  EXPECT_EQ(paint.rcPaint.right, 64);
  EXPECT_TRUE(EndPaint(w.handle(), &paint));
  // After the BeginPaint and EndPaint pair nothing may be left to paint, or a program that paints
  // while a region remains would not stop. The null rectangle asks only whether there is one.
  EXPECT_FALSE(GetUpdateRect(w.handle(), nullptr, FALSE));
}

TEST(Input, AWindowKeepsAUserWordBesideItsProcedure) {
  TestWindow w;
  int record = 0;
  // An address as the value shows that the word holds a full pointer, not just 32 bits.
  const auto value = reinterpret_cast<LONG_PTR>(&record);
  // The setter returns the value it replaces, 0 for a new window, so storing 0 again further down
  // hands the address back.
  EXPECT_EQ(SetWindowLongPtrA(w.handle(), GWL_USERDATA, value), 0);
  EXPECT_EQ(GetWindowLongPtrA(w.handle(), GWL_USERDATA), value);
  EXPECT_EQ(SetWindowLongPtrA(w.handle(), GWL_USERDATA, 0), value);
  EXPECT_EQ(GetWindowLongPtrA(w.handle(), -8), 0) << "an index not kept";
  EXPECT_EQ(GetWindowLongPtrA(nullptr, GWL_USERDATA), 0);
}

TEST(Input, ThePointerIsShownWhileItsDisplayCountIsNotNegative) {
  // The count from before this call, so the test does not depend on where earlier ones left it.
  // From 0 the calls give 1, 0, -1 and 0, which ends where it began.
  const int start = ShowCursor(TRUE) - 1;
  EXPECT_EQ(ShowCursor(FALSE), start);
  EXPECT_EQ(ShowCursor(FALSE), start - 1);
  EXPECT_EQ(ShowCursor(TRUE), start);
}

}  // namespace
