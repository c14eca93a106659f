// The Tranheli's tick and its ten behaviour states: the state's handler once
// per state period with the look-ahead ray and the area scan after it, the
// ground rule between runs, and the kinematic flight both helicopters share
// (rotor_motion.h).
#include "engine/ai/ai_neighbours.h"
#include "engine/ai/heli/rotor_motion.h"
#include "engine/ai/heli/tranheli.h"
#include "engine/objects/class_registry.h"
#include "engine/objects/collision.h"
#include "engine/objects/vector_maths.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

// The y axis points down, so a negative climb command rises and a positive one sinks. Both values
// lie far beyond a tick's limit (32 in a 40 ms tick), so the clamp in tranheliAI_ turns them into
// the fastest climb or descent allowed.
constexpr int32_t kClimb = -841;
constexpr int32_t kDescend = 841;
constexpr int32_t kCreepSpeed = 15300;
constexpr int32_t kCruiseSpeed = 40800;
constexpr int32_t kTakeOffSpeed = 56100;
constexpr int32_t kFleeSpeed = 71110;
constexpr int32_t kClearance = 333;
constexpr int32_t kLiftHeight = 667;
constexpr int32_t kHoverHeight = 1333;
constexpr int32_t kFloorHeight = 2000;
// Distances are compared as squares to save the root, and as floats because 500000 squared is
// 2.5e11, too large for 32 bits.
constexpr float kNearSquared = 20000.0f * 20000.0f;
constexpr float kArrivedSquared = 25000.0f * 25000.0f;
constexpr float kFleeSquared = 500000.0f * 500000.0f;
constexpr int32_t kScanRange = 50000;
constexpr int32_t kSearchRange = 500000;
constexpr int32_t kRayBelow = 500;  // the look-ahead ray starts this far under the origin
constexpr int32_t kEdge = 0x10000, kFarEdge = 0x1FF0000;

TranheliData* Me() { return static_cast<TranheliData*>(OM_MyData); }
pelObject& Body(TranheliData* t) { return t->object->game.object; }

// The higher surface (smaller y) of the terrain under the helicopter and the
// structure top; a structure top of 0 (none) acts as a surface at y = 0.
int32_t Floor(TranheliData* t) {
  const pelObject& o = Body(t);
  const int32_t h = HeightAt(o.x, o.z);
  return h < t->structureTop ? h : t->structureTop;
}

// The target object's position while it is live, else the destination.
void TargetPoint(TranheliData* t, int32_t* out) {
  if (OM_IsLive(t->targetId)) {
    const auto* g = reinterpret_cast<const GameObject3D*>(OM_Send(t->targetId, OMSlot::Get3DObject));
    out[0] = g->object.x;
    out[1] = g->object.y;
    out[2] = g->object.z;
    return;
  }
  for (int i = 0; i < 3; ++i) out[i] = t->destination[i];
}

// Bearings are 16-bit angles, 65536 to the full turn: 0 points along +z and 0x4000 along +x. Sums
// wrap, so callers add quarter and half turns without a range check.
uint16_t BearingTo(TranheliData* t, const int32_t* p) {
  const pelObject& o = Body(t);
  return static_cast<uint16_t>(PELATAN(pel::Sub32(p[0], o.x), pel::Sub32(p[2], o.z)));
}

float HorizontalSquared(TranheliData* t, const int32_t* p) {
  const pelObject& o = Body(t);
  const float dx = static_cast<float>(pel::Sub32(p[0], o.x));
  const float dz = static_cast<float>(pel::Sub32(p[2], o.z));
  return dx * dx + dz * dz;
}

float Squared(TranheliData* t, const int32_t* p) {
  const pelObject& o = Body(t);
  const float dy = static_cast<float>(pel::Sub32(p[1], o.y));
  return HorizontalSquared(t, p) + dy * dy;
}

// Holds the helicopter 1333 above the floor.
void HoverOverFloor(TranheliData* t) { t->targetClimb = pel::Sub32(pel::Sub32(Floor(t), kHoverHeight), Body(t).y); }

// Back to cruising toward the target.
void Cruise(TranheliData* t) {
  t->contactId = t->targetId;
  t->state = TRANHELI_CRUISE;
}

// The contact's 3D object, resolved now; null when it is no longer live.
GameObject3D* Contact(TranheliData* t) {
  if (!OM_IsLive(t->contactId)) return nullptr;
  return reinterpret_cast<GameObject3D*>(OM_Send(t->contactId, OMSlot::Get3DObject));
}

// Scan hits build on these two fields, so both are reset first; otherwise a structure left behind
// would go on raising Floor.
void Scan(TranheliData* t, const int32_t* centre, int32_t range) {
  t->nearestContactDistSq = 0xFFFFFFFFu;
  t->structureTop = 0;
  lookInAreaForTypes_(centre, &Body(t), range, 0xFFFF, nullptr);
}

