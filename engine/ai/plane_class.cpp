// The Plane class record, its static tables, its initialiser and its set-up
// handler with the loadout, the contrails and the small queries.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/ai/ai_neighbours.h"
#include "engine/ai/plane.h"
#include "engine/ai/plane_internal.h"
#include "engine/objects/collision.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/engine_files.h"
#include "engine/objects/object_refs.h"
#include "engine/sound/sound.h"
#include "engine/units/weapons/flight_helpers.h"
#include "engine/units/weapons/weapons.h"
#include "pel/core/bytes.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

constexpr uint8_t kEngineSoundClass = 1;
// The gun aiming in plane_air_combat.cpp computes its lead from the same number; change both
// together, or the bullets pass ahead of or behind the target.
constexpr uint32_t kBulletSpeed = 900000;
constexpr int16_t kStartHitPoints = 100;
constexpr uint8_t kAircraftKind = 0x14;  // kind 4 with the terrain-test bit
constexpr uint32_t kOnGroundMark = 2;    // bit of the caller data word
constexpr int32_t kDefaultSkill = 100;
constexpr size_t kMaxShapeHandles = 1024;

// Degrees as single-precision radians.
constexpr float Radians(double degrees) { return static_cast<float>(degrees * 3.14159265358979323846 / 180.0); }

// Loadout rows of the type table, by entry: group, then A, B, ground, bombs.
using Row = PlaneLoadout[PLANE_LOADOUT_GROUPS][PLANE_STORES];
// A pair is a store type and a mask of pylons, where bit i stands for planePylonNames[i]: 0x1E is
// bits 1 to 4, the inner two pylons on both sides, hence four stores. A zero mask names a type but
// loads none of it. Keep the masks within one group apart, since a pylon has a single weapon
// station.
constexpr Row kLoadouts[PLANE_TYPE_COUNT] = {
    {{{0, 0x600}, {13, 0}, {24, 0x1E0}, {3, 0x1E}},
     {{0, 0x600}, {13, 0}, {24, 0x1E0}, {3, 0x1E}},
     {{1, 0x600}, {13, 0}, {24, 0x1E0}, {3, 0x1E}}},
    {{{1, 0x78}, {13, 0x1E00}, {24, 0}, {2, 0}},
     {{1, 0x600}, {15, 0}, {24, 0x1800}, {3, 0x1FE}},
     {{2, 0x78}, {14, 0x1E00}, {24, 0}, {2, 0}}},
    {{{1, 0x1E0}, {13, 0x1E}, {24, 0}, {2, 0}},
     {{1, 0x180}, {13, 0}, {24, 0x78}, {3, 0x6}},
     {{2, 0x1E0}, {14, 0x1E}, {24, 0}, {2, 0}}},
    {{{2, 0x1E0}, {13, 0x1E}, {24, 0}, {2, 0}},
     {{2, 0x180}, {13, 0x60}, {24, 0x18}, {3, 0x6}},
     {{3, 0x1E0}, {14, 0x1E}, {24, 0}, {2, 0}}},
    {{{5, 0}, {16, 0x1E}, {24, 0}, {2, 0}}, {{5, 0}, {20, 0}, {24, 0}, {0, 0x1E}}, {{5, 0x6}, {17, 0x18}, {24, 0}, {2, 0}}},
    {{{5, 0x18}, {17, 0x6}, {24, 0}, {2, 0}},
     {{5, 0x18}, {20, 0}, {24, 0}, {1, 0x6}},
     {{6, 0x18}, {18, 0x6}, {24, 0}, {2, 0}}},
    {{{7, 0x18}, {19, 0x6}, {24, 0}, {2, 0}},
     {{7, 0x18}, {20, 0}, {24, 0}, {2, 0x6}},
     {{8, 0x18}, {19, 0x6}, {24, 0}, {2, 0}}},
    {{{10, 0x78}, {20, 0x6}, {24, 0}, {2, 0}},
     {{10, 0x60}, {20, 0}, {24, 0x18}, {2, 0x6}},
     {{9, 0x78}, {21, 0x6}, {24, 0}, {2, 0}}},
    {{{10, 0x7E0}, {20, 0x1E}, {24, 0}, {2, 0}},
     {{10, 0x600}, {20, 0}, {24, 0x1F8}, {2, 0x6}},
     {{9, 0x7E0}, {21, 0x1E}, {24, 0}, {2, 0}}},
    {},
    {{{16, 0}, {17, 0}, {24, 0}, {2, 0}}, {{5, 0}, {20, 0}, {24, 0}, {0, 0}}, {{5, 0}, {17, 0}, {24, 0}, {2, 0}}},
};

