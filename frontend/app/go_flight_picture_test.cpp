// The flight picture as the player sees it: the program flies generated
// missions on the software device, headless, and the frames are measured:
// the HUD's horizon line on the level line of sight in level flight over
// every theatre, and on the runway with the brakes on, frame after frame.
//
// QOR_FLIGHT_FRAMES=<folder> also writes the measured frames there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/player/cockpit/cockpit.h"
#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/player_common.h"
#include "engine/player/player_data.h"
#include "engine/view/game_view.h"
#include "engine/view/render/renderer.h"
#include "engine/view/render/renderer_links.h"
#include "frontend/app/go_flight.h"
#include "frontend/app/go_program.h"
#include "frontend/app/quit_helper.h"
#include "frontend/shell/go_display.h"
#include "pel/display/screen.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"
#include "platform/clock.h"
#include "platform/dynlib.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "testing/pel_fixture.h"
#include "testing/reference_image.h"
#include "testing/temp_dir.h"

namespace {

using Colour = std::array<uint8_t, 3>;

DWORD g_now = 1000;
DWORD FakeNow() { return g_now; }

// What a flight does each tick (before the frame) and looks at after it.
std::function<void(int, HWND)> g_before;
std::function<void(int)> g_after;
int g_ticks = 0, g_lastTick = 0;
bool g_ended = false;

PlayerData* Jet() { return p_PlayerCommon_PlayerData_(goLocalPlayerId); }
CockpitRecord* Cockpit() { return static_cast<CockpitRecord*>(p_PlayerCommon_NavRecord_(Jet())); }

constexpr double kRadians = 3.14159265358979 / 180.0;

// Puts the jet at a height above the ground under it, in an attitude, its
// rates stopped; the model flies on from there.
void PutJet(float feetAboveGround, float pitch, float bank) {
  PlayerData* d = Jet();
  if (!d || !d->object) return;
  AircraftState& s = d->state;
  const double ground = -static_cast<double>(HeightAt(d->object->object.x, d->object->object.z)) / 30.48;
  s.position[2] = static_cast<float>(ground + feetAboveGround);
  s.pitch = static_cast<float>(pitch * kRadians);
  s.bank = static_cast<float>((bank < 0 ? bank + 360.0 : bank) * kRadians);
  s.rollRate = s.pitchRate = s.yawRate = 0.0f;
  fmBuildAttitude_(&s);
}

qortest::Palette MissionPalette() {
  qortest::Palette p{};
  if (const auto* palette = reinterpret_cast<const pelPalette*>(renderer_palette))
    for (int i = 0; i < 256; ++i) p[i] = {palette->entries[i].red, palette->entries[i].green, palette->entries[i].blue};
  return p;
}

qortest::Image Frame() {
  return rendererBitsPerPixel == 8 ? qortest::CaptureScreen(MissionPalette()) : qortest::CaptureScreen32();
}

Colour At(const qortest::Image& im, int x, int y) {
  const uint8_t* p = &im.rgb[(size_t(y) * im.width + x) * 3];
  return {p[0], p[1], p[2]};
}

// The colour a pixel value of the frame shows.
Colour Shown(uint32_t pixel) {
  if (rendererBitsPerPixel == 8) return MissionPalette()[pixel & 0xFF];
  return {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)};
}

// The row where a level line of sight ahead meets the screen: the camera's
// forward direction flattened, turned into the camera's frame and projected.
int HorizonRow() {
  const pelObject* c = goGameView.camera->pelCamera;
  const uint16_t angles[3] = {c->pitch, c->yaw, c->roll};
  int32_t m[9];
  PELGENERATE3DMATRIX(m, angles);
  const double d[3] = {double(m[2]), 0.0, double(m[8])};
  double v[3];
  for (int i = 0; i < 3; ++i) v[i] = m[i] * d[0] + m[3 + i] * d[1] + m[6 + i] * d[2];
  return static_cast<int>(std::lround(pelScreen.height / 2.0 + pelState.focalScaleY * v[1] / v[2]));
}

// The HUD's horizon line: the rows holding a run of HUD pixels longer than
// anything else the HUD draws.
int HudHorizonRow(const qortest::Image& im, const Colour& hud) {
  const int longest = im.width * 6 / 100;
  int sum = 0, rows = 0;
  for (int y = 0; y < im.height * 4 / 5; ++y) {
    int run = 0, best = 0;
    for (int x = 0; x < im.width; ++x) {
      run = At(im, x, y) == hud ? run + 1 : 0;
      best = std::max(best, run);
    }
    if (best >= longest) sum += y, ++rows;
  }
  return rows ? (sum + rows / 2) / rows : -1;
}

void Keep(const qortest::Image& im, const std::string& name) {
  if (const char* dir = std::getenv("QOR_FLIGHT_FRAMES")) qortest::WritePng(std::string(dir) + "/" + name + ".png", im);
}

LRESULT Flying(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == GO_MSG_IDLE_TICK) {
    ++g_ticks;
    g_now += goGameView.state == FlightEnd ? 250 : 40;
    if (g_before && g_ticks < g_lastTick) g_before(g_ticks, window);
    if (g_ticks == g_lastTick) goGameView.state = FlightEnd;
    if (g_ticks > g_lastTick + 400) SendMessageA(window, WM_DESTROY, 0, 0);  // never hang the run
  }
  const LRESULT result = goFlightWindowProc(window, message, wParam, lParam);
  if (message == GO_MSG_IDLE_TICK && g_ticks < g_lastTick && g_after) g_after(g_ticks);
  if (!g_ended && GetWindowLongPtrA(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(goWindowProc)) {
    g_ended = true;
    qortest::PostCloseAndAnswerYes(window);
  }
  return result;
}

