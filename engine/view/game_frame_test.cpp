#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "devices/testdev/testdev.h"
#include "testing/test_device.h"
#include "engine/net/controls_services.h"
#include "engine/view/render/renderer.h"
#include "engine/view/render/sky_clouds.h"
#include "engine/view/overlay/game_debug_pages.h"
#include "engine/loader/loader.h"
#include "engine/view/view_fixture.h"
#include "platform/clock.h"
#include "platform/dynlib.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "testing/temp_dir.h"
#include "testing/test_window.h"

namespace {

using viewtest::viewNeighbourCalls;

using Strings = std::vector<std::string>;

// The surface operations the frame brackets its drawing with, recorded among
// the stand-ins' calls so that the order of the whole frame can be read.
struct SurfaceSpy {
  static inline surfPresentFn present;
  static inline surfBracketFn begin, end;
  // Pixels other than white on the surface when it was last presented.
  static inline int32_t inkAtPresent;
  static int32_t Present(pelSurface* s, int32_t value) {
    viewNeighbourCalls.events.push_back("present " + std::to_string(value));
    inkAtPresent = 0;
    const pelDisplayMode* f = s->header.modes;
    for (uint32_t y = 0; y < f->height; ++y)
      for (uint32_t x = 0; x < f->width; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, s->pixels + y * f->pitch + x * 4, 4);
        if ((pixel & 0xFFFFFF) != 0xFFFFFF) ++inkAtPresent;
      }
    return present(s, value);
  }
  static int32_t Begin(pelSurface* s) {
    viewNeighbourCalls.events.emplace_back("begin");
    return begin(s);
  }
  static int32_t End(pelSurface* s) {
    viewNeighbourCalls.events.emplace_back("end");
    return end(s);
  }
  static void Install(pelSurface* s) {
    if (s->surfPresent == Present) return;
    present = s->surfPresent;
    begin = s->surfBegin;
    end = s->surfEnd;
    s->surfPresent = Present;
    s->surfBegin = Begin;
    s->surfEnd = End;
  }
};

// A game view in a window of its own, drawn through the headless test device.
class FrameTest : public viewtest::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    device_ = qortest::OpenTestDevice();
    ASSERT_NE(device_, nullptr);
    ASSERT_EQ(_bGAMEVIEWCreate(window_.handle(), &view_), 1);
    SetWindowLongPtrA(window_.handle(), GWL_USERDATA, reinterpret_cast<LONG_PTR>(&view_));
    UserNotify_Init_();  // as the start of play does
    GameView_WindowActive = 1;
    GameView_FullScreenWindow = nullptr;
    GameView_NotifyWindow = nullptr;
    rendererBitsPerPixel = 32;
    renderer_nightFlag = 0;
    ClearJournal();
  }
  void TearDown() override {
    _GAMEVIEWDispose(&view_);
    pelCloseDevice(device_);
    ViewTest::TearDown();
  }

  void Frame(WPARAM time = 16) { _FSWindowProc(window_.handle(), 0x9000, time, 0); }
  // The frame's calls after the overlay's first drawing.
  static Strings Events() { return viewNeighbourCalls.events; }
  static bool Has(const Strings& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  Strings Journal() {
    Strings lines;
    auto line = reinterpret_cast<devtestJournalLineFn>(GetProcAddress(device_->module, "devtestJournalLine"));
    for (int32_t i = 0; line(i); ++i) lines.push_back(line(i));
    return lines;
  }
  void ClearJournal() {
    reinterpret_cast<devtestJournalClearFn>(GetProcAddress(device_->module, "devtestJournalClear"))();
    viewNeighbourCalls.events.clear();
  }

  // The local player's jet, followed by the view's camera in a mode.
  ObjectId FollowLocalJet(int8_t mode) {
    const ObjectId jet = Jet(300, 1 << 22, -5000, 1 << 22);
    _GameView_SetLocalPlayerID(jet);
    view_.followedId = jet;
    Camera_idSetTarget_(view_.camera, jet);
    EXPECT_TRUE(bCamera_SelectMode_(view_.camera, mode));
    return jet;
  }

  pelSurface* Surface() const { return view_.camera->surface; }
  // Paints the whole surface white, so that black text shows.
  void Whiten() {
    pelSurface* s = Surface();
    const pelDisplayMode* f = s->header.modes;
    std::memset(s->pixels, 0xFF, static_cast<size_t>(f->pitch) * f->height);
  }
  // A copy of the surface's pixels.
  std::vector<uint8_t> Pixels() const {
    const pelDisplayMode* f = Surface()->header.modes;
    return {Surface()->pixels, Surface()->pixels + static_cast<size_t>(f->pitch) * f->height};
  }
  // The rows that hold a pixel other than white, and the columns of those pixels.
  void Inked(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) const {
    const pelSurface* s = Surface();
    const pelDisplayMode* f = s->header.modes;
    top = left = 1 << 30;
    bottom = right = -1;
    for (uint32_t y = 0; y < f->height; ++y)
      for (uint32_t x = 0; x < f->width; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, s->pixels + y * f->pitch + x * 4, 4);
        if ((pixel & 0xFFFFFF) == 0xFFFFFF) continue;
        top = std::min<int32_t>(top, y);
        bottom = std::max<int32_t>(bottom, y);
        left = std::min<int32_t>(left, x);
        right = std::max<int32_t>(right, x);
      }
  }

  qortest::TestWindow window_{640, 480};
  GameView view_{};
  pelDeviceRecord* device_ = nullptr;
};

