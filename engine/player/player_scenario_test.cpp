// Flights of a jet in a headless world: the local controls go out every 40 ms
// frame and the lockstep layer runs the jet's controls handler and the
// world's tick, as in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/net/lockstep.h"
#include "engine/net/recording.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/message_table.h"
#include "engine/player/stores/armament.h"
#include "engine/player/drone_fixture.h"
#include "engine/player/player_flight.h"
#include "engine/player/player_jet.h"
#include "engine/player/player_plane_fixture.h"
#include "engine/controls/controls.h"
#include "engine/view/game_view.h"
#include "engine/view/overlay/notify.h"
#include "engine/units/effects/contrail.h"
#include "engine/units/ground/ils.h"
#include "tools/formats/effect_content.h"
#include "tools/formats/store_shapes.h"

namespace {

using namespace playerplane;

constexpr uint32_t kFrameMs = 40;
// A 16-bit angle of a number of degrees.
constexpr int32_t Degrees(double d) { return static_cast<int32_t>(d * 65536.0 / 360.0); }

class JetFlightTest : public PlayerPlaneTest {
 protected:
  void SetUp() override {
    PlayerPlaneTest::SetUp();
    // The standing conditions: the model flies from its reset state.
    ASSERT_TRUE(fmw::WriteFiles(dir_.path(), fmw::DescriptionFiles(fmw::kQorBase, fmw::QorDescription(),
                                                                    fmw::QorStandingConditions())));
    for (FlightModelType& t : flightModelTypes) t.loaded = 0;
    UserNotify_Init_();
    _iNetwork_InitialiseLocalPlayer();
  }
  void TearDown() override {
    _iNetwork_InitialiseLocalPlayer();
    GameView_LocalPlayerId = OM_NO_OBJECT;
    PlayerPlaneTest::TearDown();
  }

  // The local player's jet in level flight at 400 kt and 10000 ft.
  ObjectId Fly(int32_t x, uint16_t heading, uint16_t bank) {
    PlayerSetupBlock b = Block(400);
    b.position[0] = x;
    b.position[1] = -304800;
    b.angles[0] = static_cast<uint16_t>(-555);  // the nose 3.05 degrees up
    b.angles[1] = heading;
    b.angles[2] = bank;
    const ObjectId jet = NewJet(b);
    GameView_LocalPlayerId = jet;
    return jet;
  }

  // One frame of the local controls: throttle, then the lockstep layer runs.
  void Frame(ObjectId jet, uint32_t selections = 0, uint8_t throttle = 80, uint32_t actions = 0) {
    Controls c{};
    std::memcpy(c.tag, "CTRLV1", 7);
    c.throttle = throttle;
    c.actions = actions;
    c.selections = selections;
    _Network_SendControlsUpdate(Data(jet), &c, kFrameMs);
    _vnUpdatePlayers(kFrameMs);
  }

