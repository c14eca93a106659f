// The units of the theatres' demo missions in a headless world: each
// theatre library loads its generated mission and the world runs tick by
// tick as in flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/controls/controls.h"
#include "engine/net/lockstep.h"
#include "engine/net/recording.h"
#include "engine/objects/object_refs.h"
#include "engine/objects/vector_maths.h"
#include "engine/player/player_common.h"
#include "engine/player/player_data.h"
#include "engine/units/ground/land.h"
#include "engine/units/ground/laser_designated.h"
#include "engine/units/ships/tyv_ship.h"
#include "engine/view/game_view.h"
#include "engine/view/overlay/notify.h"
#include "pel/core/memory.h"
#include "platform/dynlib.h"
#include "theatres/mission_test_fixture.h"

namespace {

using missiontest::boxes;

struct Theatre {
  const char* library;
  const char* missionFile;
};
const Theatre kTheatres[] = {
    {"SARN-MAP.dll", "SARN.MIS"},
    {"VELT-MAP.dll", "VELT.MIS"},
    {"ORIM-MAP.dll", "ORIM.MIS"},
    {"TESK-MAP.dll", "TESK.MIS"},
};

// The live objects of a class, by the class's name.
std::vector<ObjectId> ObjectsOf(const char* className) {
  std::vector<ObjectId> found;
  auto look = [&](int i) {
    const OM_HeapEntry& e = _OM_HandlerHeap[i];
    if (e.objectClass && std::strcmp(e.objectClass->name, className) == 0)
      found.push_back(OM_Object3DOf(e.data)->owner);
  };
  for (int i = 0; i < OM_ActiveCount; ++i) look(i);
  for (int i = OM_BENIGN_BASE; i < OM_BENIGN_BASE + OM_BenignCount; ++i) look(i);
  return found;
}

template <typename Data>
Data* DataOf(ObjectId id) {
  return static_cast<Data*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
}
GameObject3D* Object3DOf(ObjectId id) { return OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }

// A controller that counts the arrivals its ships report.
int arrivals = 0;
struct ListenerData {
  GameObject3D* object;
};
ObjectClass listenerClass = {.name = "Listener", .size = sizeof(ListenerData), .flags = 0, .init = [] {
                               OM_InitFunctionTable_(&listenerClass);
                               listenerClass.handlers[OMSlot::RouteFinished] = [](OM_Word, OM_Word, OM_Word,
                                                                                  OM_Word) -> OM_Word {
                                 ++arrivals;
                                 return 0;
                               };
                             }};

std::string TypeOf(ObjectId ship) {
  const char* name = nullptr;
  OM_Send(ship, OMSlot::Command, 44, reinterpret_cast<OM_Word>(&name));
  return name ? name : "";
}

class TheatreUnitsTest : public missiontest::MissionTest {
 protected:
  // Loads a theatre's demo mission 0 through its library; the local jet.
  ObjectId Load(const Theatre& t) { return LoadBesideProgram(OpenTheatre(t.library), t.missionFile); }
};

// The jet's surface sensor lists the marker among its contacts once the
// marker is within its radar's range: the world runs in lockstep with the
// jet's controls, as in flight.
void ExpectTheJetListsTheMarker(ObjectId jet, ObjectId marker) {
  bool listed = false;
  for (int frame = 0; frame < 2000 && !listed && OM_IsLive(jet); ++frame) {
    PlayerData* d = p_PlayerCommon_PlayerData_(jet);
    Controls c{};
    std::memcpy(c.tag, "CTRLV1", 7);
    c.throttle = 80;
    _Network_SendControlsUpdate(d, &c, 40);
    _vnUpdatePlayers(40);
    const SensorUnit& ground = d->sensors.units[SENSOR_AIR_TO_GROUND];
    for (int32_t i = 0; i < ground.trackCount; ++i)
      if (ground.trackArray[i].id == marker) {
        listed = true;
        EXPECT_EQ(ground.trackArray[i].kind, 15);
        EXPECT_TRUE(ground.trackArray[i].flags & TRACK_TARGETABLE);
        EXPECT_FALSE(ground.trackArray[i].flags & TRACK_FRIENDLY);
      }
  }
  EXPECT_TRUE(listed);
}

// Every theatre's demo mission has its buildings, the marker on an enemy
// building, a Land vehicle that drives across country to its Dummy and
// stops there, and its ships, the freighter sailing to its waypoint; in the
// first theatre the jet flies too, and its targeting lists the marker. (A library loads once in the process: pelcore reaches
// the library loaded last.)
TEST_F(TheatreUnitsTest, TheLandVehicleDrivesToItsDummyAndTheMarkerWearsItsBuilding) {
  // The jet's flight models are in the program's folder.
  std::filesystem::current_path(plat::ProgramDir());
  UserNotify_Init_();
  // Some theatres' vehicles drive over level aprons the whole way; the
  // others' climb and descend, and the vehicle tilts with the ground there.
  int tiltedTheatres = 0;
  for (const Theatre& t : kTheatres) {
    SCOPED_TRACE(t.library);
    _iNetwork_InitialiseLocalPlayer();
    const ObjectId jet = Load(t);
    ASSERT_NE(jet, OM_NO_OBJECT) << (boxes.empty() ? "" : boxes.back());
    // The submarine hunts the freighter (theatre_runways_test watches it);
    // here the freighter sails its voyage undisturbed.
    for (ObjectId sub : ObjectsOf("Sub")) OM_DestroyObject_(sub);
    // The buildings the mission places by class (the static scenery has
    // objects of its own).
    std::vector<ObjectId> buildings;
    for (ObjectId b : ObjectsOf("Building"))
      if (OM_GetRefFromId_(b) >= 211 && OM_GetRefFromId_(b) <= 213) buildings.push_back(b);
    const std::vector<ObjectId> vehicles = ObjectsOf("Land");
    const std::vector<ObjectId> markers = ObjectsOf("LaserDesignated");
    ASSERT_EQ(buildings.size(), 3u);
    ASSERT_EQ(vehicles.size(), 1u);
    ASSERT_EQ(markers.size(), 1u);
    ASSERT_GE(ObjectsOf("Dummy").size(), 1u);
    int enemies = 0;
    for (ObjectId b : buildings) enemies += Object3DOf(b)->side == 1;
    EXPECT_EQ(enemies, 2);

    _OM_DoAI(40);
    const LaserDesignatedData* marker = DataOf<LaserDesignatedData>(markers[0]);
    ASSERT_TRUE(OM_IsLive(markers[0]));
    const GameObject3D* building = Object3DOf(marker->designated);
    EXPECT_EQ(building->side, 1);
    const pelObject& m = marker->object->game.object;
    EXPECT_EQ(std::tuple(m.x, m.y, m.z), std::tuple(building->object.x, building->object.y, building->object.z));
    ASSERT_EQ(m.flags & PEL_OBJECT_KIND_MASK, PEL_KIND_SHAPE);
    EXPECT_STREQ(PELMEMNAME(m.shape), PELMEMNAME(building->object.shape));

    if (&t == &kTheatres[0]) {
      GameView_LocalPlayerId = jet;
      ExpectTheJetListsTheMarker(jet, markers[0]);
      GameView_LocalPlayerId = OM_NO_OBJECT;
    }

    // The ships: a friendly freighter, an enemy destroyer and fast attack
    // craft, under way with their wakes; the freighter reports its arrival
    // to a listener put in as its controller.
    const std::vector<ObjectId> ships = ObjectsOf("TYVShip");
    ASSERT_EQ(ships.size(), 3u);
    ObjectId freighter = OM_NO_OBJECT;
    for (ObjectId ship : ships) {
      const ShipData* d = DataOf<ShipData>(ship);
      EXPECT_EQ(d->state, SHIP_LONE);
      EXPECT_NE(d->wake1->parent, nullptr);
      EXPECT_EQ(Object3DOf(ship)->object.y, 0) << "on the sea";
      if (TypeOf(ship) == "Freighter") {
        freighter = ship;
        EXPECT_EQ(Object3DOf(ship)->side, 0);
      } else {
        EXPECT_EQ(Object3DOf(ship)->side, 1);
      }
    }
    std::vector<std::string> types;
    for (ObjectId ship : ships) types.push_back(TypeOf(ship));
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<std::string>{"Destroyer", "Fast Attack", "Freighter"}));
    ASSERT_NE(freighter, OM_NO_OBJECT);
    arrivals = 0;
    const ObjectId listener = _OM_idCreateObject(OM_CreateClass_(&listenerClass));
    DataOf<ShipData>(freighter)->controller = listener;

