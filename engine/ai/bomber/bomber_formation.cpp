// The BomberFormation controller: set-up from its placement, the orders of
// its post-create, the forming-up tick, route advance, target passing,
// losing members and leader succession, and the station geometry.
#include "engine/ai/bomber/bomber_formation.h"

#include "engine/objects/object_refs.h"
#include "pel/core/bytes.h"
#include "pel/pel.h"

namespace {

// The last valid index of the nine points, 8; routeIndex never goes beyond it.
constexpr int kLastRoutePoint = BOMBER_FORM_ROUTE - 1;
// Stations beyond the table: rows of three (middle, starboard, port), the
// first row 8000 behind the table's last.
constexpr int32_t kExtraAcross[3] = {0, 8000, -8000};
constexpr int32_t kExtraFirstRow = -24000;
constexpr int32_t kExtraRowSpacing = 8000;

// Valid only while a handler of this class runs, because OM_MyData belongs to the object whose
// message is being handled. The helpers that call it, such as bomberFormMemberLost_, share that
// condition.
BomberFormationData* Me() { return static_cast<BomberFormationData*>(OM_MyData); }

// An id as a formation order carries it: its low 16 bits.
OM_Word OrderValue(ObjectId id) { return static_cast<OM_Word>(id & 0xFFFF); }

// Codes sent from here: 2 fly on alone, 3 station, 4 formation, 5 target, 6 first route point, 7
// payload kind, 8 payload load, 9 placed on station, 10 the point to fly to while or after forming
// up.
void Order(ObjectId member, int32_t code, OM_Word value) { OM_Send(member, OMSlot::FormationOrder, code, value); }

// The lowest live slot at or after from, or -1. A from of 12 is allowed and gives -1, which
// happens when the leader held the last slot.
int32_t FirstLive(const BomberFormationData* f, int32_t from) {
  for (int32_t i = from; i < BOMBER_FORM_MEMBERS; ++i)
    if (OM_IsLive(f->members[i])) return i;
  return -1;
}

uint8_t StateOf(ObjectId member) { return static_cast<uint8_t>(OM_Send(member, OMSlot::MyAIMode)); }

// The last bomber standing flies on alone.
void LastStanding(BomberFormationData* f) {
  // Must run after bomberFormMemberLost_, which has by then lowered the count and moved
  // leaderIndex to the survivor. With a count of 0 nothing is sent.
  if (f->memberCount == 1) Order(f->members[f->leaderIndex], 2, 0);
}

void BomberFormationInit() {
  OM_InitFunctionTable_(&bomberFormationClass);
  OM_Handler* h = bomberFormationClass.handlers;
  // These entries come after OM_InitFunctionTable_ so that its set-up of the table does not
  // replace them.
  h[OMSlot::Setup] = bomberFormSetup_;
  h[OMSlot::PostCreate] = bomberFormPostCreate_;
  h[OMSlot::AI] = bomberFormAI_;
  h[OMSlot::RouteFinished] = bomberFormRouteFinished_;
  h[OMSlot::DestroyedReport] = bomberFormDestroyedReport_;
  h[OMSlot::SetSecondaryTarget] = bomberFormSetSecondaryTarget_;
  h[OMSlot::LeaderLost] = bomberFormLeaderLost_;
}

}  // namespace

