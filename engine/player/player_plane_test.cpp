// The player's jet built the way a theatre library builds it: a Player_Plane
// object created, then sent its set-up block, with the demo jet shape and the
// Qor's flight model in the working folder.
#include "engine/player/player_plane.h"

#include <gtest/gtest.h>

#include "tools/formats/cockpit_shape.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/net/lockstep.h"
#include "engine/objects/class_registry.h"
#include "engine/objects/object_refs.h"
#include "engine/objects/objects_fixture.h"
#include "engine/player/cockpit/cockpit.h"
#include "engine/player/player_common.h"
#include "engine/player/player_flight.h"
#include "engine/player/player_neighbours.h"
#include "engine/units/weapons/weapons.h"
#include "testing/temp_dir.h"
#include "tools/flightmodel/qor_flightmodel.h"
#include "tools/formats/demo_shapes.h"

#include "engine/player/player_plane_fixture.h"

namespace {

using namespace playerplane;

// Where the demo jet carries its points.
constexpr int32_t kCockpitPoint[3] = {0, -110, 300};
constexpr int32_t kLeftContrail[3] = {-520, 0, -300};

TEST_F(PlayerPlaneTest, GroundStartStandsOnItsWheelsAndJoinsTheGame) {
  GiveCockpit();
  nettest::ListLobbyPlayer(1, "Pilot");
  PlayerSetupBlock b = Block(0);
  const int32_t route[3][3] = {{-1, -1, -1}, {5, 6, 7}, {8, 9, 10}};
  std::memcpy(b.waypoints, route, sizeof route);
  b.waypointCount = 3;
  const ObjectId jet = NewJet(b);
  PlayerData* d = Data(jet);

  // With no landscape the terrain is at y 0: the reference point stands the
  // wheel height (200) above it.
  const auto* pose = reinterpret_cast<const pelObject*>(OM_Send(jet, OMSlot::Get3DObject));
  ASSERT_EQ(pose, reinterpret_cast<const pelObject*>(&d->publishedPose));
  EXPECT_EQ(pose->x, kStart[0]);
  EXPECT_EQ(pose->y, -200);
  EXPECT_EQ(pose->z, kStart[2]);
  EXPECT_EQ(d->object->object.y, -200);
  EXPECT_EQ(d->publishedFlags, PPF_ON_GROUND);
  EXPECT_EQ(OM_Send(jet, OMSlot::MySpeed), 0);
  EXPECT_EQ(d->masterMode, MASTER_MODE_LND);
  ASSERT_NE(d->cockpit, nullptr);
  EXPECT_EQ(static_cast<CockpitRecord*>(d->cockpit)->hud.mode, HUD_LND);
  // The data was filled with a pattern: no released store is listed.
  EXPECT_EQ(d->releasedMissiles, nullptr);
  EXPECT_EQ(d->releasedBombs, nullptr);

  // The route starts where the block put the jet; the rest is copied.
  EXPECT_EQ(d->waypointCount, 3);
  EXPECT_EQ(d->currentWaypoint, 1);
  EXPECT_EQ(std::vector<int32_t>(d->waypoints[0], d->waypoints[0] + 3),
            std::vector<int32_t>(kStart, kStart + 3));
  EXPECT_EQ(d->waypoints[2][2], 10);
  WaypointListAnswer list{};
  OM_Send(jet, OMSlot::WaypointList, reinterpret_cast<OM_Word>(&list));
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.waypoints, d->waypoints);

  // The jet, its view model and its stores.
  EXPECT_EQ(d->object->kind, 0x54);
  EXPECT_EQ(d->object->hitPoints, 600);
  EXPECT_EQ(d->object->side, 3);
  EXPECT_EQ(d->view.kind, 0x44);
  EXPECT_EQ(d->view.side, 3);
  EXPECT_EQ(d->view.owner, jet);
  EXPECT_EQ(d->view.object.data & 1u, 1u);
  EXPECT_EQ(std::vector<int32_t>(d->cockpitPoint, d->cockpitPoint + 3),
            std::vector<int32_t>(kCockpitPoint, kCockpitPoint + 3));
  EXPECT_EQ(std::vector<int32_t>(d->contrailPoints[0], d->contrailPoints[0] + 3),
            std::vector<int32_t>(kLeftContrail, kLeftContrail + 3));
  EXPECT_EQ(weaponStationRounds_(&d->stations[0]), 510);
  EXPECT_EQ(d->flares, 25);
  EXPECT_EQ(d->chaff, 25);
  EXPECT_EQ(d->selectedStore, 30);
  EXPECT_EQ(d->jettisonSelection, 9);
  EXPECT_EQ(d->missionClock, kStartTime);
  EXPECT_EQ(OM_Send(jet, OMSlot::GetLockedTarget), OM_Word{OM_NO_OBJECT});

