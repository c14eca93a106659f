// The TYVShip class: its tables, set-up, the per-tick step, the orders of
// the formation controller and the answers to its queries; the class
// record and initialiser last.
#include "engine/units/ships/tyv_ship.h"

#include <algorithm>
#include <cstring>

#include "engine/objects/object_refs.h"
#include "engine/objects/spatial_grid.h"
#include "engine/objects/vector_maths.h"
#include "engine/sound/sound.h"
#include "engine/units/weapons/weapons.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"
#include "pel/scene/object.h"

extern "C" {

// Row order is part of the data format: TypeOfShape picks a row by a number stored in the shape,
// so inserting or moving a row changes the type of existing ships. Row 0 is also the fallback for
// shapes that name no usable row.
const ShipType ShipTypes[SHIP_TYPES] = {
    {"Freighter", 7700, 5700, 0, 200, 3},
    {"Cruiser", 15400, 11500, 600000, 600, 5},
    {"Destroyer", 16400, 12300, 300000, 400, 5},
    {"Fast Attack", 20000, 15000, 50000, 100, 3},
};

// Indexed by ownSlot and referenceSlot, neither of which is range-checked where it is used; set-up
// keeps ownSlot below SHIP_FORMATION_SLOTS.
const ShipFormationSlot ShipFormationSlots[SHIP_FORMATION_SLOTS] = {
    {0, 0}, {20000, -10}, {-20000, -10}, {0, -15}, {20000, -25}, {-20000, -25}, {0, -30}, {20000, -40}, {-20000, -40},
};

// Shared by all ships. The ship told to lead itself writes its slot here, and the others copy it
// when they are told of their leader, so the leader must get its SetFormationLeader first;
// otherwise the followers measure from the previous leader's slot.
uint8_t shipLeaderSlot = 0;

// Indexed by state number, each name padded to nine characters.
const char* ShipStateNames[SHIP_STATES] = {"IN FORM  ", "LEADER   ", "LONE SHIP", "TURNING  ", "LEAD TURN",
                                           "DOOMED   ", "LEAVE FOR", "FORM COR ", "ALL STOP "};

}  // extern "C"