// The tick calls the table entry without a null check, so the holding state needs a real function.
// The last commands stay in force.
void Hold() {}

}  // namespace

extern "C" {

// Indexed by state number, so the order must match the state enumerators. The tick also relies on
// it: entries before Hold get no look-ahead.
const TranheliStateHandler tranheliStates[TRANHELI_STATE_COUNT] = {
    tranheliTakeOff_, tranheliLand_,  tranheliGoingDown_, Hold,          tranheliSearch_,
    tranheliCruise_,  tranheliAvoid_, tranheliBreakAway_, tranheliFlee_, tranheliStart_,
};

OM_Word tranheliAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  TranheliData* t = Me();
  pelObject& o = Body(t);
  const int32_t tick = OM_TickLength;

  // 1 to 3. Between runs of the state's handler a helicopter less than 2000
  // above its floor does not sink, unless it is going down.
  const int32_t c = rotor::ClimbLimit(tick);
  // With a period of 500 and 40 ms ticks the timer falls to -20 after 13 ticks and the handler
  // runs on the 14th; the overshoot is not carried over.
  if (t->stateTimer > 0) {
    t->stateTimer = static_cast<int16_t>(t->stateTimer - tick);
    // Floor minus y is the height above the floor, taken in 64 bits so that it cannot overflow.
    // Climb commands pass; a sink command of 20 at height 1500 becomes 0.
    if (int64_t{Floor(t)} - o.y < kFloorHeight && t->targetClimb > 0 && t->state != TRANHELI_GOING_DOWN)
      t->targetClimb = 0;
  } else {
    t->stateTimer = static_cast<int16_t>(t->statePeriod);
    if (t->state < TRANHELI_STATE_COUNT) tranheliStates[t->state]();
    if (t->targetClimb < -c) t->targetClimb = -c;
    if (t->targetClimb > c) t->targetClimb = c;
    // The state is read again after the handler, so a start that has just handed over to a hold
    // already looks ahead in this tick.
    if (t->state >= TRANHELI_HOLD) tranheliLookAhead_();
  }

  // 4 to 9.
  rotor::Accelerate(t->speed, t->targetSpeed, t->maxSpeed, tick);
  // Heading is the direction of travel and yaw is where the nose points. They are steered apart,
  // so a state can command one and leave the other, as avoiding and breaking away do.
  rotor::Steer(rotor::kHeadingRule, t->commandedHeading, t->flightAngles[1], t->headingRate);
  rotor::Steer(rotor::kYawRule, t->commandedYaw, o.yaw, t->yawRate);
  rotor::Climb(t->climb, t->targetClimb, c);
  rotor::Turn(t->flightAngles, t->headingRate, o, t->yawRate, tick);
  rotor::Tilt(o, t->flightAngles[1], t->speed);

  // 10. Rotors: the tail rotor turns in pitch or yaw by its axis, or not.
  const int32_t spin = rotor::Spin(tick);
  if (t->mainRotor) {
    t->mainRotor->yaw = static_cast<uint16_t>(t->mainRotor->yaw - spin);
    t->mainRotor->data |= rotor::kRotorMark;
  }
  if (t->tailRotor) {
    t->tailRotor->data |= rotor::kRotorMark;
    if (t->tailRotorAxis == 0) t->tailRotor->pitch = static_cast<uint16_t>(t->tailRotor->pitch - spin);
    else if (t->tailRotorAxis == 1) t->tailRotor->yaw = static_cast<uint16_t>(t->tailRotor->yaw + spin);
  }

  // 11.
  rotor::Move(o, t->object->previousPosition, t->climb, t->flightAngles, t->speed, tick);
  AddShadow_(&o, _SunLight);
  return 0;
}

void tranheliLookAhead_(void) {
  TranheliData* t = Me();
  pelObject& o = Body(t);
  const int32_t start[3] = {o.x, pel::Add32(o.y, kRayBelow), o.z};
  int32_t end[3] = {start[0], start[1], start[2]};
  int32_t forward[3];
  objectForwardVector_(forward, &o);
  // The reach grows with speed, cut to a multiple of ten (40805 counts as 40800); at speed 0 the
  // ray ends where it starts.
  vectorAddScaled_(end, forward, t->speed / 10 * 10);
  if (TerrainRayCast_(start, end, nullptr) != 0) {
    // After the clamp: the climb command is the full one.
    t->targetClimb = kClimb;
    uint16_t inward = 0;
    bool edge = true;
    // The x edges are tested before z, so in the south-western corner the helicopter turns to
    // 0x4000, east. The result replaces the heading the state's handler has just commanded.
    if (o.x < kEdge) inward = 0x4000;
    else if (o.z < kEdge) inward = 0;
    else if (o.x > kFarEdge) inward = 0xC000;
    else if (o.z > kFarEdge) inward = 0x7FFF;
    else edge = false;
    if (edge) t->commandedHeading = t->commandedYaw = inward;
  }
  Scan(t, nullptr, kScanRange);
}

