// Flights of a jet in a headless world: the local controls go out every 40 ms
// frame and the lockstep layer runs the jet's controls handler and the
// world's tick, as in play.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/net/recording.h"
#include "engine/objects/message_table.h"
#include "engine/player/player_flight.h"
#include "engine/player/player_jet.h"
#include "engine/player/player_plane_fixture.h"
#include "engine/view/controls.h"
#include "engine/view/game_view.h"
#include "engine/view/notify.h"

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
  void Frame(ObjectId jet, uint32_t selections = 0, uint8_t throttle = 80) {
    Controls c{};
    std::memcpy(c.tag, "CTRLV1", 7);
    c.throttle = throttle;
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

}  // namespace