namespace {

ShipData* Me() { return static_cast<ShipData*>(OM_MyData); }

using StateStep = void (*)(ShipData*);
// Filled by InitTyvShipClass. The AI step calls through it without a null test, so a new state
// needs an entry there.
StateStep stateSteps[SHIP_STATES];

// The row of a shape's "type" (or "TYPE") point. A shape without the point,
// or whose value names no row, makes a Freighter: the value would otherwise
// index past the table.
const ShipType* TypeOfShape(pelObject* o) {
  // Only the first coordinate carries the type: a point at SHIP_TYPE_POINT_BASE + 2 selects row 2,
  // the Destroyer.
  int32_t point[3];
  if (!PELGETPOINTPOSITION(o, "type", point) && !PELGETPOINTPOSITION(o, "TYPE", point)) return &ShipTypes[0];
  const int32_t row = point[0] - SHIP_TYPE_POINT_BASE;
  return row >= 0 && row < SHIP_TYPES ? &ShipTypes[row] : &ShipTypes[0];
}

// Either wake may be null, as set-up stores whatever the search in the shape returned.
void DetachWakes(ShipData* s) {
  if (s->wake1) PELDETACHOBJECT(s->wake1);
  if (s->wake2) PELDETACHOBJECT(s->wake2);
}

// Moves v toward target by at most step, not past it.
int32_t Toward(int32_t v, int32_t target, int32_t step) {
  if (v < target) return std::min(v + step, target);
  if (v > target) return std::max(v - step, target);
  return v;
}

// Gains at most 400 and loses at most 800 per 1024 ms, stopping at the target speed. A 40 ms tick
// gives +15 or -31 after truncation.
void SpeedStep(ShipData* s, int32_t t) {
  if (s->speed < s->targetSpeed) s->speed = std::min(s->speed + 400 * t / 1024, s->targetSpeed);
  else if (s->speed > s->targetSpeed) s->speed = std::max(s->speed - 800 * t / 1024, s->targetSpeed);
}

void HeadingStep(ShipData* s, int32_t t) {
  pelObject& o = s->object->game.object;
  // The 16-bit cast takes the short way round: from yaw 0xFF00 to 0x0100 the error is +512, not
  // -65024.
  const int32_t err = static_cast<int16_t>(s->desiredHeading - o.yaw);
  // Snapping needs a slow turn as well as a small error. A ship closing in at the minimum rate of
  // 72 does not pass; once the bow reaches the heading, a 40 ms tick brings the rate from 72 to
  // -6, and the next tick snaps.
  if (std::abs(err) < 21 && std::abs(s->turnRate) < 71) {
    o.yaw = s->desiredHeading;
    s->turnRate = 0;
    return;
  }
  // The wanted rate follows the error between 72 and maxTurnRate: with a maximum of 150, an error
  // of 10 asks for 72, 100 for 100 and 5000 for 150.
  int32_t wanted = std::min<int32_t>(std::max(std::abs(err), 72), s->maxTurnRate);
  if (err <= 0) wanted = -wanted;
  // The rate itself changes by at most 2000 per 1024 ms, 78 in a 40 ms tick, and by at least 1 so
  // that very short ticks still make progress.
  s->turnRate = static_cast<int16_t>(Toward(s->turnRate, wanted, std::max(2000 * t / 1024, 1)));
}

void Move(ShipData* s, int32_t t) {
  pelObject& o = s->object->game.object;
  // Turn rate is in yaw units per 1024 ms. The ship turns before it advances, and previousPosition
  // is saved before the projection overwrites x, y and z.
  o.yaw = static_cast<uint16_t>(o.yaw + s->turnRate * t / 1024);
  std::memcpy(s->object->previousPosition, &o.x, sizeof s->object->previousPosition);
  const uint16_t angles[3] = {o.pitch, o.yaw, o.roll};
  // Speed is in units per 10240 ms: 15400 over a 40 ms tick advances 60.
  PELPROJECTPOINT(&o.x, angles, static_cast<int32_t>(int64_t{s->speed} * t / 10240));
}

// The leader's main 3D object, or null when it is not alive.
GameObject3D* LeaderObject(const ShipData* s) {
  if (!OM_IsLive(s->leader)) return nullptr;
  return reinterpret_cast<GameObject3D*>(OM_Send(s->leader, OMSlot::GetMain3DObject));
}

void InitTyvShipClass() {
  smRequestSoundClass_(SHIP_SOUND_CLASS);
  // Some states share a step function, which must read s->state itself where they differ.
  stateSteps[SHIP_IN_FORM] = tyvShipStateFormation_;
  stateSteps[SHIP_LEADER] = tyvShipStateLeader_;
  stateSteps[SHIP_LONE] = tyvShipStateLone_;
  stateSteps[SHIP_TURNING] = tyvShipStateTurning_;
  stateSteps[SHIP_LEAD_TURN] = tyvShipStateTurning_;
  stateSteps[SHIP_DOOMED] = tyvShipStateDoomed_;
  stateSteps[SHIP_LEAVE_FORM] = tyvShipStateFormation_;
  stateSteps[SHIP_FORM_CORRECT] = tyvShipStateFormation_;
  stateSteps[SHIP_ALL_STOP] = tyvShipStateAllStop_;
  OM_InitFunctionTable_(&tyvShipClass);
  OM_Handler* h = tyvShipClass.handlers;
  h[OMSlot::Setup] = tyvShipSetup_;
  h[OMSlot::AI] = tyvShipAI_;
  h[OMSlot::Damage] = tyvShipDamage_;
  h[OMSlot::SetTarget] = tyvShipSetTarget_;
  h[OMSlot::SetSecondaryTarget] = tyvShipSetSecondaryTarget_;
  h[OMSlot::Command] = tyvShipCommand_;
  h[OMSlot::SetFormationLeader] = tyvShipSetFormationLeader_;
  h[OMSlot::FormationOrder] = tyvShipFormationOrder_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::MyTurnRate] = tyvShipMyTurnRate_;
  h[OMSlot::MySpeed] = tyvShipMySpeed_;
  h[OMSlot::MyAIMode] = tyvShipMyAIMode_;
  h[OMSlot::MyDirection] = tyvShipMyDirection_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::Collision] = tyvShipCollision_;
  h[OMSlot::AreaScanHit] = tyvShipAreaScanHit_;
  h[OMSlot::IsAlive] = tyvShipIsAlive_;
}

}  // namespace

