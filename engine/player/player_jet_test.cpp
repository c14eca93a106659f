// The jet's tick and the pilot's requests, its damage, destruction and
// ejection, the status menu, rearming and exports, on jets built through
// their class in a headless world.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/ai/ejector.h"
#include "engine/controls/controls.h"
#include "engine/objects/collision.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/message_table.h"
#include "engine/player/cockpit/cockpit.h"
#include "engine/player/glass/failures.h"
#include "engine/player/player_flight.h"
#include "engine/player/player_jet.h"
#include "engine/player/player_neighbours.h"
#include "engine/player/player_plane_fixture.h"
#include "engine/units/ground/ils.h"
#include "engine/units/weapons/weapons.h"
#include "engine/view/game_view.h"
#include "engine/view/input/input_handler.h"
#include "engine/view/overlay/menus.h"
#include "engine/view/overlay/notify.h"
#include "engine/view/view_neighbours.h"

namespace {

using namespace playerplane;

constexpr uint32_t Bit(int n) { return 1u << n; }

// An object that records what the jet hands it: damage, destroyed reports,
// a set-up block, and that answers the objectives query.
struct WitnessData {
  GameObject3D* object;
  int32_t damage[3];  // amount, strength, source
  int32_t reports;
  uint32_t lastReport;
  EjectorBlock seat;
};
ObjectiveReport* witnessObjectives = nullptr;

WitnessData* Witness() { return static_cast<WitnessData*>(OM_MyData); }

ObjectClass witnessClass = {
    .name = "JetWitness", .size = sizeof(WitnessData), .flags = OCF_COLLIDABLE | OCF_ZERO_DATA, .init = [] {
      ObjectClass& c = witnessClass;
      OM_InitFunctionTable_(&c);
      c.handlers[OMSlot::Damage] = [](OM_Word, OM_Word amount, OM_Word strength, OM_Word source) -> OM_Word {
        WitnessData* w = Witness();
        w->damage[0] = static_cast<int32_t>(amount);
        w->damage[1] = static_cast<int32_t>(strength);
        w->damage[2] = static_cast<int32_t>(source);
        return 0;
      };
      c.handlers[OMSlot::DestroyedReport] = [](OM_Word source, OM_Word, OM_Word, OM_Word) -> OM_Word {
        Witness()->reports++;
        Witness()->lastReport = static_cast<uint32_t>(source);
        return 0;
      };
      c.handlers[OMSlot::Setup] = [](OM_Word block, OM_Word, OM_Word, OM_Word) -> OM_Word {
        std::memcpy(&Witness()->seat, reinterpret_cast<const void*>(block), sizeof(EjectorBlock));
        return 0;
      };
      c.handlers[OMSlot::Command] = [](OM_Word code, OM_Word block, OM_Word, OM_Word) -> OM_Word {
        if (code == GAMEVIEW_COMMAND_OBJECTIVES && block)
          *reinterpret_cast<ObjectiveReport**>(block) = witnessObjectives;
        return 0;
      };
    }};

class JetTickTest : public PlayerPlaneTest {
 protected:
  void SetUp() override {
    PlayerPlaneTest::SetUp();
    witness_ = OM_CreateClass_(&witnessClass);
    UserNotify_Init_();
    usermenu::ResetForTesting();
    OM_TickLength = 40;
    savedEjector_ = ejectorClassId;
  }
  void TearDown() override {
    ejectorClassId = savedEjector_;
    GameView_LocalPlayerId = OM_NO_OBJECT;
    GameView_ExitStatus = {};
    PlayerCommon_ArmamentTable = nullptr;
    PlayerCommon_ArmamentCount = 0;
    PlayerCommon_Route = nullptr;
    PlayerCommon_RouteCount = 0;
    QorPlayer_KeptEntry = nullptr;
    witnessObjectives = nullptr;
    usermenu::ResetForTesting();
    PlayerCommon_ClearPlayerTable_();
    PlayerPlaneTest::TearDown();
  }

  // The local player's jet in the air.
  ObjectId LocalJet(int32_t speed = 300) {
    const ObjectId jet = NewJet(Block(speed));
    GameView_LocalPlayerId = jet;
    return jet;
  }

