// The landing autopilot brings the jet down on the strip of each theatre's
// demo mission, headless: the theatre library loads its mission 0, every
// object but the runway beacons is taken away, the jet is put in the air a
// few miles out from one of the strip's two beacons, and the pilot asks for
// the landing (L) as the key does, through the controls record. The lockstep
// layer runs the jet's controls and the world's tick every 40 ms frame, as in
// play, without drawing. From every start the autopilot must go through its
// stages to the stop, and the jet touch down on the strip's first third with
// its gear down, roll out along the runway and stop on the strip, whole, on
// the runway's paved width with its nose along it; the autopilot lets go once
// it has stopped.
// The starts: on the extended centre line outside the approach point, inside
// it (the jet turns back out first), and off to one side; each theatre's
// first campaign mission from the jet's own start; and the missions whose
// runway has its ILS at one end, from the jet's own start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "engine/controls/controls.h"
#include "engine/net/lockstep.h"
#include "engine/net/recording.h"
#include "engine/objects/collision.h"
#include "engine/player/player_common.h"
#include "engine/player/player_data.h"
#include "engine/player/player_plane.h"
#include "engine/player/targeting/autopilot.h"
#include "engine/units/ground/ils.h"
#include "engine/view/game_view.h"
#include "engine/view/overlay/notify.h"
#include "pel/scene/maths.h"
#include "platform/dynlib.h"
#include "theatres/local_jet_flight.h"
#include "theatres/mission_test_fixture.h"
#include "tools/flightmodel/qor_flightmodel.h"
#include "tools/landscape/landscape.h"

namespace {

using missiontest::boxes;
using missiontest::ByRef;
using missiontest::FlyLocalFrame;
using missiontest::MakeLocalPlayer;

const char* const kTheatres[] = {"SARN", "VELT", "ORIM", "TESK"};
// The strip's two beacons in the demo missions: its ILS and the airfield
// controller at the other end.
constexpr uint32_t kIlsRef = 308, kControllerRef = 430;

constexpr int kFrameMs = 40;
constexpr int32_t kCell = 65536;
constexpr double kUnitsPerFoot = 30.48, kUnitsPerMile = 185200;
// The paved runway either side of the centre line, as the strip's beacons
// describe it (their runway box).
constexpr double kRunwayHalfWidth = 3000;
// The controls record's action bits of an autopilot request: 2, landing.
constexpr uint32_t kLandingRequest = 2u << 19;

struct Start {
  const char* what;
  double miles, feet;  // out from the beacon along its approach, above the strip
  double side;         // miles to the right of the centre line, seen on the approach
  int knots;
  int turn;            // the jet's heading off the runway's, 16-bit angle
};
constexpr Start kStarts[] = {
    {"on the centre line, 6 miles out", 6, 3000, 0, 250, 0},
    {"inside the approach point, 3 miles out", 3, 3000, 0, 250, 0},
    {"half a mile to the side, 7 miles out, turning in", 7, 3000, 0.5, 250, -0x800},
};

// Where the jet is, in the strip's patches and along the runway.
struct Place {
  double x, z;  // in patches
  double beyond;  // miles beyond the beacon along the runway (negative short of it)
  double across;  // miles right of the centre line
  double turned;  // degrees of the jet's heading off the runway's
};

class AutopilotLanding : public missiontest::MissionTest {
 protected:
  void TearDown() override {
    GameView_LocalPlayerId = OM_NO_OBJECT;
    MissionTest::TearDown();
  }