extern "C" {

// The order matters: the shape comes first because type and wakes are looked up in it, and the
// type precedes the speeds and hit points taken from its row. A null block sets the ship up from
// zeros.
OM_Word tyvShipSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  ShipData* s = Me();
  ShipSetupBlock b{};
  if (blockWord) std::memcpy(&b, reinterpret_cast<const void*>(blockWord), sizeof b);
  GameObject3D& g = s->object->game;
  pelObject& o = g.object;

  // 1. Shape and ids.
  if (const char* shape = OM_p_cGetStringFromRef_(static_cast<int32_t>(b.shape))) OM_bSetObjectShape_(&o, shape);
  // Mission blocks hold reference numbers that must be resolved; other callers pass object ids
  // directly.
  auto id = [fromMission](uint32_t word) { return fromMission ? OM_idGetObjectFromRef_(word) : ObjectId{word}; };
  s->attackTarget = id(b.attackTarget);
  s->waypoint = id(b.waypoint);
  s->controller = id(b.controller);
  s->leader = id(b.leader);

  // 2. Type; 3. state and wakes. A state number from outside the table
  // starts the ship in FORM COR, as 0 does.
  s->type = TypeOfShape(&o);
  // Only the low byte counts, so 0x102 means state 2.
  const uint8_t initial = static_cast<uint8_t>(b.initialState);
  s->state = initial == 0 || initial >= SHIP_STATES ? static_cast<uint8_t>(SHIP_FORM_CORRECT) : initial;
  s->wake1 = PELFINDOBJECT(&o, "WAKE1");
  s->wake2 = PELFINDOBJECT(&o, "WAKE2");

  // 4. Defined values for every field set-up does not take from the block
  // (instance data is not zeroed, and every machine of a game must agree).
  s->airTarget = OM_NO_OBJECT;
  s->mainGunEngaged = 0;
  s->doomMode = 0;
  s->referenceSlot = 0;
  s->turnRate = 0;
  s->targetPitch = 0;
  s->targetRoll = 0;
  s->formationHeading = 0;
  std::memset(s->turnPoint, 0, sizeof s->turnPoint);
  // Timers at 0 go negative on the first tick, so the first scan and state step happen at once.
  s->stateTimer = 0;
  s->scanTimer = 0;
  s->spacingAddition = 0;
  s->orderedSpeed = 0;
  // A slot beyond the table would read past it: such a ship keeps slot 0.
  const uint8_t slot = static_cast<uint8_t>(b.ownSlot);
  s->ownSlot = slot < SHIP_FORMATION_SLOTS ? slot : 0;
  // The turn rate the formation steps use, until the first state step sets
  // its own.
  s->maxTurnRate = 150;
  o.data = SHIP_DATA_AFLOAT;

  // 5. Speeds.
  if (s->state == SHIP_ALL_STOP) {
    DetachWakes(s);
    s->targetSpeed = s->speed = 0;
  } else {
    // Both speeds are set, so the ship starts at cruise speed instead of building up to it.
    s->targetSpeed = s->speed = s->type->cruiseSpeed;
  }

  // 6. The 3D object.
  g.kind = 1;
  g.side = static_cast<uint8_t>(b.side);
  g.hitPoints = static_cast<int16_t>(s->type->hitPoints);
  _pelMoveTo(&o, b.x, HeightAt(b.x, b.z), b.z);
  _pelRotateTo(&o, 0, static_cast<uint16_t>(b.heading), 0);
  // Matching the present yaw keeps the ship from turning before a state step or order gives it a
  // heading.
  s->desiredHeading = o.yaw;

  // 7. The missile lock; 8. weapons.
  prioNodeInit_(&s->lock, OM_MyId, OM_NO_OBJECT, 0, 1);
  // These defaults precede tyvShipWeapons_, so they cannot overwrite what it sets.
  s->missilesLeft = 0;
  s->launchTimer = 0;
  s->missileType = SHIP_MISSILE_TYPE;
  tyvShipWeapons_(s, b.unarmed == 1);

  // 9. Previous position, grid, sound.
  std::memcpy(s->object->previousPosition, &o.x, sizeof s->object->previousPosition);
  gridUpdateObject_(&o);
  const SoundRequest request = {OM_MyId, SHIP_SOUND_CLASS, 1, 1};
  s->sound = smCreateSound_(&request);
  if (s->sound) smPlaySound_(s->sound);
  return 0;
}