  static double BankDegrees(const PlayerData* d) { return d->state.bank * 57.29577951308232; }
  static std::string Latest() {
    const char* text = p_UserNotify_LatestMessage_();
    return text ? text : "";
  }
};

TEST_F(JetFlightTest, LevelModeRollsTheWingsLevelNear400Knots) {
  const ObjectId jet = Fly(kStart[0], 0, static_cast<uint16_t>(Degrees(20)));
  PlayerData* d = Data(jet);
  Frame(jet);
  EXPECT_NEAR(BankDegrees(d), 20.0, 2.0);
  Frame(jet, 1u << 19);  // autopilot request 1: level flight
  EXPECT_EQ(d->autopilot.apMode, AP_LEVEL);
  EXPECT_EQ(Latest(), stGetMessageString_(94));
  for (int i = 0; i < 30000 / static_cast<int>(kFrameMs); ++i) Frame(jet);
  EXPECT_NEAR(BankDegrees(d), 0.0, 2.0);
  EXPECT_NEAR(d->state.trueAirspeedKnots, 400.0, 40.0);
  // The tick published the pose the flight model reached.
  EXPECT_EQ(d->publishedPose.position[0], d->object->object.x);
  EXPECT_EQ(d->publishedTime, static_cast<uint32_t>(d->flightTime));
}

TEST_F(JetFlightTest, LeavingTheMissionAreaTurnsTheJetBackUntilItIsInside) {
  // Heading west (-x) just inside the area's west edge.
  const int32_t edge = 12 * 65536;
  const ObjectId jet = Fly(edge + 10000, 0xC000, 0);
  PlayerData* d = Data(jet);
  int frames = 0;
  while (d->autopilot.apMode != AP_RETURN && frames++ < 250) Frame(jet);
  ASSERT_EQ(d->autopilot.apMode, AP_RETURN);
  EXPECT_LT(d->object->object.x, edge);
  EXPECT_EQ(Latest(), stGetMessageString_(92));

  // The jet turns toward the middle of the map and flies back in.
  frames = 0;
  while (d->autopilot.apMode == AP_RETURN && frames++ < 3000) Frame(jet);
  EXPECT_EQ(d->autopilot.apMode, AP_OFF);
  EXPECT_GE(d->object->object.x, edge);
  EXPECT_EQ(Latest(), stGetMessageString_(93));
  int32_t direction[3];
  OM_Send(jet, OMSlot::MyDirection, reinterpret_cast<OM_Word>(direction));
  EXPECT_GT(direction[0], 0) << "flying east, toward the middle";
}

using dronetest::droneClass;

// The jet carries its AIM-9Ms with the release button held from the first
// frame. An enemy drone first hangs well off the nose: the air unit acquires
// it but its seeker cannot track it, and no missile may leave. Put on the
// nose, the drone is tracked and locked by the jet's own scan and seeker, the
// missile leaves on the next frame and destroys it.
TEST_F(JetFlightTest, HeldReleaseLaunchesOnlyOnceTheAirUnitHasLockedTheDrone) {
  classInit_();  // the missile and its explosion
  classInitTeams_();
  for (const auto& [name, bytes] : qorfmt::StoreContentFiles())
    dir_.Write(name, std::string(bytes.begin(), bytes.end()));
  const qorfmt::Bytes missile = qorfmt::MissileShape(300, 15, 200);
  dir_.Write("AIM-9-2.3dw", std::string(missile.begin(), missile.end()));

  const ObjectId jet = Fly(kStart[0], 0, 0);
  PlayerData* d = Data(jet);
  ASSERT_EQ(d->armament.configuration.pylons[0].units, 1u);
  const ObjectId drone = _OM_idCreateObject(OM_CreateClass_(&droneClass));
  _OM_MakeActive(drone);
  GameObject3D* o = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(drone)].data);
  o->kind = 4;
  o->side = 1;
  o->hitPoints = 50;
  // 1.5 km ahead of the jet, on its nose line turned by a yaw.
  const auto putAhead = [&](double yawDegrees) {
    const pelObject& j = d->object->object;
    const double pitch = static_cast<int16_t>(j.pitch) * 3.1415926535898 / 32768.0;
    const double yaw = yawDegrees / 57.29577951308232;
    const double ahead = 150000.0;
    _pelMoveTo(&o->object, j.x + static_cast<int32_t>(ahead * std::tan(yaw)),
               j.y + static_cast<int32_t>(ahead * std::tan(pitch)), j.z + static_cast<int32_t>(ahead));
  };
  putAhead(20.0);
  _colAddMe(reinterpret_cast<CollisionObject*>(o));

  const SensorUnit& air = d->sensors.units[SENSOR_AIR_TO_AIR];
  Frame(jet, 5u << 24, 80, PTS_RELEASE);  // air-to-air missiles
  ASSERT_EQ(d->selectedStore, PUT_AIM9M);
  for (int i = 0; i < 60; ++i) Frame(jet, 0, 80, PTS_RELEASE);
  EXPECT_EQ(air.targetId, drone);
  EXPECT_NE(air.unitFlags & UNIT_ACQUIRED, 0u);
  EXPECT_EQ(air.unitFlags & (UNIT_TRACKING | UNIT_LOCKED), 0u);
  EXPECT_EQ(d->releasedMissiles, nullptr) << "a missile left without a lock";
  EXPECT_EQ(d->armament.configuration.pylons[0].units, 1u);

  putAhead(0.0);
  uint32_t seen = 0;
  bool lockedBefore = false;
  int frames = 0, lockFrame = -1, launchFrame = -1;
  for (; frames < 500 && OM_IsLive(drone); ++frames) {
    Frame(jet, 0, 80, PTS_RELEASE);
    if (launchFrame < 0 && d->releasedMissiles) {
      launchFrame = frames;
      EXPECT_TRUE(lockedBefore) << "a missile left at frame " << frames << " without a lock";
    }
    if (air.targetId == drone) seen |= air.unitFlags;
    if (lockFrame < 0 && (air.unitFlags & UNIT_LOCKED) && air.targetId == drone) lockFrame = frames;
    lockedBefore = (air.unitFlags & UNIT_LOCKED) && air.targetId == drone;
  }
  EXPECT_EQ(seen & (UNIT_ACQUIRED | UNIT_TRACKING | UNIT_LOCKED), UNIT_ACQUIRED | UNIT_TRACKING | UNIT_LOCKED);
  ASSERT_GE(lockFrame, 0) << "the drone on the nose was never locked";
  EXPECT_EQ(launchFrame, lockFrame + 1) << "the release is held: the missile leaves on the frame after the lock";
  EXPECT_FALSE(OM_IsLive(drone)) << "the drone survived " << frames << " frames";
  EXPECT_EQ(d->armament.configuration.pylons[0].units, 0u);
}