  // One tick of the jet's AI slot on a block at the published pose.
  void Tick(ObjectId jet, uint32_t switches, uint32_t actions = 0, uint32_t time = 0) {
    PlayerData* d = Data(jet);
    PlayerTickBlock b{};
    b.time = time ? time : d->publishedTime + 40;
    std::memcpy(b.position, d->publishedPose.position, sizeof b.position);
    std::memcpy(b.angles, d->publishedPose.angles, sizeof b.angles);
    b.stateFlags = (d->publishedFlags >> 1) & 0xFF;
    b.speed = static_cast<int32_t>(d->publishedSpeed);
    b.switchWord = switches;
    b.actionWord = actions;
    ASSERT_NE(ByteQueue_Push_(d->tickQueue, &b, sizeof b), 0u);
    OM_Send(jet, OMSlot::AI);
  }

  ObjectId NewWitness(uint8_t kind, uint8_t side = 3) {
    const ObjectId id = Spawn(witness_);
    GameObject3D* o = OM_Object3DOf(DataOf(id));
    o->kind = kind;
    o->side = side;
    o->hitPoints = 100;
    return id;
  }
  static WitnessData* WitnessOf(ObjectId id) { return static_cast<WitnessData*>(DataOf(id)); }

  static std::string Latest() {
    const char* text = p_UserNotify_LatestMessage_();
    return text ? text : "";
  }
  static std::string Message(int32_t id) {
    const char* text = stGetMessageString_(id);
    return text ? text : "";
  }

