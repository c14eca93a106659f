// The autopilot flies the jet over each theatre's demo mission in a headless
// world: the theatre library loads its mission 0, the mission's other
// objects are taken away (nothing fires at the jet or flies into it), the
// jet is placed in level flight at a height and speed, and the lockstep
// layer runs its controls and the world's tick every 40 ms frame as in play,
// without drawing.
// - Straight and level (A): from 5,000 ft at 350 knots and from 15,000 ft
//   at 450 knots, and from the corners of its range (low and slow, high and
//   fast), the jet is within 300 ft of its height after one and after two
//   minutes, its wings level. It flies north along the track of the theatre
//   whose ground stays lowest, so that the low start clears the hills.
// - Back to the mission area: the jet that flies out over the area's west
//   edge with its pilot's hands off the stick turns back east by itself and
//   holds its height through the turn until it is inside again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/controls/controls.h"
#include "engine/net/lockstep.h"
#include "engine/net/recording.h"
#include "engine/objects/engine_classes.h"
#include "engine/player/player_common.h"
#include "engine/player/player_data.h"
#include "engine/player/player_plane.h"
#include "engine/view/game_view.h"
#include "engine/view/overlay/notify.h"
#include "pel/fill/terrain.h"
#include "platform/dynlib.h"
#include "theatres/local_jet_flight.h"
#include "theatres/mission_test_fixture.h"
#include "tools/flightmodel/qor_flightmodel.h"

namespace {

using missiontest::boxes;

const char* const kTheatres[][2] = {
    {"SARN-MAP.dll", "SARN.MIS"}, {"VELT-MAP.dll", "VELT.MIS"}, {"ORIM-MAP.dll", "ORIM.MIS"}, {"TESK-MAP.dll", "TESK.MIS"}};

constexpr int kFrameMs = 40;
constexpr int kFramesPerMinute = 60000 / kFrameMs;
constexpr double kUnitsPerFoot = 30.48;
constexpr double kUnitsPerKnotSecond = 185200.0 / 3600.0;
constexpr double kPi = 3.14159265358979;
constexpr int32_t kCell = 65536;
// The mission area's west edge.
constexpr int32_t kAreaWest = 12 * kCell;
// The controls record's action bits of an autopilot request: 1, level flight.
constexpr uint32_t kLevelRequest = 1u << 19;

struct Start {
  double feet;
  int32_t knots;
};
// The two the autopilot must hold from, and the corners of the range it
// flies in: low and slow, high and fast.
constexpr Start kLevelStarts[] = {{5000, 350}, {15000, 450}, {2500, 250}, {20000, 500}};

// The bank from -pi to pi (the flight model gives it from 0 to 2 pi).
double BankDegrees(const PlayerData* d) {
  const double bank = d->state.bank > kPi ? d->state.bank - 2 * kPi : d->state.bank;
  return bank * 180.0 / kPi;
}

// A northward track from well inside the area's south edge, as long as two
// minutes at 500 knots, well inside its west and east edges: the one whose
// highest ground is the lowest. Its x, and that ground's height in feet.
std::pair<int32_t, double> LowestTrack() {
  constexpr int32_t kSouth = 24 * kCell, kLength = 32 * 100000, kStep = kCell / 4;
  std::pair<int32_t, double> best{0, 1e9};
  for (int32_t x = 24 * kCell; x < 488 * kCell; x += kStep) {
    double highest = -1e9;
    for (int32_t z = kSouth; z < kSouth + kLength; z += kStep) highest = std::max(highest, -HeightAt(x, z) / kUnitsPerFoot);
    if (highest < best.second) best = {x, highest};
  }
  return best;
}

class AutopilotLevelHold : public missiontest::MissionTest {
 protected:
  void TearDown() override {
    GameView_LocalPlayerId = OM_NO_OBJECT;
    MissionTest::TearDown();
  }

  // Loads a theatre's mission 0 with the jet as the local player and takes
  // away every other object.
  ObjectId Load(const char* library, const char* file) {
    const auto load = OpenTheatre(library);
    // The jet's flight model as the game has it.
    EXPECT_TRUE(fmw::WriteFiles(dir_.path(), fmw::DescriptionFiles(fmw::kQorBase, fmw::QorDescription(),
                                                                   fmw::QorStandingConditions())));
    const ObjectId jet = LoadBesideProgram(load, file);
    if (jet == OM_NO_OBJECT) {
      ADD_FAILURE() << (boxes.empty() ? "" : boxes.back());
      return jet;
    }
    missiontest::MakeLocalPlayer(jet);
    // Killed as the game kills them, each by its own kill handler at the
    // start of the next tick.
    for (int i = 0; i < OM_ActiveCount; ++i)
      if (const ObjectId id = OM_Object3DOf(_OM_HandlerHeap[i].data)->owner; id != jet) OM_DelayKillMe_(id, 0);
    for (int i = OM_BENIGN_BASE; i < OM_BENIGN_BASE + OM_BenignCount; ++i)
      if (const ObjectId id = OM_Object3DOf(_OM_HandlerHeap[i].data)->owner; id != jet) OM_DelayKillMe_(id, 0);
    _OM_DoAI(kFrameMs);
    return jet;
  }

