// The Helicopter class record and initialiser, its set-up, post-create,
// orders from controllers, direction, damage bands, collisions, flares and
// the explosion it leaves.
#include <cstring>

#include "engine/ai/ai_neighbours.h"
#include "engine/ai/heli/helicopter.h"
#include "engine/ai/heli/helicopter_internal.h"
#include "engine/ai/heli/rotor_motion.h"
#include "engine/ai/plane.h"
#include "engine/objects/class_registry.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/object_refs.h"
#include "engine/sound/sound.h"
#include "engine/units/effects/debris.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/effects/smokegen.h"
#include "engine/units/spawn.h"
#include "engine/units/weapons/weapons.h"
#include "pel/core/bytes.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

using heli::Body;
using heli::Game;

constexpr uint8_t kEngineSoundClass = 34;
constexpr int16_t kStartHitPoints = 70;
constexpr uint8_t kHelicopterKind = 0x15;  // kind 5 with the terrain-contact bit
constexpr uint16_t kArmourClass = 2;
constexpr int32_t kMaxSpeedScale = 510;

// The gun: a rapid-fire station at "F_GUN" and the record that aims it.
constexpr uint32_t kGunDamage = 5;
constexpr int32_t kGunInterval = 98;
constexpr uint8_t kGunSoundClass = 0;
constexpr uint32_t kGunValue = 792000;
constexpr int16_t kGunYawUpper = 16384, kGunYawLower = -16382;
constexpr int16_t kGunPitchUpper = 5461, kGunPitchLower = -10923;
constexpr int16_t kGunTolerance = 2000;
constexpr float kGunAccuracy = 1.0f;

// What a destroyed or crashed helicopter leaves.
constexpr int32_t kDestroyedBlast = 50;
constexpr int32_t kCrashBlast = 100;
// The explosion's words that the helicopter leaves unset get these: no
// weapon strength, and no source where it names none.
constexpr int32_t kNoStrength = 0;

// Its flares.
constexpr char kFlareShape[] = "debris_2.3dw";
constexpr int32_t kFlareSpeed = 10000;
// The flare block's fall-limit word is left unset by the helicopter; it gets
// the player's flares' value, so that both kinds of flare sink alike.
constexpr int32_t kFlareFallLimit = 10000;
constexpr int32_t kFlareDamage = 5;
constexpr int32_t kFlareTime = 3072;
constexpr int32_t kFlareType = 12;

// Damage bands by the hit points left.
constexpr int16_t kUnhurt = 60;
constexpr int16_t kSmoking = 20;

HelicopterData* Me() { return heli::Me(); }

void InitHelicopterClass() {
  smRequestSoundClass_(kEngineSoundClass);
  OM_InitFunctionTable_(&helicopterClass);
  OM_Handler* h = helicopterClass.handlers;
  h[OMSlot::Setup] = Helicopter_Setup;
  h[OMSlot::PostCreate] = Helicopter_PostCreate;
  h[OMSlot::AI] = Helicopter_AI;
  h[OMSlot::Damage] = Helicopter_Damage;
  h[OMSlot::SetTarget] = Helicopter_SetTarget;
  h[OMSlot::SetSecondaryTarget] = Helicopter_SetSecondaryTarget;
  h[OMSlot::MyDirection] = Helicopter_MyDirection;
  h[OMSlot::Collision] = Helicopter_Collision;
  h[OMSlot::AreaScanHit] = Helicopter_AreaScanHit;
  h[OMSlot::SetAttacker] = Helicopter_SetAttacker;
}

// The string reference of a shape file name, made when the table has none.
uint32_t ShapeRef(const char* file) {
  const int32_t ref = OM_GetStringRef_(file);
  if (ref >= 0 && !OM_p_cGetStringFromRef_(ref)) OM_bCreateStringRef_(ref, file);
  return static_cast<uint32_t>(ref);
}

// The explosion a destroyed (source 0xFFFF, 50) or crashed (source = own id,
// 100) helicopter leaves, the helicopter as its sender.
void Explode(HelicopterData* h, ObjectId source, int32_t damage) {
  pelObject& o = Body(h);
  ExplosionSpawnBlock b{};
  b.position[0] = o.x;
  b.position[1] = o.y;
  b.position[2] = o.z;
  b.pitch = static_cast<int16_t>(o.pitch);
  b.yaw = static_cast<int16_t>(o.yaw);
  b.roll = static_cast<int16_t>(o.roll);
  b.speed = h->speed;
  b.strength = kNoStrength;
  b.source = source;
  b.radius = PELGETMAXEXTENT(&o);
  b.damage = damage;
  units::SpawnActive(explosionClassId, b);
}

