// The opposition a player meets, in the missions the menus fly: each theatre
// file's instant-action scenario at its six times of day, set up as the front
// end sets it up for a new pilot, and each mission the campaign's
// descriptions name, loaded headless by its theatre library and run for a
// minute of game time with the jet flying level in lockstep, as in play.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/controls/controls.h"
#include "engine/net/lockstep.h"
#include "engine/net/recording.h"
#include "engine/objects/class_registry.h"
#include "engine/player/cockpit/cockpit.h"
#include "engine/player/player_common.h"
#include "engine/player/player_data.h"
#include "engine/view/game_view.h"
#include "engine/view/overlay/notify.h"
#include "platform/dynlib.h"
#include "theatres/instant_action.h"
#include "theatres/local_jet_flight.h"
#include "theatres/mission_test_fixture.h"
#include "tools/datafile/mission_texts.h"

namespace {

using missiontest::boxes;

struct Theatre {
  const char* library;
  const char* file;
  uint32_t firstInstant;  // the first of its six instant-action numbers
};
const Theatre kTheatres[] = {{"SARN-MAP.dll", "SARN-MAP.MIS", 11},
                             {"VELT-MAP.dll", "VELT-MAP.MIS", 1},
                             {"ORIM-MAP.dll", "ORIM-MAP.MIS", 3},
                             {"TESK-MAP.dll", "TESK-MAP.MIS", 14}};
constexpr int kMinuteOfFrames = 60 * 25;  // 40 ms frames

struct Live {
  ObjectId id;
  const char* className;
  const GameObject3D* object;
  bool active;
};

// Every object of the world, active or benign, that has a 3D object.
std::vector<Live> WorldObjects() {
  std::vector<Live> found;
  auto look = [&](int i, bool active) {
    const OM_HeapEntry& e = _OM_HandlerHeap[i];
    if (!e.objectClass || !e.data) return;
    const GameObject3D* o = OM_Object3DOf(e.data);
    if (!o) return;
    found.push_back({o->owner, e.objectClass->name, o, active});
  };
  for (int i = 0; i < OM_ActiveCount; ++i) look(i, true);
  for (int i = OM_BENIGN_BASE; i < OM_BENIGN_BASE + OM_BenignCount; ++i) look(i, false);
  return found;
}

// The units of the world that the jet's side counts as enemies: aircraft,
// helicopters, ground units and ships that stand (hit points not below 0).
std::vector<Live> Hostiles(ObjectId jet) {
  const PlayerData* d = p_PlayerCommon_PlayerData_(jet);
  const auto side = static_cast<uint8_t>(d ? iPlayerCommon_Side_(d) : 0);
  std::vector<Live> hostile;
  for (const Live& l : WorldObjects()) {
    if (l.id == jet || l.object->hitPoints < 0) continue;
    if (classIsObjectEnemy_(side, l.object->side) != 1) continue;
    const std::string name = l.className;
    static const char* const kUnits[] = {"Plane", "Helicopter", "Heli", "Tank", "Vehicle", "Ship", "Bomber", "Gun",
                                         "Sam", "SAM", "Truck", "Convoy", "Jeep", "AAA", "Boat", "Cargo"};
    bool unit = false;
    for (const char* k : kUnits) unit |= name.find(k) != std::string::npos;
    if (unit) hostile.push_back(l);
  }
  return hostile;
}

double Distance(const GameObject3D* a, const GameObject3D* b) {
  const double dx = static_cast<double>(a->object.x) - b->object.x;
  const double dy = static_cast<double>(a->object.y) - b->object.y;
  const double dz = static_cast<double>(a->object.z) - b->object.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The set-up record the front end hands a new pilot's instant action: start
// positions from the start points, and its enemy forces (the most alive at
// once and the total of each kind; every generator entry asks for that many
// near and searches every 15 s).
InstantActionSetup NewPilotSetup() {
  InstantActionSetup s{};
  s.entryCount = INSTANT_START_ENTRIES;
  for (uint32_t i = 0; i < INSTANT_START_ENTRIES; ++i) {
    s.entries[i].kind = 0;
    s.entries[i].value = i + 1;
  }
  const uint32_t forces[INSTANT_SPAWN_BLOCKS] = {4, 4, 1, 2, 4, 4};
  for (int k = 0; k < INSTANT_SPAWN_BLOCKS; ++k) {
    s.spawn[k].total = s.spawn[k].maxAlive = forces[k];
    for (InstantSpawnEntry& e : s.spawn[k].entries) e = InstantSpawnEntry{forces[k], 15};
  }
  s.timeLimit = -1;
  s.killLimit.limit = static_cast<OM_Word>(-1);
  return s;
}

class OppositionTest : public missiontest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    std::filesystem::current_path(plat::ProgramDir());
  }
  void TearDown() override {
    GameView_LocalPlayerId = OM_NO_OBJECT;
    MissionTest::TearDown();
  }
  ObjectId Load(const Theatre& t, uint32_t number) { return Load(t.library, t.file, number); }
  ObjectId Load(const char* library, const char* file, uint32_t number) {
    const ObjectId jet = LoadBesideProgram(OpenTheatre(library), file, number);
    if (jet != OM_NO_OBJECT) missiontest::MakeLocalPlayer(jet);
    return jet;
  }
  // One 40 ms frame: the jet at cruise power, the stick centred.
  static void Frame(ObjectId jet) {
    if (!missiontest::FlyLocalFrame(jet, 80)) _OM_DoAI(40);
  }
};