  // Loads a theatre's mission (the demo file's mission 0 unless another is
  // named) with the jet as the local player and takes away every object but
  // the jet and the strip's beacons (nothing fires at the jet, flies into it
  // or parks on the strip).
  ObjectId Load(const std::string& theatre, const std::string& file = ".MIS", uint32_t mission = 0) {
    const auto load = OpenTheatre((theatre + "-MAP.dll").c_str());
    EXPECT_TRUE(fmw::WriteFiles(dir_.path(), fmw::DescriptionFiles(fmw::kQorBase, fmw::QorDescription(),
                                                                   fmw::QorStandingConditions())));
    const ObjectId jet = LoadBesideProgram(load, (theatre + file).c_str(), mission);
    if (jet == OM_NO_OBJECT) {
      ADD_FAILURE() << (boxes.empty() ? "" : boxes.back());
      return jet;
    }
    MakeLocalPlayer(jet);
    auto keep = [jet](int i) {
      const GameObject3D* o = OM_Object3DOf(_OM_HandlerHeap[i].data);
      if (o->owner != jet && (o->kind & OBJ_KIND_MASK) != COL_KIND_BEACON) OM_DelayKillMe_(o->owner, 0);
    };
    for (int i = 0; i < OM_ActiveCount; ++i) keep(i);
    for (int i = OM_BENIGN_BASE; i < OM_BENIGN_BASE + OM_BenignCount; ++i) keep(i);
    _OM_DoAI(kFrameMs);
    return jet;
  }

  // One frame: the local controls (cruise power, the stick centred, the
  // selections given) go out and the lockstep layer runs the tick.
  static void Frame(ObjectId jet, uint32_t selections = 0) {
    ASSERT_TRUE(FlyLocalFrame(jet, 60, selections, kFrameMs)) << "the jet is lost";
  }

  // What a flown landing met: the stages, the touchdown, the stop.
  struct Flight {
    int frames = 0;
    int lastStage = 0;
    bool stagesInOrder = true, touched = false, gearDown = false, lost = false;
    Place touchdown{}, stop{};
    float touchdownKnots = 0;
    double beaconX = 0;  // the patch of the beacon landed on
  };
  static Flight FlyToTheStop(ObjectId jet, const runway::PlacedBeacon& beacon);
  Flight LandFromTheStart(const std::string& theatre, const std::string& file, uint32_t mission);
  static void AskForTheLandingOnTheApproach(ObjectId jet, ObjectId beaconId, const Start& start);
  static void ExpectOnThePavedStrip(const std::string& theatre, const Flight& f);
  static void ExpectStoppedOnTheRunway(const PlayerData* d, const Flight& f);
  static void Report(const std::string& what, const Flight& f);
  static double Feet(double miles) { return miles * kUnitsPerMile / kUnitsPerFoot; }

