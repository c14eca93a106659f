// The player table, the id-to-jet lookup, the accessors and the shared
// handlers, on jets of a small class that carries a PlayerData.
#include "engine/player/player_common.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "engine/net/lockstep.h"
#include "engine/objects/objects_fixture.h"
#include "engine/view/game_view.h"

namespace {

// Runs the shared functions on spawned objects, writing PlayerData fields directly instead of
// flying the jet. The test jet's class installs the real order and is-alive handlers, so those are
// reached through OM_Send, while a leader object notes what it receives in the two globals here.
// The lobby names, the local player's id and the order count outlive a test, so the fixture resets
// them; the player table and the message handler table are left to the tests that use them.
int orderCount = 0;
OM_Word lastOrder[2];

OM_Word RecordOrder(OM_Word code, OM_Word value, OM_Word, OM_Word) {
  ++orderCount;
  lastOrder[0] = code;
  lastOrder[1] = value;
  return 0;
}

// The table is initialised first and single slots are set after it, so that these settings stand.
// The lookup under test depends on the GetMain3DObject slot.
void InstallJet(ObjectClass* c) {
  OM_InitFunctionTable_(c);
  c->handlers[OMSlot::GetMain3DObject] = classGetMainObject_;
  c->handlers[OMSlot::FormationOrder] = PlayerCommon_Order_;
  c->handlers[OMSlot::IsAlive] = bPlayerCommon_IsAlive_;
}
// The tests count on zeroed data: a new jet must have no death or state bits until a test sets
// them.
ObjectClass testJetClass = {
    .name = "TestJet", .size = sizeof(PlayerData), .flags = OCF_ZERO_DATA, .init = [] { InstallJet(&testJetClass); }};
// A formation leader that records the orders it gets.
ObjectClass leaderClass = {.name = "TestLeader", .size = 8, .flags = 0, .init = [] {
                             OM_InitFunctionTable_(&leaderClass);
                             leaderClass.handlers[OMSlot::FormationOrder] = RecordOrder;
                           }};

class PlayerCommonTest : public omtest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    jetClass_ = OM_CreateClass_(&testJetClass);
    leaderClass_ = OM_CreateClass_(&leaderClass);
    std::fill(std::begin(standinLobbyNames), std::end(standinLobbyNames), nullptr);
    // No jet is the local player's unless a test says so.
    GameView_LocalPlayerId = OM_NO_OBJECT;
    orderCount = 0;
  }
  void TearDown() override {
    std::fill(std::begin(standinLobbyNames), std::end(standinLobbyNames), nullptr);
    ObjectsTest::TearDown();
  }
  // A jet: its 3D object carries the player flag.
  ObjectId Jet(uint8_t side = 0) {
    const ObjectId id = Spawn(jetClass_);
    PlayerData* d = Data(id);
    // This value includes the player flag, without which the lookup would refuse the jet.
    d->object->kind = 0x54;
    d->object->side = side;
    return id;
  }
  static PlayerData* Data(ObjectId id) { return static_cast<PlayerData*>(DataOf(id)); }
  uint16_t jetClass_ = 0, leaderClass_ = 0;
};

TEST_F(PlayerCommonTest, LookupGivesTheDataOfLivePlayerJetsOnly) {
  const ObjectId jet = Jet();
  const ObjectId plain = Spawn(recorder_);
  EXPECT_EQ(p_PlayerCommon_PlayerData_(jet), Data(jet));
  // The lookup's message leaves its answer behind in OM_LastResult, and that side effect is part
  // of what is checked.
  EXPECT_EQ(OM_LastResult, reinterpret_cast<OM_Word>(Data(jet)->object));
  EXPECT_EQ(p_PlayerCommon_PlayerData_(plain), nullptr);
  // A stale id: same slot, another serial.
  EXPECT_EQ(p_PlayerCommon_PlayerData_(jet + 0x10000), nullptr);
  EXPECT_EQ(p_PlayerCommon_PlayerData_(OM_NO_OBJECT), nullptr);
}