// The numeric part of a PlaneType row; FillTypeTables joins it with the loadouts of the same
// index.
struct TypeValues {
  uint8_t kind;
  int32_t maxSpeed, cruiseSpeed, ceiling, powerFactor, massFactor, agility;
  uint8_t sensorIndex;
  int32_t chaff, flares, gunInterval, gunDamage, gunTicks;
};
// Rows are picked by the entry that TypeEntry returns. Ceilings are negative because height grows
// toward negative y. The kind also serves planeLoadStores_ as a row index: entries 0 to 8 hold
// their own number, while entry 10 holds 4 and is therefore loaded from row 4.
constexpr TypeValues kTypes[PLANE_TYPE_COUNT] = {
    {0, 555000, 160000, -1850000, 737000, 6800, 30, 3, 10, 10, 150, 30, 5000},
    {1, 555000, 200000, -1850000, 737000, 6800, 57, 5, 15, 15, 150, 20, 2000},
    {2, 555000, 180000, -1850000, 737000, 6800, 28, 5, 15, 15, 150, 20, 2000},
    {3, 555000, 190000, -1850000, 737000, 6800, 37, 6, 20, 20, 150, 20, 2000},
    {4, 347000, 190000, -1800000, 342000, 5800, 16, 0, 0, 0, 50, 5, 2000},
    {5, 547000, 220000, -1800000, 442000, 5800, 20, 1, 8, 8, 150, 10, 500},
    {6, 833000, 240000, -2400000, 1200000, 15400, 61, 4, 15, 15, 0, 0, 0},
    {7, 679000, 183000, -1800000, 750000, 12400, 38, 5, 20, 20, 150, 20, 2000},
    {8, 694000, 194000, -1800000, 800000, 13600, 42, 5, 30, 30, 150, 20, 1000},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {4, 347000, 0, -1800000, 442000, 5800, 25, 0, 0, 0, 50, 5, 0},
};

// A static inside the function is built on first use, so a handle can be asked for at any time,
// even while other globals are being initialised.
std::vector<std::string>& ShapeNames() {
  static std::vector<std::string> names;
  return names;
}

// Reads up to count items of size bytes from a file of the current folder;
// a missing or short file leaves the rest as it is. Returns the number of
// count; returns the number of whole items read.
size_t ReadTable(const char* name, void* table, size_t size, size_t count) {
  std::FILE* file = mv::OpenEngineFile(name, "rb");
  if (!file) return 0;
  const size_t read = std::fread(table, size, count, file);
  mv::CloseEngineFile(file);
  return read;
}

// Copies the constant rows into the writable global tables. Each row is cleared first, so a
// PlaneType field without a source here is zero.
void FillTypeTables() {
  for (int i = 0; i < PLANE_TYPE_COUNT; ++i) {
    const TypeValues& v = kTypes[i];
    PlaneType& t = planeTypeTable[i];
    t = {};
    t.kind = v.kind;
    t.maxSpeed = v.maxSpeed;
    t.cruiseSpeed = v.cruiseSpeed;
    t.ceiling = v.ceiling;
    t.powerFactor = v.powerFactor;
    t.massFactor = v.massFactor;
    t.agility = v.agility;
    t.sensorIndex = v.sensorIndex;
    t.chaff = v.chaff;
    t.flares = v.flares;
    t.gunInterval = v.gunInterval;
    t.gunDamage = v.gunDamage;
    t.gunTicks = v.gunTicks;
    // Copies by size, so Row must keep the same layout as the loadouts member of PlaneType.
    std::memcpy(t.loadouts, kLoadouts[i], sizeof t.loadouts);
  }
  const PlaneSensor sensors[PLANE_SENSOR_COUNT] = {
      {Radians(15), 900000, Radians(6), 400000, 0},    {Radians(30), 1400000, Radians(8), 700000, 0},
      {Radians(30), 1800000, Radians(8), 900000, 0},   {Radians(40), 2500000, Radians(9), 1200000, 1},
      {Radians(45), 4000000, Radians(9), 2000000, 1},  {Radians(50), 6000000, Radians(11), 3000000, 1},
      {Radians(60), 8000000, Radians(12), 4000000, 1},
  };
  // PlaneType's sensorIndex selects a row by position, so inserting a sensor in the middle would
  // give existing types a different one.
  std::memcpy(planeSensorTable, sensors, sizeof sensors);
}

