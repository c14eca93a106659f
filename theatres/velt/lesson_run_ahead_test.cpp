// The training lessons with real jets whose flight runs ahead of the world,
// as a jet's does on a machine whose controls come early: the lessons read the
// jet as the world ticks it, so every lesson takes each step in the same world
// tick however far its jet's flight has run ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/controls/controls.h"
#include "engine/net/controls_record.h"
#include "engine/net/lobby.h"
#include "engine/net/lockstep.h"
#include "engine/net/recording.h"
#include "engine/objects/object_refs.h"
#include "engine/player/player_flight.h"
#include "engine/player/player_jet.h"
#include "engine/player/player_plane.h"
#include "theatres/script_classes.h"
#include "theatres/velt/lesson_test_fixture.h"
#include "theatres/velt/lessons.h"
#include "tools/flightmodel/qor_flightmodel.h"
#include "tools/formats/demo_shapes.h"

namespace {

using lessontest::LessonTest;

constexpr int32_t kShapeRef = 7;
constexpr int32_t kStart[3] = {0x1000000, -304800, 0x1200000};  // 10000 ft
constexpr int32_t kRouteSpacing = 20000;                          // the route runs north from the start
constexpr uint32_t kAhead[] = {0, 1, 4, 20};
constexpr size_t kJets = std::size(kAhead);
constexpr uint32_t kLast = kAhead[kJets - 1];
constexpr uint32_t kFrames = 320;

// The pilot's controls of frame f, the same for every jet: wheel brakes on
// (frame 0) and off (12) with the throttle pushed up in between (6); the gear
// down (20) and up again (40); the afterburner lit from 50 to 59; the pilot
// steps the waypoint forward and back (120, 124) while the navigation moves
// on by itself as the jet passes each waypoint; a roll at the end, which
// turns the heading.
ControlsTickRecord Controls(uint32_t f) {
  ControlsTickRecord r{};
  r.throttle = f < 6 ? 60 : f >= 50 && f < 60 ? 103 : 100;
  r.ailerons = f >= 280 ? 20 : 0;
  uint32_t switches = 0;
  if (f == 0 || f == 12) switches |= 1u << 6;  // wheel brakes
  if (f == 20 || f == 40) switches |= 1u << 5;  // gear
  r.actions = switches;
  if (f == 120) r.selections = CONTROLS_WAYPOINT_NEXT << CONTROLS_WAYPOINT_SHIFT;
  if (f == 124) r.selections = CONTROLS_WAYPOINT_PREVIOUS << CONTROLS_WAYPOINT_SHIFT;
  return r;
}

class LessonRunAheadTest : public LessonTest {
 protected:
  void SetUp() override {
    LessonTest::SetUp();
    ASSERT_TRUE(fmw::WriteFiles(dir_.path(), fmw::DescriptionFiles(fmw::kQorBase, fmw::QorDescription(),
                                                                    fmw::QorStandingConditions())));
    for (FlightModelType& t : flightModelTypes) t.loaded = 0;
    const qorfmt::Bytes shape = qorfmt::DemoJet();
    dir_.Write(qorfmt::kDemoJetFile, std::string(shape.begin(), shape.end()));
    ASSERT_EQ(OM_bCreateStringRef_(kShapeRef, qorfmt::kDemoJetFile), 1);
    jetClass_ = OM_CreateClass_(&playerPlaneClass);
    _iNetwork_InitialiseLocalPlayer();
    trace_.clear();
    mostAhead_ = {};
  }
  void TearDown() override {
    vnState.tick = _OM_DoAI;
    _iNetwork_InitialiseLocalPlayer();
    OM_CleanStringRefs_();  // before the 3D library's memory goes
    LessonTest::TearDown();
    ClearPlayerList_();
  }