TEST_F(FrameTest, AFrameShowsThePreviousFrameWithItsOverlayAndThenRendersTheNext) {
  FollowLocalJet(CAMERA_COCKPIT);
  Frame();
  ASSERT_NE(Surface(), nullptr);
  EXPECT_EQ(view_.frameDelta, 0u);  // the first frame after creation
  SurfaceSpy::Install(Surface());
  ClearJournal();

  // The overlay (a line, a box and the cursor) is drawn onto the finished
  // frame before it is presented.
  Whiten();
  UserNotify_AddMessage_(1, "hello");
  ASSERT_EQ(UserNotify_OpenQuestionBox_(118, 117, nullptr, nullptr), 1);
  GVCursor_SetVisible_(1);
  const uint32_t drift = cloudDriftX;
  Frame();
  const Strings want = {"begin", "present 0", "begin", "begin", "begin", "begin", "end"};
  EXPECT_EQ(Events(), want);  // the cockpit selects the camera
  EXPECT_EQ(cloudDriftX, drift + 8) << "the scene ran with the frame's time";
  EXPECT_TRUE(Has(Journal(), "surfSetBlendColour 0x0")) << "no cloud haze";
  EXPECT_TRUE(Has(Journal(), "surfSetTint 0xffffff")) << "no g-effect tint";
  EXPECT_GT(SurfaceSpy::inkAtPresent, 0);
  UserNotify_CloseMenu_(0);
  GVCursor_SetVisible_(0);
  UserNotify_AddMessage_(1, nullptr);
  EXPECT_TRUE(Has(Journal(), "surfSetOption 1 1"));

  // -2 renders without presenting; -1 renders with a step of 0 and presents.
  ClearJournal();
  Frame(static_cast<WPARAM>(-2));
  EXPECT_FALSE(Has(Events(), "present 0"));
  EXPECT_TRUE(Has(Journal(), "surfSetBlendColour 0x0")) << "the scene was drawn";
  ClearJournal();
  Frame(static_cast<WPARAM>(-1));
  EXPECT_TRUE(Has(Events(), "present 0"));
  EXPECT_TRUE(Has(Journal(), "surfSetBlendColour 0x0"));
  EXPECT_EQ(cloudDriftX, drift + 8) << "both with a step of 0";

  // Nothing while the application is inactive.
  _FSWindowProc(window_.handle(), WM_ACTIVATEAPP, 0, 0);
  EXPECT_EQ(Surface(), nullptr);
  ClearJournal();
  Frame();
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(Journal().empty());
  // Active again: the next frame asks the device for a surface anew.
  _FSWindowProc(window_.handle(), WM_ACTIVATEAPP, 1, 0);
  Frame();
  ASSERT_FALSE(Journal().empty());
  EXPECT_EQ(Journal()[0].rfind("devGetScreenSurface", 0), 0u);
  EXPECT_NE(Surface(), nullptr);
}