  // The lockstep layer now hands this jet its controls through entry 0.
  const SyncPlayer* player = vnFindPlayerByNumber_(1);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->key, d);
  EXPECT_EQ(gameMessageHandlerTable[0], &QorPlayer_ControlHandler_);

  // The next tick's post-creation names the jet after its lobby player.
  _OM_DoAI(40);
  EXPECT_EQ(playerTable[0].objectId, jet);
  EXPECT_STREQ(p_cPlayerCommon_PlayerName_(jet), "Pilot");
}

TEST_F(PlayerPlaneTest, AirStartFliesAtItsSpeedAlongItsHeading) {
  GiveCockpit();
  PlayerSetupBlock b = Block(300);
  b.angles[1] = 0xFFFF0000u;  // only the low 16 bits count: heading 0
  const ObjectId north = NewJet(b);
  PlayerData* d = Data(north);
  EXPECT_EQ(OM_Send(north, OMSlot::MySpeed), 154200);
  EXPECT_EQ(OM_Send(north, OMSlot::MyTurnRate), 0);
  EXPECT_EQ(d->masterMode, MASTER_MODE_NAV);
  ASSERT_NE(d->cockpit, nullptr);
  EXPECT_EQ(static_cast<CockpitRecord*>(d->cockpit)->hud.mode, HUD_NAV);  // the HUD shows the mode the jet starts in
  EXPECT_EQ(d->publishedFlags, 0u);
  EXPECT_EQ(std::vector<int32_t>(d->publishedPose.position, d->publishedPose.position + 3),
            std::vector<int32_t>(kStart, kStart + 3));

  // The direction of flight: along z at heading 0, along x at a quarter turn.
  int32_t direction[3];
  OM_Send(north, OMSlot::MyDirection, reinterpret_cast<OM_Word>(direction));
  EXPECT_LT(std::abs(direction[0]), 200);
  EXPECT_GT(direction[2], 32000);
  EXPECT_NEAR(std::hypot(direction[0], direction[1], direction[2]), 32767, 64);

  b = Block(300, 2);
  b.angles[1] = 0x4000;
  const ObjectId east = NewJet(b);
  OM_Send(east, OMSlot::MyDirection, reinterpret_cast<OM_Word>(direction));
  EXPECT_GT(std::abs(direction[0]), 32000);
  EXPECT_LT(std::abs(direction[2]), 200);
  EXPECT_NEAR(Data(east)->flightPathAngles[1], 0x4000, 16);
}

// The jet's master mode comes from the gear only when it has a cockpit; a jet
// without one navigates.
TEST_F(PlayerPlaneTest, WithoutACockpitTheJetNavigates) {
  const ObjectId jet = NewJet(Block(0));
  EXPECT_EQ(Data(jet)->cockpit, nullptr);
  EXPECT_EQ(Data(jet)->masterMode, MASTER_MODE_NAV);
  EXPECT_EQ(Data(jet)->publishedFlags, PPF_ON_GROUND);
}

TEST_F(PlayerPlaneTest, RouteCountsAreKeptWithinTheRecord) {
  const struct {
    uint8_t count;
    uint8_t kept;
  } cases[] = {{0, 0}, {1, 1}, {10, 10}, {12, 10}, {255, 10}};
  uint32_t player = 1;
  for (const auto& c : cases) {
    PlayerSetupBlock b = Block(0, player++);
    b.waypointCount = c.count;
    b.waypoints[0][0] = 11;  // not the start marker: copied as it is
    const ObjectId jet = NewJet(b);
    EXPECT_EQ(Data(jet)->waypointCount, c.kept) << int{c.count};
    EXPECT_EQ(Data(jet)->currentWaypoint, 1) << int{c.count};
    EXPECT_EQ(Data(jet)->waypoints[0][0], 11) << int{c.count};
  }
}

