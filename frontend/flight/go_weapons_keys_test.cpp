// The weapons from the keyboard, through the whole program: a flight from the
// command line (Ethiopia's demo mission, whose jet carries the standard
// loadout) is put behind one of the enemy fighters, and the keys a player
// presses go through the flight window: 6 chooses the gun and M fires it,
// 5 chooses the air-to-air missiles, Tab steps the radar to the fighter and
// Space launches once it is locked. Bullets are made and hit the fighter, and
// the missile leaves its pylon as a missile in the world.
//
// A second flight (Ethiopia's mission with enemy vehicles) chooses the bombs
// with 2 and steps the air-to-ground radar to a vehicle with Tab while the jet
// is held in a dive whose bomb impact point lies on that vehicle; Space drops
// a bomb. Then campaign missions: the jet is put beside each of their enemy
// ground units and ships, which stand on the ground or the sea.
//
// QOR_FLIGHT_FRAMES=<folder> also writes the frame with the fighter locked in
// the HUD's target box there ("weapons_locked.png"), the frame with the
// vehicle under the bomb cue ("bomb_cue.png") and the frame of each campaign
// unit passed, to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/class_registry.h"
#include "engine/objects/collision.h"
#include "engine/player/cockpit/cockpit.h"
#include "engine/player/player_common.h"
#include "engine/player/player_data.h"
#include "engine/player/player_flight.h"
#include "engine/player/stores/armament.h"
#include "engine/player/targeting/targeting.h"
#include "engine/view/game_view.h"
#include "engine/view/render/renderer.h"
#include "engine/view/render/renderer_links.h"
#include "frontend/common/go_program.h"
#include "frontend/flight/flight_fixture.h"
#include "frontend/flight/go_flight.h"
#include "pel/pel.h"
#include "platform/input.h"
#include "testing/reference_image.h"