// Ctrl+Q in a shared flight asks, through the controls, for the end of the
// game, and the jet removes itself. Shared ticks are 32 ms: at 60 frames a
// second every other frame's controls come in an entry shorter than a tick,
// which the lockstep layer drops, and the request made in one still acts.
TEST_F(JetFlightTest, CtrlQInAShortFrameOfASharedFlightEndsTheGame) {
  const ObjectId jet = Fly(kStart[0], 0, 0);
  PlayerSetupBlock b = Block(400, 2);
  b.position[0] = kStart[0] + 100000;
  const ObjectId other = NewJet(b);
  constexpr uint32_t kShortFrame = 16, kLeaveGame = 1u << 31;
  for (int frame = 0; frame < 10 && OM_IsLive(jet); ++frame) {
    Controls c{};
    std::memcpy(c.tag, "CTRLV1", 7);
    c.throttle = 80;
    c.actions = frame == 0 ? kLeaveGame : 0;  // the first entry is dropped
    _Network_SendControlsUpdate(Data(jet), &c, kShortFrame);
    uint8_t record[CONTROLS_TICK_RECORD_SIZE];
    net::WriteControlsTickRecord({80, 0, 0, 0, 0, 0}, record);
    vnSendControls_(Data(other), kShortFrame, record, sizeof record);
    _vnUpdatePlayers(kShortFrame);
  }
  EXPECT_FALSE(OM_IsLive(jet));
  EXPECT_TRUE(OM_IsLive(other));
}

// Jets that run ahead of the world: four jets ask for the landing autopilot
// in the same tick of their controls (tick 17), while a friendly beacon
// stands ahead of them, each as many ticks ahead of the world as its
// controls came early: 0, 1, 4 and 20 (the world waits for the slowest,
// whose controls come last). The world's beacon search first runs in world
// tick 16, and in world tick 10 the beacon stays, turns to the enemy or is
// destroyed. The jets judge the beacon as it was placed, so every one takes
// the landing mode on it.
class RunAheadTest : public JetFlightTest, public testing::WithParamInterface<const char*> {
 protected:
  static inline ObjectId beacon_ = OM_NO_OBJECT;
  static inline const char* event_ = "";
  static inline uint32_t worldTicks_ = 0;
  static void WorldTick(int32_t tick) {
    _OM_DoAI(tick);
    if (++worldTicks_ != 10) return;
    if (std::strcmp(event_, "turned") == 0) OM_Send(beacon_, OMSlot::Command, ILS_COMMAND_TOGGLE_SIDE);
    if (std::strcmp(event_, "destroyed") == 0) OM_Send(beacon_, OMSlot::Damage, 0, 10000, 10, OM_NO_OBJECT);
  }
};

