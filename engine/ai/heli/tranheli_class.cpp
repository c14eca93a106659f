// The Tranheli class record and initialiser, its set-up from the placement
// block, its orders, direction, damage, collisions, destruction and what it
// makes of its scan hits.
#include <cstddef>
#include <cstring>

#include "engine/ai/ai_neighbours.h"
#include "engine/ai/heli/rotor_motion.h"
#include "engine/ai/heli/tranheli.h"
#include "engine/ai/plane.h"
#include "engine/objects/class_registry.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/object_refs.h"
#include "engine/objects/spatial_grid.h"
#include "engine/objects/vector_maths.h"
#include "engine/sound/sound.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/effects/smokegen.h"
#include "engine/units/spawn.h"
#include "pel/core/bytes.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

constexpr uint8_t kRotorSoundClass = 44;
constexpr uint8_t kSecondSoundClass = 45;
constexpr int16_t kStartHitPoints = 80;
constexpr uint8_t kHelicopterKind = 0x15;  // kind 5 with the terrain-contact bit
constexpr uint16_t kArmourClass = 2;
constexpr int32_t kMaxSpeedScale = 510;
constexpr int32_t kDestroyedBlast = 50;
constexpr int32_t kCrashBlast = 100;
// Hit points left after a hit choose the response in tranheliDamage_: 60 or more only reports, 20
// to 59 also smokes, 1 to 19 sends it down, 0 or less destroys it.
constexpr int16_t kUnhurt = 60;
constexpr int16_t kSmoking = 20;
constexpr float kNearSquared = 20000.0f * 20000.0f;

// Valid only while one of this class's handlers runs, since OM_MyData then points at that
// instance.
TranheliData* Me() { return static_cast<TranheliData*>(OM_MyData); }
pelObject& Body(TranheliData* t) { return t->object->game.object; }

void InitTranheliClass() {
  smRequestSoundClass_(kRotorSoundClass);
  smRequestSoundClass_(kSecondSoundClass);
  // The table is initialised before this class's own handlers are put into their slots.
  OM_InitFunctionTable_(&tranheliClass);
  OM_Handler* h = tranheliClass.handlers;
  h[OMSlot::Setup] = tranheliSetup_;
  h[OMSlot::AI] = tranheliAI_;
  h[OMSlot::Damage] = tranheliDamage_;
  h[OMSlot::SetTarget] = tranheliSetTarget_;
  h[OMSlot::MyDirection] = tranheliMyDirection_;
  h[OMSlot::Collision] = tranheliCollision_;
  h[OMSlot::AreaScanHit] = tranheliAreaScanHit_;
  h[OMSlot::SetAttacker] = tranheliSetAttacker_;
}

// The explosion, the reports and the removal; the explosion names the
// helicopter as its source, the reports the given killer.
void Destroy(TranheliData* t, ObjectId killer, int32_t damage) {
  // Both callers bring the hit points to 0 or less first. Removal is only requested at the end, so
  // handlers may still run afterwards, and that value keeps them from destroying it twice.
  const pelObject& o = Body(t);
  const ExplosionSpawnBlock b = {{o.x, o.y, o.z},
                                 static_cast<int16_t>(o.pitch),
                                 static_cast<int16_t>(o.yaw),
                                 static_cast<int16_t>(o.roll),
                                 t->speed,
                                 0,
                                 OM_MyId,
                                 PELGETMAXEXTENT(&Body(t)),
                                 damage};
  units::SpawnActive(explosionClassId, b);
  OM_Send(t->controllerId, OMSlot::DestroyedReport, killer);
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, killer);
  OM_DelayKillMe_(OM_MyId, 0);
}

}  // namespace

