// The ILS class: the runway beacon that tracks the aircraft on its runway and
// grants the runway to one approaching aircraft at a time; and the pieces
// its airfield-controller sibling AdvILS shares with it.
#include "engine/units/ground/ils.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/objects/class_registry.h"
#include "engine/objects/dvector_maths.h"
#include "engine/objects/object_refs.h"
#include "engine/units/effects/effect_drawing.h"
#include "pel/core/bytes.h"
#include "pel/fill/terrain.h"

namespace runway {

namespace {
// One list serves every beacon that goes through PlaceBeacon, in placing order. Find and Nearest
// hand out pointers into it, which a later push_back or clear can leave dangling, so don't keep
// one across a placing or a class start.
std::vector<PlacedBeacon> placedBeacons;
}  // namespace

void PlaceBeacon(CollisionObject* c, pelKindFunctions* row, const IlsSetupBlock& b) {
  GameObject3D& g = c->game;
  pelObject& o = g.object;
  // A custom object with extent and collision boxes but nothing to draw.
  _pelCreateObject(&o, PEL_KIND_CALLER, row, 0);
  _pelSetRenderMethod(&o, 0);
  g.kind = COL_KIND_BEACON;
  g.hitPoints = ILS_HIT_POINTS;
  g.side = static_cast<uint8_t>(b.side);
  _pelMoveTo(&o, b.x, HeightAt(b.x, b.z), b.z);
  _pelRotateTo(&o, 0, static_cast<uint16_t>(b.heading), 0);
  c->previousPosition[0] = o.x;
  c->previousPosition[1] = o.y;
  c->previousPosition[2] = o.z;
  // Read back from the object after the move and turn, so the record holds the ground height and
  // the heading already cut to 16 bits.
  const PlacedBeacon placed = {g.owner, {o.x, o.y, o.z}, o.yaw, g.side};
  // An id placed again overwrites its entry and keeps its place in the order, so an id is listed
  // at most once.
  for (PlacedBeacon& p : placedBeacons)
    if (p.id == placed.id) {
      p = placed;
      return;
    }
  placedBeacons.push_back(placed);
}

void ForgetPlacedBeacons() { placedBeacons.clear(); }

const PlacedBeacon* FindPlacedBeacon(ObjectId id) {
  for (const PlacedBeacon& p : placedBeacons)
    if (p.id == id) return &p;
  return nullptr;
}

// Distances are compared as whole numbers and must be strictly below the best so far, which starts
// at the range: a beacon exactly at the range is left out.
const PlacedBeacon* NearestPlacedBeacon(const int32_t* point, uint32_t range) {
  const PlacedBeacon* nearest = nullptr;
  uint32_t best = range;
  for (const PlacedBeacon& p : placedBeacons) {
    const auto d = static_cast<uint32_t>(static_cast<int64_t>(dVectorDistanceXZ_(point, p.position)));
    if (d < best) {
      best = d;
      nearest = &p;
    }
  }
  return nearest;
}

// Worked in doubles because the squares overflow 32 bits: width 3001 and length 200001 sum to
// 40009406002, giving 200023 after truncation.
int32_t MaxExtent(int32_t width, int32_t length) {
  return static_cast<int32_t>(std::sqrt(static_cast<double>(width) * width + static_cast<double>(length) * length));
}

void BeaconDamage(CollisionObject* c, uint8_t* destroyed, ObjectId linked, int32_t amount, int32_t strength,
                  ObjectId source) {
  if (*destroyed) return;
  GameObject3D& g = c->game;
  const int32_t left = g.hitPoints - classArmourDamage_(ILS_ARMOUR, strength, amount);
  // Hit points are 16-bit, so a huge hit is clamped instead of wrapping round to a positive value.
  g.hitPoints = static_cast<int16_t>(left < -32768 ? -32768 : left);
  if (left > 0) return;
  *destroyed = 1;
  // The flag is already set here, so a hit arriving while the reports go out returns at the top
  // and cannot report twice.
  OM_Send(linked, OMSlot::DestroyedReport, source);
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, source);
  OM_DelayKillMe_(OM_MyId, 0);
}

}  // namespace runway