TEST_P(RunAheadTest, AJetAheadOfTheWorldDecidesItsLandingRequestAlike) {
  classInitTeams_();
  constexpr uint8_t kSide = 3;  // the jets' side
  beacon_ = _OM_idCreateObject(OM_CreateClass_(&ilsClass));
  IlsSetupBlock placed{kStart[0], 0, kStart[2] + 400000, 0, 3000, 200000, OM_NO_OBJECT, kSide};
  OM_Send(beacon_, OMSlot::Setup, reinterpret_cast<OM_Word>(&placed), 0);
  _OM_MakeActive(beacon_);
  _colAddMe(reinterpret_cast<CollisionObject*>(OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(beacon_)].data)));
  event_ = GetParam();
  worldTicks_ = 0;
  vnState.tick = WorldTick;

  constexpr uint32_t kAhead[] = {0, 1, 4, 20};
  constexpr uint32_t kRequestFrame = 16, kLast = kAhead[3];
  std::vector<ObjectId> jets;
  for (uint32_t i = 0; i < std::size(kAhead); ++i) {
    PlayerSetupBlock b = Block(400, i + 1);
    b.position[0] = kStart[0] + static_cast<int32_t>(i) * 20000;
    b.position[1] = -304800;
    b.angles[0] = static_cast<uint16_t>(-555);
    jets.push_back(NewJet(b));
  }
  for (uint32_t step = 0; step < kLast + 40; ++step) {
    for (uint32_t i = 0; i < jets.size(); ++i) {
      // Jet i's controls of frame f go out at step f + 20 - its lead.
      if (step + kAhead[i] < kLast) continue;
      const uint32_t frame = step + kAhead[i] - kLast;
      uint8_t record[CONTROLS_TICK_RECORD_SIZE];
      net::WriteControlsTickRecord({80, 0, 0, 0, 0, frame == kRequestFrame ? 2u << 19 : 0u}, record);
      vnSendControls_(Data(jets[i]), 32, record, sizeof record);
    }
    _vnUpdatePlayers(32);
  }
  vnState.tick = _OM_DoAI;
  for (uint32_t i = 0; i < jets.size(); ++i) {
    SCOPED_TRACE(kAhead[i]);
    EXPECT_EQ(int{Data(jets[i])->autopilot.apMode}, AP_LANDING);
    EXPECT_EQ(Data(jets[i])->autopilot.apBeacon, beacon_);
  }
}

INSTANTIATE_TEST_SUITE_P(BeaconInWorldTick10, RunAheadTest, testing::Values("stays", "turned", "destroyed"));

// A jet's contrails are objects of the world, the same on every machine
// however far its flight ran ahead there. Four jets fly the same pull-ups from
// one place (their object collisions off, so that they pass through one
// another), 0, 1, 4 and 20 ticks ahead of the world; after every world tick
// each one's two contrails, pose and whole trail, must be those of the jet
// level with the world. In the same tick of their controls all four end the
// game: they leave the world in one tick, and their contrails, made active to
// finish on their own, stay alike as they fade.
class ContrailRunAheadTest : public JetFlightTest {
 protected:
  static constexpr uint32_t kAhead[] = {0, 1, 4, 20};
  static constexpr size_t kJets = std::size(kAhead);
  // A contrail as integers: active or not, its pose, then its whole record
  // after the object's address; empty once it is gone.
  static std::vector<int32_t> Trail(ObjectId id) {
    if (!OM_IsLive(id)) return {};
    const auto* t = static_cast<const ContrailData*>(DataOf(id));
    const pelObject& o = t->object->object;
    std::vector<int32_t> v = {OM_HeapIndexOf(id) < OM_BENIGN_BASE, o.x, o.y, o.z, o.pitch, o.yaw, o.roll};
    const auto* words = reinterpret_cast<const int32_t*>(&t->points);
    v.insert(v.end(), words, reinterpret_cast<const int32_t*>(t + 1));
    return v;
  }
  struct Jet {
    ObjectId id;
    ObjectId contrails[2];
    uint32_t mostAhead;
  };
  static inline Jet jets_[kJets];
  // After each world tick: every jet's two trails; the levels its newest
  // points were fed with.
  static inline std::vector<std::array<std::vector<int32_t>, 2 * kJets>> trails_;
  static inline std::set<int32_t> levels_;
  static void WorldTick(int32_t tick) {
    _OM_DoAI(tick);
    std::array<std::vector<int32_t>, 2 * kJets> now;
    for (size_t i = 0; i < kJets; ++i) {
      Jet& jet = jets_[i];
      for (int side = 0; side < 2; ++side) now[2 * i + side] = Trail(jet.contrails[side]);
      if (!OM_IsLive(jet.id)) continue;
      const PlayerData* d = Data(jet.id);
      const auto* t = static_cast<const ContrailData*>(DataOf(jet.contrails[0]));
      levels_.insert(t->levels[t->head]);
      jet.mostAhead = std::max(jet.mostAhead, (static_cast<uint32_t>(d->flightTime) - d->publishedTime) / 32);
    }
    trails_.push_back(std::move(now));
  }
};

