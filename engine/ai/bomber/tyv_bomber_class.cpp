// The TyvBomber class record, its airframe and equipment tables, its
// initialiser, the placement it is set up from and its set-up handler.
#include <cstdlib>
#include <cstring>

#include "engine/ai/bomber/tyv_bomber.h"
#include "engine/ai/plane.h"
#include "engine/objects/object_refs.h"
#include "engine/objects/spatial_grid.h"
#include "engine/sound/sound.h"
#include "engine/units/weapons/weapons.h"
#include "pel/core/bytes.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

constexpr uint8_t kJetSoundClass = 9;
constexpr uint8_t kPropellerSoundClass = 10;
constexpr uint8_t kBomberKind = 0x16;  // kind 6 with the terrain-contact bit
constexpr int32_t kFirstTypePoint = 101;
constexpr int16_t kStartTurnLimit = 800;
constexpr float kDefaultSkill = 0.8f;
constexpr uint32_t kBulletSpeed = 900000;
constexpr int16_t kAimTolerance = 4000;
constexpr int32_t kGoToRunwaySpeed = 50000;

constexpr BomberType kTypes[BOMBER_TYPE_COUNT] = {
    {"Learjet", 250000, 200000, 1500, 100, 2},  {"C130 Hercules", 167000, 117000, 850, 100, 2},
    {"B17", 128000, 86000, 800, 500, 2},         {"Ju88", 128000, 86000, 800, 300, 2},
    {"He111", 100000, 75000, 600, 300, 2},       {"Blenheim", 128000, 86000, 800, 200, 2},
    {"Ju52", 100000, 70000, 500, 250, 2},
};

// The gunner positions of an airframe: weapon-station values a (each
// bullet's damage) and b (the fire interval, ms), 0 where it has none; then
// the crew that can bail out.
struct Equipment {
  int32_t gun[BOMBER_GUNS][2];  // F, T, U, B
  uint8_t crew;
};
constexpr Equipment kEquipment[BOMBER_TYPE_COUNT] = {
    {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}, 0},       {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}, 3},
    {{{10, 200}, {15, 150}, {10, 200}, {10, 200}}, 8}, {{{4, 300}, {5, 250}, {0, 0}, {4, 300}}, 5},
    {{{4, 300}, {0, 0}, {5, 250}, {4, 300}}, 5},  {{{0, 0}, {0, 0}, {6, 250}, {0, 0}}, 3},
    {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}, 2},
};

// A gunner position's shape points and turret limits (heading, then pitch;
// the first limit of each pair is the upper one).
struct GunPoint {
  int position;
  const char* upper;
  const char* lower;
  int16_t headingLimits[2];
  int16_t pitchLimits[2];
};
// In the order set-up reads them: the angles of a position found only under
// its lower-case name are the ones read before it.
constexpr GunPoint kGunPoints[BOMBER_GUNS] = {
    {BOMBER_GUN_T, "T_GUN", "t_gun", {-19000, 19000}, {9000, -9000}},
    {BOMBER_GUN_U, "U_GUN", "u_gun", {-19000, 19000}, {9000, 0}},
    {BOMBER_GUN_B, "B_GUN", "b_gun", {-19000, 19000}, {0, -9000}},
    {BOMBER_GUN_F, "F_GUN", "f_gun", {10000, -10000}, {9000, -9000}},
};

const char* const kPropellerNames[BOMBER_PROPELLERS] = {"C_PROP", "RI_PROP", "RO_PROP", "LI_PROP", "LO_PROP"};