extern "C" {

ObjectClass bomberFormationClass = {.name = "BomberFormation",
                                    .size = sizeof(BomberFormationData),
                                    .flags = OCF_COLLIDABLE,
                                    .init = BomberFormationInit};
uint16_t bomberFormationClassId = 0xFFFF;

const int32_t bomberFormStations[BOMBER_FORM_STATIONS][3] = {
    {0, 0, 0},          {8000, 0, -8000},    {-8000, 0, -8000},   {2666, 5000, -8000},    {10666, 5000, -16000},
    {-5333, 5000, -16000}, {-5333, -5000, -8000}, {5333, -5000, -16000}, {-10666, -5000, -16000},
};

void bomberFormStationOffset_(uint8_t station, int32_t* out) {
  if (station < BOMBER_FORM_STATIONS) {
    for (int i = 0; i < 3; ++i) out[i] = bomberFormStations[station][i];
    return;
  }
  // Station 13 gives k = 4: column 4 % 3 = 1 is 8000 across, and row 4 / 3 = 1 lies at -24000 -
  // 8000 = -32000.
  const int32_t k = station - BOMBER_FORM_STATIONS;
  out[0] = kExtraAcross[k % 3];
  out[1] = 0;
  out[2] = kExtraFirstRow - k / 3 * kExtraRowSpacing;
}

void bomberFormReadPlacement_(const uint8_t* bytes, BomberFormationPlacement* out) {
  int w = 0;
  // Each call takes the next word, so the order of the statements is the layout: target at byte 0,
  // members at 4, route at 52, then the three single words from 88. bomberFormWritePlacement_ must
  // keep the same order.
  auto next = [&] { return pelGet32(bytes + 4 * w++); };
  out->target = next();
  for (uint32_t& m : out->members) m = next();
  for (uint32_t& r : out->route) r = next();
  out->kept = next();
  out->payloadKind = next();
  out->payloadLoad = next();
}

void bomberFormWritePlacement_(const BomberFormationPlacement* p, uint8_t* bytes) {
  int w = 0;
  auto put = [&](uint32_t v) { pelPut32(bytes + 4 * w++, v); };
  put(p->target);
  for (uint32_t m : p->members) put(m);
  for (uint32_t r : p->route) put(r);
  put(p->kept);
  put(p->payloadKind);
  put(p->payloadLoad);
}

OM_Word bomberFormSetup_(OM_Word placementWord, OM_Word fromMission, OM_Word, OM_Word) {
  BomberFormationData* f = Me();
  BomberFormationPlacement p{};
  // A record without its placement leads nobody.
  if (placementWord) bomberFormReadPlacement_(reinterpret_cast<const uint8_t*>(placementWord), &p);
  // Without a placement p is all zeros, and 0 taken as an id could name an object; hence the
  // explicit OM_NO_OBJECT. Otherwise a word is looked up as a mission reference or taken as the id
  // itself.
  auto id = [&](uint32_t word) {
    if (!placementWord) return OM_NO_OBJECT;
    return fromMission ? OM_idGetObjectFromRef_(word) : ObjectId{word};
  };
  f->target = id(p.target);
  for (int i = 0; i < BOMBER_FORM_MEMBERS; ++i) f->members[i] = id(p.members[i]);
  for (int i = 0; i < BOMBER_FORM_ROUTE; ++i) f->route[i] = id(p.route[i]);
  // The narrowing casts drop the upper bits: a word of 0x1FF is kept as 0xFF, and a load word of
  // 0x20007 as 7.
  f->kept = static_cast<uint8_t>(p.kept);
  f->payloadKind = static_cast<uint16_t>(p.payloadKind);
  f->payloadLoad = static_cast<uint16_t>(p.payloadLoad);
  // Stays 0 until post-create counts the members that are live by then.
  f->memberCount = 0;
  f->routeIndex = 0;
  f->leaderIndex = 0;
  f->cleared = 0;
  // The placement names no owner: only the system object hears of the
  // group's end.
  f->owner = OM_NO_OBJECT;
  return 0;
}

OM_Word bomberFormPostCreate_(OM_Word, OM_Word, OM_Word, OM_Word) {
  BomberFormationData* f = Me();
  // Done before the loop, because code 6 hands route[0] to each member. A group without a route
  // thus flies straight to its target.
  if (!OM_IsLive(f->route[0])) f->route[0] = f->target;
  for (int i = 0; i < BOMBER_FORM_MEMBERS; ++i) {
    const ObjectId m = f->members[i];
    if (!OM_IsLive(m)) continue;
    f->memberCount++;
    Order(m, 4, OrderValue(OM_MyId));
    Order(m, 3, i);
    OM_Send(m, OMSlot::SetFormationLeader, f->members[f->leaderIndex]);
    Order(m, 5, OrderValue(f->target));
    Order(m, 6, OrderValue(f->route[0]));
    if (f->payloadLoad != 0) {
      Order(m, 7, f->payloadKind);
      Order(m, 8, f->payloadLoad);
    }
  }
  // A second pass, so that members have their station and leader before they are moved. Slot 0 is
  // left out because it is the reference the others are laid around. Only state 0 is placed; a
  // bomber in another state stays where it is.
  for (int i = 1; i < BOMBER_FORM_MEMBERS; ++i)
    if (OM_IsLive(f->members[i]) && StateOf(f->members[i]) == 0) bomberFormPlaceMember_(i);
  return 0;
}

OM_Word bomberFormAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  BomberFormationData* f = Me();
  const int32_t first = FirstLive(f, 0);
  // With nobody left to form up the ticking simply ends, without an order.
  if (first < 0) {
    OM_MakeBenign_(OM_MyId);
    return 0;
  }
  const ObjectId lead = f->members[first];
  for (ObjectId m : f->members) {
    if (!OM_IsLive(m)) continue;
    // States 0 and 1 count as formed up. One live member in any other state is enough to hold the
    // group back for this tick.
    const uint8_t state = StateOf(m);
    if (state != 0 && state != 1) {
      // Somebody is still joining: the lead bomber keeps circling.
      Order(lead, 10, OrderValue(lead));
      return 0;
    }
  }
  // Going benign ends the ticking, so the order that sends the lead bomber to the first route
  // point is given once.
  OM_MakeBenign_(OM_MyId);
  Order(lead, 10, OrderValue(f->route[0]));
  return 0;
}