  // Places the jet in level flight, wings level and the nose on the
  // horizon, at a height above the sea and a speed, heading along a 16-bit
  // angle.
  static void Place(ObjectId jet, int32_t x, int32_t z, uint16_t heading, const Start& s) {
    PlayerSetupBlock block{};
    block.position[0] = x;
    block.position[1] = -static_cast<int32_t>(std::lround(s.feet * kUnitsPerFoot));
    block.position[2] = z;
    block.angles[1] = heading;
    block.initialSpeed = s.knots;
    ASSERT_EQ(OM_Send(jet, OMSlot::Command, QOR_PLAYER_COMMAND_REPOSITION, reinterpret_cast<OM_Word>(&block)), 1);
  }

  // One frame: the local controls (cruise power, the stick centred, the
  // given selections) go out and the lockstep layer runs the jet's controls
  // and the world's tick.
  static void Frame(ObjectId jet, uint32_t selections = 0) {
    ASSERT_TRUE(missiontest::FlyLocalFrame(jet, 80, selections, kFrameMs)) << "the jet is lost";
  }
};

TEST_F(AutopilotLevelHold, StraightAndLevelHoldsTheHeightInEveryTheatre) {
  for (const auto& [library, file] : kTheatres) {
    SCOPED_TRACE(library);
    const ObjectId jet = Load(library, file);
    ASSERT_NE(jet, OM_NO_OBJECT);
    const auto [track, ground] = LowestTrack();
    ASSERT_LT(ground, 2500.0 - 600.0) << "a track the low start clears";
    for (const Start& s : kLevelStarts) {
      SCOPED_TRACE(std::to_string(s.feet) + " ft, " + std::to_string(s.knots) + " kt");
      Place(jet, track, 24 * kCell, 0, s);
      PlayerData* d = p_PlayerCommon_PlayerData_(jet);
      Frame(jet, kLevelRequest);
      ASSERT_EQ(d->autopilot.apMode, AP_LEVEL);
      const double engaged = d->state.position[2];
      for (int minute = 1; minute <= 2; ++minute) {
        for (int f = 0; f < kFramesPerMinute; ++f) {
          Frame(jet);
          if (HasFatalFailure()) return;
        }
        EXPECT_NEAR(d->state.position[2], engaged, 300.0) << minute << " min";
        EXPECT_NEAR(BankDegrees(d), 0.0, 2.0) << minute << " min";
        EXPECT_EQ(d->autopilot.apMode, AP_LEVEL) << minute << " min";
      }
      Frame(jet, kLevelRequest);  // A again: off
      ASSERT_EQ(d->autopilot.apMode, AP_OFF);
    }
  }
}

TEST_F(AutopilotLevelHold, BackToTheAreaHoldsTheHeightThroughTheTurn) {
  for (const auto& [library, file] : kTheatres) {
    SCOPED_TRACE(library);
    const ObjectId jet = Load(library, file);
    ASSERT_NE(jet, OM_NO_OBJECT);
    for (const Start& s : {Start{5000, 350}, Start{15000, 450}}) {
      SCOPED_TRACE(std::to_string(s.feet) + " ft, " + std::to_string(s.knots) + " kt");
      // Westward, five seconds inside the area's west edge.
      const int32_t x = kAreaWest + static_cast<int32_t>(5 * s.knots * kUnitsPerKnotSecond);
      Place(jet, x, 1 << 24, 0xC000, s);
      PlayerData* d = p_PlayerCommon_PlayerData_(jet);
      int frames = 0;
      while (d->autopilot.apMode != AP_RETURN && frames++ < 500) {
        Frame(jet);
        if (HasFatalFailure()) return;
      }
      ASSERT_EQ(d->autopilot.apMode, AP_RETURN) << "out of the area";
      const double engaged = d->state.position[2];
      double low = engaged, high = engaged;
      frames = 0;
      while (d->autopilot.apMode == AP_RETURN && frames++ < 3 * kFramesPerMinute) {
        Frame(jet);
        if (HasFatalFailure()) return;
        low = std::min<double>(low, d->state.position[2]);
        high = std::max<double>(high, d->state.position[2]);
      }
      EXPECT_EQ(d->autopilot.apMode, AP_OFF) << "back inside";
      EXPECT_GE(d->object->object.x, kAreaWest);
      int32_t direction[3];
      OM_Send(jet, OMSlot::MyDirection, reinterpret_cast<OM_Word>(direction));
      EXPECT_GT(direction[0], 0) << "flying east, toward the middle";
      EXPECT_GT(low, engaged - 300.0);
      EXPECT_LT(high, engaged + 300.0);
    }
  }
}

}  // namespace