namespace {

using flighttest::Key;
using flighttest::Press;

// What the flight saw, step by step.
struct WeaponsLog {
  ObjectId target = OM_NO_OBJECT;
  int16_t targetHitPoints = 0;
  uint8_t gunMode = 0, missileMode = 0;
  int32_t roundsBefore = -1, roundsAfter = -1;
  int bulletsSeen = 0;
  bool gunHit = false;
  int lockedAt = -1, launchedAt = -1;
  int missilesSeen = 0;
  int storesBefore = -1, storesAfter = -1;
};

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

// The gun and missile flight's steps at tick t, before its frame.
void FireAtTheFighter(WeaponsLog& w, int t, HWND window) {
  PlayerData* d = p_PlayerCommon_PlayerData_(goLocalPlayerId);
  if (!d) return;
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
}

// What the bombing flight saw.
struct BombLog {
  ObjectId vehicle = OM_NO_OBJECT;  // the enemy vehicle the dive is aimed at
  uint8_t bombMode = 0;
  int designatedAt = -1;
  ObjectId designated = OM_NO_OBJECT;
  uint8_t designatedKind = 0;
  bool designatedEnemy = false;
  double cueMiss = -1;  // horizontal distance, predicted impact to the vehicle
  int32_t blastRadius = 0;
  bool boxed = false;  // the designated vehicle in the boresight, where the HUD boxes it
  int storesBefore = -1, storesAfter = -1;
  int releasedAt = -1;
  int bombsSeen = 0;
};

// The nearest live enemy ground unit of the mission.
ObjectId EnemyVehicle(const PlayerData* d) {
  const auto side = static_cast<uint8_t>(iPlayerCommon_Side_(d));
  ObjectId best = OM_NO_OBJECT;
  double bestSq = 0;
  for (int i = 0; i < OM_ActiveCount; ++i) {
    const OM_HeapEntry& e = _OM_HandlerHeap[i];
    if (!e.objectClass) continue;
    const GameObject3D* o = OM_Object3DOf(e.data);
    if (!o || (o->kind & OBJ_KIND_MASK) != COL_KIND_GROUND_UNIT || o->hitPoints < 0) continue;
    if (classIsObjectEnemy_(side, o->side) != 1) continue;
    const double dx = o->object.x - d->publishedPose.position[0];
    const double dz = o->object.z - d->publishedPose.position[2];
    if (best == OM_NO_OBJECT || dx * dx + dz * dz < bestSq) {
      best = o->owner;
      bestSq = dx * dx + dz * dz;
    }
  }
  return best;
}

// Holds the jet in a steep dive (80 degrees) heading north, 250 m above the
// vehicle's ground, shifted each frame by how far the HUD's predicted bomb
// impact missed the vehicle, so that the impact point settles on it. So steep
// a dive keeps the vehicle in the radar's narrow boresight cone, where the
// HUD boxes it.
constexpr int32_t kDiveHeight = 25000;
constexpr uint16_t kDivePitch = 65536 * 80 / 360;
int32_t diveAt[3] = {};

void HoldInDive(const PlayerData* d, const GameObject3D* vehicle, bool steer) {
  const LandingBombRecord& bomb = static_cast<const CockpitRecord*>(d->cockpit)->navigation;
  const int32_t ground = PlayerCommon_AltitudeAboveGround_(d, vehicle->object.x, vehicle->object.z);
  if (!steer) {
    diveAt[0] = vehicle->object.x;
    diveAt[2] = vehicle->object.z - kDiveHeight;
  } else {
    diveAt[0] += vehicle->object.x - bomb.bombImpact[0];
    diveAt[2] += vehicle->object.z - bomb.bombImpact[2];
  }
  diveAt[1] = ground - kDiveHeight;
  uint32_t block[13] = {};
  std::memcpy(&block[3], diveAt, sizeof diveAt);
  block[6] = kDivePitch;
  block[12] = 300;
  OM_Send(d->object->owner, OMSlot::Command, 39, reinterpret_cast<OM_Word>(block));
}

// The bombing flight's steps at tick t, before its frame. The jet when the
// frame is to be looked at (the one that shows the cue as Space is pressed).
PlayerData* BombTheVehicle(BombLog& w, int t, HWND window) {
  PlayerData* d = p_PlayerCommon_PlayerData_(goLocalPlayerId);
  if (!d) return nullptr;
  bool keep = false;
  const SensorUnit& ground = d->sensors.units[SENSOR_AIR_TO_GROUND];
  if (t == 3) w.vehicle = EnemyVehicle(d);
  // Aimed at the vehicle the radar designated once it has one.
  const ObjectId aim = w.designated != OM_NO_OBJECT ? w.designated : w.vehicle;
  const GameObject3D* v = Object3DOf(aim);
  // Held until the bomb leaves: held on, the jet would fly into it.
  if (t >= 3 && v && w.releasedAt < 0 && goGameView.state != FlightEnd) HoldInDive(d, v, t > 8);
  if (t == 5) Press(window, '2');
  if (t == 8) {
    w.bombMode = d->masterMode;
    w.storesBefore = StoresAboard(d);
  }
  // The radar finds the ground units in its sweeps; Tab until it holds one.
  if (t >= 10 && w.designatedAt < 0 && (t - 10) % 15 == 0) Press(window, VK_TAB);
  if (t > 10 && w.designatedAt < 0 && OM_IsLive(static_cast<ObjectId>(ground.targetId))) {
    w.designatedAt = t;
    w.designated = static_cast<ObjectId>(ground.targetId);
    if (const GameObject3D* o = Object3DOf(w.designated)) {
      w.designatedKind = o->kind & OBJ_KIND_MASK;
      w.designatedEnemy = classIsObjectEnemy_(static_cast<uint8_t>(iPlayerCommon_Side_(d)), o->side) == 1;
    }
  }
  if (w.designatedAt >= 0 && t == w.designatedAt + 10) {
    keep = true;
    Key(window, VK_SPACE, true);
  }
  if (w.designatedAt >= 0 && t == w.designatedAt + 14) Key(window, VK_SPACE, false);
  if (w.designatedAt >= 0 && w.releasedAt < 0 && StoresAboard(d) < w.storesBefore) {
    w.releasedAt = t;
    w.storesAfter = StoresAboard(d);
  }
  w.bombsSeen = std::max(w.bombsSeen, CountOf("bomb"));
  if (t == 10 + 400 || (w.releasedAt >= 0 && w.bombsSeen > 0))
    if (goGameView.state != FlightEnd) goGameView.state = FlightEnd;
  return keep ? d : nullptr;
}

// The cue as the frame after the steps drew it: its predicted impact beside
// the vehicle.
void LookAtTheCue(BombLog& w, const PlayerData* d) {
  const LandingBombRecord& bomb = static_cast<const CockpitRecord*>(d->cockpit)->navigation;
  if (const GameObject3D* o = Object3DOf(w.designated))
    w.cueMiss = std::hypot(double(o->object.x - bomb.bombImpact[0]), double(o->object.z - bomb.bombImpact[2]));
  w.blastRadius = bomb.bombBlastRadius;
  w.boxed = d->sensors.units[SENSOR_AIR_TO_GROUND].unitFlags & UNIT_VISIBLE;
  KeepFrame("bomb_cue");
}

// The campaign flight: the jet is put near each enemy ground unit and ship of
// the mission in turn, looking at it from 400 m south and 150 m above, and
// the frame is kept.
struct PassLog {
  std::string name;  // frame name prefix
  std::vector<ObjectId> units;
  std::vector<std::string> classes;
  int shown = 0;
  int onSurface = 0;  // units standing within 30 m of the ground or sea beneath them
};

constexpr int kPassTicks = 4;
constexpr int32_t kPassBack = 40000, kPassAbove = 15000;

// The campaign flight's steps at tick t, before its frame. The unit whose
// frame is to be kept, or -1.
int PassTheUnits(PassLog& w, int t) {
  PlayerData* d = p_PlayerCommon_PlayerData_(goLocalPlayerId);
  if (!d) return -1;
  int keep = -1;
  if (t == 3) {
    const auto side = static_cast<uint8_t>(iPlayerCommon_Side_(d));
    for (int i = 0; i < OM_ActiveCount; ++i) {
      const OM_HeapEntry& e = _OM_HandlerHeap[i];
      if (!e.objectClass || !e.data) continue;
      const GameObject3D* o = OM_Object3DOf(e.data);
      if (!o || o->hitPoints < 0 || classIsObjectEnemy_(side, o->side) != 1) continue;
      const bool ship = std::strstr(e.objectClass->name, "Ship") || std::strcmp(e.objectClass->name, "Sub") == 0;
      if (!ship && (o->kind & OBJ_KIND_MASK) != COL_KIND_GROUND_UNIT) continue;
      if (w.units.size() < 6) {
        w.units.push_back(o->owner);
        w.classes.push_back(e.objectClass->name);
      }
    }
  }
  const int n = t >= 4 ? (t - 4) / kPassTicks : -1;
  if (n >= 0 && n < static_cast<int>(w.units.size()) && goGameView.state != FlightEnd) {
    if (const GameObject3D* o = Object3DOf(w.units[n])) {
      const int32_t ground = PlayerCommon_AltitudeAboveGround_(d, o->object.x, o->object.z);
      if (t == 4 + n * kPassTicks && std::abs(o->object.y - ground) < 3000) ++w.onSurface;
      uint32_t block[13] = {};
      const int32_t at[3] = {o->object.x, o->object.y - kPassAbove, o->object.z - kPassBack};
      std::memcpy(&block[3], at, sizeof at);
      block[6] = static_cast<uint16_t>(std::atan2(double(kPassAbove), double(kPassBack)) * 32768.0 / M_PI);
      block[12] = 300;
      OM_Send(goLocalPlayerId, OMSlot::Command, 39, reinterpret_cast<OM_Word>(block));
      if ((t - 4) % kPassTicks == kPassTicks - 1) keep = n;
    }
  }
  if (n >= static_cast<int>(w.units.size()) && goGameView.state != FlightEnd) goGameView.state = FlightEnd;
  return keep;
}

class WeaponsKeys : public flighttest::FlightTest {
 protected:
  // The clock runs on from one flight to the next.
  WeaponsKeys() : FlightTest(40, flighttest::Clock::kRunsOn) {}
};

TEST_F(WeaponsKeys, GunThenMissileFromTheKeyboardHitAnEnemyFighter) {
  WeaponsLog w;
  beforeFrame = [&w](int tick, HWND window) { FireAtTheFighter(w, tick, window); };
  afterFrame = [&w](int tick) {
    if (w.lockedAt >= 0 && tick == w.lockedAt + 1) KeepFrame("weapons_locked");
  };
  spareTicks = 1000;  // with or without the jet
  ASSERT_TRUE(Fly("SARN-MAP.dll", "SARN.MIS", 0));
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

TEST_F(WeaponsKeys, BombsFromTheKeyboardOnAVehicleUnderTheCue) {
  BombLog w;
  const PlayerData* cue = nullptr;
  beforeFrame = [&](int tick, HWND window) { cue = BombTheVehicle(w, tick, window); };
  afterFrame = [&](int) {
    if (cue) LookAtTheCue(w, cue);
  };
  spareTicks = 1500;
  ASSERT_TRUE(Fly("SARN-MAP.dll", "SARN.MIS", 4));
  ASSERT_NE(w.vehicle, OM_NO_OBJECT) << "an enemy vehicle in the mission";
  EXPECT_EQ(w.bombMode, 2) << "2 chooses the bombs: the jet carries some";
  ASSERT_GE(w.designatedAt, 0) << "Tab designates a ground target";
  EXPECT_EQ(w.designatedKind, COL_KIND_GROUND_UNIT);
  EXPECT_TRUE(w.designatedEnemy);
  EXPECT_GE(w.cueMiss, 0);
  EXPECT_LT(w.cueMiss, w.blastRadius) << "the bomb cue's impact lies on the vehicle";
  EXPECT_TRUE(w.boxed) << "the HUD boxes the designated vehicle under the cue";
  EXPECT_GE(w.releasedAt, 0) << "Space drops a bomb";
  EXPECT_EQ(w.storesAfter, w.storesBefore - 1);
  EXPECT_GT(w.bombsSeen, 0) << "and it falls as a bomb";
}

// The enemy ground units and ships of campaign missions stand on the ground
// or the sea where the jet flies past them; with QOR_FLIGHT_FRAMES the frame
// of each is written ("campaign_<file>_<number>_<unit>_<class>.png").
TEST_F(WeaponsKeys, CampaignGroundUnitsAndShipsStandWhereTheJetFliesPast) {
  struct Case {
    const char* theatre;
    int number;
  };
  spareTicks = 1500;
  for (const Case& c : {Case{"ORIM", 1}, Case{"SARN", 2}, Case{"VELT", 7}, Case{"TESK", 4}}) {
    SCOPED_TRACE(std::string(c.theatre) + " " + std::to_string(c.number));
    PassLog passed;
    passed.name = std::string("campaign_") + c.theatre + "_" + std::to_string(c.number);
    int keep = -1;
    beforeFrame = [&](int tick, HWND) { keep = PassTheUnits(passed, tick); };
    afterFrame = [&](int) {
      if (keep < 0) return;
      ++passed.shown;
      KeepFrame(passed.name + "_" + std::to_string(keep) + "_" + passed.classes[keep]);
    };
    const std::string library = std::string(c.theatre) + "-MAP.dll", mission = std::string(c.theatre) + "-CAM.MIS";
    flighttest::g_now += 1000;
    ASSERT_TRUE(Fly(library.c_str(), mission.c_str(), c.number));
    std::string classes;
    for (const std::string& k : passed.classes) classes += k + " ";
    EXPECT_FALSE(passed.units.empty()) << "enemy ground units or ships in the mission";
    EXPECT_EQ(passed.shown, static_cast<int>(passed.units.size()));
    EXPECT_EQ(passed.onSurface, static_cast<int>(passed.units.size())) << classes;
  }
}

}  // namespace