// Everything a new jet shows, except addresses, which differ between jets.
std::vector<uint8_t> Fingerprint(const PlayerData& d) {
  std::vector<uint8_t> out;
  auto add = [&out](const auto& v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
  };
  const pelObject& v = d.view.object;
  for (int32_t c : {v.x, v.y, v.z}) add(c);
  for (uint16_t a : {v.pitch, v.yaw, v.roll}) add(a);
  add(v.data);
  add(d.view.kind);
  add(d.view.side);
  add(d.flightModelType);
  add(d.stateBits);
  add(d.deathBits);
  add(d.formationLeader);
  add(d.contrails);
  add(d.contrailPoints);
  for (float f : {d.gNegativeLimit, d.gPositiveLimit}) add(f);
  add(d.gAccumulator);
  add(d.gDivisor);
  add(d.redOut);
  add(d.blackOut);
  add(d.unconscious);
  add(d.touchdown);
  add(d.cockpitPoint);
  add(d.cockpitWorld);
  add(d.savedModelWord);
  add(d.wheelBrakes);
  add(d.autoBrakeMinimum);
  add(d.autoBrakeSpan);
  add(d.levelCosine);
  for (uint32_t w : {d.beaconRange, d.nearestBeacon, d.beaconDistance}) add(w);
  add(d.stepAccumulator);
  add(d.inputs);
  add(d.state);
  add(d.heightAboveGround);
  add(d.heightAboveGroundFt);
  add(d.headingHold);
  add(d.reportObject);
  add(d.publishedTime);
  add(d.publishedPose.position);
  add(d.publishedPose.angles);
  for (uint32_t w : {d.publishedSpeed, d.publishedTurnRate, d.publishedFlags}) add(w);
  add(d.flightPathAngles);
  add(d.flightPathDirection);
  for (int32_t w : {d.autopilot.apThrottle, d.autopilot.apStepTimer, d.autopilot.apEngaged}) add(w);
  for (uint32_t w : {uint32_t{d.autopilot.apMode}, uint32_t{d.autopilot.apStage}, d.autopilot.apBeacon}) add(w);
  for (int32_t w : {d.flightTime, d.ejectWindow, d.refusalTime, d.strainTimer}) add(w);
  add(d.weaponTimes);
  for (uint32_t w : {d.lastScan, d.strainState, d.deathTime, d.controlWord, d.changeWord & 0xFFu}) add(w);
  add(d.failures);
  add(d.missionClock);
  add(d.elapsedClock);
  const TargetingSystem& s = d.sensors;
  add(s.systemFlags);
  add(s.sensorPosition);
  add(s.sensorAngles);
  add(s.sensorTeam);
  add(s.sensorMatrix);
  add(s.radarRange);
  add(s.boresightCone);
  for (const SensorUnit& u : s.units) {
    add(u.unitFlags);
    add(u.cursorX);
    add(u.cursorY);
    add(u.scanCone);
    add(u.trackCone);
    add(u.snapCone);
    add(u.wideSnapCone);
    add(u.targetId);
    add(u.trackCount);
    add(u.slewRate);
    add(u.seekerAxis);
  }
  add(s.paintSlots);
  add(s.ownLock.target);
  add(d.masterMode);
  add(d.waypoints);
  for (uint8_t b : {d.waypointCount, d.currentWaypoint, d.flares, d.chaff, d.refusal, d.rocketPods, d.rockets,
                    d.nextPod, d.jettisonSelection})
    add(b);
  add(d.armament.configuration);
  add(weaponStationRounds_(&d.stations[0]));
  add(d.selectedStore);
  add(d.voiceState);
  for (int32_t w : {d.engineLevel, d.afterburnerFlame, d.flameRamp}) add(w);
  return out;
}

TEST_F(PlayerPlaneTest, SetUpOverAnyOldMemoryGivesTheSameJet) {
  for (int32_t speed : {0, 300}) {
    PlayerSetupBlock b = Block(speed, 1);
    const ObjectId first = NewJet(b, 0x00);
    b.playerNumber = 2;
    const ObjectId second = NewJet(b, 0xFF);
    EXPECT_EQ(Fingerprint(*Data(first)), Fingerprint(*Data(second))) << speed;
    OM_DelayKillMe_(first, 0);
    OM_DelayKillMe_(second, 0);
    _OM_DoAI(40);
  }
}