TEST_F(FrameTest, PaintingDrawsWithOrWithoutAnUpdateRegion) {
  _FSWindowProc(window_.handle(), WM_PAINT, 0, 0);
  EXPECT_TRUE(Has(Journal(), "surfSetBlendColour 0x0")) << "the scene was drawn";
  plat::InvalidateClient(window_.handle());
  ClearJournal();
  _FSWindowProc(window_.handle(), WM_PAINT, 0, 0);
  EXPECT_TRUE(Has(Journal(), "surfSetBlendColour 0x0"));
  EXPECT_FALSE(GetUpdateRect(window_.handle(), nullptr, FALSE));  // taken by BeginPaint
}

// While the window is inactive a frame request draws nothing, but the frame
// time, by which the network measures a partner's silence, goes on.
TEST_F(FrameTest, AnInactiveWindowsFrameRequestOnlyMovesTheFrameTime) {
  static DWORD now;
  now = 5000;
  plat::SetTickSourceForTesting([] { return now; });
  GameView_WindowActive = 0;
  Frame();
  EXPECT_EQ(GameView_FrameTime, 5000u);
  now = 12345;
  Frame();
  EXPECT_EQ(GameView_FrameTime, 12345u);
  EXPECT_FALSE(Has(Journal(), "surfSetBlendColour 0x0")) << "nothing drawn";
  plat::SetTickSourceForTesting(nullptr);
}

// A frame's delta is the time since the view's previous frame at every
// reading of the 32-bit clock: across its sign bit, across its wrap to 0,
// and from a first frame at 2^32 - 1 (-1 as a signed reading).
TEST_F(FrameTest, TheFrameTimeRunsAtEveryReadingOfTheClock) {
  static DWORD now;
  plat::SetTickSourceForTesting([] { return now; });
  for (const DWORD start : {0x7FFFFFF0u, 0xFFFFFFF0u, 0xFFFFFFFFu, 0u}) {
    SCOPED_TRACE(testing::Message() << "first frame at " << start);
    _GAMEVIEWDispose(&view_);
    ASSERT_EQ(_bGAMEVIEWCreate(window_.handle(), &view_), 1);
    std::vector<uint32_t> deltas;
    for (int i = 0; i < 4; ++i) {
      now = start + 16 * i;
      Frame();
      deltas.push_back(view_.frameDelta);
      EXPECT_EQ(view_.camera->frameDelta, view_.frameDelta);
    }
    EXPECT_EQ(deltas, (std::vector<uint32_t>{0, 16, 16, 16}));
  }
  plat::SetTickSourceForTesting(nullptr);
}