// Adapts planeIsAlive_, which takes no arguments, to the signature of a message handler.
OM_Word IsAliveHandler(OM_Word, OM_Word, OM_Word, OM_Word) { return planeIsAlive_(); }

// Runs as the init function of planeClass. It fills the handler table and the shared type, sensor,
// energy and climb tables, which planeSetup_ then hands to the individual planes as pointers.
void PlaneClassInit() {
  smRequestSoundClass_(kEngineSoundClass);
  planeFillModes_();
  // The table is initialised before the Plane's own handlers are put into it; slots not named
  // below keep what this call gave them.
  OM_InitFunctionTable_(&planeClass);
  OM_Handler* h = planeClass.handlers;
  h[OMSlot::Setup] = planeSetup_;
  h[OMSlot::AI] = planeAI_;
  h[OMSlot::EnemySighted] = planeEnemySighted_;
  h[OMSlot::GetLockedTarget] = planeGetLockedTarget_;
  h[OMSlot::MissileEvent] = planeMissileEvent_;
  h[OMSlot::Damage] = planeDamage_;
  h[OMSlot::SetTarget] = planeSetTarget_;
  h[OMSlot::SetSecondaryTarget] = planeSetSecondaryTarget_;
  h[OMSlot::AttackOrder] = planeAttackOrder_;
  h[OMSlot::LeaderLost] = planeLeaderLost_;
  h[OMSlot::FormationOrder] = planeFormationOrder_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::MyTurnRate] = planeMyTurnRate_;
  h[OMSlot::MySpeed] = planeMySpeed_;
  h[OMSlot::MyAIMode] = planeMyAIMode_;
  h[OMSlot::MyDirection] = planeMyDirection_;
  h[OMSlot::Collision] = planeCollision_;
  h[OMSlot::AreaScanHit] = planeAreaScanHit_;
  h[OMSlot::BecomeWingman] = planeBecomeWingman_;
  h[OMSlot::GoHome] = planeGoHome_;
  h[OMSlot::IsAlive] = IsAliveHandler;
  h[OMSlot::RadarLockOnMe] = planeRadarLockOnMe_;
  h[OMSlot::AssignRunway] = planeAssignRunway_;
  h[OMSlot::TakeOffMessage] = planeTakeOffMessage_;
  // Cleared before reading, because ReadTable leaves the part it could not read untouched: with a
  // missing or short file the remaining values are zero.
  std::memset(&planeEnergyTable, 0, sizeof planeEnergyTable);
  std::memset(&planeClimbTable, 0, sizeof planeClimbTable);
  // Single bytes, so unlike the climb values they can be read straight into the table with no
  // regard to byte order.
  ReadTable("energy.dat", planeEnergyTable.values, 1, PLANE_ENERGY_BYTES);
  uint8_t bytes[PLANE_CLIMB_VALUES * 2] = {};
  const size_t values = ReadTable("climb.dat", bytes, 2, PLANE_CLIMB_VALUES);
  // The climb values are little-endian in the file; a part of a value at the
  // end of a short file is not one.
  for (size_t i = 0; i < values; ++i)
    planeClimbTable.values[i] = static_cast<int16_t>(uint16_t{bytes[2 * i]} | uint16_t{bytes[2 * i + 1]} << 8);
  FillTypeTables();
}

// The world position of a named point of the aircraft's shape into out; 0
// when the shape has no such point.
bool PointInWorld(GameObject3D* o, const char* name, int32_t* out) {
  int32_t p[3];
  if (!PELGETPOINTPOSITION(&o->object, name, p)) return false;
  // The point is given relative to the model, so it is turned to the aircraft's attitude first and
  // moved to its position afterwards; the other order would rotate the position too.
  PELROTATEVECTOR(p, PELGETWORLDMATRIX(&o->object));
  out[0] = o->object.x + p[0];
  out[1] = o->object.y + p[1];
  out[2] = o->object.z + p[2];
  return true;
}