TEST_F(PlayerCommonTest, FillNamesListedPlayersAndFindsTheirJets) {
  const ObjectId jet = Jet();
  // Player number 2 belongs to entry 1 of both the lobby names and the player table.
  ASSERT_NE(vnAddPlayer_(2, Data(jet)), nullptr);
  standinLobbyNames[1] = "a name of twenty chars+";  // longer than the room: cut at 19
  standinLobbyNames[4] = "Listed";                   // no lockstep entry
  playerTable[0].lobbyId = 77;                       // not listed: the lobby id stays
  PlayerCommon_FillPlayerTable_();
  EXPECT_EQ(playerTable[0].objectId, OM_NO_OBJECT);
  EXPECT_EQ(playerTable[0].lobbyId, 77u);
  EXPECT_EQ(playerTable[1].objectId, jet);
  EXPECT_EQ(playerTable[1].lobbyId, 2u);
  EXPECT_STREQ(playerTable[1].name, "a name of twenty ch");
  EXPECT_EQ(playerTable[4].objectId, OM_NO_OBJECT);
  EXPECT_STREQ(playerTable[4].name, "Listed");
  EXPECT_STREQ(p_cPlayerCommon_PlayerName_(jet), "a name of twenty ch");
  EXPECT_EQ(iPlayerCommon_LobbyPlayerId_(jet), 2);

  // A non-player object is never named, even when its id is in the table.
  const ObjectId plain = Spawn(recorder_);
  // Planted by hand to show that the player check comes before the table search.
  playerTable[3].objectId = plain;
  EXPECT_EQ(p_cPlayerCommon_PlayerName_(plain), nullptr);
  EXPECT_EQ(iPlayerCommon_LobbyPlayerId_(plain), -1);

  PlayerCommon_ClearPlayerTable_();
  EXPECT_EQ(p_cPlayerCommon_PlayerName_(jet), nullptr);
  EXPECT_EQ(iPlayerCommon_LobbyPlayerId_(jet), -1);
  // Clearing takes away the jet and the name but not the lobby number.
  EXPECT_EQ(playerTable[1].lobbyId, 2u);
  // The lockstep layer holds the jet's data as its key, so the player is removed before the
  // teardown.
  vnRemovePlayer_(Data(jet));
}

TEST_F(PlayerCommonTest, HandlerTableTakesOnlyEntryZero) {
  // Static because a lambda that converts to a plain function pointer cannot capture a local.
  static int calls = 0;
  GameMessageHandler handler = [](void*, int32_t, uint8_t*, int32_t) { ++calls; };
  Network_SetGameMessageHandler_(0, 1, handler);
  gameMessageHandlerTable[0](nullptr, 0, nullptr, 0);
  EXPECT_EQ(calls, 0);
  Network_SetGameMessageHandler_(0, 0, handler);
  gameMessageHandlerTable[0](nullptr, 0, nullptr, 0);
  EXPECT_EQ(calls, 1);
  // A null handler brings back the one that does nothing, so the count stays at 1; it also keeps
  // this lambda out of the table for later tests.
  Network_SetGameMessageHandler_(0, 0, nullptr);
  gameMessageHandlerTable[0](nullptr, 0, nullptr, 0);
  EXPECT_EQ(calls, 1);
}

TEST_F(PlayerCommonTest, AccessorsOfNullAndOfAJet) {
  EXPECT_EQ(uiPlayerCommon_State_(nullptr), 0u);
  EXPECT_EQ(uiPlayerCommon_ObjectId_(nullptr), OM_NO_OBJECT);
  EXPECT_EQ(iPlayerCommon_Side_(nullptr), -1);
  EXPECT_EQ(bPlayerCommon_ToggleLandscapeCollisions_(nullptr), 0);
  // A live object that is no jet has no PlayerData, so the null passes on through the record
  // accessor.
  EXPECT_EQ(p_PlayerCommon_NavRecordOfObject_(Spawn(recorder_)), nullptr);
  int32_t out[3];
  EXPECT_EQ(bPlayerCommon_GetPosition_(nullptr, out), 0);

  const ObjectId jet = Jet(5);
  PlayerData* d = Data(jet);
  EXPECT_EQ(uiPlayerCommon_ObjectId_(d), jet);
  EXPECT_EQ(iPlayerCommon_Side_(d), 5);
  // Zero sets the bit and a non-zero flag clears it.
  PlayerCommon_SetViewBit_(d, 0);
  EXPECT_TRUE(d->view.object.data & (1u << 30));
  PlayerCommon_SetViewBit_(d, 7);
  EXPECT_FALSE(d->view.object.data & (1u << 30));
  EXPECT_EQ(bPlayerCommon_ToggleLandscapeCollisions_(d), 1);
  EXPECT_EQ(bPlayerCommon_ToggleLandscapeCollisions_(d), 0);

  struct Case {
    // The 0x40 row is a collapse without a crash; the rows with PSB_CRASHED are down but never
    // collapsed.
    uint16_t bits;
    int down, collapsed;
  } cases[] = {{0, 0, 0}, {PSB_CRASHED, 1, 0}, {0x40, 1, 1}, {0x100 | PSB_CRASHED, 1, 0}, {PSB_ON_GROUND, 0, 0}};
  for (const Case& c : cases) {
    d->stateBits = c.bits;
    EXPECT_EQ(bPlayerCommon_IsDown_(d), c.down) << c.bits;
    EXPECT_EQ(bPlayerCommon_GearCollapsed_(d), c.collapsed) << c.bits;
  }
  d->heightAboveGround = -40;
  EXPECT_EQ(iPlayerCommon_HeightAboveGround_(d), 0);
  d->flightModelType = 1;
  d->state.engineSpeed[1] = 10.0f;
  // A non-zero model type scales this gauge, 10 × 6.54 = 65.4, and leaves the MFD one at 10.
  EXPECT_FLOAT_EQ(fPlayerCommon_EngineGauge_(d, 1), 65.4f);
  EXPECT_FLOAT_EQ(fPlayerCommon_EngineGaugeMfd_(d, 1), 10.0f);
}