  uint16_t witness_ = 0;
  uint16_t savedEjector_ = 0;
};

// A loadout of the given stores, one unit each.
ArmamentConfiguration Loadout(std::initializer_list<uint8_t> stores) {
  ArmamentConfiguration c{};
  for (ArmamentPylon& p : c.pylons) p = {0, 30, {}};
  int i = 0;
  for (uint8_t s : stores) c.pylons[i++] = {1, s, {}};
  return c;
}

TEST_F(JetTickTest, MasterModeRequestsStepRoundTheModesAndRefuseEmptyOnes) {
  const ObjectId jet = LocalJet();
  PlayerData* d = Data(jet);
  d->armament.configuration = Loadout({21});  // one bomb, no missile

  // Missiles asked for without any aboard: the mode stays, its notice shows.
  Tick(jet, 0, 5u << 24);
  EXPECT_EQ(d->masterMode, MASTER_MODE_NAV);
  EXPECT_EQ(Latest(), "MSLS mode unavailable:  Out of Air-To-Air missiles!");

  // The cannon modes, and the stepping; the step skips SNAP.
  const struct {
    uint8_t from;
    int32_t request;
    uint8_t to;
    int activeUnit;  // -1: none
  } steps[] = {
      {10, 14, 11, -1}, {11, 14, 1, -1}, {6, 14, 8, SENSOR_AIR_TO_GROUND}, {8, 15, 6, SENSOR_AIR_TO_AIR},
      {1, 15, 11, -1},  {1, 2, 2, SENSOR_AIR_TO_GROUND}, {1, 12, 1, -1},
  };
  for (const auto& s : steps) {
    d->masterMode = s.from;
    QorPlayer_MasterModeRequest_(d, s.request);
    EXPECT_EQ(d->masterMode, s.to) << int{s.from} << " " << s.request;
    for (int unit = 0; unit < TARGET_UNITS && s.request != 12; ++unit)
      EXPECT_EQ(d->sensors.units[unit].unitFlags & UNIT_ACTIVE, unit == s.activeUnit ? UNIT_ACTIVE : 0u)
          << int{s.from} << " " << s.request << " unit " << unit;
  }
  EXPECT_EQ(d->selectedStore, 21) << "CCIP selects the bomb aboard";

  // Without rounds the gun modes are refused too; SNAP's notice keeps its
  // two trailing blanks.
  weaponStationSetRounds_(&d->stations[0], 0);
  d->masterMode = MASTER_MODE_NAV;
  EXPECT_EQ(bQorPlayer_SetMasterMode_(d, MASTER_MODE_SNAP), 0);
  EXPECT_EQ(Latest(), "SNAP mode unavailable:  Out of bullets!  ");
  EXPECT_EQ(d->masterMode, MASTER_MODE_NAV);
}

TEST_F(JetTickTest, TargetStepsAskTheModesUnitAndNothingInNav) {
  const ObjectId jet = LocalJet();
  PlayerData* d = Data(jet);
  const uint32_t before[3] = {d->sensors.units[0].unitFlags, d->sensors.units[1].unitFlags,
                              d->sensors.units[2].unitFlags};
  QorPlayer_CycleTarget_(d, 1);
  for (int u = 0; u < 3; ++u) EXPECT_EQ(d->sensors.units[u].unitFlags, before[u]);

  d->masterMode = MASTER_MODE_DGFT;
  QorPlayer_CycleTarget_(d, 0);
  EXPECT_EQ(d->sensors.units[SENSOR_AIR_TO_AIR].unitFlags & UNIT_CYCLE, UNIT_CYCLE) << "previous";
  QorPlayer_CycleTarget_(d, 1);
  EXPECT_EQ(d->sensors.units[SENSOR_AIR_TO_AIR].unitFlags & UNIT_CYCLE, 1u << UNIT_CYCLE_SHIFT) << "next";
}

TEST_F(JetTickTest, RearmRestoresRoundsAndDecoysAndStoresOnlyWithATableEntry) {
  const ObjectId jet = LocalJet();
  PlayerData* d = Data(jet);
  const ArmamentConfiguration carried = Loadout({8});
  d->armament.configuration = carried;
  weaponStationSetRounds_(&d->stations[0], 3);
  d->flares = 1;
  d->chaff = 0;
  Tick(jet, Bit(29));
  EXPECT_EQ(weaponStationRounds_(&d->stations[0]), 510);
  EXPECT_EQ(d->flares, 25);
  EXPECT_EQ(d->chaff, 25);
  EXPECT_EQ(std::memcmp(&d->armament.configuration, &carried, sizeof carried), 0) << "no entry, no stores";

  // Two entries for the jet: the first counts.
  PlayerArmamentEntry table[3] = {{0xFFFF, Loadout({1})}, {jet, Loadout({12, 12})}, {jet, Loadout({2})}};
  PlayerCommon_ArmamentTable = table;
  PlayerCommon_ArmamentCount = 3;
  EXPECT_EQ(p_QorPlayer_LoadoutEntry_(jet), &table[1].configuration);
  EXPECT_EQ(p_QorPlayer_LoadoutEntry_(0x1234), nullptr);
  Tick(jet, Bit(29));
  EXPECT_EQ(std::memcmp(&d->armament.configuration, &table[1].configuration, sizeof carried), 0);
}

TEST_F(JetTickTest, TheAreaScanRunsAtMostEvery500Ms) {
  const ObjectId jet = LocalJet();
  PlayerData* d = Data(jet);
  std::vector<uint32_t> scans;
  for (uint32_t t = 40; t <= 1600; t += 40) {
    const uint32_t before = d->lastScan;
    Tick(jet, 0, 0, t);
    if (d->lastScan != before) scans.push_back(t);
    EXPECT_TRUE(d->controlWord & PCW_NEW_SCAN);
  }
  EXPECT_EQ(scans, (std::vector<uint32_t>{520, 1040, 1560}));
}

TEST_F(JetTickTest, TheTickStepsTheSensorsAtThePublishedPose) {
  const ObjectId jet = LocalJet();
  PlayerData* d = Data(jet);
  Tick(jet, 0, 0, 40);
  EXPECT_EQ(d->publishedTime, 40u);
  EXPECT_EQ(std::memcmp(d->sensors.sensorPosition, d->publishedPose.position, sizeof d->sensors.sensorPosition), 0);
  EXPECT_DOUBLE_EQ(d->sensors.radarRange, MapView_RangeTable[0].rangeValue);
  // The suite's switches: sensors off and on, friends and enemies.
  Tick(jet, Bit(9) | Bit(21));
  EXPECT_EQ(d->sensors.systemFlags & TARGETING_ACTIVE, 0u);
  EXPECT_EQ(Latest(), Message(99));
  Tick(jet, Bit(9) | Bit(21));
  EXPECT_EQ(d->sensors.systemFlags & TARGETING_ACTIVE, TARGETING_ACTIVE);
  EXPECT_EQ(Latest(), Message(98));
  // An empty queue: the tick does nothing with a block.
  const uint32_t time = d->publishedTime;
  OM_Send(jet, OMSlot::AI);
  EXPECT_EQ(d->publishedTime, time);
}

TEST_F(JetTickTest, DamageBreaksSystemsInTheAirAndEndsTheJetOnTheGround) {
  const ObjectId report = NewWitness(3);
  PlayerSetupBlock b = Block(300);
  b.reportObject = report;
  const ObjectId jet = NewJet(b);
  GameView_LocalPlayerId = jet;
  PlayerData* d = Data(jet);

  // Object collisions off: hits do nothing.
  d->stateBits |= PSB_NO_OBJECT_COLLISIONS;
  OM_Send(jet, OMSlot::Damage, reinterpret_cast<OM_Word>(d->object), 50, 5, report);
  EXPECT_EQ(d->object->hitPoints, 600);
  d->stateBits &= ~PSB_NO_OBJECT_COLLISIONS;

  // The last hit points in the air: every system fails and the jet goes down
  // burning; it is not dead yet.
  d->object->hitPoints = 10;
  OM_Send(jet, OMSlot::Damage, reinterpret_cast<OM_Word>(d->object), 25, 5, report);
  // Those failures the local controls carry arrive with the next controls
  // record; the others are set at once.
  for (int i : {FAIL_GUN, FAIL_CHAFF, FAIL_THREAT_WARNING, FAIL_RADAR, FAIL_TARGETING, FAIL_ALL})
    EXPECT_EQ(d->failures[i], 1u) << i;
  EXPECT_EQ(d->deathBits, 2);
  EXPECT_EQ(Latest(), Message(FAIL_ALL_MESSAGE));
  EXPECT_EQ(WitnessOf(report)->reports, 1);
  EXPECT_EQ(WitnessOf(report)->lastReport, report);
  // Further hits change nothing.
  OM_Send(jet, OMSlot::Damage, reinterpret_cast<OM_Word>(d->object), 25, 5, report);
  EXPECT_EQ(d->object->hitPoints, -15);
  EXPECT_EQ(WitnessOf(report)->reports, 1);

  // On the ground hits only take hit points until the last one.
  const ObjectId parked = NewJet(Block(0, 2));
  PlayerData* g = Data(parked);
  g->reportObject = report;
  OM_Send(parked, OMSlot::Damage, reinterpret_cast<OM_Word>(g->object), 100, 5, 0);
  EXPECT_EQ(g->object->hitPoints, 500);
  EXPECT_EQ(g->deathBits, 0);
  EXPECT_EQ(g->failures[FAIL_ENGINE] + g->failures[FAIL_ALL], 0u);
  OM_Send(parked, OMSlot::Damage, reinterpret_cast<OM_Word>(g->object), 500, 5, 0);
  EXPECT_EQ(g->deathBits, 1);
  EXPECT_EQ(WitnessOf(report)->reports, 2);
  _OM_DoAI(40);
  EXPECT_FALSE(OM_IsLive(parked)) << "the wreck is removed";
}

TEST_F(JetTickTest, RammingHurtsTheOtherObjectButNeverABeacon) {
  const ObjectId jet = LocalJet();
  PlayerData* d = Data(jet);
  const ObjectId other = NewWitness(3);
  const ObjectId beacon = NewWitness(COL_KIND_BEACON);
  OM_Send(jet, OMSlot::Collision, reinterpret_cast<OM_Word>(OM_Object3DOf(DataOf(other))));
  OM_Send(jet, OMSlot::Collision, reinterpret_cast<OM_Word>(OM_Object3DOf(DataOf(beacon))));
  EXPECT_EQ(std::vector<int32_t>(WitnessOf(other)->damage, WitnessOf(other)->damage + 3),
            (std::vector<int32_t>{600, 10, static_cast<int32_t>(jet)}));
  EXPECT_EQ(WitnessOf(beacon)->damage[0], 0);
  EXPECT_EQ(d->object->hitPoints, 600);

  // Ground contact ends only a crashed jet.
  OM_Send(jet, OMSlot::Collision, 0);
  EXPECT_EQ(d->deathBits, 0);
  d->publishedFlags |= PPF_CRASHED;
  OM_Send(jet, OMSlot::Collision, 0);
  EXPECT_EQ(d->deathBits, 1);
}

// A touchdown is judged by the beacons as the mission placed them, from the
// jet as its controls left it: within 200,000 units of one across the ground
// it is on an airfield, where a rough landing breaks no leg. What the world's
// beacon search last found plays no part: on one machine the jet may have
// run ahead of that search, on another not.
TEST_F(JetTickTest, ATouchdownIsOnAnAirfieldNearAPlacedBeacon) {
  const uint16_t ils = OM_CreateClass_(&ilsClass);
  PlayerData* d = Data(LocalJet());
  struct Case {
    int32_t across;
    uint16_t bits;
  } cases[] = {{199999, 0}, {200001, 0x100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.across);
    runway::ForgetPlacedBeacons();
    const ObjectId beacon = _OM_idCreateObject(ils);
    IlsSetupBlock placed{d->view.object.x + c.across, 0, d->view.object.z, 0, 3000, 200000, OM_NO_OBJECT, 3};
    OM_Send(beacon, OMSlot::Setup, reinterpret_cast<OM_Word>(&placed), 0);
    // The world's search found the opposite.
    d->nearestBeacon = c.bits ? beacon : OM_NO_OBJECT;
    d->beaconDistance = c.bits ? 5000 : d->beaconRange;
    // On the wheels, nose gear down, rolled to 350 degrees: off an airfield
    // main leg 1 breaks.
    d->stateBits = PSB_ON_GROUND;
    for (int32_t& lever : d->inputs.gearLever) lever = 1;
    d->state.verticalSpeed = -0.4f;
    d->state.pitch = 0.0873f;
    d->state.bank = 6.109f;
    PlayerCommon_LandingCheck_(d);
    EXPECT_EQ(d->stateBits & (PSB_CRASHED | PSB_GEAR_COLLAPSE), c.bits);
  }
}

// The landing-gear notice follows the tick the jet publishes: the flight
// model's state bits may have run ahead of the world, further on one machine
// than on another, and the notice's bit is the world's.
TEST_F(JetTickTest, TheGearNoticeFollowsThePublishedTick) {
  const ObjectId jet = LocalJet();
  PlayerData* d = Data(jet);
  struct Case {
    const char* what;
    uint16_t flightBits;
    uint32_t published;
    bool notice;
  } cases[] = {
      {"only the flight ahead has the collapse", 0x20, 0, false},
      {"the published tick has it", 0, PPF_GEAR_COLLAPSE_20, true},
      {"another leg", 0x100, PPF_GEAR_COLLAPSE_100, true},
      {"a crash is no collapse", 0x20, PPF_GEAR_COLLAPSE_20 | PPF_CRASHED, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UserNotify_Init_();
    d->controlWord &= ~PCW_GEAR_NOTICE;
    d->stateBits = static_cast<uint16_t>((d->stateBits & ~(PSB_CRASHED | PSB_GEAR_COLLAPSE)) | c.flightBits);
    d->publishedFlags = (d->publishedFlags & ~0x1FEu) | c.published;
    Tick(jet, 0);
    EXPECT_EQ((d->controlWord & PCW_GEAR_NOTICE) != 0, c.notice);
    EXPECT_EQ(Latest() == Message(136), c.notice);
  }
}

TEST_F(JetTickTest, EjectingNearAFriendlyBeaconLeavesARescuedPilot) {
  const ObjectId jet = LocalJet();
  PlayerData* d = Data(jet);
  const ObjectId beacon = NewWitness(COL_KIND_BEACON, 3);
  d->nearestBeacon = beacon;
  ejectorClassId = witness_;
  d->publishedSpeed = 160001;
  Tick(jet, Bit(4));
  _OM_DoAI(40);  // the seat becomes active
  const WitnessData* seat = nullptr;
  for (uint16_t i = 0; i < OM_ActiveCount; ++i) {
    const OM_HeapEntry& e = _OM_HandlerHeap[i];
    if (e.objectClass == &witnessClass && static_cast<WitnessData*>(e.data)->seat.owner == jet)
      seat = static_cast<WitnessData*>(e.data);
  }
  ASSERT_NE(seat, nullptr);
  EXPECT_EQ(seat->seat.flightStateCode, 13u);
  EXPECT_EQ(seat->seat.launchSpeed, 150000);
  EXPECT_EQ(seat->seat.phase, 0u);
  EXPECT_EQ(d->controlWord & (PCW_EJECTED | PCW_RESCUED | PCW_CAPTURED), PCW_EJECTED | PCW_RESCUED);
  EXPECT_EQ(d->view.object.data & 2u, 2u);
}

// What a world tick does to a jet follows the flight's own game view, whether
// its window has the input or is in the background with no view active, and
// whether the jet is the local player's or another's: a rearm takes the
// flight's collision options, an ejection in a multiplayer game sets the
// death time (the jet leaves 5000 ms later on every machine), and the local
// pilot's ejection makes the flight's controls ask for a pilotless jet.
TEST_F(JetTickTest, TheFlightsViewRulesTheWorldWhicheverWindowHasTheInput) {
  Controls controls{};
  GameView flight{}, other{};
  flight.controls = &controls;
  flight.playerFlagA = flight.playerFlagB = 1;
  ejectorClassId = witness_;
  struct Case {
    uint32_t multiplayer;
    GameView* active;
    bool local;
  } cases[] = {{1, &flight, true}, {1, nullptr, true},   {1, &other, true}, {1, nullptr, false},
               {0, &flight, true}, {0, nullptr, true}, {0, nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "multiplayer " << c.multiplayer << ", active view "
                                    << (c.active == &flight ? "the flight's" : c.active ? "another" : "none")
                                    << (c.local ? ", the local jet" : ", another player's jet"));
    flight.multiplayer = c.multiplayer;
    GameView_FlightView = &flight;
    _p_GVInputHandler_ActivateGameView(c.active);
    const ObjectId local = LocalJet();
    const ObjectId jet = c.local ? local : NewJet(Block(300, 2));
    PlayerData* d = Data(jet);
    controls.selections = 0;

    OM_Send(jet, OMSlot::Refuel, 1);
    EXPECT_EQ(d->stateBits & (PSB_NO_LANDSCAPE_COLLISIONS | PSB_NO_OBJECT_COLLISIONS),
              PSB_NO_LANDSCAPE_COLLISIONS | PSB_NO_OBJECT_COLLISIONS);
    Tick(jet, Bit(4));
    EXPECT_EQ(d->deathTime, c.multiplayer ? d->publishedTime : 0u);
    EXPECT_EQ((controls.selections >> 19) & 3u, c.local ? 3u : 0u);
    OM_DelayKillMe_(local, 0);
    if (jet != local) OM_DelayKillMe_(jet, 0);
    _OM_DoAI(40);
  }
  // Destroyed in flight with the window in the background: the flight's
  // controls ask for the failures the record carries and for no pilot.
  _p_GVInputHandler_ActivateGameView(nullptr);
  PlayerData* d = Data(LocalJet());
  controls.selections = 0;
  d->object->hitPoints = 10;
  OM_Send(d->object->owner, OMSlot::Damage, reinterpret_cast<OM_Word>(d->object), 25, 5, 0);
  EXPECT_EQ(d->failures[FAIL_ALL], 1u);
  EXPECT_EQ((controls.selections >> 19) & 3u, 3u);
  EXPECT_NE(controls.selections & (1u << 3), 0u) << "the engine's failure";
  GameView_FlightView = nullptr;
}

TEST_F(JetTickTest, ARemoteJetsEndIsToldByItsPlayersName) {
  const ObjectId local = LocalJet();
  nettest::ListLobbyPlayer(2, "Maverick");
  // Far apart, so that they do not ram each other.
  PlayerSetupBlock second = Block(300, 2), third = Block(300, 3);
  second.position[0] += 1000000;
  third.position[0] += 2000000;
  const ObjectId named = NewJet(second);
  const ObjectId anonymous = NewJet(third);
  _OM_DoAI(40);  // the player table names the jets
  OM_DelayKillMe_(named, 0);
  _OM_DoAI(40);
  EXPECT_EQ(Latest(), "'Maverick' becomes a burning, twisted heap of metal!");
  OM_DelayKillMe_(anonymous, 0);
  _OM_DoAI(40);
  EXPECT_EQ(Latest(), "'Anonymous' becomes a burning, twisted heap of metal!");
  EXPECT_EQ(vnFindPlayerByNumber_(2), nullptr);
  EXPECT_NE(vnFindPlayerByNumber_(1), nullptr);
  EXPECT_TRUE(OM_IsLive(local));
}

// The in-flight status menu at a stop near a beacon.
class StatusMenuTest : public JetTickTest {
 protected:
  void SetUp() override {
    JetTickTest::SetUp();
    jet_ = NewJet(Block(0));
    GameView_LocalPlayerId = jet_;
    d_ = Data(jet_);
    d_->publishedFlags |= PPF_PARKED;
    d_->nearestBeacon = NewWitness(COL_KIND_BEACON, 3);
    system_ = Spawn(witness_);
    OM_RegisterSystemObject_(system_);
  }
  void TearDown() override {
    OM_ReleaseSystemObject_(system_);
    JetTickTest::TearDown();
  }
  // The rows of the open menu: texts, "-" for a separator.
  static std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    const MenuItem* items = usermenu::Current().items;
    if (!items) return rows;
    for (int i = 0; i < items[0].count; ++i) {
      if (items[i].messageId == MENUITEM_HIDDEN) continue;
      rows.push_back(items[i].messageId < 0 ? "-" : items[i].text ? items[i].text : "?");
    }
    return rows;
  }
  ObjectId jet_ = 0, system_ = 0;
  PlayerData* d_ = nullptr;
  GameView view_{};
};

TEST_F(StatusMenuTest, TheMenuShowsTheMissionsState) {
  using Rows_ = std::vector<std::string>;
  const Rows_ actions = {"Refuel and Rearm", "Restart Mission", "Return To Briefing Room", "Cancel"};
  ObjectiveReport none{}, primary{1, 0, 0, 0}, failed{0, 0, 0, 1}, both{1, 1, 0, 0};
  const struct {
    ObjectiveReport* report;
    Rows_ rows;
  } cases[] = {
      {&none, actions},
      {&primary, {"Mission Status", "-", "Primary Objective Complete", "-", "Refuel and Rearm", "Restart Mission",
                  "Return To Briefing Room", "Cancel"}},
      {&failed, {"Mission Failed", "-", "Restart Mission", "Return To Briefing Room"}},
      {&both, {"Mission Completed", "-", "Refuel and Rearm", "Return To Briefing Room", "Cancel"}},
      {nullptr, {"Refuel and Rearm", "Return To Briefing Room", "Cancel"}},
  };
  for (const auto& c : cases) {
    usermenu::ResetForTesting();
    witnessObjectives = c.report;
    view_.state = 0;
    d_->controlWord &= ~PCW_MENU_OFFERED;
    QorPlayer_StatusMenu_(d_, &view_);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(view_.state, 1) << "single player pauses";
  }

  // Once per stop: moving on arms it again.
  usermenu::ResetForTesting();
  QorPlayer_StatusMenu_(d_, &view_);
  EXPECT_EQ(usermenu::Current().items, nullptr);
  d_->publishedFlags &= ~PPF_PARKED;
  QorPlayer_StatusMenu_(d_, &view_);
  EXPECT_EQ(d_->controlWord & PCW_MENU_OFFERED, 0u);

  // Cancel resumes; the restart and the briefing room act while the exit
  // status is open.
  MenuItem cancel{}, restart{}, briefing{};
  cancel.messageId = 115, restart.messageId = 143, briefing.messageId = 142;
  QorPlayer_StatusMenuSelect_(&cancel, &view_);
  EXPECT_EQ(view_.state, 0);
  QorPlayer_StatusMenuSelect_(&restart, &view_);
  EXPECT_EQ(view_.state, 2);
  QorPlayer_StatusMenuSelect_(&briefing, &view_);
  EXPECT_EQ(view_.state, 3);
  EXPECT_EQ(GameView_ExitStatus.done, 1);
  view_.state = 0;
  QorPlayer_StatusMenuSelect_(&restart, &view_);
  QorPlayer_StatusMenuSelect_(&briefing, &view_);
  EXPECT_EQ(view_.state, 0) << "nothing once the exit status is computed";
}

TEST_F(StatusMenuTest, MultiplayerNeverPausesAndAnEnemyBeaconOffersNothing) {
  view_.multiplayer = 1;
  QorPlayer_StatusMenu_(d_, &view_);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Refuel and Rearm", "Return To Briefing Room", "Cancel"}));
  EXPECT_EQ(view_.state, 0);

  usermenu::ResetForTesting();
  d_->controlWord &= ~PCW_MENU_OFFERED;
  d_->nearestBeacon = NewWitness(COL_KIND_BEACON, 4);
  QorPlayer_StatusMenu_(d_, &view_);
  EXPECT_EQ(usermenu::Current().items, nullptr);
  EXPECT_EQ(d_->controlWord & PCW_MENU_OFFERED, 0u);
}

TEST_F(JetTickTest, ARearmHandsTheRouteAtLeast5000AboveTheTerrain) {
  const ObjectId jet = LocalJet();
  PlayerData* d = Data(jet);
  // The terrain is at y 0 without a landscape; y points down.
  int32_t route[12][3] = {{10, -2000, 20}, {30, -8000, 40}};
  for (int i = 2; i < 12; ++i) route[i][0] = 100 + i, route[i][1] = -9000;
  PlayerCommon_Route = route;
  PlayerCommon_RouteCount = 2;
  OM_Send(jet, OMSlot::Refuel, 0);
  EXPECT_NE(d->waypoints[0][1], -5000) << "only kind 1 arms the jet";
  OM_Send(jet, OMSlot::Refuel, 1);
  EXPECT_EQ(d->waypointCount, 2);
  EXPECT_EQ(std::vector<int32_t>(d->waypoints[0], d->waypoints[0] + 3), (std::vector<int32_t>{10, -5000, 20}));
  EXPECT_EQ(std::vector<int32_t>(d->waypoints[1], d->waypoints[1] + 3), (std::vector<int32_t>{30, -8000, 40}));
  // A longer route keeps its first 10 waypoints.
  PlayerCommon_RouteCount = 12;
  OM_Send(jet, OMSlot::Refuel, 1);
  EXPECT_EQ(d->waypointCount, 10);
  EXPECT_EQ(d->waypoints[9][0], 109);
}

TEST_F(JetTickTest, TheKeptEntryReceivesTheLoadoutWhenTheLocalJetEnds) {
  const ObjectId jet = LocalJet();
  PlayerArmamentEntry table[1] = {{jet, Loadout({8, 8})}};
  PlayerCommon_ArmamentTable = table;
  PlayerCommon_ArmamentCount = 1;
  OM_Send(jet, OMSlot::Refuel, 1);
  EXPECT_EQ(QorPlayer_KeptEntry, &table[0].configuration);
  Data(jet)->armament.configuration.pylons[0].units = 0;  // one fired
  OM_DelayKillMe_(jet, 0);
  _OM_DoAI(40);
  EXPECT_EQ(table[0].configuration.pylons[0].units, 0u);
  EXPECT_EQ(table[0].configuration.pylons[1].units, 1u);
  EXPECT_EQ(QorPlayer_KeptEntry, nullptr);
}

TEST_F(JetTickTest, ExportsReadTheJetsNavigationAndAnswerZeroForOthers) {
  GiveCockpit();
  const ObjectId jet = LocalJet();
  PlayerData* d = Data(jet);
  auto* cockpit = static_cast<CockpitRecord*>(d->cockpit);
  ASSERT_NE(cockpit, nullptr);
  cockpit->navigation.glideSlopeDeviation = 0.25;
  cockpit->navigation.localiserDeviation = -0.5;
  cockpit->navigation.ilsFlags = 2;
  // The waypoint as the published tick has it; the flight has run on past it.
  d->publishedPilot.currentWaypoint = 4;
  d->publishedPilot.waypointStepped = 1;
  d->currentWaypoint = 5;
  d->controlWord &= ~(1u << 25);
  EXPECT_DOUBLE_EQ(dQorPlayer_GlidescopeDeviation_(jet), 0.25);
  EXPECT_DOUBLE_EQ(dQorPlayer_LocaliserDeviation_(jet), -0.5);
  EXPECT_EQ(bQorPlayer_InsideILSCone_(jet), 1u);
  EXPECT_EQ(uiQorPlayer_WaypointChange_(d), 4u);
  EXPECT_EQ(bQorPlayer_UserWaypointChange_(d), 1u);

  const ObjectId other = NewWitness(3);
  for (uint32_t id : {uint32_t{other}, uint32_t{OM_NO_OBJECT}}) {
    EXPECT_EQ(dQorPlayer_GlidescopeDeviation_(id), 0.0);
    EXPECT_EQ(dQorPlayer_LocaliserDeviation_(id), 0.0);
    EXPECT_EQ(bQorPlayer_InsideILSCone_(id), 0u);
  }
  EXPECT_EQ(uiQorPlayer_WaypointChange_(nullptr), 0u);
  EXPECT_EQ(bQorPlayer_UserWaypointChange_(nullptr), 0u);
}

}  // namespace