void ReportDestroyed(HelicopterData* h, ObjectId killer) {
  heli::Report(h, OMSlot::DestroyedReport, killer);
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, killer);
}

void Smoke() {
  const SmokeGenBlock b = {0, 0, 50, 2, 32, 4, 20000, OM_MyId, 8, 100};
  units::SpawnActive(smokegenClassId, b);
}

}  // namespace

extern "C" {

ObjectClass helicopterClass = {.name = "Helicopter",
                               .size = sizeof(HelicopterData),
                               .flags = OCF_COLLIDABLE | OCF_GRID_TRACKED,
                               .init = InitHelicopterClass};
uint16_t helicopterClassId = 0xFFFF;

void Helicopter_ReadBlock(const uint8_t* bytes, HelicopterBlock* out) {
  uint32_t w[HELICOPTER_BLOCK_WORDS];
  for (int i = 0; i < HELICOPTER_BLOCK_WORDS; ++i) w[i] = pelGet32(bytes + 4 * i);
  int i = 0;
  out->side = w[i++];
  out->evaluationPeriod = w[i++];
  out->state = w[i++];
  out->maxSpeed = static_cast<int32_t>(w[i++]);
  out->unused1 = static_cast<int32_t>(w[i++]);
  out->unused2 = static_cast<int32_t>(w[i++]);
  out->gunEnable = static_cast<int32_t>(w[i++]);
  out->flareCount = w[i++];
  out->countermeasureCount = w[i++];
  out->destination = w[i++];
  out->home = w[i++];
  for (int32_t& p : out->position) p = static_cast<int32_t>(w[i++]);
  for (uint32_t& a : out->angles) a = w[i++];
  out->controller = w[i++];
  out->shape = w[i++];
}

void Helicopter_WriteBlock(const HelicopterBlock* b, uint8_t* bytes) {
  const uint32_t w[HELICOPTER_BLOCK_WORDS] = {b->side,
                                              b->evaluationPeriod,
                                              b->state,
                                              static_cast<uint32_t>(b->maxSpeed),
                                              static_cast<uint32_t>(b->unused1),
                                              static_cast<uint32_t>(b->unused2),
                                              static_cast<uint32_t>(b->gunEnable),
                                              b->flareCount,
                                              b->countermeasureCount,
                                              b->destination,
                                              b->home,
                                              static_cast<uint32_t>(b->position[0]),
                                              static_cast<uint32_t>(b->position[1]),
                                              static_cast<uint32_t>(b->position[2]),
                                              b->angles[0],
                                              b->angles[1],
                                              b->angles[2],
                                              b->controller,
                                              b->shape};
  for (int i = 0; i < HELICOPTER_BLOCK_WORDS; ++i) pelPut32(bytes + 4 * i, w[i]);
}

int32_t Helicopter_ShapeHeight(pelObject* object) {
  const auto* info = static_cast<const uint8_t*>(PELGETSHAPEINFO(object));
  return info ? static_cast<int32_t>(pelGet32(info + 4 * 5)) : 0;
}

OM_Word Helicopter_Setup(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  HelicopterData* h = Me();
  // A mission record without parameters comes without a block: all its
  // words read as 0.
  static const uint8_t kNoBlock[HELICOPTER_BLOCK_BYTES] = {};
  HelicopterBlock b;
  Helicopter_ReadBlock(blockWord ? reinterpret_cast<const uint8_t*>(blockWord) : kNoBlock, &b);
  GameObject3D& g = Game(h);
  pelObject& o = g.object;
  const ObjectId me = OM_MyId;

  // 1. The objects named by the block, and the shape.
  auto id = [&](uint32_t word) { return fromMission ? OM_idGetObjectFromRef_(word) : ObjectId{word}; };
  h->destination = id(b.destination);
  h->home = id(b.home);
  h->controller = id(b.controller);
  const char* shape =
      fromMission ? OM_p_cGetStringFromRef_(static_cast<int32_t>(b.shape)) : planeShapeName_(b.shape);

  // 2, 3.
  h->target = OM_NO_OBJECT;
  h->groundAttack = 0;
  h->evaluationPeriod = static_cast<uint16_t>(b.evaluationPeriod);
  h->state = static_cast<uint8_t>(b.state);
  h->flareCount = static_cast<uint8_t>(b.flareCount);
  h->countermeasureCount = static_cast<uint8_t>(b.countermeasureCount);
  h->gunEnable = b.gunEnable;
  h->maxSpeed = pel::Mul32(b.maxSpeed, kMaxSpeedScale);

  // 4. The 3D object.
  o.data = 1;
  g.kind = kHelicopterKind;
  g.side = static_cast<uint8_t>(b.side);
  g.hitPoints = kStartHitPoints;
  h->armour = kArmourClass;

  // 5. Attitude and controllers.
  _pelRotateTo(&o, static_cast<uint16_t>(b.angles[0]), static_cast<uint16_t>(b.angles[1]),
               static_cast<uint16_t>(b.angles[2]));
  h->headingRate = h->yawRate = 0;
  h->verticalSpeed = h->desiredVerticalSpeed = 0;
  h->speed = h->targetSpeed = 0;
  h->desiredHeading = h->desiredYaw = static_cast<uint16_t>(b.angles[1]);
  h->pathAngles[0] = o.pitch;
  h->pathAngles[1] = o.yaw;
  h->pathAngles[2] = o.roll;
  h->thinkTimer = 0;
  h->searchStep = 1;
  h->fireFlag = 0;
  // Fields the steps read before the first scan or choice sets them: what a
  // scan starts from, no target object, no search yet, no fallback yet.
  h->nearestEnemy = 0xFFFFFFFFu;
  h->obstacleTop = 0;
  h->target3D = nullptr;
  std::memset(h->searchPoint, 0, sizeof h->searchPoint);
  std::memset(h->fallback, 0, sizeof h->fallback);

  // 6. Shape and rotors. A shape that does not load leaves a bare point
  // with no rotors, no gun point and no extent.
  if (shape) OM_bSetObjectShape_(&o, shape);
  h->mainRotor = PELFINDOBJECT(&o, "ROTOR1");
  h->tailRotor = PELFINDOBJECT(&o, "ROTOR2");
  for (pelObject* rotor : {h->mainRotor, h->tailRotor})
    if (rotor) rotor->data |= rotor::kRotorMark;

  // 7. Position: standing on the ground in state 0, the wheel on the terrain.
  o.x = b.position[0];
  o.z = b.position[2];
  if (h->state != HS_TAKE_OFF) {
    o.y = b.position[1];
  } else {
    o.y = HeightAt(o.x, o.z);
    int32_t wheel[3];
    if (PELGETPOINTPOSITION(&o, "M_WHEEL", wheel)) o.y = pel::Sub32(o.y, wheel[1]);
  }

  // 8 to 10. The gun.
  int32_t gunPoint[3] = {0, 0, 0};
  PELGETPOINTPOSITION(&o, "F_GUN", gunPoint);
  const uint16_t mount[3] = {0, 0, 0};
  weaponStationInit_(&g, &h->gunStation, WS_RAPID_GUN, gunPoint, mount, kGunDamage, kGunInterval, kGunSoundClass,
                     kGunValue);
  const GunSetup gun = {me,           &h->gunStation, nullptr,        nullptr,       kGunYawUpper,
                        kGunYawLower, kGunPitchUpper, kGunPitchLower, kGunTolerance, kGunAccuracy};
  gunInit_(&h->gun, &gun);

  // 11. Collision and shadow.
  h->object->previousPosition[0] = o.x;
  h->object->previousPosition[1] = o.y;
  h->object->previousPosition[2] = o.z;
  AddShadow_(&o, _SunLight);
  _colAddMe(h->object);

  // 12. The engine sound.
  const SoundRequest request = {me, kEngineSoundClass, 1, 1};
  h->engineSound = smCreateSound_(&request);
  smPlaySound_(h->engineSound);
  return 0;
}

OM_Word Helicopter_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  HelicopterData* h = Me();
  const pelObject& own = Body(h);
  const pelObject* at = OM_IsLive(h->home) ? &heli::Object3DOf(h->home)->object : &own;
  h->fallback[0] = at->x;
  h->fallback[1] = at->y;
  h->fallback[2] = at->z;
  return 0;
}