TEST_F(FrameTest, TheViewsOptionsReachTheRenderer) {
  struct Row {
    uint32_t options;
    uint8_t distance;
    bool cockpit;
    RenderDetail want;
  };
  const Row rows[] = {
      {0, 2, false, {2 << 18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0xFFC0, 3, false, {3 << 18, 1, 1, 1, 1, 1, 16, 16, 24, 16, 16}},
      {0xFFC0, 3, true, {3 << 18, 1, 1, 1, 1, 0, 16, 16, 24, 16, 16}},  // no lens flare in the cockpit
      {1u << 12, 0, false, {0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0}},         // static objects
      {1u << 11, 0, false, {0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0}},         // static shadows
      {1u << 15, 0, false, {0, 0, 0, 0, 0, 0, 0, 0, 24, 0, 0}},         // roads
      {1u << 14, 0, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0}},         // shadows
      {1u << 13, 0, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16}},         // moving objects
  };
  const ObjectId jet = FollowLocalJet(CAMERA_ORBIT);
  for (const Row& r : rows) {
    view_.options = r.options;
    view_.viewDistance = r.distance;
    ASSERT_TRUE(bCamera_SelectMode_(view_.camera, r.cockpit ? CAMERA_COCKPIT : CAMERA_ORBIT));
    Frame();
    EXPECT_EQ(0, std::memcmp(&rendererDetail, &r.want, sizeof r.want)) << std::hex << r.options;
  }

  // The jet's g-load tints the frame; the front end's fade overrides it.
  JetOf(jet)->player.redOut = 30;
  JetOf(jet)->player.blackOut = 40;
  ClearJournal();
  Frame();
  // Red-out 30 leaves green and blue (225 x 255) >> 8 = 224; black-out 40
  // keeps 215 / 256 of every channel.
  EXPECT_TRUE(Has(Journal(), "surfSetTint 0xd6bcbc"));
  view_.fade = 200;
  ClearJournal();
  Frame();
  EXPECT_TRUE(Has(Journal(), "surfSetTint 0x363636"));
}

TEST_F(FrameTest, DisplayModeRequestsSwitchBetweenFullScreenAndWindow) {
  GameView full{};
  ASSERT_EQ(_bGAMEVIEWInitialiseFullScreenOnly(window_.handle(), &full), 1);
  SetWindowLongPtrA(window_.handle(), GWL_USERDATA, reinterpret_cast<LONG_PTR>(&full));
  device_->setDisplayMode(device_, device_->header.modes, nullptr);
  const std::string modeName = device_->header.modes->name;

  // Another view draws nothing while this one owns the screen.
  ClearJournal();
  _GAMEVIEWUpdate(&view_, 16, 1);
  EXPECT_TRUE(Journal().empty());

  full.camera->displayRequest |= 0x08;
  Frame();
  EXPECT_TRUE(Has(Journal(), "devSetDisplayMode windowed"));
  EXPECT_FALSE(full.viewFlags & GVF_FULLSCREEN);
  EXPECT_EQ(GameView_FullScreenCamera, nullptr);
  EXPECT_EQ(full.camera->displayRequest & 0x08, 0);

  _FSWindowProc(window_.handle(), WM_DESTROY, 0, 0);  // also asks for a switch
  ClearJournal();
  Frame();
  EXPECT_TRUE(Has(Journal(), "devSetDisplayMode " + modeName));
  EXPECT_TRUE(full.viewFlags & GVF_FULLSCREEN);
  EXPECT_EQ(GameView_FullScreenCamera, full.camera);
  EXPECT_TRUE(Has(Journal(), "devGetScreenSurface 0x0"));

  SetWindowLongPtrA(window_.handle(), GWL_USERDATA, reinterpret_cast<LONG_PTR>(&view_));
  _GAMEVIEWDispose(&full);
}

TEST_F(FrameTest, DestroyingTheWindowTellsTheNotifyWindowWhenThereIsOne) {
  qortest::TestWindow notified;
  _FSWindowProc(window_.handle(), WM_DESTROY, 0, 0);
  EXPECT_TRUE(notified.Seen(0x8001).empty());
  _GAMEVIEWFullVersion(notified.handle());
  _FSWindowProc(window_.handle(), WM_DESTROY, 0, 0);
  EXPECT_EQ(notified.Seen(0x8001).size(), 1u);
  GameView_NotifyWindow = nullptr;
}