// Gives distinct values to many inputs, so that a field copied from the wrong source or index
// shows up.
TEST_F(PlayerCommonTest, DebugValuesReadTheJetAndItsFlightModel) {
  PlayerDebugValues v{};
  EXPECT_EQ(bPlayerCommon_DebugValues_(nullptr, &v), 0);
  const ObjectId jet = Jet();
  PlayerData* d = Data(jet);
  d->deathBits = 3;
  d->stateBits = PSB_PARKED | 0x80;
  d->beaconRange = 100000;
  d->nearestBeacon = Spawn(recorder_);
  d->beaconDistance = 5000;
  d->tankFill[4] = 0.25f;
  d->inputs.tankSelect[0] = 2;
  d->inputs.rollInput = -30;
  d->inputs.ignition[1] = 4;
  d->inputs.throttle[0] = 87.5f;
  d->inputs.boostStage[0] = 3;
  d->inputs.gearLever[2] = 1;
  d->inputs.yawTrim = -2;
  d->state.engineSpeed[0] = 95.6f;
  d->state.pitch = 0.5f;
  d->state.mach = 0.82f;
  d->state.wheelOnGround[1] = 1;
  ASSERT_EQ(bPlayerCommon_DebugValues_(d, &v), 1);
  EXPECT_EQ(v.deathState, 3);
  EXPECT_EQ(std::vector<int32_t>(v.groundStates, v.groundStates + 7), (std::vector<int32_t>{0, 1, 0, 0, 0, 1, 0}));
  // Only the low 16 bits of the beacon's id are shown.
  EXPECT_EQ(v.beacon[0], static_cast<int32_t>(d->nearestBeacon & 0xFFFF));
  EXPECT_EQ((std::array{v.beaconValid, v.beaconDetect, v.beaconDistance}), (std::array{1, 1, 5000}));
  EXPECT_STREQ(v.fuelSelector, "Left Wing");
  EXPECT_FLOAT_EQ(v.tanks[4], 0.25f);
  EXPECT_EQ(v.ailerons, -30);
  EXPECT_EQ(v.engineMagnetos[1], 4);
  EXPECT_FLOAT_EQ(v.engineThrottles[0], 87.5f);
  // The engine speed is cut, not rounded: 95.6 reads 95.
  EXPECT_EQ(v.engineRpm[0], 95);
  EXPECT_EQ(v.engineAfterburner[0], 3);
  EXPECT_EQ(v.gear[2], 1);
  EXPECT_EQ(v.trims[2], -2);
  // The state holds radians: 0.5 × 57.2958 is about 28.65.
  EXPECT_NEAR(v.pitch, 28.65f, 0.01f);  // degrees
  EXPECT_FLOAT_EQ(v.mach, 0.82f);
  EXPECT_EQ(v.groundContact[1], 1);
  // A beacon out of range is valid but not detected; a selector past the
  // tanks reads "Off"; a dead beacon is not valid.
  d->beaconDistance = 200000;
  d->inputs.tankSelect[0] = 9;
  bPlayerCommon_DebugValues_(d, &v);
  EXPECT_EQ((std::array{v.beaconValid, v.beaconDetect}), (std::array{1, 0}));
  EXPECT_STREQ(v.fuelSelector, "Off");
  d->nearestBeacon = OM_NO_OBJECT;
  bPlayerCommon_DebugValues_(d, &v);
  EXPECT_EQ(v.beaconValid, 0);
}