void tranheliTakeOff_(void) {
  TranheliData* t = Me();
  const pelObject& o = Body(t);
  const int64_t h = HeightAt(o.x, o.z);
  t->targetClimb = kClimb;
  // More than 667 above the terrain means a y below h - 667: over ground at 0, -700 starts forward
  // flight and -1334 also hands over to the cruise.
  if (h - kLiftHeight > o.y) t->targetSpeed = kTakeOffSpeed;
  if (h - kHoverHeight > o.y) t->state = TRANHELI_CRUISE;
}

void tranheliLand_(void) {
  TranheliData* t = Me();
  pelObject& o = Body(t);
  int32_t p[3];
  TargetPoint(t, p);
  t->commandedHeading = t->commandedYaw = BearingTo(t, p);
  if (!(HorizontalSquared(t, p) < kArrivedSquared)) {
    t->state = TRANHELI_TAKE_OFF;
    return;
  }
  t->targetSpeed = 0;
  int32_t g = HeightAt(o.x, o.z);
  int32_t wheel[3];
  // Subtracting the wheel's offset gives the origin's y at touchdown: ground at -1000 and a wheel
  // 230 below the origin give -1230. Without that point the origin itself is brought to the
  // ground.
  if (PELGETPOINTPOSITION(&o, "M_WHEEL", wheel)) g = pel::Sub32(g, wheel[1]);
  // High up the whole remaining distance is commanded and the clamp limits it. Lower down the
  // command is 1, which the ground rule drops between runs, so the last stretch is made in small
  // steps.
  if (int64_t{g} - kHoverHeight > o.y) t->targetClimb = pel::Sub32(g, o.y);
  else t->targetClimb = g > o.y ? 1 : 0;
}

void tranheliGoingDown_(void) {
  TranheliData* t = Me();
  // Path and nose swing a sixteenth of a turn per run in opposite senses, so the body spins
  // against its own curve.
  t->commandedHeading = static_cast<uint16_t>(t->commandedHeading + 0x1000);
  t->commandedYaw = static_cast<uint16_t>(t->commandedYaw - 0x1000);
  t->targetClimb = kDescend;
}

// The probe directions by probe index 1 to 10, as signs of the body's
// axes A (right), B (down) and F (forward).
constexpr int8_t kProbes[10][3] = {{1, -1, 1},  {1, -1, 1},  {1, -1, 1}, {-1, -1, 1}, {-1, -1, 1},
                                   {-1, -1, 1}, {1, 1, 1},   {-1, 1, 1}, {1, -1, -1}, {-1, -1, -1}};

void tranheliSearch_(void) {
  TranheliData* t = Me();
  pelObject& o = Body(t);
  // An index outside 1 to 10 falls back to the first probe, so the table is not read out of
  // bounds; after 10 the next index is 1.
  const int8_t* s = kProbes[(t->probeIndex >= 1 && t->probeIndex <= 10 ? t->probeIndex : 1) - 1];
  t->probeIndex = static_cast<uint8_t>(t->probeIndex >= 10 ? 1 : t->probeIndex + 1);
  const int32_t* m = PELGETWORLDMATRIX(&o);
  const int32_t at[3] = {o.x, o.y, o.z};
  for (int i = 0; i < 3; ++i) {
    int64_t v = 0;
    if (m)
      for (int j = 0; j < 3; ++j) v += int64_t{m[3 * i + j]} * s[j];  // column j is axis j
    t->probePoint[i] = pel::Low32(at[i] + 11 * v);
  }
  Scan(t, t->probePoint, kSearchRange);
  t->state = TRANHELI_CRUISE;
}

void tranheliCruise_(void) {
  TranheliData* t = Me();
  int32_t p[3];
  TargetPoint(t, p);
  t->commandedHeading = t->commandedYaw = BearingTo(t, p);
  HoverOverFloor(t);
  if (HorizontalSquared(t, p) < kArrivedSquared) {
    // The state stays at cruise here, so the report is repeated at each run until the target point
    // is out of range again.
    OM_Send(t->controllerId, OMSlot::RouteFinished);
    t->targetSpeed = 0;
  } else {
    t->targetSpeed = kCruiseSpeed;
    t->state = TRANHELI_SEARCH;
  }
}