extern "C" {

ObjectClass tranheliClass = {.name = "Tranheli",
                             .size = sizeof(TranheliData),
                             .flags = OCF_COLLIDABLE | OCF_GRID_TRACKED,
                             .init = InitTranheliClass};
uint16_t tranheliClassId = 0xFFFF;

void tranheliReadPlacement_(const uint8_t* bytes, TranheliPlacement* out) {
  uint32_t w[TRANHELI_PLACEMENT_WORDS];
  // Reading word by word through pelGet32 makes the result independent of the machine's byte order
  // and of the block's alignment.
  for (int i = 0; i < TRANHELI_PLACEMENT_WORDS; ++i) w[i] = pelGet32(bytes + 4 * i);
  int i = 0;
  // The order of these reads is the block's layout and must match tranheliWritePlacement_:
  // position takes words 6 to 8, angles 9 to 11, and the controller word 12, at byte 48.
  out->side = w[i++];
  out->statePeriod = w[i++];
  out->startState = w[i++];
  out->maxSpeed = static_cast<int32_t>(w[i++]);
  out->target = w[i++];
  out->destination = w[i++];
  for (int32_t& p : out->position) p = static_cast<int32_t>(w[i++]);
  for (uint32_t& a : out->angles) a = w[i++];
  out->controller = w[i++];
  out->shape = w[i++];
  out->tailRotorAxis = w[i++];
}

void tranheliWritePlacement_(const TranheliPlacement* p, uint8_t* bytes) {
  // The exact inverse of the reader; signed fields pass through unsigned words with their bits
  // unchanged.
  const uint32_t w[TRANHELI_PLACEMENT_WORDS] = {p->side,
                                                p->statePeriod,
                                                p->startState,
                                                static_cast<uint32_t>(p->maxSpeed),
                                                p->target,
                                                p->destination,
                                                static_cast<uint32_t>(p->position[0]),
                                                static_cast<uint32_t>(p->position[1]),
                                                static_cast<uint32_t>(p->position[2]),
                                                p->angles[0],
                                                p->angles[1],
                                                p->angles[2],
                                                p->controller,
                                                p->shape,
                                                p->tailRotorAxis};
  for (int i = 0; i < TRANHELI_PLACEMENT_WORDS; ++i) pelPut32(bytes + 4 * i, w[i]);
}

OM_Word tranheliSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  // The object pointer is already set when this handler runs, so the clearing below starts at
  // mainRotor, the field after it.
  TranheliData* t = Me();
  // The class is not zero-filled: every field starts at 0 here, so that no
  // field read before it is written differs between machines.
  std::memset(reinterpret_cast<uint8_t*>(t) + offsetof(TranheliData, mainRotor), 0,
              sizeof(TranheliData) - offsetof(TranheliData, mainRotor));
  // A mission record without parameters comes without a block: all its
  // words read as 0.
  static const uint8_t kNoBlock[TRANHELI_PLACEMENT_BYTES] = {};
  // With no block the start state reads as 0, so the helicopter stands on the terrain at x 0, z 0
  // with a maximum speed of 0.
  TranheliPlacement b;
  tranheliReadPlacement_(blockWord ? reinterpret_cast<const uint8_t*>(blockWord) : kNoBlock, &b);
  GameObject3D& g = t->object->game;
  pelObject& o = g.object;

  // 1.
  auto id = [&](uint32_t word) { return fromMission ? OM_idGetObjectFromRef_(word) : ObjectId{word}; };
  // Mission words are references to be resolved into ids; a block built in code already holds the
  // ids.
  t->targetId = id(b.target);
  t->destinationId = id(b.destination);
  t->controllerId = id(b.controller);
  const char* shape =
      fromMission ? OM_p_cGetStringFromRef_(static_cast<int32_t>(b.shape)) : planeShapeName_(b.shape);

  // 2. A start state outside 0 to 8 cruises: 9 would hand over to itself for
  // ever and 10 or more would run past the state table.
  t->contactId = OM_NO_OBJECT;
  t->statePeriod = static_cast<uint16_t>(b.statePeriod);
  // A placement value of 200 gives 102000, about 10 world units per ms at 10240 to the unit.
  t->maxSpeed = pel::Mul32(b.maxSpeed, kMaxSpeedScale);
  t->state = TRANHELI_START;
  t->tailRotorAxis = b.tailRotorAxis;
  // Only the low byte counts, so 0x105 is read as 5.
  const uint8_t start = static_cast<uint8_t>(b.startState);
  t->startState = start <= TRANHELI_FLEE ? start : uint8_t{TRANHELI_CRUISE};

  // 3, 4.
  o.data = 1;
  g.kind = kHelicopterKind;
  g.side = static_cast<uint8_t>(b.side);
  g.hitPoints = kStartHitPoints;
  t->armour = kArmourClass;
  _pelRotateTo(&o, static_cast<uint16_t>(b.angles[0]), static_cast<uint16_t>(b.angles[1]),
               static_cast<uint16_t>(b.angles[2]));
  // Read back from the body, so the rotation must come first. With commanded and actual angles
  // equal, the helicopter starts with no turn to make.
  t->commandedHeading = t->commandedYaw = o.yaw;
  t->flightAngles[0] = o.pitch;
  t->flightAngles[1] = o.yaw;
  t->flightAngles[2] = o.roll;
  // The cleared value 0 lies outside the 1 to 10 that the search uses.
  t->probeIndex = 1;
  t->stateTimer = 0;
  // The largest value stands for no contact, so the first distant enemy of a scan can be taken as
  // the nearest.
  t->nearestContactDistSq = 0xFFFFFFFFu;

  // 5. Shape and rotors; a shape that does not load leaves a bare point.
  if (shape) OM_bSetObjectShape_(&o, shape);
  // The rotors are parts of the shape, so they can be looked up only after it is set; a shape
  // without them leaves null pointers.
  t->mainRotor = PELFINDOBJECT(&o, "ROTOR1");
  t->tailRotor = PELFINDOBJECT(&o, "ROTOR2");
  for (pelObject* part : {t->mainRotor, t->tailRotor})
    if (part) part->data |= rotor::kRotorMark;

  // 6. Standing on the ground in start state 0, the wheel on the terrain.
  o.x = b.position[0];
  o.z = b.position[2];
  if (start == TRANHELI_TAKE_OFF) {
    // HeightAt needs x and z, so those are set first. The wheel point's y is taken off as an
    // offset from the origin: terrain at -300 and a wheel 40 below give -340, which puts the wheel
    // on the ground. Without that point the origin itself sits on the terrain.
    o.y = HeightAt(o.x, o.z);
    int32_t wheel[3];
    if (PELGETPOINTPOSITION(&o, "M_WHEEL", wheel)) o.y = pel::Sub32(o.y, wheel[1]);
  } else {
    o.y = b.position[1];
  }

  // 7, 8.
  t->object->previousPosition[0] = o.x;
  t->object->previousPosition[1] = o.y;
  t->object->previousPosition[2] = o.z;
  // Entered into the grid only now that the position is final.
  gridUpdateObject_(&o);
  AddShadow_(&o, _SunLight);
  const SoundRequest request = {OM_MyId, kRotorSoundClass, 1, 1};
  for (SoundChannel*& channel : t->rotorSounds) {
    channel = smCreateSound_(&request);
    smPlaySound_(channel);
  }
  return 0;
}