OM_Word bomberFormRouteFinished_(OM_Word, OM_Word, OM_Word, OM_Word) {
  BomberFormationData* f = Me();
  // Followers finish legs too; counting their reports would advance the route several times for
  // one leg.
  if (OM_SenderId != f->members[f->leaderIndex]) return 0;
  // The first report selects point 1 and the eighth point 8; later reports send point 8 again. If
  // the chosen point is not live, the index has still moved on, but the bombers are told nothing.
  if (f->routeIndex < kLastRoutePoint) f->routeIndex++;
  const ObjectId point = f->route[f->routeIndex];
  if (!OM_IsLive(point)) return 0;
  for (int i = f->leaderIndex; i < BOMBER_FORM_MEMBERS; ++i)
    if (OM_IsLive(f->members[i])) OM_Send(f->members[i], OMSlot::SetTarget, point);
  return 0;
}

OM_Word bomberFormDestroyedReport_(OM_Word, OM_Word, OM_Word, OM_Word) {
  BomberFormationData* f = Me();
  // The lost bomber is the sender of the message, not an argument. A sender the group does not
  // list changes nothing and triggers no order.
  if (bomberFormMemberLost_(OM_SenderId)) LastStanding(f);
  return 0;
}

OM_Word bomberFormSetSecondaryTarget_(OM_Word id, OM_Word, OM_Word, OM_Word) {
  BomberFormationData* f = Me();
  // Starts one slot after the leader, so the leader itself is not given the target.
  for (int i = f->leaderIndex + 1; i < BOMBER_FORM_MEMBERS; ++i)
    OM_Send(f->members[i], OMSlot::SetSecondaryTarget, id);
  return 0;
}

OM_Word bomberFormLeaderLost_(OM_Word, OM_Word, OM_Word, OM_Word) {
  BomberFormationData* f = Me();
  const ObjectId sender = OM_SenderId;
  if (!bomberFormMemberLost_(sender)) return 0;
  LastStanding(f);
  // The sender's slot is already empty here, so it missed the news sent to the members and is told
  // separately. If leader 0 leaves a group of 0, 1 and 2, then 1 and 2 hear of leader 1 first and
  // 0 hears last.
  if (f->memberCount >= 1) OM_Send(sender, OMSlot::SetFormationLeader, f->members[f->leaderIndex]);
  return 0;
}