OM_Word Helicopter_SetTarget(OM_Word id, OM_Word, OM_Word, OM_Word) {
  HelicopterData* h = Me();
  h->destination = static_cast<ObjectId>(id);
  h->groundAttack = 0;
  h->state = HS_ROUTE;
  return 0;
}

OM_Word Helicopter_SetAttacker(OM_Word id, OM_Word, OM_Word, OM_Word) {
  HelicopterData* h = Me();
  const auto attacker = static_cast<ObjectId>(id);
  if (attacker == OM_NO_OBJECT) {
    h->state = HS_LAND;
  } else {
    h->destination = attacker;
    h->groundAttack = 0;
  }
  return 0;
}

OM_Word Helicopter_MyDirection(OM_Word out, OM_Word, OM_Word, OM_Word) {
  auto* v = reinterpret_cast<int32_t*>(out);
  v[0] = v[1] = v[2] = 0;
  PELPROJECTPOINT(v, Me()->pathAngles, 32767);
  return 0;
}

OM_Word Helicopter_Damage(OM_Word, OM_Word amount, OM_Word strength, OM_Word source) {
  HelicopterData* h = Me();
  GameObject3D& g = Game(h);
  // A helicopter destroyed earlier in this tick waits for its removal: no
  // second explosion and no second report.
  if (g.hitPoints <= 0) return 0;
  const int32_t damage =
      classArmourDamage_(h->armour, static_cast<int32_t>(strength), static_cast<int32_t>(amount));
  if (damage == 0) return 0;
  g.hitPoints = static_cast<int16_t>(g.hitPoints - damage);
  const auto attacker = static_cast<ObjectId>(source);
  if (g.hitPoints <= 0) {
    Explode(h, OM_NO_OBJECT, kDestroyedBlast);
    ReportDestroyed(h, attacker);
    OM_DelayKillMe_(OM_MyId, 0);
  } else if (g.hitPoints >= kUnhurt) {
    heli::Report(h, OMSlot::UnderAttack, attacker);
  } else if (g.hitPoints >= kSmoking) {
    Smoke();
    heli::Report(h, OMSlot::UnderAttack, attacker);
  } else if (h->state != HS_LAND) {
    h->state = HS_GOING_DOWN;
  }
  return 0;
}