std::string Describe(const std::vector<Live>& units) {
  std::map<std::string, int> counts;
  for (const Live& l : units) ++counts[l.className];
  std::string text;
  for (const auto& [name, n] : counts) text += name + " x" + std::to_string(n) + " ";
  return text;
}

// Every area at every time of day, set up as for a new pilot: the jet starts
// at its start point flying toward the airfield, and within a minute enemy
// aircraft are alive within the radar's 20-mile range of it (they appear on
// the ring round the jet and come at it), never more at once than the
// set-up's ceiling.
TEST_F(OppositionTest, InstantActionAtEveryTimeOfDay) {
  const double radarRange = MapView_RangeTable[2].rangeValue;  // 20 miles
  for (const Theatre& t : kTheatres) {
    for (uint32_t variant = 0; variant < 6; ++variant) {
      SCOPED_TRACE(std::string(t.file) + " " + std::to_string(t.firstInstant + variant));
      const ObjectId jet = Load(t, t.firstInstant + variant);
      ASSERT_NE(jet, OM_NO_OBJECT) << (boxes.empty() ? "" : boxes.back());
      ASSERT_NE(OM_SystemObject, OM_NO_OBJECT);
      InstantActionSetup setup = NewPilotSetup();
      ASSERT_EQ(OM_Send(OM_SystemObject, OMSlot::Command, INSTANT_SETUP, reinterpret_cast<OM_Word>(&setup)), 1);
      std::vector<const GameObject3D*> buildings;
      for (const Live& l : WorldObjects())
        if (std::strcmp(l.className, "Building") == 0) buildings.push_back(l.object);
      ASSERT_FALSE(buildings.empty());
      const GameObject3D* own = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(jet)].data);
      auto toAirfield = [&] {
        double d = 1e18;
        for (const GameObject3D* b : buildings) d = std::min(d, Distance(own, b));
        return d;
      };
      const double startDistance = toAirfield();
      double tenSecondsIn = startDistance;
      int met = -1;
      size_t most = 0;
      double closest = 1e18;
      for (int frame = 0; frame < kMinuteOfFrames && OM_IsLive(jet); ++frame) {
        Frame(jet);
        if (frame == 250) tenSecondsIn = toAirfield();
        size_t alive = 0;
        for (const Live& l : Hostiles(jet)) {
          if (std::strcmp(l.className, "Plane") != 0 || !l.active) continue;
          ++alive;
          const double d = Distance(l.object, own);
          closest = std::min(closest, d);
          if (d <= radarRange && met < 0) met = frame;
        }
        most = std::max(most, alive);
      }
      EXPECT_LT(tenSecondsIn, startDistance) << "the jet starts flying away from the airfield";
      EXPECT_GE(met, 0) << "no enemy aircraft within 20 miles in a minute (closest " << closest / 185200.0
                        << " miles); hostiles: " << Describe(Hostiles(jet));
      EXPECT_LE(most, 4u) << "the set-up's ceiling";
    }
  }
}

// Every mission the campaign's descriptions name has enemies alive and in
// the world after its first minute, flown as the campaign flies it (no
// instant-action set-up), and what its file placed stays there unless it
// was shot down.
TEST_F(OppositionTest, CampaignMissionsHoldTheirEnemies) {
  int flown = 0;
  for (const qordata::DescribedMission& d : qordata::DescribedMissions()) {
    if (d.kind != qordata::MissionKind::Campaign) continue;
    SCOPED_TRACE(d.file + " " + std::to_string(d.number));
    ++flown;
    const ObjectId jet = Load((d.theatre + "-MAP.dll").c_str(), d.file.c_str(), static_cast<uint32_t>(d.number));
    ASSERT_NE(jet, OM_NO_OBJECT) << (boxes.empty() ? "" : boxes.back());
    const std::vector<Live> atStart = Hostiles(jet);
    for (int frame = 0; frame < kMinuteOfFrames && OM_IsLive(jet); ++frame) Frame(jet);
    const std::vector<Live> after = Hostiles(jet);
    EXPECT_FALSE(after.empty()) << "no enemies alive after a minute; at the start: " << Describe(atStart);
    size_t stillThere = 0;
    for (const Live& l : atStart) stillThere += OM_IsLive(l.id) ? 1 : 0;
    EXPECT_GE(stillThere + 2, atStart.size()) << Describe(atStart) << "-> " << Describe(after);
  }
  EXPECT_EQ(flown, 40);
}

}  // namespace