namespace {

IlsData* Me() { return static_cast<IlsData*>(OM_MyData); }

pelKindFunctions ilsRow = {effects::Created, nullptr, effects::Created, nullptr, nullptr,
                           ilsMaxExtent_,    ilsInfo_, nullptr};

IlsRunwayRecord* Find(IlsData* d, uint32_t aircraft) {
  for (IlsRunwayRecord* r = d->records; r; r = r->next)
    if (r->aircraft == aircraft) return r;
  return nullptr;
}

// Callers keep to one record per aircraft: the approach adds only to an empty list, the collision
// only after Find has missed.
IlsRunwayRecord* Add(IlsData* d, uint32_t aircraft, uint8_t state, int32_t timer) {
  auto* r = new IlsRunwayRecord{aircraft, state, timer, d->records, 0};
  d->records = r;
  return r;
}

// The records go with the beacon.
OM_Word IlsKill(OM_Word, OM_Word, OM_Word, OM_Word) {
  IlsData* d = Me();
  // No vacated or left-runway notices go out here, even for settled aircraft.
  while (IlsRunwayRecord* r = d->records) {
    d->records = r->next;
    delete r;
  }
  return 0;
}

void InitIlsClass() {
  runway::ForgetPlacedBeacons();
  OM_InitFunctionTable_(&ilsClass);
  OM_Handler* h = ilsClass.handlers;
  h[OMSlot::Setup] = ilsSetup_;
  h[OMSlot::Kill] = IlsKill;
  h[OMSlot::AI] = ilsAI_;
  h[OMSlot::Damage] = ilsDamage_;
  h[OMSlot::Command] = ilsCommand_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::Collision] = ilsCollision_;
  h[OMSlot::IlsApproach] = ilsApproach_;
  h[OMSlot::Claim] = ilsClaim_;
}

}  // namespace

// The box starts at the beacon and runs forward. Halves round toward zero, so length 200001 gives
// centre and half size 100000 and covers z from 0 to 200000.
void runwayBoxWrite_(RunwayBoxList* list, int32_t halfWidth, int32_t length) {
  const int32_t words[8] = {RUNWAY_BOX_TYPE, 0, 0, length / 2, halfWidth, RUNWAY_BOX_HALF_HEIGHT, length / 2,
                            COL_VOLUME_END};
  for (int i = 0; i < 8; ++i) pelPut32(list->bytes + 4 * i, static_cast<uint32_t>(words[i]));
}

extern "C" {

OM_Word ilsSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  IlsData* d = Me();
  IlsSetupBlock b{};
  // Without a block the zeroed one is used, and set-up still runs to its end.
  if (blockWord) std::memcpy(&b, reinterpret_cast<const void*>(blockWord), sizeof b);
  d->records = nullptr;
  d->ticks = 0;
  d->destroyed = 0;
  d->maxExtent = runway::MaxExtent(b.width, b.length);
  // The whole width goes in as the half size: width 3001 makes a box reaching 3001 to each side.
  runwayBoxWrite_(&d->box, b.width, b.length);
  d->linked = fromMission ? OM_idGetObjectFromRef_(b.linked) : static_cast<ObjectId>(b.linked);
  // Placed last, so the extent and box that the row's callbacks serve are filled in before the
  // object exists.
  runway::PlaceBeacon(d->object, &ilsRow, b);
  return 0;
}

int32_t ilsMaxExtent_(pelObject* object) {
  const IlsData* d = effects::DataOf<IlsData>(object);
  return d ? d->maxExtent : 0;
}

// The caller gets a pointer into the instance's own data, not a copy.
void* ilsInfo_(pelObject* object) {
  IlsData* d = effects::DataOf<IlsData>(object);
  return d ? d->box.bytes : nullptr;
}

// Grants only when the list is empty or holds the sender alone, so an aircraft merely touching the
// box also blocks others. Asking again zeroes the timer, which puts off the record's removal in
// ilsAI_.
OM_Word ilsApproach_(OM_Word, OM_Word, OM_Word, OM_Word) {
  IlsData* d = Me();
  if (!d->records) {
    Add(d, OM_SenderId, ILS_APPROACHING, 0);
    return 1;
  }
  if (!d->records->next && d->records->aircraft == OM_SenderId) {
    d->records->timer = 0;
    return 1;
  }
  return 0;
}

// Same test as ilsApproach_ but changes nothing: a claim neither reserves the runway nor prolongs
// a grant.
OM_Word ilsClaim_(OM_Word, OM_Word, OM_Word, OM_Word) {
  const IlsData* d = Me();
  return !d->records || (!d->records->next && d->records->aircraft == OM_SenderId) ? 1 : 0;
}