// A null name or a point the shape lacks produces an empty WS_NONE station, so the station is
// initialised in either case. planeInitGuns_ uses the null name to blank the second gun.
void InitGun(PlaneData* d, WeaponStation* station, const char* point, int32_t damage, int32_t interval) {
  int32_t position[3] = {};
  uint16_t angles[3] = {};
  if (point && PELGETPOINTPOSITION(&d->object3D->object, point, position)) {
    PELGETPOINTANGLES(&d->object3D->object, point, angles);
    weaponStationInit_(d->object3D, station, WS_RAPID_GUN, position, angles, static_cast<uint32_t>(damage),
                       interval, 0, kBulletSpeed);
  } else {
    const int32_t zero[3] = {};
    const uint16_t level[3] = {};
    weaponStationInit_(d->object3D, station, WS_NONE, zero, level, 0, 0, 0, 0);
  }
}

bool HasPoint(GameObject3D* o, const char* name) {
  int32_t p[3];
  return PELGETPOINTPOSITION(&o->object, name, p) != nullptr;
}

// Attaches a store type to each pylon of its mask, counting them.
void AttachStores(PlaneData* d, PlaneStore* store, uint8_t kind) {
  for (int i = 0; i < PLANE_PYLON_COUNT; ++i) {
    if (!(store->pylons & (1u << i))) continue;
    // Adds to the count already there, so the caller has to zero it beforehand, as planeSetup_
    // does; loading twice would double it. The pylon is counted without regard to the result of
    // the attachment.
    store->count++;
    weaponStationAttachStore_(d->object3D, &d->pylonStations[i], kind, planePylonNames[i], 0, 1, 0,
                              static_cast<uint8_t>(store->type));
  }
}

// The x coordinate of the shape's "type" point holds the entry counted from 1: an x of 3 gives
// entry 2, 11 gives entry 10, and 10 falls back to entry 0. The shape therefore has to be set
// before this is called.
int32_t TypeEntry(GameObject3D* o) {
  int32_t p[3];
  if (!PELGETPOINTPOSITION(&o->object, "type", p) && !PELGETPOINTPOSITION(&o->object, "TYPE", p)) return 0;
  // Entry 9 is empty (its zero speeds would divide by zero) and the shape
  // may name no entry at all: both fly as entry 0.
  const int32_t entry = p[0] - 1;
  if ((entry >= 0 && entry <= 8) || entry == 10) return entry;
  return 0;
}

}  // namespace