OM_Word tranheliSetTarget_(OM_Word id, OM_Word, OM_Word, OM_Word) {
  // Only the target changes; the state in progress goes on.
  Me()->targetId = static_cast<ObjectId>(id);
  return 0;
}

OM_Word tranheliSetAttacker_(OM_Word idWord, OM_Word, OM_Word, OM_Word) {
  TranheliData* t = Me();
  const auto id = static_cast<ObjectId>(idWord);
  // This slot doubles as the landing order: no object means land, and the target is then kept. Any
  // other id becomes the new target and leaves the state alone.
  if (id == OM_NO_OBJECT) t->state = TRANHELI_LANDING;
  else t->targetId = id;
  return 0;
}

OM_Word tranheliMyDirection_(OM_Word out, OM_Word, OM_Word, OM_Word) {
  auto* v = reinterpret_cast<int32_t*>(out);
  // Cleared first because the projection adds to it. The direction is that of the flight path,
  // which can differ from the body's yaw when it flies sideways.
  v[0] = v[1] = v[2] = 0;
  PELPROJECTPOINT(v, Me()->flightAngles, 32767);
  return 0;
}

OM_Word tranheliDamage_(OM_Word, OM_Word amount, OM_Word strength, OM_Word source) {
  TranheliData* t = Me();
  GameObject3D& g = t->object->game;
  // Destroyed earlier in this tick: it waits for its removal without a
  // second explosion or report.
  if (g.hitPoints <= 0) return 0;
  // A hit that the armour reduces to 0 has no effect at all: no smoke, no report, no change of
  // state.
  const int32_t d = classArmourDamage_(t->armour, static_cast<int32_t>(strength), static_cast<int32_t>(amount));
  if (d == 0) return 0;
  g.hitPoints = static_cast<int16_t>(g.hitPoints - d);
  const auto attacker = static_cast<ObjectId>(source);
  if (g.hitPoints <= 0) {
    Destroy(t, attacker, kDestroyedBlast);
  } else if (g.hitPoints < kSmoking) {
    // A landing already under way goes on, since it brings the helicopter down anyway. The
    // controller gets no attack report in this band.
    if (t->state != TRANHELI_LANDING) t->state = TRANHELI_GOING_DOWN;
  } else {
    // From 80 hit points, damage of 25 leaves 55: smoke and a report. Each further hit that leaves
    // 20 to 59 spawns another smoke generator.
    if (g.hitPoints < kUnhurt) {
      const SmokeGenBlock smoke = {0, 0, 50, 2, 32, 4, 20000, OM_MyId, 8, 100};
      units::SpawnActive(smokegenClassId, smoke);
    }
    OM_Send(t->controllerId, OMSlot::UnderAttack, attacker);
  }
  return 0;
}