void bomberFormStationPoint_(ObjectId leader, uint8_t a, uint8_t b, int32_t* out) {
  // Leaves out untouched, so a caller that uses the result regardless must fill it beforehand, as
  // bomberFormPlaceMember_ does.
  if (!OM_IsLive(leader)) return;
  auto* o = reinterpret_cast<pelObject*>(OM_Send(leader, OMSlot::GetMain3DObject));
  // A third of the leader's largest extent is added across and ahead, whatever side the station is
  // on. With an extent of 3000, station 1 seen from station 0 becomes (8000 + 1000, 0, -8000 +
  // 1000) = (9000, 0, -7000).
  const int32_t e = PELGETMAXEXTENT(o) / 3;
  int32_t from[3], to[3];
  bomberFormStationOffset_(a, from);
  bomberFormStationOffset_(b, to);
  int32_t offset[3] = {to[0] - from[0] + e, to[1] - from[1], to[2] - from[2] + e};
  // Only the heading turns the offset, so the stations stay level while the leader climbs or
  // banks. At heading 0x4000 the offset (9000, 0, -7000) becomes about (-7000, 0, -9000).
  const uint16_t angles[3] = {0, o->yaw, 0};
  int32_t m[9];
  PELGENERATE3DMATRIX(m, angles);
  PELROTATEVECTOR(offset, m);
  out[0] = o->x + offset[0];
  out[1] = o->y + offset[1];
  out[2] = o->z + offset[2];
}

void bomberFormPlaceMember_(int32_t slot) {
  BomberFormationData* f = Me();
  const ObjectId member = f->members[slot];
  // Measured from slot 0, which holds station 0, and not from leaderIndex; post-create calls this
  // while both are the same.
  const ObjectId leader = f->members[0];
  if (OM_IsLive(leader)) {
    auto* o = reinterpret_cast<pelObject*>(OM_Send(member, OMSlot::GetMain3DObject));
    const auto* l = reinterpret_cast<const pelObject*>(OM_Send(leader, OMSlot::GetMain3DObject));
    int32_t at[3] = {o->x, o->y, o->z};
    bomberFormStationPoint_(leader, 0, static_cast<uint8_t>(slot), at);
    o->x = at[0];
    o->y = at[1];
    o->z = at[2];
    o->pitch = l->pitch;
    o->yaw = l->yaw;
    o->roll = l->roll;
  }
  // Sent even when slot 0 has no live bomber and the member was not moved.
  Order(member, 9, 0);
}

int32_t bomberFormMemberLost_(ObjectId id) {
  BomberFormationData* f = Me();
  int32_t slot = -1;
  for (int32_t i = 0; i < BOMBER_FORM_MEMBERS && slot < 0; ++i)
    if (f->members[i] == id) slot = i;
  // A bomber the group does not list is no loss to it.
  if (slot < 0) return 0;
  // The test for a positive count keeps the unsigned memberCount from wrapping round. At zero the
  // owner and the system object are told before the controller asks for its own removal.
  if (f->memberCount > 0 && --f->memberCount == 0) {
    OM_Send(f->owner, OMSlot::DestroyedReport, OM_NO_OBJECT);
    OM_Send(OM_SystemObject, OMSlot::DestroyedReport, OM_NO_OBJECT);
    OM_DelayKillMe_(OM_MyId, 0);
  } else if (id == f->members[f->leaderIndex]) {
    // The search begins behind the old leader, who may still be live when he merely leaves the
    // group. With slots 0, 3 and 6 filled, losing 0 makes 3 the leader, and 3 and 6 are told.
    // Leadership therefore only moves to higher slots, and those below leaderIndex hold nobody
    // live.
    const int32_t next = FirstLive(f, f->leaderIndex + 1);
    if (next >= 0) {
      f->leaderIndex = static_cast<uint8_t>(next);
      for (int32_t i = next; i < BOMBER_FORM_MEMBERS; ++i)
        if (OM_IsLive(f->members[i])) OM_Send(f->members[i], OMSlot::SetFormationLeader, f->members[next]);
    }
  }
  // Emptied last, because the comparison with the leader's slot above still needs the old id
  // there.
  f->members[slot] = OM_NO_OBJECT;
  return 1;
}

}  // extern "C"