    LandData* vehicle = DataOf<LandData>(vehicles[0]);
    const GameObject3D* goal = Object3DOf(vehicle->destination);
    const pelObject& o = vehicle->object->game.object;
    ASSERT_NE(PELFINDOBJECT(const_cast<pelObject*>(&o), "turret"), nullptr);
    int ticks = 0, parked = -1;
    bool tilted = false;
    while (ticks < 9000 && (parked < 0 || arrivals == 0)) {
      _OM_DoAI(40);
      ++ticks;
      tilted = tilted || o.pitch != 0 || o.roll != 0;
      ASSERT_TRUE(OM_IsLive(vehicles[0])) << ticks;
      if (parked < 0 && vehicle->speed == 0 && bVectorWithinRange_(&o.x, &goal->object.x, LAND_GOAL_RANGE)) parked = ticks;
    }
    EXPECT_GE(parked, 0) << "the vehicle reached its Dummy";
    EXPECT_EQ(o.y, HeightAt(o.x, o.z));
    tiltedTheatres += tilted;
    EXPECT_EQ(arrivals, 1) << "the freighter reached its waypoint";
    EXPECT_EQ(DataOf<ShipData>(freighter)->waypoint, OM_NO_OBJECT);
    for (ObjectId ship : ships) EXPECT_TRUE(OM_IsLive(ship));
    EXPECT_TRUE(OM_IsLive(markers[0]));
    EXPECT_TRUE(boxes.empty());
  }
  EXPECT_GE(tiltedTheatres, 1) << "followed the slopes";
  _iNetwork_InitialiseLocalPlayer();
  std::filesystem::current_path(dir_.path());
}

}  // namespace