extern "C" {

// The size makes room for a PlaneData per object; the handlers are filled in later by
// PlaneClassInit.
ObjectClass planeClass = {
    .name = "Plane", .size = sizeof(PlaneData), .flags = OCF_COLLIDABLE | OCF_GRID_TRACKED, .init = PlaneClassInit};
uint16_t planeClassId = 0xFFFF;

// Empty until PlaneClassInit has run. Planes keep pointers into this table and the sensor table,
// so a change to a row affects the planes flying with it.
PlaneType planeTypeTable[PLANE_TYPE_COUNT];
PlaneSensor planeSensorTable[PLANE_SENSOR_COUNT];
// The position in this list is the bit number in the loadout masks and the index into
// pylonStations. After the centre pylon, odd indices are on the right and even ones on the left;
// reordering the names would move the stores of every type.
const char* const planePylonNames[PLANE_PYLON_COUNT] = {"C_PYL",  "R_PYL1", "L_PYL1", "R_PYL2", "L_PYL2",
                                                        "R_PYL3", "L_PYL3", "R_PYL4", "L_PYL4", "R_PYL5",
                                                        "L_PYL5", "R_PYL6", "L_PYL6"};
PlaneEnergyTable planeEnergyTable;
PlaneClimbTable planeClimbTable;

// Takes the block apart word by word in a fixed order, independent of the struct's layout in
// memory. The order must match planeWriteSetupBlock_, and the formation side must stay at
// PLANE_SETUP_FORMATION_SIDE_WORD, because planeSetup_ writes that word back directly.
void planeReadSetupBlock_(const uint8_t* bytes, PlaneSetupBlock* out) {
  uint32_t words[PLANE_SETUP_WORDS];
  for (int i = 0; i < PLANE_SETUP_WORDS; ++i) words[i] = pelGet32(bytes + 4 * i);
  int i = 0;
  out->side = words[i++];
  out->mode = words[i++];
  out->formationSide = words[i++];
  out->skill = words[i++];
  out->target = words[i++];
  out->destination = words[i++];
  for (int32_t& p : out->position) p = static_cast<int32_t>(words[i++]);
  for (uint32_t& a : out->angles) a = words[i++];
  out->controller = words[i++];
  out->homeRunway = words[i++];
  out->unused = words[i++];
  out->leader = words[i++];
  out->shape = words[i++];
  out->loadoutGroup = words[i++];
  out->restraint = words[i++];
}

// The inverse of planeReadSetupBlock_. The casts keep the bit pattern of signed positions, so a y
// of -100000 is stored as 0xFFFE7960 and reads back unchanged.
void planeWriteSetupBlock_(const PlaneSetupBlock* b, uint8_t* bytes) {
  const uint32_t words[PLANE_SETUP_WORDS] = {
      b->side,         b->mode,         b->formationSide, b->skill,
      b->target,       b->destination,  static_cast<uint32_t>(b->position[0]),
      static_cast<uint32_t>(b->position[1]),             static_cast<uint32_t>(b->position[2]),
      b->angles[0],    b->angles[1],    b->angles[2],     b->controller,
      b->homeRunway,   b->unused,       b->leader,        b->shape,
      b->loadoutGroup, b->restraint};
  for (int i = 0; i < PLANE_SETUP_WORDS; ++i) pelPut32(bytes + 4 * i, words[i]);
}

// Turns a shape name into a number that fits a word of the set-up block. The handle is the index
// in the list plus 1, which leaves 0 to mean no shape; a name seen before returns its earlier
// handle.
uint32_t planeShapeHandle_(const char* name) {
  if (!name) return 0;
  std::vector<std::string>& names = ShapeNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<uint32_t>(i + 1);
  // The limit stops new names alone; names already listed were found above and still get their
  // handles.
  if (names.size() >= kMaxShapeHandles) return 0;
  names.emplace_back(name);
  return static_cast<uint32_t>(names.size());
}

// Null for 0 or a handle never given out. Use the returned pointer before registering another
// name: adding one can move the strings in memory.
const char* planeShapeName_(uint32_t handle) {
  const std::vector<std::string>& names = ShapeNames();
  if (handle == 0 || handle > names.size()) return nullptr;
  return names[handle - 1].c_str();
}

// Makes a new object into a flying or parked plane from its set-up block. With fromMission set,
// the shape and the object ids are mission references to be resolved; otherwise they are a
// planeShapeHandle_ number and plain ids. The steps depend on each other: the shape decides the
// type, the type gives the sensor, speeds and stores, and the contrails need the final position.
OM_Word planeSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  PlaneData* d = planeMe();
  auto* bytes = reinterpret_cast<uint8_t*>(blockWord);
  PlaneSetupBlock block;
  planeReadSetupBlock_(bytes, &block);
  GameObject3D* o = d->object3D;

  // 1. Cleared state.
  d->stationOffset[0] = d->stationOffset[1] = d->stationOffset[2] = 0;
  d->avoidObject = OM_NO_OBJECT;
  d->escortLeg = 0;
  d->energyMargin = 0;
  d->returnMode = 0;
  d->scanState = 0;
  std::memset(&d->tracker, 0, sizeof d->tracker);
  d->tracker.target = OM_NO_OBJECT;

  // 2. Shape.
  const char* shape = fromMission ? OM_p_cGetStringFromRef_(static_cast<int32_t>(block.shape))
                                  : planeShapeName_(block.shape);
  // A null name is no failure: the object then keeps the shape it has and set-up goes on.
  if (shape && !OM_bSetObjectShape_(&o->object, shape)) {
    // A plane whose shape does not load ends at once: nothing may tick, draw
    // or hear an object with no model.
    OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  }

  // 3. Ids.
  auto id = [&](uint32_t word) { return fromMission ? OM_idGetObjectFromRef_(word) : ObjectId{word}; };
  d->leader = id(block.leader);
  d->target = id(block.target);
  d->homeRunway = id(block.homeRunway);
  d->destination = id(block.destination);
  d->controller = id(block.controller);
  // Copies of the first orders, which stay available when the current target and destination
  // change in flight.
  d->firstTarget = d->target;
  d->firstDestination = d->destination;
  d->parkingSpot = OM_NO_OBJECT;

  // 4. Type and sensor.
  d->planeType = &planeTypeTable[TypeEntry(o)];
  // The remainder keeps the index inside the sensor table.
  d->sensor = &planeSensorTable[d->planeType->sensorIndex % PLANE_SENSOR_COUNT];

  // 5. Skill: a skill outside 50..200 flies as the normal 100, which the
  // divisions by skill below need.
  d->skill = block.skill >= 50 && block.skill <= 200 ? static_cast<uint16_t>(block.skill) : kDefaultSkill;

  // 6. Mode and formation side.
  d->mode = static_cast<int8_t>(block.mode & 0xFF);
  // 1 is the left station and 3 the right. Anything else becomes 1, and the correction also goes
  // into the caller's own block, so that it shows the side actually taken.
  if (block.formationSide != 1 && block.formationSide != 3) {
    block.formationSide = 1;
    pelPut32(bytes + 4 * PLANE_SETUP_FORMATION_SIDE_WORD, 1);
  }
  d->formation = OM_NO_OBJECT;

  // 7. Formation station.
  if (d->mode == PLANE_MODE_FORMATION_LEFT || d->mode == PLANE_MODE_FORMATION_RIGHT) {
    const bool right = block.formationSide == 3;
    // 25000 to the side and 20000 behind the leader. As negative y is up, the right station is
    // 5000 above the leader and the left one 5000 below.
    d->stationOffset[0] = right ? 25000 : -25000;
    d->stationOffset[1] = right ? -5000 : 5000;
    d->stationOffset[2] = -20000;
    d->formationSpacing = 12500;
  } else {
    d->formationSpacing = 0;
  }

  // 8. Steering and timers.
  d->manoeuvrePhase = 0;
  d->steerFlags = PLANE_STEER_NO_LOOKAHEAD;
  d->threatTimer = d->evadeTimer = d->fireTimer = 0;
  d->pitchRate = d->yawRate = 0;
  d->loadFactor = 10;
  d->behaviourTimer = -1;
  d->fallSpeed = 0;
  d->avoidTimer = 0;
  d->scanCycle = 0;
  d->restraint = static_cast<uint8_t>(block.restraint);
  d->gunsFiring = 0;
  d->crossOverLatch = 0;
  d->bombMiss = 0;
  d->lockTimerA = d->lockTimerB = 0;
  d->missileInFlight = OM_NO_OBJECT;
  // A more skilled pilot starts with more: 20000 at skill 50, 25000 at 100 and 35000 at 200.
  // planeBlackout_ ends when the reserve is above 5120.
  d->gReserve = 15000 + 100 * d->skill;

  // 9. Tracker, tables, locks.
  aiTargetClear_(&d->tracker);
  d->energyTable = &planeEnergyTable;
  d->climbTable = &planeClimbTable;
  d->threatList = nullptr;
  prioNodeInit_(&d->radarLock, OM_MyId, OM_NO_OBJECT, 0, d->sensor->lookDown ? 1 : 2);
  // Shrinks as skill grows: 2048 at skill 50, 1024 at 100, 512 at 200. The limited skill range
  // keeps the divisor from being zero and the result within 16 bits.
  d->trackInterval = static_cast<uint16_t>(102400 / d->skill);
  d->armour = 2;

  // 10. The 3D object.
  o->hitPoints = kStartHitPoints;
  o->kind = kAircraftKind;
  o->side = static_cast<uint8_t>(block.side);
  o->object.x = block.position[0];
  o->object.y = block.position[1];
  o->object.z = block.position[2];
  o->object.pitch = static_cast<uint16_t>(block.angles[0]);
  o->object.yaw = static_cast<uint16_t>(block.angles[1]);
  o->object.roll = static_cast<uint16_t>(block.angles[2]);
  // The goals start at the attitude from the block, so the plane has no pitch or heading error to
  // steer out at first. The roll goal is level whatever roll the block gives.
  d->wantPitch = static_cast<int16_t>(block.angles[0]);
  d->wantHeading = static_cast<int16_t>(block.angles[1]);
  d->wantRoll = 0;

  // 11. Landing gear parts.
  const bool gearFamily = d->planeType->kind == 2;
  // Cleared for the other families as well, and a part the shape lacks may stay null; users of the
  // array test each part before touching it.
  for (pelObject*& part : d->gearObjects) part = nullptr;
  if (gearFamily) {
    d->gearObjects[2] = PELFINDOBJECT(&o->object, "MLGP");
    d->gearObjects[1] = PELFINDOBJECT(&o->object, "LLGP");
    d->gearObjects[0] = PELFINDOBJECT(&o->object, "RLGP");
  }

  // 12. By the first mode.
  if (d->mode == PLANE_MODE_TAKE_OFF || d->mode == PLANE_MODE_TAXI) {
    int32_t wheel[3];
    // A ground start ignores the height in the block. The origin is raised by the wheel's offset:
    // with the ground at 0 and the wheel at 300, y becomes -300. Without an L_WHEEL point the
    // origin itself is put on the ground.
    o->object.y = HeightAt(o->object.x, o->object.z);
    if (PELGETPOINTPOSITION(&o->object, "L_WHEEL", wheel)) o->object.y -= wheel[1];
    o->object.data |= kOnGroundMark;
    d->airspeed = d->wantSpeed = 0;
    d->steerFlags |= PLANE_STEER_WINGS_LEVEL | PLANE_STEER_NO_GROUND_CHECK;
    o->object.pitch = 0;
    d->wantPitch = 0;
  } else {
    // Starting in the air means gear up. The pointers are kept, so planeLanding_ can attach the
    // same parts again at touchdown.
    if (gearFamily)
      for (pelObject* part : d->gearObjects)
        if (part) PELDETACHOBJECT(part);
    // An approach begins at the 70000 that the landing code flies; other airborne starts get one
    // and a half times cruise speed, for example 240000 for a cruise speed of 160000.
    d->airspeed = d->wantSpeed = d->mode == PLANE_MODE_ILS_APPROACH ? 70000 : d->planeType->cruiseSpeed * 3 / 2;
  }

  // 13. Speed and previous position.
  d->airspeedF = static_cast<float>(d->airspeed);
  // Starting the previous position at the current one keeps the first tick from seeing a jump from
  // wherever the memory pointed.
  planePreviousPosition(d)[0] = o->object.x;
  planePreviousPosition(d)[1] = o->object.y;
  planePreviousPosition(d)[2] = o->object.z;

  // 14. Stores; a group outside 0..2 takes group 0.
  // Pylons without a store keep empty stations rather than what the memory
  // held before.
  std::memset(d->pylonStations, 0, sizeof d->pylonStations);
  // AttachStores counts upward from these, so they must be zero before planeLoadStores_ runs.
  d->airMissileA.count = d->airMissileB.count = d->groundMissile.count = d->bombStore.count = 0;
  d->gunRounds = 0;
  // Just the low byte counts, read as signed: 0x101 means group 1, while 0xFF becomes -1 and so
  // group 0.
  int32_t group = static_cast<int8_t>(block.loadoutGroup & 0xFF);
  if (group < 0 || group >= PLANE_LOADOUT_GROUPS) group = 0;
  planeLoadStores_(d->planeType->kind, group);

  // 15 to 17.
  d->turnLimit = 1024;
  // Comes after the position and angles are set, because the trails are placed at wing points
  // computed from them.
  planeContrailInit_();
  const SoundRequest request{OM_MyId, kEngineSoundClass, 1, 1};
  d->engineSound = smCreateSound_(&request);
  smPlaySound_(d->engineSound);
  return 0;
}