TEST_F(FrameTest, LobbyEventsReachTheFlight) {
  char* text = static_cast<char*>(std::malloc(8));
  std::strcpy(text, "hello");
  _FSWindowProc(window_.handle(), 0x8000, 11, reinterpret_cast<LPARAM>(text));  // freed by the procedure
  _FSWindowProc(window_.handle(), 0x8000, 11, 0);
  EXPECT_STREQ(p_UserNotify_LatestMessage_(), "hello");
  EXPECT_EQ(usernotify::Current().count, 1);

  // A lost connection pauses the flight and asks; asking twice keeps the pause
  // and the first box.
  const usermenu::Menu& box = usermenu::Current();
  _FSWindowProc(window_.handle(), 0x8000, 15, 0);
  EXPECT_EQ(view_.state, 1);
  EXPECT_EQ(box.state, usermenu::QUESTION_BOX);
  EXPECT_EQ(box.texts[0], stGetMessageString_(119));
  EXPECT_EQ(box.texts[1], stGetMessageString_(142));
  _FSWindowProc(window_.handle(), 0x8000, 16, 0);
  EXPECT_EQ(box.texts[0], stGetMessageString_(119));
  EXPECT_EQ(view_.state, 1);
  UserNotify_CloseMenu_(1);
  EXPECT_EQ(view_.state, 3);

  // During a fade-out it is ignored; a lost player while flying asks too.
  _FSWindowProc(window_.handle(), 0x8000, 16, 0);
  EXPECT_EQ(box.state, usermenu::NONE);
  view_.state = 0;
  _FSWindowProc(window_.handle(), 0x8000, 16, 0);
  EXPECT_EQ(box.state, usermenu::QUESTION_BOX);
  EXPECT_EQ(box.texts[0], stGetMessageString_(120));
  UserNotify_CloseMenu_(0);
  EXPECT_EQ(view_.state, 1);

  GameView_ConnectionLostAnswer_(1, nullptr);  // no view: nothing
  _FSWindowProc(window_.handle(), 0x8000, 12, 0);
  EXPECT_EQ(view_.state, 1);

  // The question takes the place of a box open then: the chat line is
  // dropped unsent, and the loss is not lost behind the box.
  for (int32_t code : {15, 16}) {
    view_.state = 0;
    char line[64];
    ASSERT_EQ(UserNotify_OpenTextEntry_(121, 116, 115, line, sizeof line, [](char*) { ADD_FAILURE() << "sent"; }), 1);
    UserNotify_MenuTypeCharacter_('x');
    _FSWindowProc(window_.handle(), 0x8000, static_cast<WPARAM>(code), 0);
    EXPECT_EQ(view_.state, 1);
    EXPECT_EQ(box.state, usermenu::QUESTION_BOX);
    EXPECT_EQ(box.texts[0], stGetMessageString_(code == 15 ? 119 : 120));
    GameView_ExitStatus = {};
    UserNotify_MenuEnterDown_();
    UserNotify_MenuEnterUp_();
    EXPECT_EQ(view_.state, 3) << code;
    EXPECT_EQ(GameView_ExitStatus.done, 1) << "the exit status taken for the debriefing";
  }

  // Keys and the mouse go to the input handler.
  _FSWindowProc(window_.handle(), WM_KEYDOWN, 0x10, 0);  // Shift
  EXPECT_EQ(gvinput::Current().shift, 1);
  _FSWindowProc(window_.handle(), WM_SYSKEYDOWN, 0x12, 1 << 29);  // Alt
  EXPECT_EQ(gvinput::Current().alt, 1);
  _FSWindowProc(window_.handle(), WM_SYSCOMMAND, 0xF100, 0);
  EXPECT_EQ(gvinput::Current().alt, 0);
  _p_GVInputHandler_ActivateGameView(&view_);  // the mouse needs an active view
  _FSWindowProc(window_.handle(), WM_RBUTTONDOWN, 0x0002, 0);
  EXPECT_EQ(gvinput::Current().rightHeld, 1);
}