void TakeOver(const char* text, intptr_t value) {
  if (std::strcmp(text, "goFlyFromCommandLine") == 0 && value == 1)
    SetWindowLongPtrA(goWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Flying));
}

class FlightPicture : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    plat::SetMessageBoxSink([](const char*, const char*, UINT) { return IDOK; });
    plat::SetRegistryFolderForTesting(dir_.path().c_str());
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    plat::SetTickSourceForTesting(FakeNow);
    goTraceHook = TakeOver;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous_ = here;
    ASSERT_EQ(chdir(plat::ProgramDir().c_str()), 0);
  }
  void TearDown() override {
    g_before = nullptr;
    g_after = nullptr;
    goFlyRequest = GoFlyRequest{};
    goTraceHook = nullptr;
    plat::SetTickSourceForTesting(nullptr);
    plat::SetMessageBoxSink(nullptr);
    plat::SetRegistryFolderForTesting(nullptr);
    EXPECT_EQ(chdir(previous_.c_str()), 0);
    PelTest::TearDown();
  }
  // Flies a mission of a theatre library on a device in a display mode up
  // to a tick, then ends the flight.
  static void Fly(const char* library, const char* mission, int number, const char* device, const char* mode,
                  int last) {
    g_ticks = 0;
    g_lastTick = last;
    g_ended = false;
    g_now = 1000;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
    goFlyRequest = GoFlyRequest{};
    goFlyRequest.requested = 1;
    std::strncpy(goFlyRequest.library, library, sizeof goFlyRequest.library - 1);
    std::strncpy(goFlyRequest.missionFile, mission, sizeof goFlyRequest.missionFile - 1);
    goFlyRequest.number = number;
    std::strncpy(goFlyRequest.device, device, sizeof goFlyRequest.device - 1);
    std::strncpy(goFlyRequest.mode, mode, sizeof goFlyRequest.mode - 1);
    std::string line;
    EXPECT_EQ(WinMain(nullptr, nullptr, line.data(), SW_SHOW), 0);
    EXPECT_TRUE(g_ended) << library << " " << mission << " " << mode;
  }
  qortest::TempDir dir_;
  std::string previous_;
};

// Level at 1500 ft over each theatre: the HUD's horizon line lies on the
// level line of sight.
TEST_F(FlightPicture, HudHorizonOnTheLevelLineOfSightOverEveryTheatre) {
  for (const char* theatre : {"SARN", "VELT", "ORIM", "TESK"}) {
    SCOPED_TRACE(theatre);
    qortest::Image level;
    int horizon = -1, hud = -1;
    g_before = [](int tick, HWND) {
      if (tick >= 2 && tick <= 9) PutJet(1500, 0, 0);
    };
    g_after = [&](int tick) {
      if (tick != 10) return;
      level = Frame();
      horizon = HorizonRow();
      if (CockpitRecord* k = Cockpit()) hud = HudHorizonRow(level, Shown(k->hud.hudColour));
    };
    const std::string library = std::string(theatre) + "-MAP.dll", mission = std::string(theatre) + ".MIS";
    Fly(library.c_str(), mission.c_str(), 0, "devsoft", "1024x768 (32 Bit)", 11);
    ASSERT_GT(level.width, 0);
    Keep(level, std::string(theatre) + "_level");
    ASSERT_GE(horizon, 0);
    EXPECT_NEAR(hud, horizon, 2);
  }
}

// The take-off lesson starts at rest on the strip with the wheel brakes on:
// the HUD's horizon line lies on the world's horizon in every frame and
// stays there, at 8 and at 32 bits per pixel, although the flight model's
// angle of attack of a jet at rest is the angle of whatever air its gear
// gives it.
TEST_F(FlightPicture, BrakedOnTheRunway) {
  for (const char* mode : {"1024x768 (32 Bit)", "640x480 (8 Bit)"}) {
    SCOPED_TRACE(mode);
    std::vector<std::pair<int, int>> rows;  // level line of sight, HUD's line
    int brakes = -1;
    float speed = -1;
    qortest::Image last;
    g_before = nullptr;
    g_after = [&](int tick) {
      if (tick % 10 != 0) return;
      const qortest::Image im = Frame();
      if (CockpitRecord* k = Cockpit()) rows.push_back({HorizonRow(), HudHorizonRow(im, Shown(k->hud.hudColour))});
      if (PlayerData* d = Jet()) brakes = d->wheelBrakes, speed = d->state.trueAirspeedKnots;
      last = im;
    };
    Fly("VELT-MAP.dll", "TRAIN.MIS", 1, "devsoft", mode, 201);
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(brakes, 1) << "the wheel brakes are on";
    EXPECT_LT(speed, 2.0f) << "at rest";
    for (const auto& [horizon, hud] : rows) EXPECT_NEAR(hud, horizon, 2);
    Keep(last, std::string("runway_") + std::to_string(last.width));
  }
}

}  // namespace
