/*
 * Builds the world and the objects of the test flights. A RidgeLand puts a generated height map
 * behind the terrain globals and must outlive whatever reads the terrain through them. The block
 * functions fill a set-up structure and write it out as bytes, and the matching create function
 * sends those bytes to a new object with the Setup message. Creation needs a started object
 * manager and, except for waypoints, classes that are already registered.
 */
#include "tools/ai/ai_scenario.h"

#include <cstdlib>

#include "engine/ai/heli/helicopter.h"
#include "engine/ai/heli/tranheli.h"
#include "engine/ai/plane.h"
#include "engine/objects/collision.h"
#include "pel/fill/terrain.h"
#include "tools/ai/ai_content.h"

namespace qorai {

namespace {

ObjectClass waypointClass = {.name = "Waypoint", .size = 2 * sizeof(void*), .flags = OCF_ZERO_DATA, .init = [] {
                               OM_InitFunctionTable_(&waypointClass);
                             }};

}  // namespace

RidgeLand::RidgeLand() : grid_(PEL_HEIGHT_GRID * PEL_HEIGHT_GRID), heights_(PEL_HEIGHT_LEVELS) {
  // Heights are negative upwards: level 5 gives -5000 and level 60 gives -60000.
  for (int i = 0; i < PEL_HEIGHT_LEVELS; ++i) heights_[i] = -kHeightStep * i;
  for (int z = 0; z < PEL_HEIGHT_GRID; ++z) {
    const int distance = std::abs(z - kRidgeRow);
    // The slope is linear in whole levels, and the division drops the remainder: at the crest 5 +
    // 55 * 6 / 6 = 60, three rows away 5 + 55 * 3 / 6 = 32, six rows away 5.
    const int level = distance > kRidgeHalfWidth
                          ? kFlatLevel
                          : kFlatLevel + (kRidgeLevel - kFlatLevel) * (kRidgeHalfWidth - distance) / kRidgeHalfWidth;
    for (int x = 0; x < PEL_HEIGHT_GRID; ++x) grid_[z * PEL_HEIGHT_GRID + x] = static_cast<uint8_t>(level);
  }
  // The globals point into this object's vectors, so neither may be resized while installed.
  _HeightData = grid_.data();
  _HeightTable = heights_.data();
}

RidgeLand::~RidgeLand() {
  // Clears the globals whatever they point to, so a second RidgeLand must not overlap this one.
  _HeightData = nullptr;
  _HeightTable = nullptr;
}

ObjectId CreateWaypoint(const int32_t* position) {
  uint16_t classId = _OM_GetClassId(waypointClass.name);
  // Registers only when the lookup by name fails, so later waypoints share the class.
  if (classId == 0xFFFF) classId = OM_CreateClass_(&waypointClass);
  const ObjectId id = _OM_idCreateObject(classId);
  if (id == OM_NO_OBJECT) return id;
  // A waypoint gets no Setup message, collision entry or activation; its position is written
  // straight into its object.
  GameObject3D* o = OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  o->object.x = position[0];
  o->object.y = position[1];
  o->object.z = position[2];
  return id;
}

void TransitBlock(ObjectId destination, uint8_t* bytes76) {
  PlaneSetupBlock b{};
  b.side = 1;
  b.mode = PLANE_MODE_TRANSIT;
  b.formationSide = 1;
  b.skill = 100;
  b.target = OM_NO_OBJECT;
  b.destination = destination;
  for (int i = 0; i < 3; ++i) b.position[i] = kStart[i];
  // A full turn is 65536, so 0x4000 is a quarter turn, east.
  b.angles[1] = kStartHeading;
  // Absent references must be set explicitly, because the zeroed block would leave 0, which is not
  // OM_NO_OBJECT.
  b.controller = OM_NO_OBJECT;
  b.homeRunway = OM_NO_OBJECT;
  b.leader = OM_NO_OBJECT;
  b.shape = planeShapeHandle_(kFighterShape);
  b.loadoutGroup = 0;
  b.restraint = 0;
  planeWriteSetupBlock_(&b, bytes76);
}

ObjectId CreatePlane(uint8_t* bytes76) {
  const uint16_t classId = _OM_GetClassId("Plane");
  if (classId == 0xFFFF) return OM_NO_OBJECT;
  const ObjectId id = _OM_idCreateObject(classId);
  if (id == OM_NO_OBJECT) return id;
  OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(bytes76), 0);
  // The shape is known now: the collision lists take its bounding radius.
  _colAddMe(reinterpret_cast<CollisionObject*>(OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)));
  // Activation comes last, when set-up and the collision entry are done.
  _OM_MakeActive(id);
  return id;
}

void HelicopterBlockFor(ObjectId destination, ObjectId home, ObjectId controller, uint8_t* bytes76) {
  HelicopterBlock b{};
  b.side = 1;
  b.evaluationPeriod = kHelicopterPeriod;
  b.state = HS_TAKE_OFF;
  b.maxSpeed = kHelicopterMaxSpeed;
  b.gunEnable = 1;
  b.flareCount = kHelicopterFlares;
  b.countermeasureCount = 0;
  b.destination = destination;
  b.home = home;
  // The start height is -5000, exactly the flat level, and row 186 lies outside the slope, which
  // begins six rows from the crest at 196.
  for (int i = 0; i < 3; ++i) b.position[i] = kHelicopterStart[i];
  b.angles[1] = 0;  // north
  b.controller = controller;
  b.shape = planeShapeHandle_(kHelicopterShape);
  Helicopter_WriteBlock(&b, bytes76);
}

namespace {

// Creates an object of a class by name, sets it up with a block built in
// code, adds it to the collision lists and makes it active.
ObjectId CreateByName(const char* className, const uint8_t* block) {
  const uint16_t classId = _OM_GetClassId(className);
  if (classId == 0xFFFF) return OM_NO_OBJECT;
  const ObjectId id = _OM_idCreateObject(classId);
  if (id == OM_NO_OBJECT) return id;
  OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(block), 0);
  _colAddMe(reinterpret_cast<CollisionObject*>(OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)));
  _OM_MakeActive(id);
  return id;
}

}  // namespace

ObjectId CreateHelicopter(const uint8_t* bytes76) { return CreateByName("Helicopter", bytes76); }

// The first id is the target here but the destination in HelicopterBlockFor; the ids share one
// type, so the compiler won't catch a swap.
void TranheliPlacementFor(ObjectId target, ObjectId destination, ObjectId controller, uint8_t* bytes60) {
  TranheliPlacement p{};
  p.side = 1;
  p.statePeriod = kTranheliPeriod;
  p.startState = TRANHELI_TAKE_OFF;
  p.maxSpeed = kTranheliMaxSpeed;
  p.target = target;
  p.destination = destination;
  for (int i = 0; i < 3; ++i) p.position[i] = kHelicopterStart[i];
  p.controller = controller;
  p.shape = planeShapeHandle_(kTransportShape);
  p.tailRotorAxis = 0;
  tranheliWritePlacement_(&p, bytes60);
}

ObjectId CreateTranheli(const uint8_t* bytes60) { return CreateByName("Tranheli", bytes60); }

}  // namespace qorai