void tranheliAvoid_(void) {
  TranheliData* t = Me();
  if (t->contactId == 0) {
    Cruise(t);
    return;
  }
  // The contact is looked up afresh at each run; one that has gone sends the
  // helicopter back to its cruise.
  const GameObject3D* contact = Contact(t);
  if (!contact) {
    Cruise(t);
    return;
  }
  pelObject& o = Body(t);
  const int32_t p[3] = {contact->object.x, contact->object.y, contact->object.z};
  const uint8_t kind = contact->kind & OBJ_KIND_MASK;
  if (!(Squared(t, p) < kNearSquared)) {
    const bool enemy = classIsObjectEnemy_(t->object->game.side, contact->side) != 0;
    if (enemy && contact->hitPoints > 0 && (kind == 4 || kind == 5)) {
      t->state = TRANHELI_FLEE;
    } else if (enemy && contact->hitPoints > 0 && kind == 7) {
      t->state = TRANHELI_BREAK_AWAY;
    } else {
      Cruise(t);
    }
    return;
  }
  switch (kind) {
    case 2:
    case 3:
      // Above the top, or less than 333 under it, the cruise takes over, since its hover height
      // already counts the structure top.
      if (int64_t{o.y} - kClearance < t->structureTop) {
        t->targetSpeed = kCruiseSpeed;
        t->state = TRANHELI_CRUISE;
      } else {
        // The climb that lifts the body's lower extent 333 over the top: top -3000, y -500 and
        // extent 200 give -3333 + 300 = -3033. A stronger climb already commanded is kept.
        const int64_t w = int64_t{t->structureTop} - kClearance - (int64_t{o.y} + PELGETMAXEXTENT(&o));
        if (w < t->targetClimb) t->targetClimb = static_cast<int32_t>(w);
        if (o.y > t->structureTop) t->targetSpeed = kCreepSpeed;
      }
      break;
    case 4:
    case 5: {
      if (t->targetSpeed == 0) t->targetSpeed = kCreepSpeed;
      int32_t s[3] = {0, 0, 0};
      const uint16_t side[3] = {0, static_cast<uint16_t>(o.yaw - 0x4000), 0};
      PELPROJECTPOINT(s, side, 32767);
      const int32_t r[3] = {pel::Sub32(p[0], o.x), 0, pel::Sub32(p[2], o.z)};
      const uint16_t bearing = BearingTo(t, p);
      // Both results point almost straight away from the contact, one unit to either side of the
      // half turn: bearing 0x1000 gives 0x8FFF for a contact on the left and 0x9001 otherwise.
      t->commandedHeading = static_cast<uint16_t>(bVectorInFront_(s, r) ? bearing + 0x7FFF : bearing - 0x7FFF);
      break;
    }
    case 7:
      t->state = TRANHELI_BREAK_AWAY;
      break;
    case 8:
    case 10:
      t->targetClimb = kClimb;
      break;
    default:
      break;
  }
}

void tranheliBreakAway_(void) {
  TranheliData* t = Me();
  const GameObject3D* contact = Contact(t);
  if (!contact) {
    Cruise(t);
    return;
  }
  const int32_t p[3] = {contact->object.x, contact->object.y, contact->object.z};
  // A quarter turn off the bearing carries the helicopter across the line to the contact. No
  // distance ends this state here, only the loss of the contact.
  t->commandedHeading = static_cast<uint16_t>(BearingTo(t, p) + 0x4000);
  t->targetClimb = kClimb;
}

void tranheliFlee_(void) {
  TranheliData* t = Me();
  const GameObject3D* contact = Contact(t);
  if (!contact) {
    t->state = TRANHELI_CRUISE;
    return;
  }
  const int32_t p[3] = {contact->object.x, contact->object.y, contact->object.z};
  // There is no return here, so this last run still issues the fleeing commands below; the cruise
  // replaces them at its next run.
  if (Squared(t, p) > kFleeSquared) {
    t->state = TRANHELI_CRUISE;
    t->targetId = t->destinationId;
  }
  t->commandedHeading = t->commandedYaw = static_cast<uint16_t>(BearingTo(t, p) + 0x7FFF);
  HoverOverFloor(t);
  t->targetSpeed = kFleeSpeed;
}

void tranheliStart_(void) {
  TranheliData* t = Me();
  const auto* g = reinterpret_cast<const GameObject3D*>(OM_Send(t->destinationId, OMSlot::Get3DObject));
  // The position is copied once, so TargetPoint still has somewhere to go when the target is no
  // longer live.
  t->destination[0] = g->object.x;
  t->destination[1] = g->object.y;
  t->destination[2] = g->object.z;
  t->state = t->startState;
}

}  // extern "C"