OM_Word tyvShipAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  ShipData* s = Me();
  const int32_t t = OM_TickLength;
  if (s->state != SHIP_DOOMED) {
    s->scanTimer = static_cast<int16_t>(s->scanTimer - t);
    if (s->scanTimer < 0) {
      tyvShipScan_(s);
      // Adding the interval instead of assigning it carries the overshoot over, so the average
      // period does not drift with tick length.
      s->scanTimer = static_cast<int16_t>(s->scanTimer + SHIP_SCAN_MS);
    }
  }
  // Counting stops once the timer is negative, which keeps the 16-bit value from wrapping.
  if (s->launchTimer >= 0) s->launchTimer = static_cast<int16_t>(s->launchTimer - t);
  s->stateTimer = static_cast<int16_t>(s->stateTimer - t);
  if (s->stateTimer < 0) {
    // Rearmed before the step runs, so a step can set its own delay.
    s->stateTimer = static_cast<int16_t>(s->stateTimer + SHIP_STEP_MS);
    stateSteps[s->state](s);
    // Tested again because the step just run may have changed the state.
    if (s->state != SHIP_DOOMED) tyvShipTargetUpkeep_(s);
  }
  SpeedStep(s, t);
  HeadingStep(s, t);
  // Attitude is set before Move, which projects along pitch and roll as well as yaw; the grid
  // entry is refreshed only after all movement is done.
  if (s->state == SHIP_DOOMED) tyvShipSinkingAttitude_(s);
  Move(s, t);
  if (s->state == SHIP_DOOMED) tyvShipSinking_(s);
  gridUpdateObject_(&s->object->game.object);
  tyvShipGunUpdates_(s);
  return 0;
}

OM_Word tyvShipSetTarget_(OM_Word id, OM_Word, OM_Word, OM_Word) {
  ShipData* s = Me();
  if (s->state == SHIP_DOOMED) return 0;
  s->waypoint = static_cast<ObjectId>(id);
  if (s->state == SHIP_ALL_STOP) {
    s->state = SHIP_LONE;
    // Only the target speed is set, so a stopped ship gathers way through SpeedStep.
    s->targetSpeed = s->type->cruiseSpeed;
  }
  return 0;
}

OM_Word tyvShipCommand_(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  // The caller receives a pointer into the static type table and must not free it.
  if (code != 44 || !out) return 0;
  *reinterpret_cast<const char**>(out) = Me()->type->name;
  return 1;
}

// Orders have no effect on a doomed ship: its sinking goes on.
OM_Word tyvShipSetFormationLeader_(OM_Word idWord, OM_Word, OM_Word, OM_Word) {
  ShipData* s = Me();
  const auto id = static_cast<ObjectId>(idWord);
  if (!OM_IsLive(id) || s->state == SHIP_DOOMED) return 0;
  if (id == OM_MyId) {
    shipLeaderSlot = s->ownSlot;
    // A ship already turning keeps turning, now as leader.
    s->state = s->state == SHIP_TURNING ? SHIP_LEAD_TURN : SHIP_LEADER;
  } else {
    s->leader = id;
    s->referenceSlot = shipLeaderSlot;
  }
  return 0;
}