TEST_F(PlayerPlaneTest, RepositionRestartsInPlaceAndKeepsTheFlight) {
  const ObjectId jet = NewJet(Block(300));
  PlayerData* d = Data(jet);
  d->flightTime = 12345;
  ByteQueue* queue = d->tickQueue;

  PlayerSetupBlock restart = Block(0);
  restart.position[0] = 777;
  restart.angles[1] = 0x2000;
  EXPECT_EQ(OM_Send(jet, OMSlot::Command, QOR_PLAYER_COMMAND_REPOSITION, reinterpret_cast<OM_Word>(&restart)), 1);
  EXPECT_EQ(d->publishedPose.position[0], 777);
  EXPECT_EQ(d->publishedPose.position[1], -200);
  EXPECT_EQ(d->publishedPose.angles[1], 0x2000);
  EXPECT_EQ(d->publishedFlags & PPF_ON_GROUND, PPF_ON_GROUND);
  EXPECT_EQ(d->publishedSpeed, 0u);
  EXPECT_EQ(d->flightTime, 12345);
  EXPECT_EQ(d->tickQueue, queue);

  // Any other code is not the jet's.
  for (OM_Word code : {0, 38, 40})
    EXPECT_EQ(OM_Send(jet, OMSlot::Command, code, reinterpret_cast<OM_Word>(&restart)), 0) << code;
}

// A description that has gone by the time a later jet of the type is built:
// the failed load leaves the type's record empty, so the reset must not fly
// that record as if the earlier load still stood (dividing by its zero wing
// area); the jet keeps the cleared state of its failed load.
TEST_F(PlayerPlaneTest, ADescriptionGoneAfterAnEarlierLoadLeavesAClearedJet) {
  OM_DelayKillMe_(NewJet(Block(300)), 0);
  _OM_DoAI(40);
  ASSERT_EQ(flightModelTypes[0].loaded, 1u) << "the first jet's reset loaded the type";
  for (const char* ext : {".dat", ".bdr"})
    ASSERT_EQ(std::remove((dir_.path() + "/FlightModels/Qor/Qor" + ext).c_str()), 0) << ext;

  for (const int32_t speed : {300, 0}) {
    SCOPED_TRACE(speed);
    const ObjectId jet = NewJet(Block(speed));
    const PlayerData* d = Data(jet);
    EXPECT_EQ(flightModelTypes[0].loaded, 0u);
    const AircraftState& s = d->state;
    for (float v : {s.alpha, s.beta, s.liftCoefficient, s.pitch, s.heading, s.bank, s.trueAirspeed})
      EXPECT_EQ(v, 0.0f);
    for (uint16_t a : d->flightPathAngles) EXPECT_EQ(a, 0u) << "level, along the cleared heading";
    EXPECT_EQ(d->flightPathDirection[0], 0);
    EXPECT_EQ(d->flightPathDirection[1], 0);
    EXPECT_NEAR(d->flightPathDirection[2], 0x7FFF, 1) << "straight ahead, less the rotation's rounding";
    OM_DelayKillMe_(jet, 0);
    _OM_DoAI(40);
  }
}

// A beacon of the landing aids: a collidable object of collision kind 14.
ObjectClass beaconClass = {.name = "TestBeacon",
                           .size = sizeof(omtest::RecorderData),
                           .flags = OCF_COLLIDABLE | OCF_ZERO_DATA,
                           .init = [] { OM_InitFunctionTable_(&beaconClass); }};