OM_Word Helicopter_Collision(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  HelicopterData* h = Me();
  if (h->state == HS_TAKE_OFF || h->state == HS_LAND) return 0;
  if (auto* other = reinterpret_cast<GameObject3D*>(otherWord)) {
    OM_Send(other->owner, OMSlot::Damage, otherWord, 200, 1, OM_MyId);
    return 0;
  }
  GameObject3D& g = Game(h);
  const pelObject& o = g.object;
  const int32_t ground = HeightAt(o.x, o.z);
  if (ground >= 0 || o.y <= ground || g.hitPoints <= 0) return 0;
  // Into the ground: the helicopter is destroyed, and no damage handler
  // may destroy it a second time before its removal.
  g.hitPoints = 0;
  Explode(h, OM_MyId, kCrashBlast);
  ReportDestroyed(h, OM_NO_OBJECT);
  OM_DelayKillMe_(OM_MyId, 0);
  return 0;
}

void Helicopter_ReleaseFlares(HelicopterData* h) {
  if (h->flareCount == 0) return;
  // Flares go in pairs; a last single flare still goes with its pair's
  // second, and the count ends at 0.
  h->flareCount = h->flareCount >= 2 ? static_cast<uint8_t>(h->flareCount - 2) : 0;
  const pelObject& o = Body(h);
  DebrisBlock b{};
  b.x = o.x;
  b.y = o.y;
  b.z = o.z;
  b.roll = 0;
  b.shape = ShapeRef(kFlareShape);
  b.turnRate = 0;
  b.speed = kFlareSpeed;
  b.fallLimit = kFlareFallLimit;
  b.damage = kFlareDamage;
  b.timeLimit = kFlareTime;
  b.type = kFlareType;
  b.explodes = 0;
  b.smokes = 0;
  const int32_t roll = static_cast<int16_t>(o.roll);
  for (int side : {1, -1}) {
    b.pitch = side * roll;
    b.yaw = static_cast<int32_t>(o.yaw) + side * 16383;
    units::SpawnActive(debrisClassId, b);
  }
}

}  // extern "C"