OM_Word tranheliCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  TranheliData* t = Me();
  // Near the ground in these two states contact is expected, so neither objects nor terrain count
  // as a collision.
  if (t->state == TRANHELI_TAKE_OFF || t->state == TRANHELI_LANDING) return 0;
  // A non-null word is the object that was struck; null means contact with the terrain.
  if (auto* other = reinterpret_cast<GameObject3D*>(otherWord)) {
    // The damage goes to the other object's owner with this helicopter as the source; its own hit
    // points are not touched here.
    OM_Send(other->owner, OMSlot::Damage, otherWord, 200, 1, OM_MyId);
    return 0;
  }
  GameObject3D& g = t->object->game;
  const int32_t h = HeightAt(g.object.x, g.object.z);
  // With y downward, the body is below the surface when the terrain's y is smaller: terrain -800
  // and body -750 crash, body -900 is still above. Terrain at 0 or greater y never counts as a
  // crash.
  if (h >= 0 || h >= g.object.y || g.hitPoints <= 0) return 0;
  // Into the ground: destroyed, and no later hit of this tick destroys it
  // again.
  g.hitPoints = 0;
  // No killer is named, and the blast is twice that of being shot down.
  Destroy(t, OM_NO_OBJECT, kCrashBlast);
  return 0;
}