TEST_F(PlayerPlaneTest, AreaScanHitsStartAPassAndFindTheNearestBeacon) {
  const ObjectId jet = NewJet(Block(300));
  PlayerData* d = Data(jet);
  const ObjectId beacon = Spawn(OM_CreateClass_(&beaconClass));
  GameObject3D* b = OM_Object3DOf(DataOf(beacon));
  b->kind = 14;
  b->object.x = kStart[0] + 1000;
  b->object.z = kStart[2];
  d->nearestBeacon = 0x1234;  // left from the last pass

  d->controlWord |= 2u;
  OM_Send(jet, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(d->object));  // the jet itself
  EXPECT_EQ(d->controlWord & 2u, 0u);
  EXPECT_EQ(d->nearestBeacon, OM_NO_OBJECT) << "the new pass forgets the last pass's beacon";
  OM_Send(jet, OMSlot::AreaScanHit, reinterpret_cast<OM_Word>(b));
  EXPECT_EQ(d->nearestBeacon, beacon);
  EXPECT_EQ(d->beaconDistance, 1000u);
}

}  // namespace

namespace playerplane {

// A flight-model cache whose tables hold finite but extreme values, as a
// damaged file may (the loader accepts what the format allows): the model's
// state leaves every range within a few ticks, and the jet's words take the
// processor's conversion of such values (the integer indefinite, 0x80000000)
// and wrap as 32-bit arithmetic does, in every build alike.
TEST_F(PlayerPlaneTest, ACacheOfExtremeValuesFliesWithoutOverflowingTheJetsWords) {
  GiveCockpit();
  // The first load parses the description and writes the cache.
  OM_DelayKillMe_(NewJet(Block(300)), 0);
  _OM_DoAI(40);
  const std::string cache = dir_.path() + "/FlightModels/Qor/Qor.bdr";
  std::string image;
  {
    std::ifstream in(cache, std::ios::binary);
    image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_EQ(image.size(), 20296u);
  // Every entry of a wing's lift table (0x38 on, 0x17C among them) and of
  // the fin's table (0x22BC on, 0x2328 among them), so that any attitude
  // reads them.
  const struct {
    size_t first, end;
    float value;
  } extremes[] = {{0x38, 0x5DC, -2.3e12f}, {0x22BC, 0x2860, 2.68e33f}};
  for (const auto& e : extremes) {
    const uint32_t bits = std::bit_cast<uint32_t>(e.value);
    for (size_t at = e.first; at < e.end; at += 4)
      for (int i = 0; i < 4; ++i) image[at + static_cast<size_t>(i)] = static_cast<char>(bits >> (8 * i));
  }
  std::ofstream(cache, std::ios::binary | std::ios::trunc) << image;
  ASSERT_EQ(std::remove((dir_.path() + "/FlightModels/Qor/Qor.dat").c_str()), 0);
  for (FlightModelType& t : flightModelTypes) t.loaded = 0;

  // In the air and standing on the ground.
  for (const int32_t speed : {300, 0}) {
    SCOPED_TRACE(speed);
    const ObjectId jet = NewJet(Block(speed, 2));
    PlayerData* d = Data(jet);
    bool leftTheRange = false;
    int ticks = 0;
    for (; ticks < 25 && OM_IsLive(jet); ++ticks) {
      uint8_t record[12] = {100};  // full throttle, stick centred
      // In the air the autopilot is asked to hold the jet level: its laws
      // read the model's state too (and take the jet home once it has left
      // the mission's area).
      if (ticks == 0 && speed > 0) record[8 + 2] = 1u << (19 - 16);
      QorPlayer_ControlHandler_(d, 40, record, sizeof record);
      const AircraftState& s = d->state;
      const double x = -FM_UNITS_PER_FOOT * s.position[1], y = -FM_UNITS_PER_FOOT * s.position[2];
      const bool xOut = !(std::fabs(x) < 2147483648.0), yOut = !(std::fabs(y) < 2147483648.0);
      leftTheRange = leftTheRange || xOut || yOut;
      if (xOut) {
        EXPECT_EQ(d->view.object.x, INT32_MIN) << ticks;
      }
      if (yOut) {
        EXPECT_EQ(d->view.object.y, INT32_MIN) << ticks;
      }
      _OM_DoAI(40);
    }
    EXPECT_TRUE(leftTheRange) << "the cache's values must drive the model out of range for this test to mean much";
    EXPECT_EQ(ticks, 25) << "the jet flew every tick";
    if (speed > 0) {
      EXPECT_NE(d->autopilot.apMode, AP_OFF) << "the autopilot flew the jet (level, or home to the area)";
    }
    OM_DelayKillMe_(jet, 0);
    _OM_DoAI(40);
  }
}

}  // namespace playerplane