OM_Word ilsCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  IlsData* d = Me();
  const auto* other = reinterpret_cast<const GameObject3D*>(otherWord);
  if (!other) return 0;
  // The mask drops the flag bits, so kind 0x44 counts as 4.
  const uint32_t kind = other->kind & OBJ_KIND_MASK;
  if (kind != 4 && kind != 6) return 0;
  IlsRunwayRecord* r = Find(d, other->owner);
  if (!r) r = Add(d, other->owner, ILS_APPROACHING, ILS_SETTLE_MS);
  // Contact was broken before settling, so the full count starts over.
  if (r->state == ILS_IDLE) {
    r->state = ILS_APPROACHING;
    r->timer = ILS_SETTLE_MS;
  }
  r->contact = 1;
  if (r->state == ILS_SETTLED) {
    // Each touch holds a settled record at zero, so its timer measures only time off the runway.
    r->timer = 0;
    return 0;
  }
  // ilsAI_ adds one tick back, so steady contact nets one tick down per tick. At 40 ms: 5000, 4920
  // here, 4960 after the AI, and below zero on the 125th touch, about 5 s.
  r->timer -= 2 * OM_TickLength;
  // Aircraft already on the runway in the beacon's first ticks settle at once.
  if (r->timer < 0 || d->ticks <= 2) {
    r->timer = 0;
    const ObjectId aircraft = static_cast<ObjectId>(r->aircraft);
    // Set before the sends, so a handler that messages the beacon back finds the record settled.
    r->state = ILS_SETTLED;
    OM_Send(d->linked, OMSlot::RunwayOccupied, aircraft);
    OM_Send(aircraft, OMSlot::OnRunway);
  }
  return 0;
}

OM_Word ilsAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  IlsData* d = Me();
  if (d->ticks < 3) ++d->ticks;
  // Walks by the address of the link, so removing the first record needs no special case.
  for (IlsRunwayRecord** link = &d->records; IlsRunwayRecord* r = *link;) {
    r->timer += OM_TickLength;
    // A granted aircraft that has not touched the box also turns idle here, and its record then
    // lasts until the timer runs out.
    if (r->state == ILS_APPROACHING && !r->contact) {
      r->state = ILS_IDLE;
      r->timer = 0;
    }
    // Idle and settled records count up to this; at 40 ms ticks 5000 stays and 5040 goes. Only
    // settled ones send notices, so a brief touch ends silently.
    if (r->timer > ILS_SETTLE_MS) {
      *link = r->next;
      const bool settled = r->state == ILS_SETTLED;
      // Copied out because the record is freed before the notices, which go out with the list
      // already consistent.
      const ObjectId aircraft = static_cast<ObjectId>(r->aircraft);
      delete r;
      if (settled) {
        OM_Send(d->linked, OMSlot::RunwayVacated, aircraft);
        OM_Send(aircraft, OMSlot::LeftRunway);
      }
      // The link already points at the next record, so it must not advance.
      continue;
    }
    // Cleared for the next round; ilsCollision_ must set it again before the next tick.
    r->contact = 0;
    link = &r->next;
  }
  return 0;
}

OM_Word ilsDamage_(OM_Word, OM_Word amount, OM_Word strength, OM_Word source) {
  IlsData* d = Me();
  // Craters and sea ripples do not hurt the beacon.
  const auto* sender = OM_IsLive(OM_SenderId)
                           ? reinterpret_cast<const GameObject3D*>(OM_Send(OM_SenderId, OMSlot::GetMain3DObject))
                           : nullptr;
  if (sender && (sender->kind & OBJ_KIND_MASK) == COL_KIND_EXPLOSION) return 0;
  // Fetched again after the nested send instead of relying on the earlier pointer.
  d = Me();
  runway::BeaconDamage(d->object, &d->destroyed, d->linked, static_cast<int32_t>(amount),
                       static_cast<int32_t>(strength), static_cast<ObjectId>(source));
  return 0;
}

OM_Word ilsCommand_(OM_Word code, OM_Word, OM_Word, OM_Word) {
  if (code == ILS_COMMAND_TOGGLE_SIDE) {
    uint8_t& side = Me()->object->game.side;
    // Any side other than 1 becomes 1, so 5 goes to 1 and then alternates with 0.
    side = side == 1 ? 0 : 1;
  }
  return 0;
}

// The handlers are not listed here; InitIlsClass fills them in.
ObjectClass ilsClass = {.name = "ILS", .size = sizeof(IlsData), .flags = OCF_COLLIDABLE, .init = InitIlsClass};
uint16_t ilsClassId = 0xFFFF;

}  // extern "C"