TEST_F(FrameTest, ThePauseAndScreenshotNoticesArePrintedOverTheFrame) {
  Frame();
  Whiten();
  view_.state = 1;
  Frame();
  int32_t top, bottom, left, right;
  Inked(top, bottom, left, right);
  // "GAME PAUSED": 11 cells of 12 pixels, centred, from row 78.
  EXPECT_GE(top, 78);
  EXPECT_LT(top, 78 + 6);
  EXPECT_LE(bottom, 78 + 23);
  EXPECT_GE(left, (640 - 11 * 12) / 2);
  EXPECT_LT(right, (640 + 11 * 12) / 2);

  // The shot goes to the working folder: a temporary one here.
  qortest::TempDir folder;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  rendererShotCounter = 0;
  view_.state = 0;
  Whiten();
  view_.requests |= 1;
  Frame();
  EXPECT_EQ(view_.requests & 1, 0);
  const pelDisplayMode* format = Surface()->header.modes;
  EXPECT_EQ(folder.Read("00000000.tga").size(), 18 + size_t{format->width} * format->height * 4);
  Inked(top, bottom, left, right);
  EXPECT_GE(top, 50);
  EXPECT_LT(top, 50 + 6);
  EXPECT_GE(left, 320 - 72);
  EXPECT_LT(right, 320 - 72 + 12 * 12);
  EXPECT_EQ(view_.savedNoticeTime, 2000 - static_cast<int32_t>(view_.frameDelta));  // counted down at once

  // The notice counts down with the frames; 8-bit frames are never saved.
  view_.savedNoticeTime = 0;
  rendererBitsPerPixel = 8;
  view_.requests |= 1;
  ClearJournal();
  Whiten();
  Frame();
  EXPECT_EQ(view_.requests & 1, 0);
  EXPECT_FALSE(folder.Exists("00000001.tga"));
  EXPECT_EQ(rendererShotCounter, 1u);
  std::filesystem::current_path(previous);
  Inked(top, bottom, left, right);
  EXPECT_EQ(bottom, -1);
}

// A lesson's block of ten lines reaches below the pause title's row: the
// title is printed just below the lines, never over them, in the small
// overlay font's mode and in the large one's.
TEST_F(FrameTest, ThePauseTitleKeepsBelowTheNotificationLines) {
  for (int i = 0; i < 10; ++i) UserNotify_AddMessage_(1, "Inside the cone the HUD shows two ILS deviation bars.");
  for (const char* modeName : {"640x480 (32 Bit)", "1024x768 (32 Bit)"}) {
    SCOPED_TRACE(modeName);
    pelDisplayMode* mode = device_->header.modes;
    while (mode && std::strcmp(mode->name, modeName) != 0) mode = mode->next;
    ASSERT_NE(mode, nullptr);
    device_->setDisplayMode(device_, mode, nullptr);
    GameView_FullScreenCamera = view_.camera;
    view_.state = 0;
    Frame();
    ASSERT_EQ(Surface()->header.modes->width, mode->width);
    Whiten();
    view_.state = 1;
    Frame();
    // The lines in the message colour (red), the title in black.
    const pelDisplayMode* f = Surface()->header.modes;
    int32_t linesBottom = -1, titleTop = 1 << 30, titleBottom = -1;
    for (uint32_t y = 0; y < f->height; ++y)
      for (uint32_t x = 0; x < f->width; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, Surface()->pixels + y * f->pitch + x * 4, 4);
        if ((pixel & 0xFFFFFF) == 0xFF0000) linesBottom = std::max<int32_t>(linesBottom, y);
        if ((pixel & 0xFFFFFF) == 0) titleTop = std::min<int32_t>(titleTop, y), titleBottom = y;
      }
    ASSERT_GE(linesBottom, 78) << "the lines reach the title's row";
    ASSERT_GE(titleBottom, 0) << "no title";
    EXPECT_GT(titleTop, linesBottom);
    EXPECT_LT(titleBottom, int32_t(f->height) / 2) << "above the menu in the middle";
  }
  GameView_FullScreenCamera = nullptr;
}

