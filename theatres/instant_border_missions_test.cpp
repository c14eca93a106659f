// The script missions of the generated theatre files, loaded headless by
// their libraries: a minute of each instant-action scenario brings enemy
// aircraft to the airfield within the file's ceiling; a multiplayer instant
// action sends enemy aircraft at every player and goes on while any player
// flies; and in the border mission a crossing of the line and the way back
// are announced, the interceptors launched between.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/net/lockstep.h"
#include "engine/net/recording.h"
#include "engine/objects/message_table.h"
#include "engine/objects/object_refs.h"
#include "engine/view/game_view.h"
#include "engine/view/overlay/notify.h"
#include "pel/fill/terrain.h"
#include "platform/dynlib.h"
#include "theatres/local_jet_flight.h"
#include "theatres/mission_test_fixture.h"
#include "theatres/instant_action.h"
#include "engine/ai/plane.h"
#include "engine/controls/controls.h"
#include "engine/player/player_common.h"
#include "engine/player/player_data.h"

namespace {

using missiontest::boxes;

std::vector<ObjectId> ObjectsOf(const char* className, bool activeOnly = false) {
  std::vector<ObjectId> found;
  auto look = [&](int i) {
    const OM_HeapEntry& e = _OM_HandlerHeap[i];
    if (e.objectClass && std::strcmp(e.objectClass->name, className) == 0)
      found.push_back(OM_Object3DOf(e.data)->owner);
  };
  for (int i = 0; i < OM_ActiveCount; ++i) look(i);
  if (!activeOnly)
    for (int i = OM_BENIGN_BASE; i < OM_BENIGN_BASE + OM_BenignCount; ++i) look(i);
  return found;
}

GameObject3D* Object3DOf(ObjectId id) { return OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }

// Every line the notification ring holds.
std::vector<std::string> Notifications() {
  std::vector<std::string> lines;
  const usernotify::Ring& r = usernotify::Current();
  for (int32_t i = 0; i < r.count; ++i)
    lines.push_back(reinterpret_cast<const char*>(r.entries[(r.first + i) % usernotify::RING_ENTRIES] + 1));
  return lines;
}

class InstantBorderMissionsTest : public missiontest::MissionTest {
 protected:
  void TearDown() override {
    GameView_LocalPlayerId = OM_NO_OBJECT;
    MissionTest::TearDown();
  }
  ObjectId Load(const char* library, const char* missionFile, uint32_t number, MissionSlotTable* slots = nullptr) {
    return LoadBesideProgram(OpenTheatre(library), missionFile, number, slots);
  }
};

TEST_F(InstantBorderMissionsTest, AMinuteOfInstantActionBringsEnemyAircraftWithinTheCeiling) {
  std::filesystem::current_path(plat::ProgramDir());
  const struct {
    const char* library;
    const char* file;
  } theatres[] = {{"SARN-MAP.dll", "SARN.MIS"}, {"VELT-MAP.dll", "VELT.MIS"}, {"ORIM-MAP.dll", "ORIM.MIS"},
                  {"TESK-MAP.dll", "TESK.MIS"}};
  for (const auto& t : theatres) {
    SCOPED_TRACE(t.library);
    _iNetwork_InitialiseLocalPlayer();
    const ObjectId jet = Load(t.library, t.file, 2);
    ASSERT_NE(jet, OM_NO_OBJECT) << (boxes.empty() ? "" : boxes.back());
    const uint16_t system = OM_HeapIndexOf(OM_SystemObject);
    ASSERT_NE(system, OM_NULL_HEAP_INDEX);
    EXPECT_STREQ(_OM_HandlerHeap[system].objectClass->name, "instantFatController");
    EXPECT_TRUE(ObjectsOf("MasterControl").empty());
    // The anchors are the mission's two buildings and the jet; the
    // aircraft's anchor is the jet, so that they appear round the player.
    const std::vector<ObjectId> buildings = ObjectsOf("Building");
    ASSERT_EQ(buildings.size(), 2u);
    size_t most = 0;
    int firstSeen = -1;
    for (int tick = 0; tick < 1500; ++tick) {
      _OM_DoAI(40);
      const std::vector<ObjectId> planes = ObjectsOf("Plane");
      most = std::max(most, planes.size());
      if (!planes.empty() && firstSeen < 0) {
        firstSeen = tick;
        // At a ring point round the jet, in the air.
        const GameObject3D* p = Object3DOf(planes[0]);
        const GameObject3D* j = Object3DOf(jet);
        ASSERT_NE(j, nullptr);
        EXPECT_LE(std::abs(p->object.x - j->object.x), 2097152 + 100000);
        EXPECT_LE(std::abs(p->object.z - j->object.z), 2097152 + 100000);
        EXPECT_EQ(p->side, 255);
      }
    }
    EXPECT_EQ(firstSeen, 0) << "the aircraft generator spawns on its first tick";
    EXPECT_GE(most, 1u);
    EXPECT_LE(most, 2u) << "the file's ceiling";
  }
}

// Two players of a hosted game, in squadrons 1 and 2 (slots 0 and 4, as the
// front end gives them out): enemy aircraft are sent at each of them, and
// once one jet is lost they go on coming for the other.
TEST_F(InstantBorderMissionsTest, MultiplayerInstantActionSendsEnemiesAtEveryPlayerWhileAnyFlies) {
  std::filesystem::current_path(plat::ProgramDir());
  _iNetwork_InitialiseLocalPlayer();
  MissionSlotTable slots = missiontest::Slots({1, 0, 0, 0, 1});
  const ObjectId first = Load("VELT-MAP.dll", "VELT.MIS", 2, &slots);
  ASSERT_NE(first, OM_NO_OBJECT) << (boxes.empty() ? "" : boxes.back());
  const ObjectId second = slots.objectId[4];
  ASSERT_TRUE(OM_IsLive(second)) << "the second squadron's first slot";
  for (uint32_t s = 0; s < 16; ++s)
    if (s != 0 && s != 4) EXPECT_EQ(slots.objectId[s], OM_NO_OBJECT) << "slot " << s << " is flown by no one";

  // In flight, with up to eight enemy aircraft at once and sixteen in all.
  InstantActionSetup setup{};
  setup.entryCount = INSTANT_START_ENTRIES;
  for (uint32_t i = 0; i < INSTANT_START_ENTRIES; ++i) setup.entries[i] = InstantStartEntry{0, {}, i + 1};
  setup.spawn[0].total = 16;
  setup.spawn[0].maxAlive = 8;
  for (InstantSpawnEntry& e : setup.spawn[0].entries) e = InstantSpawnEntry{8, 15};
  setup.timeLimit = -1;
  setup.killLimit.limit = static_cast<OM_Word>(-1);
  ASSERT_EQ(OM_Send(OM_SystemObject, OMSlot::Command, INSTANT_SETUP, reinterpret_cast<OM_Word>(&setup)), 1);

  // Each enemy aircraft by the jet it was sent at when first seen.
  std::map<ObjectId, ObjectId> sentAt;
  auto tick = [&](int ticks) {
    std::map<ObjectId, int> made;  // new aircraft by target
    for (int t = 0; t < ticks; ++t) {
      _OM_DoAI(40);
      for (ObjectId p : ObjectsOf("Plane", true)) {
        if (sentAt.count(p)) continue;
        const auto* d = static_cast<const PlaneData*>(_OM_HandlerHeap[OM_HeapIndexOf(p)].data);
        sentAt[p] = d->target;
        ++made[d->target];
      }
    }
    return made;
  };
  std::map<ObjectId, int> made = tick(750);
  EXPECT_GE(made[first], 1) << "aircraft sent at the first player";
  EXPECT_GE(made[second], 1) << "aircraft sent at the second player";

  // The first jet lost: its generator goes, the second's goes on.
  OM_DelayKillMe_(first, 0);
  made = tick(1500);
  EXPECT_FALSE(OM_IsLive(first));
  EXPECT_EQ(made[first], 0);
  EXPECT_GE(made[second], 1) << "aircraft go on coming while a player flies";
}

TEST_F(InstantBorderMissionsTest, TheBorderMissionAnnouncesACrossingAndTheWayBack) {
  std::filesystem::current_path(plat::ProgramDir());
  _iNetwork_InitialiseLocalPlayer();
  const ObjectId jet = Load("TESK-MAP.dll", "TESK.MIS", 3);
  ASSERT_NE(jet, OM_NO_OBJECT) << (boxes.empty() ? "" : boxes.back());
  GameView_LocalPlayerId = jet;
  UserNotify_Init_();
  // The interceptors are the aircraft that wait benign.
  _OM_DoAI(40);
  std::vector<ObjectId> interceptors;
  for (ObjectId p : ObjectsOf("Plane"))
    if (OM_HeapIndexOf(p) >= OM_BENIGN_BASE) interceptors.push_back(p);
  ASSERT_EQ(interceptors.size(), 2u);
  auto heard = [&](int32_t message) {
    const std::vector<std::string> lines = Notifications();
    return std::find(lines.begin(), lines.end(), stGetMessageString_(message)) != lines.end();
  };
  // The jet flies north in lockstep, as in flight, until the message comes
  // (message 0: for the frames given).
  auto flyUntil = [&](int32_t message, int frames) {
    for (int frame = 0; frame < frames && OM_IsLive(jet); ++frame) {
      if (!missiontest::FlyLocalFrame(jet, 80)) break;
      if (message && heard(message)) return frame;
    }
    return -1;
  };
  // The line lies 3 miles ahead: crossed after about 27 s, seen at the
  // check after it.
  const int warned = flyUntil(8, 2000);
  EXPECT_GE(warned, 1000) << "the crossing is seen at a check";
  EXPECT_LE(warned, 1100);
  for (ObjectId i : interceptors) EXPECT_GE(OM_HeapIndexOf(i), OM_BENIGN_BASE) << "the interceptors wait";
  // 20 s later the interceptors are launched, each announced.
  const int launched = flyUntil(9, 600);
  EXPECT_GE(launched, 500);
  flyUntil(0, 1);
  for (ObjectId i : interceptors) EXPECT_LT(OM_HeapIndexOf(i), OM_BENIGN_BASE) << "launched";
  // Put back south of the line: the next check welcomes the jet back.
  PlayerPlacement back{};
  back.x = 0x1000000;
  back.y = -304800;
  back.z = 0x1000000 - 10 * 185200;
  back.speed = 300;
  OM_Send(jet, OMSlot::Command, 39, reinterpret_cast<OM_Word>(&back));
  EXPECT_GE(flyUntil(7, 600), 0) << "the welcome back";
}

}  // namespace