// Records type and pylon mask for the four stores, then guns, bombs and missiles are mounted from
// those records. An index out of range falls back to row or group 0. The caller must have zeroed
// the counts and cleared the stations.
void planeLoadStores_(int32_t kind, int32_t group) {
  PlaneData* d = planeMe();
  const PlaneType& t = planeTypeTable[kind < 0 || kind >= PLANE_TYPE_COUNT ? 0 : kind];
  const PlaneLoadout* row = t.loadouts[group < 0 || group >= PLANE_LOADOUT_GROUPS ? 0 : group];
  // Same order as the columns of the loadout rows; swapping two here would put the wrong store on
  // the pylons.
  PlaneStore* stores[PLANE_STORES] = {&d->airMissileA, &d->airMissileB, &d->groundMissile, &d->bombStore};
  for (int i = 0; i < PLANE_STORES; ++i) {
    stores[i]->type = static_cast<int8_t>(row[i].store);
    stores[i]->pylons = row[i].pylons;
  }
  // The narrowing casts hold for the present table, whose largest values are 5000 gun ticks and 30
  // chaff or flares. Larger entries must still fit 16 and 8 bits.
  d->gunRounds = static_cast<int16_t>(t.gunTicks);
  d->chaffCount = static_cast<uint8_t>(t.chaff);
  d->flareCount = static_cast<uint8_t>(t.flares);
  planeInitGuns_(t.gunDamage, t.gunInterval);
  planeLoadBombs_();
  planeLoadMissiles_();
}