TEST_F(FrameTest, SpeedAndAltitudeShowOnlyInTheOutsideViewsOfTheLocalJet) {
  const ObjectId jet = FollowLocalJet(CAMERA_ORBIT);
  JetOf(jet)->player.state.indicatedAirspeedKnots = 350.7f;
  JetOf(jet)->player.heightAboveGroundFt = 12000.2f;
  struct Row {
    int8_t mode;
    bool shown;
  };
  Frame();  // the view takes its surface
  for (const Row& r : {Row{CAMERA_ORBIT, true}, {CAMERA_CHASE, true}, {CAMERA_TRAIL, true}, {CAMERA_FLYBY, false},
                       {CAMERA_FREE, false}, {CAMERA_COCKPIT, false}}) {
    ASSERT_TRUE(bCamera_SelectMode_(view_.camera, r.mode));
    ClearJournal();
    Whiten();
    Frame();
    const std::vector<uint8_t> drawn = Pixels();
    int32_t top, bottom, left, right;
    Inked(top, bottom, left, right);
    EXPECT_EQ(bottom >= 0, r.shown) << int(r.mode);
    // Small font at 640 pixels: right-aligned on x = 640 - 4 x width of "W"
    // (5), one and two font heights down.
    Whiten();
    if (r.shown) {
      // In the message colour as a pixel of the surface: at 8 bits per pixel
      // the palette's entry nearest to it, not the colour word's low byte.
      pelSurface* s = Surface();
      const uint32_t ink = s->header.modes->depth == 8 ? s->surfColourToPixel(s, view_.messageColour)
                                                        : view_.messageColour;
      GVText_Draw_(s, nullptr, &GVFont_Small, GVTEXT_RIGHT, 620, 9, ink, "350 kts");
      GVText_Draw_(s, nullptr, &GVFont_Small, GVTEXT_RIGHT, 620, 18, ink, "12000 ft");
    }
    EXPECT_TRUE(drawn == Pixels()) << int(r.mode);
  }
  // Another object followed: nothing.
  ASSERT_TRUE(bCamera_SelectMode_(view_.camera, CAMERA_ORBIT));
  Camera_idSetTarget_(view_.camera, Thing(100, 1 << 22, -5000, 1 << 22));
  ClearJournal();
  Whiten();
  Frame();
  int32_t top, bottom, left, right;
  Inked(top, bottom, left, right);
  EXPECT_EQ(bottom, -1);
}

TEST_F(FrameTest, TheFollowedJetsCockpitTakesTheViewsSettings) {
  constexpr uint32_t kHudOption = 1u << 3, kDrawnOption = 1u << 5;
  const ObjectId jet = FollowLocalJet(CAMERA_COCKPIT);
  const CockpitRecord& cockpit = JetOf(jet)->cockpit;
  view_.hudColour = 0xFF0000C8;
  view_.mfdColour = 0xFF149614;
  view_.cockpitOffsetLevel = 3;
  struct Row {
    int8_t mode;
    uint32_t options;
    uint8_t cockpitOption;
  };
  for (const Row& r : {Row{CAMERA_COCKPIT, kHudOption | kDrawnOption, 1}, Row{CAMERA_COCKPIT, 0, 0},
                       Row{CAMERA_ORBIT, kHudOption | kDrawnOption, 1}, Row{CAMERA_ORBIT, 0, 0}}) {
    ASSERT_TRUE(bCamera_SelectMode_(view_.camera, r.mode));
    view_.options = (view_.options & ~(kHudOption | kDrawnOption)) | r.options;
    view_.cockpitOption = r.cockpitOption;
    Frame();
    const bool inCockpit = r.mode == CAMERA_COCKPIT;
    EXPECT_EQ((cockpit.cockpitFlags & CKP_HUD_SHOWN) != 0, r.options != 0) << int(r.mode);
    EXPECT_EQ((cockpit.viewFlags & CKP_PANEL_DRAWN) != 0, r.options != 0) << int(r.mode);
    EXPECT_EQ((cockpit.viewFlags & CKP_OUTSIDE_VIEW) != 0, !inCockpit) << int(r.mode);
    if (!inCockpit) continue;
    // Only a frame drawn from the cockpit hands over the displays' settings.
    EXPECT_EQ((cockpit.cockpitFlags & CKP_FLAT_DISPLAYS) != 0, r.cockpitOption != 0);
    EXPECT_EQ(cockpit.hud.hudColour, 0xFF0000C8u);
    for (uint32_t colour : {cockpit.left.mfdColour, cockpit.right.mfdColour, cockpit.twi.threatColour})
      EXPECT_EQ(colour, 0xFF149614u);
    EXPECT_EQ(cockpit.viewOffset, 300);
  }
}