  // A jet of player `number` at the start, flying north at 250 kt, with the
  // route north of it; its object collisions off, so that the jets fly
  // through one another.
  ObjectId NewJet(uint32_t number) {
    PlayerSetupBlock b{};
    b.playerNumber = number;
    b.side = 3;
    std::memcpy(b.position, kStart, sizeof b.position);
    b.angles[0] = static_cast<uint16_t>(-555);
    b.initialSpeed = 250;
    b.shape = kShapeRef;
    b.reportObject = OM_NO_OBJECT;
    b.waypointCount = 7;
    for (int i = 0; i < 7; ++i) {
      std::memcpy(b.waypoints[i], kStart, sizeof kStart);
      b.waypoints[i][2] += i * kRouteSpacing;
    }
    const ObjectId id = _OM_idCreateObject(jetClass_);
    _OM_MakeActive(id);
    OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(&b), 0);
    Data(id).stateBits |= PSB_NO_OBJECT_COLLISIONS;
    return id;
  }

  template <typename T>
  static T& LessonData(ObjectId lesson) {
    return *static_cast<T*>(_OM_HandlerHeap[OM_HeapIndexOf(lesson)].data);
  }

  // A jet and its three lessons: take-off at its thrust step (its timer
  // already past 10 s), landing at its gear step and waypoints at the start
  // of the route.
  struct Pupil {
    ObjectId jet, takeoff, landing, waypoint;
  };
  static inline std::array<Pupil, kJets> pupils_;

  // What one world tick leaves of a pupil: everything the lessons read of
  // the jet, then the lessons' steps and timers.
  static std::vector<int64_t> Seen(const Pupil& p) {
    LessonPlayer r{};
    if (!lessonReadPlayer(p.jet, &r)) return {};
    uint32_t heading;
    std::memcpy(&heading, &r.heading, sizeof heading);
    int32_t throttle;
    std::memcpy(&throttle, &r.throttle, sizeof throttle);
    const auto& t = LessonData<TrainerTakeoffData>(p.takeoff);
    const auto& l = LessonData<TrainerLandingData>(p.landing);
    const auto& w = LessonData<TrainerWaypointData>(p.waypoint);
    return {r.wheelBrakes, throttle, r.afterburner, r.gear, r.selectedStore, r.airToAirLock, r.hudMode, heading,
            r.status, uiQorPlayer_WaypointChange_(r.data), bQorPlayer_UserWaypointChange_(r.data),
            t.step, t.stepTimer, l.step, l.stepTimer, w.step, w.expectedWaypoint, w.stepTimer};
  }
  // Indices in what is seen: the waypoint and the pilot's step bit as the
  // exports give them, and the lessons' steps.
  static constexpr size_t kWaypoint = 9, kStepped = 10, kTakeoffStep = 11, kLandingStep = 13, kWaypointStep = 15;

  // After each world tick: what each pupil's lessons see and did; how many
  // ticks each jet's flight has been ahead of the world at most.
  static inline std::vector<std::array<std::vector<int64_t>, kJets>> trace_;
  static inline std::array<uint32_t, kJets> mostAhead_;
  static void WorldTick(int32_t tick) {
    _OM_DoAI(tick);
    std::array<std::vector<int64_t>, kJets> now;
    for (size_t i = 0; i < kJets; ++i) {
      now[i] = Seen(pupils_[i]);
      const PlayerData& d = Data(pupils_[i].jet);
      mostAhead_[i] = std::max(mostAhead_[i], (static_cast<uint32_t>(d.flightTime) - d.publishedTime) / 32);
    }
    trace_.push_back(std::move(now));
  }
  // The first world tick (1 for the first) after which what the 0-ahead
  // pupil saw holds the condition; 0 when none.
  template <typename F>
  static size_t FirstTick(F holds) {
    for (size_t n = 0; n < trace_.size(); ++n)
      if (!trace_[n][0].empty() && holds(trace_[n][0])) return n + 1;
    return 0;
  }
  static size_t FirstTick(size_t index, int64_t value) {
    return FirstTick([&](const std::vector<int64_t>& seen) { return seen[index] == value; });
  }

  uint16_t jetClass_ = 0;
};