void TyvBomberInit() {
  OM_InitFunctionTable_(&tyvBomberClass);
  OM_Handler* h = tyvBomberClass.handlers;
  h[OMSlot::Setup] = tyvBomberSetup_;
  h[OMSlot::AI] = tyvBomberAI_;
  h[OMSlot::Damage] = tyvBomberDamage_;
  h[OMSlot::Collision] = tyvBomberCollision_;
  h[OMSlot::AreaScanHit] = tyvBomberAreaScanHit_;
  h[OMSlot::SetTarget] = tyvBomberSetTarget_;
  h[OMSlot::SetSecondaryTarget] = tyvBomberSetSecondaryTarget_;
  h[OMSlot::Command] = tyvBomberCommand_;
  h[OMSlot::LeaderLost] = tyvBomberLeaderLost_;
  h[OMSlot::SetFormationLeader] = tyvBomberSetFormationLeader_;
  h[OMSlot::FormationOrder] = tyvBomberFormationOrder_;
  h[OMSlot::MyTurnRate] = tyvBomberMyTurnRate_;
  h[OMSlot::MySpeed] = tyvBomberMySpeed_;
  h[OMSlot::MyAIMode] = tyvBomberMyAIMode_;
  h[OMSlot::MyDirection] = tyvBomberMyDirection_;
  h[OMSlot::IsAlive] = tyvBomberIsAlive_;
  h[OMSlot::AssignRunway] = tyvBomberAssignRunway_;
  h[OMSlot::TakeOffMessage] = tyvBomberTakeOffMessage_;
  h[OMSlot::SetAttacker] = tyvBomberSetAttacker_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  smRequestSoundClass_(kJetSoundClass);
  smRequestSoundClass_(kPropellerSoundClass);
  for (int i = 0; i < BOMBER_TYPE_COUNT; ++i) tyvBomberTypes[i] = kTypes[i];
}

// The airframe the shape names with the x of its "TYPE" point (101 to 107);
// a shape without the point or with another x flies as the first entry.
int32_t TypeIndex(pelObject* o) {
  int32_t p[3];
  if (!PELGETPOINTPOSITION(o, "TYPE", p) && !PELGETPOINTPOSITION(o, "type", p)) return 0;
  const int32_t index = p[0] - kFirstTypePoint;
  return index >= 0 && index < BOMBER_TYPE_COUNT ? index : 0;
}

void InitBay(TyvBomberData* d, int32_t typeIndex, uint16_t* angles) {
  pelObject& o = d->object3D->object;
  int32_t position[3];
  if (d->payloadLoad == 0 || d->payloadKind != BOMBER_PAYLOAD_BOMBS) return;
  if (!PELGETPOINTPOSITION(&o, "BAY", position) && !PELGETPOINTPOSITION(&o, "bay", position)) {
    // Bombs but no bay to drop them from: an empty station, which releases
    // nothing while the drops count the load down.
    const int32_t origin[3] = {};
    const uint16_t level[3] = {};
    weaponStationInit_(d->object3D, &d->bayStation, WS_NONE, origin, level, 0, 0, 0, 0);
    return;
  }
  PELGETPOINTANGLES(&o, "BAY", angles);
  weaponStationInit_(d->object3D, &d->bayStation, WS_BOMB_BAY, position, angles, 1000, 10, 0, typeIndex == 1 ? 8 : 9);
}

void InitGuns(TyvBomberData* d, int32_t typeIndex, float skill, uint16_t* angles) {
  pelObject& o = d->object3D->object;
  for (const GunPoint& g : kGunPoints) {
    const int i = g.position;
    if (!d->hasGun[i]) continue;
    int32_t position[3];
    const bool upper = PELGETPOINTPOSITION(&o, g.upper, position) != nullptr;
    if (!upper && !PELGETPOINTPOSITION(&o, g.lower, position)) {
      d->hasGun[i] = 0;
      continue;
    }
    if (upper) PELGETPOINTANGLES(&o, g.upper, angles);
    const int32_t* values = kEquipment[typeIndex].gun[i];
    weaponStationInit_(d->object3D, &d->gunStation[i], WS_RAPID_GUN, position, angles, static_cast<uint32_t>(values[0]),
                       values[1], 0, kBulletSpeed);
    GunSetup setup{};
    setup.owner = OM_MyId;
    setup.station = &d->gunStation[i];
    setup.turret = nullptr;
    setup.barrel = nullptr;
    setup.yawUpper = g.headingLimits[0];
    setup.yawLower = g.headingLimits[1];
    setup.pitchUpper = g.pitchLimits[0];
    setup.pitchLower = g.pitchLimits[1];
    setup.tolerance = kAimTolerance;
    setup.accuracy = skill;
    gunInit_(&d->gun[BOMBER_GUN_RECORD[i]], &setup);
  }
}

}  // namespace

