// The weapons from the keyboard, through the whole program: a flight from the
// command line (Ethiopia's demo mission, whose jet carries the standard
// loadout) is put behind one of the enemy fighters, and the keys a player
// presses go through the flight window: 6 chooses the gun and M fires it,
// 5 chooses the air-to-air missiles, Tab steps the radar to the fighter and
// Space launches once it is locked. Bullets are made and hit the fighter, and
// the missile leaves its pylon as a missile in the world.
//
// QOR_FLIGHT_FRAMES=<folder> also writes the frame with the fighter locked in
// the HUD's target box there ("weapons_locked.png").
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/class_registry.h"
#include "engine/player/player_common.h"
#include "engine/player/player_data.h"
#include "engine/player/stores/armament.h"
#include "engine/player/targeting/targeting.h"
#include "engine/view/game_view.h"
#include "engine/view/render/renderer.h"
#include "engine/view/render/renderer_links.h"
#include "frontend/common/go_program.h"
#include "frontend/flight/go_flight.h"
#include "frontend/program/go_startup.h"
#include "frontend/program/quit_helper.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_neighbours.h"
#include "platform/clock.h"
#include "platform/dynlib.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "pel/pel.h"
#include "testing/pel_fixture.h"
#include "testing/reference_image.h"
#include "testing/temp_dir.h"

namespace {

DWORD g_now = 1000;
DWORD FakeNow() { return g_now; }

std::vector<std::string> boxes;
int BoxSink(const char* text, const char* caption, UINT) {
  boxes.push_back(std::string(caption ? caption : "") + ": " + (text ? text : ""));
  return IDOK;
}

// What the flight saw, step by step.
struct WeaponsLog {
  int ticks = 0;
  ObjectId target = OM_NO_OBJECT;
  int16_t targetHitPoints = 0;
  uint8_t gunMode = 0, missileMode = 0;
  int32_t roundsBefore = -1, roundsAfter = -1;
  int bulletsSeen = 0;
  bool gunHit = false;
  int lockedAt = -1, launchedAt = -1;
  int missilesSeen = 0;
  int storesBefore = -1, storesAfter = -1;
  bool ended = false;
} flown;

int CountOf(const char* className) {
  int n = 0;
  for (int i = 0; i < OM_ActiveCount; ++i)
    if (_OM_HandlerHeap[i].objectClass && std::strcmp(_OM_HandlerHeap[i].objectClass->name, className) == 0) ++n;
  return n;
}

int StoresAboard(const PlayerData* d) {
  int n = 0;
  for (const ArmamentPylon& p : d->armament.configuration.pylons) n += p.units;
  return n;
}

GameObject3D* Object3DOf(ObjectId id) {
  const uint16_t heap = OM_HeapIndexOf(id);
  return heap == OM_NULL_HEAP_INDEX ? nullptr : OM_Object3DOf(_OM_HandlerHeap[heap].data);
}

// The nearest live enemy fighter of the mission.
ObjectId EnemyFighter(const PlayerData* d) {
  const auto side = static_cast<uint8_t>(iPlayerCommon_Side_(d));
  for (int i = 0; i < OM_ActiveCount; ++i) {
    const OM_HeapEntry& e = _OM_HandlerHeap[i];
    if (!e.objectClass || std::strcmp(e.objectClass->name, "Plane") != 0) continue;
    const GameObject3D* o = OM_Object3DOf(e.data);
    if (classIsObjectEnemy_(side, o->side) == 1 && o->hitPoints >= 0) return o->owner;
  }
  return OM_NO_OBJECT;
}

// The jet restarted the given distance south of the fighter, at its height,
// level and heading north at it, as a set-up block places a jet.
void PutBehind(ObjectId jet, ObjectId fighter, int32_t distance) {
  const GameObject3D* f = Object3DOf(fighter);
  if (!f) return;
  uint32_t block[13] = {};
  const int32_t at[3] = {f->object.x, f->object.y, f->object.z - distance};
  std::memcpy(&block[3], at, sizeof at);
  block[12] = 300;
  OM_Send(jet, OMSlot::Command, 39, reinterpret_cast<OM_Word>(block));
}

// The frame just drawn, written where QOR_FLIGHT_FRAMES names, to be looked at.
void KeepFrame(const std::string& name) {
  const char* dir = std::getenv("QOR_FLIGHT_FRAMES");
  pelSurface* surface = goGameView.camera ? goGameView.camera->surface : nullptr;
  if (!dir || !surface || !surface->surfLock) return;
  GameView_DrawOverlay_(&goGameView);
  surface->surfLock(surface);
  qortest::Palette palette{};
  if (const auto* p = reinterpret_cast<const pelPalette*>(renderer_palette))
    for (int i = 0; i < 256; ++i) palette[i] = {p->entries[i].red, p->entries[i].green, p->entries[i].blue};
  const qortest::Image im =
      rendererBitsPerPixel == 8 ? qortest::CaptureScreen(palette) : qortest::CaptureScreen32();
  if (surface->surfUnlock) surface->surfUnlock(surface);
  qortest::WritePng(std::string(dir) + "/" + name + ".png", im);
}

void Key(HWND window, WPARAM key, bool down) {
  goFlightWindowProc(window, down ? WM_KEYDOWN : WM_KEYUP, key, down ? 0 : LPARAM(0xC0000000));
}
void Press(HWND window, WPARAM key) {
  Key(window, key, true);
  Key(window, key, false);
}

LRESULT Watching(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WeaponsLog& w = flown;
  PlayerData* d = p_PlayerCommon_PlayerData_(goLocalPlayerId);
  if (message == GO_MSG_IDLE_TICK && d) {
    ++w.ticks;
    g_now += goGameView.state == FlightEnd ? 250 : 40;
    const int t = w.ticks;
    if (t == 3) {
      w.target = EnemyFighter(d);
      PutBehind(goLocalPlayerId, w.target, 30000);
      if (const GameObject3D* f = Object3DOf(w.target)) w.targetHitPoints = f->hitPoints;
    }
    if (t == 5) Press(window, '6');
    if (t == 8) {
      w.gunMode = d->masterMode;
      w.roundsBefore = d->stations[0].rounds;
      Key(window, 'M', true);
    }
    if (t > 8 && t <= 20) w.bulletsSeen = std::max(w.bulletsSeen, CountOf("bullet"));
    if (t == 20) {
      Key(window, 'M', false);
      w.roundsAfter = d->stations[0].rounds;
    }
    // Until the launch the jet is put back 1.5 km behind the fighter the
    // radar holds (after Tab, the next one), which stands in the radar's
    // narrow tracking cone then. Space is held for a few frames, as a finger
    // holds it.
    const SensorUnit& air = d->sensors.units[SENSOR_AIR_TO_AIR];
    if (t >= 22 && w.launchedAt < 0) {
      const ObjectId held = OM_IsLive(static_cast<ObjectId>(air.targetId)) && t > 25 ? air.targetId : w.target;
      PutBehind(goLocalPlayerId, held, 150000);
    }
    if (t == 22) Press(window, '5');
    if (t == 25) {
      w.missileMode = d->masterMode;
      w.storesBefore = StoresAboard(d);
      Press(window, VK_TAB);
    }
    if (t > 25 && w.lockedAt < 0 && (air.unitFlags & UNIT_LOCKED)) {
      w.lockedAt = t;
      w.target = air.targetId;
      Key(window, VK_SPACE, true);
    }
    if (w.lockedAt >= 0 && t == w.lockedAt + 5) Key(window, VK_SPACE, false);
    if (w.lockedAt >= 0 && w.launchedAt < 0 && StoresAboard(d) < w.storesBefore) {
      w.launchedAt = t;
      w.storesAfter = StoresAboard(d);
    }
    w.missilesSeen = std::max(w.missilesSeen, CountOf("Missile"));
    const GameObject3D* f = Object3DOf(w.target);
    if (t > 8 && t <= 20 && f && f->hitPoints < w.targetHitPoints) w.gunHit = true;
    if (t == 25 + 400 || (w.launchedAt >= 0 && w.missilesSeen > 0))
      if (goGameView.state != FlightEnd) goGameView.state = FlightEnd;
    if (t > 1000) SendMessageA(window, WM_DESTROY, 0, 0);  // never hang the run
  }
  const LRESULT result = goFlightWindowProc(window, message, wParam, lParam);
  if (message == GO_MSG_IDLE_TICK && w.lockedAt >= 0 && w.ticks == w.lockedAt + 1) KeepFrame("weapons_locked");
  if (!w.ended && GetWindowLongPtrA(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(goWindowProc)) {
    w.ended = true;
    qortest::PostCloseAndAnswerYes(window);
  }
  return result;
}

void WatchTheFlight(const char* text, intptr_t value) {
  if (std::strcmp(text, "goFlyFromCommandLine") == 0 && value == 1)
    SetWindowLongPtrA(goWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Watching));
}

class WeaponsKeys : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    boxes.clear();
    flown = WeaponsLog{};
    plat::SetMessageBoxSink(BoxSink);
    plat::SetRegistryFolderForTesting(dir_.path().c_str());
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    plat::SetTickSourceForTesting(FakeNow);
    goTraceHook = WatchTheFlight;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous_ = here;
    ASSERT_EQ(chdir(plat::ProgramDir().c_str()), 0);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
  }
  void TearDown() override {
    goFlyRequest = GoFlyRequest{};
    goTraceHook = nullptr;
    plat::SetTickSourceForTesting(nullptr);
    plat::SetMessageBoxSink(nullptr);
    plat::SetRegistryFolderForTesting(nullptr);
    EXPECT_EQ(chdir(previous_.c_str()), 0);
    PelTest::TearDown();
  }
  qortest::TempDir dir_;
  std::string previous_;
};