OM_Word tyvShipFormationOrder_(OM_Word code, OM_Word valueWord, OM_Word, OM_Word) {
  ShipData* s = Me();
  if (s->state == SHIP_DOOMED) return 0;
  pelObject& o = s->object->game.object;
  // The low 16 bits are read as signed, so spacing and speed orders may be negative.
  const int16_t value = static_cast<int16_t>(valueWord);
  switch (code) {
    case 1:
      if (s->state == SHIP_LEADER || s->state == SHIP_LEAD_TURN) {
        s->state = SHIP_LEAD_TURN;
        s->desiredHeading = s->formationHeading;
        // Ships with lateral 0 keep their speed. The product needs 64 bits: it passes 32 bits once
        // orderedSpeed exceeds 9362.
        if (ShipFormationSlots[s->ownSlot].lateral != 0)
          s->targetSpeed = tyvShipTurnSpeed_(s, int64_t{s->orderedSpeed} * 229369 / 33000);
      } else if (s->state == SHIP_IN_FORM) {
        GameObject3D* leader = LeaderObject(s);
        if (!leader) break;  // the next formation step sails it alone
        s->formationHeading = static_cast<uint16_t>(value);
        const int32_t* m = PELGETWORLDMATRIX(&leader->object);
        // The lateral gap is worked in sixteenths and scaled back below. A gap of 20000 gives
        // 1250, and with a matrix element of 32767, which stands for one, the offset is 20000
        // again.
        const int32_t b =
            (ShipFormationSlots[s->ownSlot].lateral - ShipFormationSlots[s->referenceSlot].lateral) / 16;
        s->turnPoint[0] = static_cast<int32_t>(leader->object.x + int64_t{m[0]} * b / 32767 * 16);
        s->turnPoint[1] = leader->object.y;
        s->turnPoint[2] = static_cast<int32_t>(leader->object.z + int64_t{m[6]} * b / 32767 * 16);
      }
      break;
    case 2:
      // In formation the new heading is only stored; during a turn it is steered at once. Other
      // states ignore the order.
      if (s->state == SHIP_IN_FORM) s->formationHeading = static_cast<uint16_t>(value);
      else if (s->state == SHIP_TURNING || s->state == SHIP_LEAD_TURN) s->desiredHeading = static_cast<uint16_t>(value);
      break;
    case 3:
      s->targetSpeed = 0;
      s->desiredHeading = o.yaw;
      break;
    // Spacing and speed orders arrive in steps of 256: a value of 3 stores 768.
    case 4: s->spacingAddition = value * 256; break;
    case 5: s->orderedSpeed = value * 256; break;
    default: break;
  }
  return 0;
}

OM_Word tyvShipMyTurnRate_(OM_Word, OM_Word, OM_Word, OM_Word) { return Me()->turnRate; }

OM_Word tyvShipMySpeed_(OM_Word, OM_Word, OM_Word, OM_Word) {
  const ShipData* s = Me();
  // In other states the answer is the type's cruise speed, even while the ship is slowing down or
  // stopped by order 3.
  if (s->state == SHIP_LONE || s->state == SHIP_LEAVE_FORM || s->state == SHIP_ALL_STOP) return s->speed;
  return s->type->cruiseSpeed;
}

OM_Word tyvShipMyAIMode_(OM_Word, OM_Word, OM_Word, OM_Word) { return Me()->state; }

OM_Word tyvShipMyDirection_(OM_Word out, OM_Word, OM_Word, OM_Word) {
  objectForwardVector_(reinterpret_cast<int32_t*>(out), &Me()->object->game.object);
  return 0;
}

// A sinking ship answers 0 here while its object still exists, so this can differ from OM_IsLive.
OM_Word tyvShipIsAlive_(OM_Word, OM_Word, OM_Word, OM_Word) { return Me()->state == SHIP_DOOMED ? 0 : 1; }

ObjectClass tyvShipClass = {
    .name = "TYVShip", .size = sizeof(ShipData), .flags = OCF_COLLIDABLE, .init = InitTyvShipClass};
uint16_t tyvShipClassId = 0xFFFF;

}  // extern "C"