  static Place Where(const PlayerData* d, const runway::PlacedBeacon& beacon) {
    const pelObject& o = d->object->object;
    const double angle = beacon.heading * (2 * 3.14159265358979 / 65536);
    const double dx = static_cast<double>(o.x) - beacon.position[0], dz = static_cast<double>(o.z) - beacon.position[2];
    double turned = std::fmod(d->state.heading - angle, 2 * 3.14159265358979);
    if (turned > 3.14159265358979) turned -= 2 * 3.14159265358979;
    if (turned < -3.14159265358979) turned += 2 * 3.14159265358979;
    return {o.x / static_cast<double>(kCell), o.z / static_cast<double>(kCell),
            (dx * std::sin(angle) + dz * std::cos(angle)) / kUnitsPerMile,
            (dx * std::cos(angle) - dz * std::sin(angle)) / kUnitsPerMile, turned * 180 / 3.14159265358979};
  }
};

// Flies a landing from the L press to the stop, or for eight minutes.
AutopilotLanding::Flight AutopilotLanding::FlyToTheStop(ObjectId jet, const runway::PlacedBeacon& beacon) {
  PlayerData* d = p_PlayerCommon_PlayerData_(jet);
  Flight f;
  f.beaconX = beacon.position[0] / static_cast<double>(kCell);
  for (; f.frames < 8 * 60 * 1000 / kFrameMs && d->autopilot.apMode == AP_LANDING; ++f.frames) {
    Frame(jet);
    if (::testing::Test::HasFatalFailure()) return f;
    if (!OM_IsLive(jet)) {
      f.lost = true;
      return f;
    }
    f.stop = Where(d, beacon);  // the last place seen, should the jet be lost
    // The stop lets go of the autopilot in the same tick.
    const int stage = d->autopilot.apMode == AP_LANDING ? d->autopilot.apStage : 5;
    // Stages 2 and 3 take turns as the jet crosses the centre line.
    f.stagesInOrder &= stage >= f.lastStage || (f.lastStage == 3 && stage == 2);
    f.lastStage = stage;
    if (!f.touched && d->state.weightOnWheels > 0) {
      f.touched = true;
      f.touchdown = Where(d, beacon);
      f.touchdownKnots = d->state.trueAirspeedKnots;
      f.gearDown = d->state.gearPosition[0] == 1 && d->state.gearPosition[1] == 1 && d->state.gearPosition[2] == 1;
    }
  }
  f.stop = Where(d, beacon);
  return f;
}

// The end of every landing: through the stages to the stop, the autopilot
// let go, the jet whole on its gear; down on its wheels and stopped within
// the runway's paved width, its nose along the runway.
void AutopilotLanding::ExpectStoppedOnTheRunway(const PlayerData* d, const Flight& f) {
  if (f.lost) {
    ADD_FAILURE() << "the jet is lost after " << f.frames * kFrameMs / 1000.0 << " s, stage " << f.lastStage << ", "
                  << f.stop.beyond << " NM beyond the beacon, at patch " << f.stop.x;
    return;
  }
  EXPECT_TRUE(f.stagesInOrder);
  EXPECT_EQ(f.lastStage, 5);
  EXPECT_EQ(d->autopilot.apMode, AP_OFF) << "let go at the stop";
  EXPECT_LT(d->state.indicatedAirspeedKnots, 1.0f) << "stopped";
  EXPECT_EQ(d->stateBits & PSB_CRASHED, 0) << "whole";
  EXPECT_EQ(d->stateBits & PSB_GEAR_COLLAPSE, 0) << "on its gear";
  ASSERT_TRUE(f.touched);
  EXPECT_TRUE(f.gearDown) << "on the wheels";
  EXPECT_LT(std::fabs(f.touchdown.across) * kUnitsPerMile, kRunwayHalfWidth)
      << "touchdown " << std::lround(Feet(f.touchdown.across)) << " ft right of the centre line";
  EXPECT_LT(std::fabs(f.stop.across) * kUnitsPerMile, kRunwayHalfWidth)
      << "stopped " << std::lround(Feet(f.stop.across)) << " ft right of the centre line";
  EXPECT_LT(std::fabs(f.stop.turned), 5.0) << "nose along the runway";
}

void AutopilotLanding::Report(const std::string& what, const Flight& f) {
  std::printf("%s: landing on the beacon at patch %.1f: touchdown %.2f NM beyond it, %.0f ft %s of the centre line, %.0f kt; "
              "stopped %.2f NM beyond it, %.0f ft off the line, turned %.1f degrees, after %.0f s\n",
              what.c_str(), f.beaconX, f.touchdown.beyond, std::fabs(Feet(f.touchdown.across)),
              f.touchdown.across < 0 ? "left" : "right", f.touchdownKnots, f.stop.beyond,
              std::fabs(Feet(f.stop.across)), f.stop.turned, f.frames * kFrameMs / 1000.0);
}

// Puts the jet on a beacon's approach as the start says and asks for the
// landing (L) once the jet's scan has found the beacon.
void AutopilotLanding::AskForTheLandingOnTheApproach(ObjectId jet, ObjectId beaconId, const Start& start) {
  const runway::PlacedBeacon* placed = runway::FindPlacedBeacon(beaconId);
  ASSERT_NE(placed, nullptr);
  const runway::PlacedBeacon beacon = *placed;
  // Out along the approach, to the side, above the strip's ground.
  int32_t at[3] = {beacon.position[0], beacon.position[1], beacon.position[2]};
  const uint16_t out[3] = {0, static_cast<uint16_t>(beacon.heading + 0x8000), 0};
  const uint16_t right[3] = {0, static_cast<uint16_t>(beacon.heading + 0x4000), 0};
  PELPROJECTPOINT(at, out, static_cast<int32_t>(start.miles * kUnitsPerMile));
  PELPROJECTPOINT(at, right, static_cast<int32_t>(start.side * kUnitsPerMile));
  PlayerSetupBlock block{};
  block.position[0] = at[0];
  block.position[1] = beacon.position[1] - static_cast<int32_t>(start.feet * kUnitsPerFoot);
  block.position[2] = at[2];
  block.angles[1] = static_cast<uint16_t>(beacon.heading + start.turn);
  block.initialSpeed = start.knots;
  ASSERT_EQ(OM_Send(jet, OMSlot::Command, QOR_PLAYER_COMMAND_REPOSITION, reinterpret_cast<OM_Word>(&block)), 1);
  PlayerData* d = p_PlayerCommon_PlayerData_(jet);

  // L once the jet's scan has found the beacon.
  for (int f = 0; f < 50 && d->nearestBeacon != beaconId; ++f) Frame(jet);
  ASSERT_EQ(d->nearestBeacon, beaconId);
  Frame(jet, kLandingRequest);
  ASSERT_EQ(d->autopilot.apMode, AP_LANDING);
}

// The touchdown and the stop on the paved strip, lengthwise: neither short of
// it nor past its far end.
void AutopilotLanding::ExpectOnThePavedStrip(const std::string& theatre, const Flight& f) {
  if (f.lost || !f.touched) return;
  const qorland::Strip strip = qorland::GenerateLandscape(qorland::TheatreCharacter(theatre)).strip;
  for (const auto& [what, place] : {std::pair{"touchdown", f.touchdown}, std::pair{"stopped", f.stop}})
    EXPECT_TRUE(place.x >= strip.x0 && place.x <= strip.x1)
        << what << " at patch " << place.x << ", the paved strip from " << strip.x0 << " to " << strip.x1
        << " (landing on the beacon at patch " << f.beaconX << ")";
}

TEST_F(AutopilotLanding, FromAFewMilesOutTheJetLandsAndStopsOnEachTheatresStrip) {
  for (const char* theatre : kTheatres) {
    SCOPED_TRACE(theatre);
    const qorland::Strip strip = qorland::GenerateLandscape(qorland::TheatreCharacter(theatre)).strip;
    auto onStrip = [&strip](const Place& p) {
      return p.x >= strip.x0 && p.x <= strip.x1 && p.z >= strip.z0 && p.z <= strip.z1;
    };
    for (uint32_t ref : {kIlsRef, kControllerRef}) {
      for (const Start& start : kStarts) {
        const std::string what =
            std::string(theatre) + (ref == kIlsRef ? " ILS, " : " controller's end, ") + start.what;
        SCOPED_TRACE(what);
        const ObjectId jet = Load(theatre);
        ASSERT_NE(jet, OM_NO_OBJECT);
        const ObjectId beaconId = ByRef(ref);
        ASSERT_TRUE(OM_IsLive(beaconId));
        const runway::PlacedBeacon* placed = runway::FindPlacedBeacon(beaconId);
        ASSERT_NE(placed, nullptr);
        const runway::PlacedBeacon beacon = *placed;

        AskForTheLandingOnTheApproach(jet, beaconId, start);
        if (HasFatalFailure()) return;
        PlayerData* d = p_PlayerCommon_PlayerData_(jet);
        const Flight f = FlyToTheStop(jet, beacon);
        if (HasFatalFailure()) return;
        ExpectStoppedOnTheRunway(d, f);
        if (f.lost || !f.touched) continue;
        EXPECT_TRUE(onStrip(f.touchdown)) << "touchdown at patch " << f.touchdown.x << ", " << f.touchdown.z;
        EXPECT_GT(f.touchdown.beyond, 0.0) << "past the beacon";
        // In the first third of the strip, from the end it lands at.
        const double landingEnd = beacon.heading == 0x4000 ? strip.x0 : strip.x1;
        EXPECT_LT(std::fabs(f.touchdown.x - landingEnd), (strip.x1 - strip.x0) / 3.0)
            << "touchdown at patch " << f.touchdown.x;
        EXPECT_TRUE(onStrip(f.stop)) << "stopped at patch " << f.stop.x << ", " << f.stop.z;
        Report(what, f);
      }
    }
  }
}

// A mission flown from the jet's own start, as a player meets it: L is
// pressed once a beacon is in range, and the landing goes to the beacon
// nearest the jet then, wherever along the strip it stands and whichever
// way it faces.
AutopilotLanding::Flight AutopilotLanding::LandFromTheStart(const std::string& theatre, const std::string& file,
                                                            uint32_t mission) {
  Flight f;
  const ObjectId jet = Load(theatre, file, mission);
  if (jet == OM_NO_OBJECT) return f;
  PlayerData* d = p_PlayerCommon_PlayerData_(jet);
  auto inRange = [d] { return idPlayerCommon_PlacedBeaconNear_(d, d->beaconRange); };
  for (int i = 0; i < 60 * 1000 / kFrameMs && !apBeaconUsable_(inRange(), d->view.side); ++i) Frame(jet);
  if (!apBeaconUsable_(inRange(), d->view.side)) {
    ADD_FAILURE() << "no beacon in range within a minute";
    return f;
  }
  Frame(jet, kLandingRequest);
  EXPECT_EQ(d->autopilot.apMode, AP_LANDING);
  // The beacon the autopilot takes when it engages, on the next tick.
  Frame(jet);
  EXPECT_EQ(d->autopilot.apEngaged, 1);
  const runway::PlacedBeacon* beacon = runway::FindPlacedBeacon(d->autopilot.apBeacon);
  if (beacon == nullptr) {
    ADD_FAILURE() << "the landing has no beacon";
    return f;
  }
  f = FlyToTheStop(jet, *beacon);
  if (HasFatalFailure()) return f;
  ExpectStoppedOnTheRunway(d, f);
  ExpectOnThePavedStrip(theatre, f);
  return f;
}

// Each theatre's first campaign mission. The start lies over the strip and
// away from the approach, so that the jet comes onto the final from the
// side, late, and lands on whichever of the strip's beacons is nearest.
TEST_F(AutopilotLanding, FromEachTheatresFirstCampaignMissionTheJetTouchesDownAndStopsWithinTheRunwaysWidth) {
  for (const char* theatre : kTheatres) {
    SCOPED_TRACE(theatre);
    const Flight f = LandFromTheStart(theatre, "-CAM.MIS", 1);
    if (HasFatalFailure()) return;
    if (f.touched && !f.lost) Report(std::string(theatre) + " first campaign mission", f);
  }
}

// The missions whose runway has its ILS at the strip's western end, landing
// eastward, from a few miles out on its approach: the landing rolls out
// along the strip, away from the beacon, and the jet must stop whole where
// the airfield reaches (on its wheels away from every airfield, its gear
// gives way) and on the paved strip.
TEST_F(AutopilotLanding, FromTheIlsAtTheStripsEndOfTheMissionsTheJetStopsWholeOnTheRunway) {
  struct Mission {
    const char* theatre;
    uint32_t number, ils;  // the mission and its ILS's reference
  };
  // Each theatre's instant action, the airfield traffic, the controller's
  // transport landing and the fire-and-launch airfield.
  constexpr Mission kMissions[] = {{"SARN", 2, 536}, {"VELT", 2, 536}, {"ORIM", 2, 536}, {"TESK", 2, 536},
                                   {"VELT", 3, 701}, {"SARN", 5, 751}, {"SARN", 8, 912}};
  for (const Mission& m : kMissions) {
    const std::string what = std::string(m.theatre) + " mission " + std::to_string(m.number) + " ILS";
    SCOPED_TRACE(what);
    const ObjectId jet = Load(m.theatre, ".MIS", m.number);
    ASSERT_NE(jet, OM_NO_OBJECT);
    const ObjectId ils = ByRef(m.ils);
    const runway::PlacedBeacon* beacon = runway::FindPlacedBeacon(ils);
    ASSERT_NE(beacon, nullptr);
    ASSERT_EQ(beacon->heading, 0x4000) << "landing eastward";
    AskForTheLandingOnTheApproach(jet, ils, kStarts[0]);
    if (HasFatalFailure()) return;
    const Flight f = FlyToTheStop(jet, *beacon);
    if (HasFatalFailure()) return;
    ExpectStoppedOnTheRunway(p_PlayerCommon_PlayerData_(jet), f);
    ExpectOnThePavedStrip(m.theatre, f);
    if (f.touched && !f.lost) Report(what, f);
  }
}

}  // namespace