TEST_F(WeaponsKeys, GunThenMissileFromTheKeyboardHitAnEnemyFighter) {
  goFlyRequest.requested = 1;
  std::strcpy(goFlyRequest.library, "SARN-MAP.dll");
  std::strcpy(goFlyRequest.missionFile, "SARN.MIS");
  goFlyRequest.number = 0;
  std::string line;
  EXPECT_EQ(WinMain(nullptr, nullptr, line.data(), SW_SHOW), 0);
  const WeaponsLog& w = flown;
  ASSERT_TRUE(w.ended);
  ASSERT_NE(w.target, OM_NO_OBJECT) << "an enemy fighter in the mission";
  EXPECT_EQ(w.gunMode, 6) << "6 chooses the gun";
  EXPECT_GT(w.bulletsSeen, 0) << "M fires bullets";
  EXPECT_LT(w.roundsAfter, w.roundsBefore);
  EXPECT_TRUE(w.gunHit) << "the bullets hit the fighter ahead";
  EXPECT_EQ(w.missileMode, 5) << "5 chooses the air-to-air missiles: the jet carries some";
  EXPECT_GE(w.lockedAt, 0) << "the radar locks the fighter ahead";
  EXPECT_GE(w.launchedAt, 0) << "Space launches the missile";
  EXPECT_EQ(w.storesAfter, w.storesBefore - 1) << "one missile leaves its pylon";
  EXPECT_GT(w.missilesSeen, 0) << "and flies as a missile";
}

}  // namespace