TEST_F(PlayerCommonTest, OrdersAndWingmanCommands) {
  const ObjectId jet = Jet();
  PlayerData* d = Data(jet);
  OM_Send(jet, OMSlot::FormationOrder, 0x100, 0xFFFF);  // code 0 in the low byte
  EXPECT_EQ(d->formationLeader, -1);
  // Code 3 is not a leader order, so 44 must not replace the -1.
  OM_Send(jet, OMSlot::FormationOrder, 3, 44);
  EXPECT_EQ(d->formationLeader, -1);

  const ObjectId leader = Spawn(leaderClass_);
  // Set directly, so the whole id is kept, where the order handler would store only 16 bits.
  d->formationLeader = static_cast<int32_t>(leader);
  struct Case {
    int32_t command;
    int sent;
    // Commands 13 and 15 pass the target, whose low half 0xFFFE arrives as -2. Commands 9 and 12
    // have no code to send, and 0 and 16 lie outside the table.
    OM_Word code, value;
  } cases[] = {{1, 1, 9, 100}, {6, 1, 6, 0}, {8, 1, 17, 0}, {13, 1, 21, -2},
               {15, 1, 19, -2}, {0, 0, 0, 0}, {9, 0, 0, 0},  {12, 0, 0, 0}, {16, 0, 0, 0}};
  for (const Case& c : cases) {
    orderCount = 0;
    PlayerCommon_WingmanOrder_(d, c.command, 0x1234FFFE);
    // An assertion that stops the test, since after a missing order lastOrder would still hold the
    // previous case's values.
    ASSERT_EQ(orderCount, c.sent) << c.command;
    if (c.sent) {
      EXPECT_EQ(lastOrder[0], c.code) << c.command;
      EXPECT_EQ(lastOrder[1], c.value) << c.command;
    }
  }
  EXPECT_EQ(OM_Send(jet, OMSlot::IsAlive), 1);
  // Either of the two low bits is enough to count as dead; here it is the second alone.
  d->deathBits = 2;
  EXPECT_EQ(OM_Send(jet, OMSlot::IsAlive), 0);
}

TEST_F(PlayerCommonTest, NearestBeaconKeepsTheFirstOfEqualDistances) {
  const ObjectId jet = Jet();
  PlayerData* d = Data(jet);
  // Has to exceed the 9000 of the far beacon, because the reset starts the search distance at this
  // range.
  d->beaconRange = 1850000;
  const ObjectId near1 = Spawn(recorder_), near2 = Spawn(recorder_), far = Spawn(recorder_);
  auto place = [](ObjectId id, int32_t x, int32_t z) {
    pelObject& o = OM_Object3DOf(DataOf(id))->object;
    o.x = x;
    o.z = z;
  };
  place(near1, 3000, 4000);  // 5000 away
  place(near2, -4000, 3000);  // also 5000
  place(far, 0, 9000);
  PlayerCommon_ResetNearestBeacon_(d);
  EXPECT_EQ(uiPlayerCommon_NearestBeacon_(d), OM_NO_OBJECT);
  // The farthest comes first, so near1 has to displace it at 5000 against 9000; near2 then ties
  // and must not win, and the stale id is dropped before any distance is taken.
  PlayerCommon_TrackNearestBeacon_(jet, far);
  PlayerCommon_TrackNearestBeacon_(jet, near1);
  PlayerCommon_TrackNearestBeacon_(jet, near2);
  PlayerCommon_TrackNearestBeacon_(jet, near1 + 0x10000);  // stale
  EXPECT_EQ(uiPlayerCommon_NearestBeacon_(d), near1);
  EXPECT_EQ(d->beaconDistance, 5000u);

  // The library's projection lands 65533 ahead and 65534 behind; the jet gets
  // the point nearer to it.
  place(near1, 0, 0);
  OM_Object3DOf(DataOf(near1))->object.yaw = 0;
  int32_t point[3];
  uint16_t angles[3];
  struct Case {
    int32_t x, z;
    uint16_t heading;
    int32_t pointZ;
  } cases[] = {{100000, 1, 0, 65533}, {100000, -1, 0x8000, -65534}, {0, 200000, 0, 65533}, {0, -200000, 0x8000, -65534}};
  for (const Case& c : cases) {
    place(jet, c.x, c.z);
    ASSERT_EQ(idPlayerCommon_BeaconApproachPoint_(d, 0, point, angles), near1);
    EXPECT_EQ(angles[1], c.heading) << c.z;
    EXPECT_EQ(point[2], c.pointZ) << c.z;
  }
  EXPECT_EQ(idPlayerCommon_BeaconApproachPoint_(d, 0, nullptr, angles), OM_NO_OBJECT);
}

}  // namespace