extern "C" {

ObjectClass tyvBomberClass = {.name = "TyvBomber",
                              .size = sizeof(TyvBomberData),
                              .flags = OCF_COLLIDABLE | OCF_GRID_TRACKED,
                              .init = TyvBomberInit};
uint16_t tyvBomberClassId = 0xFFFF;
BomberType tyvBomberTypes[BOMBER_TYPE_COUNT];
uint8_t tyvBomberLeadStation;
const char tyvBomberStateNames[BOMBER_STATE_COUNT][BOMBER_STATE_NAME_LENGTH + 1] = {
    "IN FORM    ", "LEADER     ", "EVADE      ", "LEAVE FORM ", "GOTO RUNWAY", "LONE BOMBER", "TAKE OFF   ",
    "LANDING    ", "TOUCH DOWN ", "GO AWAY    ", "TAXYING    ", "FLARE UP   ", "BOMBER DEAD"};

void tyvBomberReadPlacement_(const uint8_t* bytes, TyvBomberPlacement* out) {
  uint32_t w[BOMBER_PLACEMENT_WORDS];
  for (int i = 0; i < BOMBER_PLACEMENT_WORDS; ++i) w[i] = pelGet32(bytes + 4 * i);
  out->side = w[0];
  out->target = w[1];
  out->destination = w[2];
  out->station = w[3];
  for (int i = 0; i < 3; ++i) out->position[i] = static_cast<int32_t>(w[4 + i]);
  for (int i = 0; i < 3; ++i) out->angles[i] = w[7 + i];
  out->missionObject = w[10];
  out->runway = w[11];
  out->formationLeader = w[12];
  out->state = w[13];
  out->payloadLoad = w[14];
  out->payloadKind = w[15];
  out->shape = w[16];
  out->cruiseHeight = static_cast<int32_t>(w[17]);
  out->gunnerSkill = static_cast<int32_t>(w[18]);
}

void tyvBomberWritePlacement_(const TyvBomberPlacement* p, uint8_t* bytes) {
  const uint32_t w[BOMBER_PLACEMENT_WORDS] = {p->side,
                                              p->target,
                                              p->destination,
                                              p->station,
                                              static_cast<uint32_t>(p->position[0]),
                                              static_cast<uint32_t>(p->position[1]),
                                              static_cast<uint32_t>(p->position[2]),
                                              p->angles[0],
                                              p->angles[1],
                                              p->angles[2],
                                              p->missionObject,
                                              p->runway,
                                              p->formationLeader,
                                              p->state,
                                              p->payloadLoad,
                                              p->payloadKind,
                                              p->shape,
                                              static_cast<uint32_t>(p->cruiseHeight),
                                              static_cast<uint32_t>(p->gunnerSkill)};
  for (int i = 0; i < BOMBER_PLACEMENT_WORDS; ++i) pelPut32(bytes + 4 * i, w[i]);
}

OM_Word tyvBomberSetup_(OM_Word placementWord, OM_Word fromMission, OM_Word, OM_Word) {
  TyvBomberData* d = tyvBomberMe();
  if (!placementWord) {
    // A record without its placement: nothing to fly by.
    OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  }
  TyvBomberPlacement p;
  tyvBomberReadPlacement_(reinterpret_cast<const uint8_t*>(placementWord), &p);
  GameObject3D* g = d->object3D;
  pelObject& o = g->object;
  // The instance data is not cleared at creation: every field the steps
  // below leave alone starts defined, the same on every machine.
  std::memset(reinterpret_cast<uint8_t*>(d) + sizeof d->object3D, 0, sizeof *d - sizeof d->object3D);

  // 1. Shape.
  const char* shape =
      fromMission ? OM_p_cGetStringFromRef_(static_cast<int32_t>(p.shape)) : planeShapeName_(p.shape);
  if (shape) OM_bSetObjectShape_(&o, shape);

  // 2. Ids.
  auto id = [&](uint32_t word) { return fromMission ? OM_idGetObjectFromRef_(word) : ObjectId{word}; };
  d->destination = id(p.destination);
  d->target = id(p.target);
  d->runway = id(p.runway);
  d->formationLeader = id(p.formationLeader);
  d->missionObject = id(p.missionObject);

  // 3, 4. Type and parts.
  const int32_t typeIndex = TypeIndex(&o);
  d->type = &tyvBomberTypes[typeIndex];
  for (int i = 0; i < BOMBER_PROPELLERS; ++i) d->propeller[i] = PELFINDOBJECT(&o, kPropellerNames[i]);
  d->rightGear = PELFINDOBJECT(&o, "R_GEAR");
  d->leftGear = PELFINDOBJECT(&o, "L_GEAR");

  // 5 to 8.
  d->gunnerTarget = d->taxiPoint = d->lastAttacker = d->formation = OM_NO_OBJECT;
  d->dropTimer = 0;
  d->speedLoss = 0;
  d->payloadLoad = static_cast<uint8_t>(p.payloadLoad);
  d->payloadKind = static_cast<uint8_t>(p.payloadKind);
  d->state = static_cast<uint8_t>(p.state);
  // A state the table does not have flies alone.
  if (d->state >= BOMBER_STATE_COUNT) d->state = BOMBER_LONE;
  d->station = static_cast<uint8_t>(p.station);
  if (d->state == BOMBER_LEADER) tyvBomberLeadStation = d->station;
  d->leaderStation = 0;
  d->pitchRate = d->yawRate = d->desiredPitch = d->desiredHeading = 0;
  d->handlerTimer = static_cast<int16_t>(d->station * 32);
  d->clearance = static_cast<int32_t>(-std::llabs(int64_t{p.cruiseHeight}));
  // The tick steers with the turn limit before the first handler run sets it.
  d->turnLimit = kStartTurnLimit;

  // 9. The 3D object.
  g->kind = kBomberKind;
  g->side = static_cast<uint8_t>(p.side);
  g->hitPoints = static_cast<int16_t>(d->type->hitPoints);
  o.x = p.position[0];
  o.y = p.position[1];
  o.z = p.position[2];
  o.pitch = static_cast<uint16_t>(p.angles[0]);
  o.yaw = static_cast<uint16_t>(p.angles[1]);
  o.roll = static_cast<uint16_t>(p.angles[2]);

  // 10. By the first state.
  if (d->state == BOMBER_TAKE_OFF || d->state == BOMBER_TAXYING) {
    o.y = HeightAt(o.x, o.z);
    int32_t wheel[3];
    if (PELGETPOINTPOSITION(&o, "L_WHEEL", wheel)) o.y -= wheel[1];
    o.data |= BOMBER_ON_GROUND_MARK;
    d->commandedSpeed = d->speed = 0;
  } else {
    d->commandedSpeed = d->speed = d->state == BOMBER_GOTO_RUNWAY ? kGoToRunwaySpeed : d->type->cruiseSpeed;
    if (d->rightGear) PELDETACHOBJECT(d->rightGear);
    if (d->leftGear) PELDETACHOBJECT(d->leftGear);
  }

  // 11, 12.
  const SoundRequest request{OM_MyId, typeIndex == 0 ? kJetSoundClass : kPropellerSoundClass, 1, 1};
  d->engineSound = smCreateSound_(&request);
  smPlaySound_(d->engineSound);
  tyvBomberCreateContrails_();

  // 13. Equipment.
  const Equipment& e = kEquipment[typeIndex];
  d->crew = e.crew;
  for (int i = 0; i < BOMBER_GUNS; ++i) d->hasGun[i] = e.gun[i][1] != 0 ? 1 : 0;
  if (typeIndex == 0) d->payloadLoad = 0;

  // 14 to 16. The angles that a gunner position found only under its
  // lower-case name takes are the ones read last.
  uint16_t angles[3] = {};
  InitBay(d, typeIndex, angles);
  const int32_t s = p.gunnerSkill;
  const float skill = s >= 0 && s <= 100 ? static_cast<float>(s * 0.01) : kDefaultSkill;
  InitGuns(d, typeIndex, skill, angles);

  // 17.
  tyvBomberMarkPropellers_();
  int32_t* previous = tyvBomberCollisionObject(d)->previousPosition;
  previous[0] = o.x;
  previous[1] = o.y;
  previous[2] = o.z;
  gridUpdateObject_(&o);
  return 0;
}

}  // extern "C"