// A shape with an F_GUN point has one gun, and its second station is blanked. Otherwise two wing
// guns are set up, each with the full damage and interval, so the damage is not shared between
// them. A missing wing point leaves that station empty.
void planeInitGuns_(int32_t gunDamage, int32_t gunInterval) {
  PlaneData* d = planeMe();
  if (HasPoint(d->object3D, "F_GUN")) {
    InitGun(d, &d->gunStations[0], "F_GUN", gunDamage, gunInterval);
    InitGun(d, &d->gunStations[1], nullptr, 0, 0);
  } else {
    InitGun(d, &d->gunStations[0], "RW_GUN", gunDamage, gunInterval);
    InitGun(d, &d->gunStations[1], "LW_GUN", gunDamage, gunInterval);
  }
}

// Relies on the type and mask already stored by planeLoadStores_, as planeLoadMissiles_ does.
void planeLoadBombs_(void) {
  PlaneData* d = planeMe();
  AttachStores(d, &d->bombStore, WS_PYLON_BOMB);
}

void planeLoadMissiles_(void) {
  PlaneData* d = planeMe();
  AttachStores(d, &d->groundMissile, WS_RAIL_MISSILE);
  AttachStores(d, &d->airMissileA, WS_RAIL_MISSILE);
  AttachStores(d, &d->airMissileB, WS_RAIL_MISSILE);
}