TEST_F(LessonRunAheadTest, EachLessonTakesEachStepInTheSameWorldTickHoweverFarItsJetRunsAhead) {
  for (size_t i = 0; i < kJets; ++i) pupils_[i].jet = NewJet(static_cast<uint32_t>(i + 1));
  for (size_t i = 0; i < kJets; ++i) {
    Pupil& p = pupils_[i];
    p.takeoff = Lesson(Trainer_TakeoffClass, qorfmt::ScriptBlockWriter().Group({p.jet}).Owner(OM_NO_OBJECT).bytes());
    p.landing = Lesson(TrainerLandingClass,
                       qorfmt::ScriptBlockWriter().Group({p.jet}).Group({}).Group({}).Owner(OM_NO_OBJECT).bytes());
    p.waypoint = Lesson(Trainer_WaypointClass,
                        qorfmt::ScriptBlockWriter().Group({}).Group({p.jet}).Owner(OM_NO_OBJECT).bytes());
    auto& takeoff = LessonData<TrainerTakeoffData>(p.takeoff);
    takeoff.step = 1;
    takeoff.stepTimer = 10001;  // the thrust is tested from the first tick on
    LessonData<TrainerLandingData>(p.landing).step = 5;
    LessonData<TrainerWaypointData>(p.waypoint).step = 0;
  }

  // Frame f of jet i goes out at step f + 20 - its lead; the world ticks when
  // the jet level with it has sent its frame.
  vnState.tick = WorldTick;
  for (uint32_t step = 0; step < kLast + kFrames; ++step) {
    for (size_t i = 0; i < kJets; ++i) {
      if (step + kAhead[i] < kLast || step + kAhead[i] - kLast >= kFrames) continue;
      uint8_t record[CONTROLS_TICK_RECORD_SIZE];
      net::WriteControlsTickRecord(Controls(step + kAhead[i] - kLast), record);
      vnSendControls_(&Data(pupils_[i].jet), 32, record, sizeof record);
    }
    _vnUpdatePlayers(32);
  }
  vnState.tick = _OM_DoAI;

  ASSERT_EQ(trace_.size(), kFrames);
  for (size_t i = 0; i < kJets; ++i) EXPECT_EQ(mostAhead_[i], kAhead[i]);
  // The jet level with the world: each lesson steps in the tick that
  // publishes what it waits for (world tick n publishes frame n - 1), as
  // before. Thrust with the brakes off in frame 12; the gear down in frame
  // 20; each waypoint of the route as the navigation moves on to it, not
  // when the pilot stepped to waypoint 4.
  EXPECT_EQ(FirstTick(kTakeoffStep, 2), 13u);
  EXPECT_EQ(FirstTick(kLandingStep, 6), 21u);
  const size_t pilotStep = FirstTick(kStepped, 1);
  EXPECT_NE(pilotStep, 0u);
  for (int64_t waypoint = 2; waypoint <= 6; ++waypoint) {
    SCOPED_TRACE(waypoint);
    const size_t reached = FirstTick([&](const std::vector<int64_t>& seen) {
      return seen[kWaypoint] == waypoint && seen[kStepped] == 0;
    });
    ASSERT_NE(reached, 0u) << "the navigation never moved on to it";
    EXPECT_EQ(FirstTick(kWaypointStep, waypoint), reached);
    if (waypoint == 4) EXPECT_LT(pilotStep, reached) << "the pilot stepped there before the navigation did";
  }
  // Every other jet's lessons see and do the same in every world tick.
  for (size_t i = 1; i < kJets; ++i) {
    for (size_t n = 0; n < trace_.size(); ++n) {
      if (trace_[n][i] == trace_[n][0]) continue;
      ADD_FAILURE() << "the lessons of the jet " << kAhead[i] << " ticks ahead differ after world tick " << n + 1
                    << ": " << testing::PrintToString(trace_[n][i]) << " against "
                    << testing::PrintToString(trace_[n][0]);
      break;
    }
  }
}

}  // namespace