OM_Word tranheliAreaScanHit_(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  TranheliData* t = Me();
  auto* hit = reinterpret_cast<GameObject3D*>(hitWord);
  // While taking off or landing it must not be drawn into another state, so scan hits are dropped.
  if (t->state == TRANHELI_TAKE_OFF || t->state == TRANHELI_LANDING || !hit) return 0;
  const pelObject& o = Body(t);
  // Squares are summed in float because they soon exceed 32 bits: 60000 squared is already
  // 3600000000.
  const float dx = static_cast<float>(pel::Sub32(hit->object.x, o.x));
  const float dy = static_cast<float>(pel::Sub32(hit->object.y, o.y));
  const float dz = static_cast<float>(pel::Sub32(hit->object.z, o.z));
  const float d2 = dx * dx + dy * dy + dz * dz;
  // The mask removes extra bits such as the terrain-contact bit, so a helicopter's 0x15 compares
  // as 5.
  const uint8_t kind = hit->kind & OBJ_KIND_MASK;
  const bool enemy = classIsObjectEnemy_(t->object->game.side, hit->side) != 0;

  if (kind == 3) {
    // The height value of the structure's shape; none without shape
    // information.
    const auto* info = static_cast<const uint8_t*>(PELGETSHAPEINFO(&hit->object));
    const int32_t height = info ? static_cast<int32_t>(pelGet32(info + 20)) : 0;
    // The top lies twice the height value above the object's y: y -100 and height 300 give -700.
    // Without shape information the object's own y is used.
    const int64_t top = int64_t{hit->object.y} - 2 * int64_t{height};
    // Smaller is higher, and the starting value 0 means that only tops above y 0 are recorded. The
    // structure then goes on to the distance tests like any other hit.
    if (top < t->structureTop) t->structureTop = static_cast<int32_t>(top);
  }

  // Anything this near is avoided, friend or enemy, except friendly kinds 7 and 8. Offsets of
  // 12000, 10000 and 12000 sum to 388000000, below 400000000, so they count as near. Among several
  // near hits the last one handled stays the contact.
  if (d2 < kNearSquared) {
    if ((kind == 7 || kind == 8) && !enemy) return 0;
    t->state = TRANHELI_AVOID;
    t->contactId = hit->owner;
    return 0;
  }

  // The nearest distant enemy so far, as an unsigned 32-bit word.
  if (!enemy || !(d2 < 4294967296.0f)) return 0;
  const auto dq = static_cast<uint32_t>(d2);
  // An equal distance keeps the earlier contact, and owners that are gone or have no hit points
  // left are passed over.
  if (!(dq < t->nearestContactDistSq) || !OM_IsLive(hit->owner) || hit->hitPoints <= 0) return 0;
  // Stored before the kind is looked at, so an enemy that calls for no reaction, such as a distant
  // structure, still shuts out those farther away.
  t->nearestContactDistSq = dq;
  switch (kind) {
    case 4: {
      // The aircraft's handler writes its direction through this pointer during the call.
      int32_t direction[3] = {0, 0, 0};
      OM_Send(hit->owner, OMSlot::MyDirection, reinterpret_cast<OM_Word>(direction));
      // Points from the aircraft to the helicopter, so the cone test asks whether the aircraft is
      // heading within 45 degrees of it.
      const int32_t toMe[3] = {pel::Sub32(o.x, hit->object.x), pel::Sub32(o.y, hit->object.y),
                               pel::Sub32(o.z, hit->object.z)};
      // An aircraft that gives no direction comes at nobody.
      if (direction[0] == 0x7FFFFFFF || !bVectorInCone45_(direction, toMe)) break;
      t->state = TRANHELI_FLEE;
      t->contactId = hit->owner;
      break;
    }
    case 5:
      // No direction is asked of this kind: the nearest such enemy makes it flee whichever way
      // that one is heading.
      t->state = TRANHELI_FLEE;
      t->contactId = hit->owner;
      break;
    case 7:
      t->state = TRANHELI_BREAK_AWAY;
      t->contactId = hit->owner;
      break;
    case 8:
      t->state = TRANHELI_AVOID;
      t->contactId = hit->owner;
      break;
    default:
      break;
  }
  return 0;
}

}  // extern "C"