TEST_F(ContrailRunAheadTest, AJetAheadOfTheWorldLeavesTheSameContrails) {
  classInit_();
  GameView_LocalPlayerId = OM_NO_OBJECT;
  trails_.clear();
  levels_.clear();
  for (size_t i = 0; i < kJets; ++i) {
    PlayerSetupBlock b = Block(400, static_cast<uint32_t>(i + 1));
    b.position[1] = -304800;
    b.angles[0] = static_cast<uint16_t>(-555);
    const ObjectId id = NewJet(b);
    PlayerData* d = Data(id);
    d->stateBits |= PSB_NO_OBJECT_COLLISIONS;
    jets_[i] = {id, {d->contrails[0], d->contrails[1]}, 0};
    ASSERT_TRUE(OM_IsLive(d->contrails[0]) && OM_IsLive(d->contrails[1])) << "the demo jet has two contrails";
  }
  vnState.tick = WorldTick;
  // Frame f of jet i goes out at step f + 20 - its lead; the stick pulls and
  // eases every 640 ms, so the load factor and the trail's levels change.
  constexpr uint32_t kLast = kAhead[kJets - 1], kEndFrame = 60;
  bool flying = true;
  for (uint32_t step = 0; flying && step < kLast + kEndFrame + 10; ++step) {
    flying = false;
    for (size_t i = 0; i < kJets; ++i) {
      if (!OM_IsLive(jets_[i].id)) continue;
      flying = true;
      if (step + kAhead[i] < kLast) continue;
      const uint32_t frame = step + kAhead[i] - kLast;
      const auto elevators = static_cast<int8_t>(frame % 40 < 20 ? 60 : -20);
      uint8_t record[CONTROLS_TICK_RECORD_SIZE];
      net::WriteControlsTickRecord({80, 0, elevators, 0, frame == kEndFrame ? 1u << 31 : 0u, 0}, record);
      vnSendControls_(Data(jets_[i].id), 32, record, sizeof record);
    }
    _vnUpdatePlayers(32);
  }
  // The trails fade on without their jets.
  for (int tick = 0; tick < 20; ++tick) WorldTick(32);
  vnState.tick = _OM_DoAI;

  for (size_t i = 0; i < kJets; ++i) {
    EXPECT_FALSE(OM_IsLive(jets_[i].id)) << "jet " << i << " did not leave";
    EXPECT_EQ(jets_[i].mostAhead, kAhead[i]) << "jet " << i;
  }
  ASSERT_GT(trails_.size(), kEndFrame + 20);
  const auto& last = trails_.back();
  ASSERT_FALSE(last[0].empty());
  EXPECT_EQ(last[0][0], 1) << "a contrail left behind finishes as an active object";
  EXPECT_GT(levels_.size(), 5u) << "the load factor hardly changed";
  for (size_t i = 1; i < kJets; ++i) {
    for (size_t n = 0; n < trails_.size(); ++n) {
      const auto& tick = trails_[n];
      if (tick[2 * i] == tick[0] && tick[2 * i + 1] == tick[1]) continue;
      ADD_FAILURE() << "the contrails of the jet " << kAhead[i] << " ticks ahead differ after world tick " << n + 1;
      break;
    }
  }
}

}  // namespace