// Gives a wing a trail when the shape has that side's point and a trail can be created; otherwise
// the entry stays OM_NO_OBJECT.
void planeContrailInit_(void) {
  PlaneData* d = planeMe();
  const char* points[2] = {"L_CONT", "R_CONT"};
  for (int side = 0; side < 2; ++side) {
    d->contrails[side] = OM_NO_OBJECT;
    int32_t at[3];
    if (!PointInWorld(d->object3D, points[side], at)) continue;
    // The call names no trail, so it is repeated before each creation to have the settings in
    // place for the next one.
    contrailSetParameters_(1, 16, 4);
    const ObjectId trail = _OM_idCreateObject(contrailClassId);
    if (trail == OM_NO_OBJECT) continue;
    // The trail's set-up block is the three words of the point's position.
    OM_Send(trail, OMSlot::Setup, reinterpret_cast<OM_Word>(at), 0);
    // Collision registration needs the trail's main object, so it follows the set-up message and
    // is skipped when the class is not collidable.
    if (contrailClass.flags & OCF_COLLIDABLE)
      _colAddMe(reinterpret_cast<CollisionObject*>(OM_Send(trail, OMSlot::GetMain3DObject)));
    d->contrails[side] = trail;
  }
}

// Tests the mode and nothing else: a blacked-out plane counts as alive, and low hit points alone
// do not make it dead.
int32_t planeIsAlive_(void) { return planeMe()->mode != PLANE_MODE_DEAD ? 1 : 0; }

// Judged by mode, not by height. It is already 1 in touchdown mode while the plane is still above
// the runway, and stays 1 during the climb-out until planeTakeOff_ leaves its mode.
int32_t planeOnGround_(void) {
  const int8_t m = planeMe()->mode;
  return m == PLANE_MODE_TOUCHDOWN || m == PLANE_MODE_TAKE_OFF || m == PLANE_MODE_TAXI || m == PLANE_MODE_ROLL_OUT
             ? 1
             : 0;
}

// Gun rounds count here and in planeHasGroundWeapons_ alike, so a plane with nothing but its gun
// can be given either kind of target.
int32_t planeHasAirWeapons_(void) {
  const PlaneData* d = planeMe();
  return d->gunRounds >= 1 || d->airMissileB.count > 0 || d->airMissileA.count > 0 ? 1 : 0;
}

int32_t planeHasGroundWeapons_(void) {
  const PlaneData* d = planeMe();
  return d->gunRounds >= 1 || d->groundMissile.count > 0 || d->bombStore.count > 0 ? 1 : 0;
}

}  // extern "C"