TEST_F(FrameTest, DebugPagesShowTheControlsAndThePlayer) {
  Controls controls{};
  std::strcpy(controls.tag, "CTRLV1");
  controls.joystickChoice = -1;
  controls.ailerons = -5;
  controls.throttle = 80;
  controls.actions = 0x5;
  view_.controls = &controls;
  view_.debugPage = 2;
  auto texts = [&] {
    Strings out;
    for (const gamedebug::Line& l : gamedebug::PageLines(&view_)) out.push_back(l.text);
    return out;
  };
  EXPECT_EQ(texts(), (Strings{"Controls(None)", " Error(J1):  None", " Error(J2):  None", "Aileron:   -5",
                              "Elevator:  0", "Rudder:    0", "Throttle:  80", "Button 1:  1", "Button 2:  0",
                              "Button 3:  1", "Button 4:  0"}));
  view_.controls = nullptr;
  EXPECT_TRUE(texts().empty());

  // The player pages: the followed jet, else the local player's.
  view_.debugPage = 3;
  EXPECT_TRUE(texts().empty());
  const ObjectId jet = Jet(300, 1 << 22, -5000, 1 << 22);
  JetOf(jet)->player.deathBits = 2;
  _GameView_SetLocalPlayerID(jet);
  const std::vector<gamedebug::Line> lines = gamedebug::PageLines(&view_);
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[0].text, "Player(" + std::to_string(static_cast<int32_t>(jet)) + ")");
  EXPECT_EQ(lines[1].text, "Player Status:  Air Dead");
  EXPECT_EQ(lines[8].text, "Slide_NURB(NT)  = 0");
  EXPECT_EQ(lines[9].y, 100);
  EXPECT_EQ(lines[9].text, "ILS(0,0):  Valid 0, Detect: 0,  Distance: 0");
  EXPECT_EQ(lines[10].text, "Fuel Selector:  Forward Fuselage");  // engine 1 draws on tank 0
  EXPECT_EQ(lines[11].x, 30);
  EXPECT_EQ(lines[11].y, 120);
  EXPECT_EQ(lines[11].text, "Forward Fuselage 0.000000%");
  EXPECT_EQ(lines[17].text, "Centre Drop      0.000000%");
  view_.debugPage = 4;
  EXPECT_EQ(texts()[3], "Eng(1):  Mag 0, Thr 0.000000, RPM 0, AB 0");
  view_.debugPage = 5;
  EXPECT_EQ(texts().back(), "Wind:  Speed 0.000000, Dir 0.000000");

  // Drawn in the library's small font; pages 1 and 6 draw nothing.
  int32_t top, bottom, left, right;
  for (auto [page, inked] : {std::pair{3, true}, {1, false}, {6, false}}) {
    view_.debugPage = static_cast<uint8_t>(page);
    Frame();
    Whiten();
    Frame();
    Inked(top, bottom, left, right);
    EXPECT_EQ(bottom >= 0, inked) << page;
    if (inked) {
      EXPECT_GE(left, 10);
      EXPECT_LT(left, 14);
      EXPECT_GE(top, 10);
    }
  }
}

}  // namespace
