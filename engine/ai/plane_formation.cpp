// The PlaneFormation controller: set-up from its placement, the first orders
// of its post-create, stations by shape, the route, the target list and the
// members' target reports, sightings, and the loss of members.
#include "engine/ai/plane_formation.h"

#include "engine/ai/plane.h"
#include "engine/objects/object_refs.h"
#include "pel/core/bytes.h"

namespace {

// Runs one flight by messages alone. Set-up turns the placement into ids; post-create then
// announces the controller, hands out targets and route points, and gives the stations last. After
// that the code reacts to reports: finished legs advance the route, the leader's new target is
// passed on, sightings start an attack or fill the target list, and losses move members between
// slots. State lives in the PlaneFormationData behind OM_MyData, and OM_SenderId tells who
// reports, so these functions must run in a message frame of the controller. Once inFormation[0]
// is cleared, sightings and the leader's orders are ignored.
constexpr int32_t kLeaderModeTransit = PLANE_MODE_TRANSIT;
constexpr int32_t kLeaderModeEscort = PLANE_MODE_ESCORT;
constexpr int32_t kMemberMode = PLANE_MODE_FORMATION_RIGHT;
constexpr int16_t kPlayerSpacing = 200;

PlaneFormationData* Me() { return static_cast<PlaneFormationData*>(OM_MyData); }

// An id as an order's argument carries it: its low 16 bits.
OM_Word OrderValue(ObjectId id) { return static_cast<int16_t>(id & 0xFFFF); }

void Order(ObjectId member, int32_t code, OM_Word value) { OM_Send(member, OMSlot::FormationOrder, code, value); }

// Addresses all four slots, the leader's included, without testing whether a slot is empty or its
// aircraft alive.
void ToAll(int32_t code, OM_Word value) {
  for (ObjectId m : Me()->members) Order(m, code, value);
}

void LeaderMode(int32_t mode) { Order(Me()->members[0], 3, mode); }

void PlaneFormationInit() {
  OM_InitFunctionTable_(&planeFormationClass);
  OM_Handler* h = planeFormationClass.handlers;
  h[OMSlot::Setup] = planeFormSetup_;
  h[OMSlot::PostCreate] = planeFormPostCreate_;
  h[OMSlot::RouteFinished] = planeFormRouteFinished_;
  h[OMSlot::EnemySighted] = planeFormEnemySighted_;
  h[OMSlot::DestroyedReport] = planeFormDestroyedReport_;
  h[OMSlot::SetSecondaryTarget] = planeFormSetSecondaryTarget_;
  h[OMSlot::FormationOrder] = planeFormOrder_;
  h[OMSlot::FormationQuery] = planeFormQuery_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
}

// Members 1 to 3 each get the route point as their destination.
void FollowersToPoint(ObjectId point) {
  for (int i = 1; i < PLANE_FORM_MEMBERS; ++i) Order(Me()->members[i], 1, OrderValue(point));
}

}  // namespace

extern "C" {

ObjectClass planeFormationClass = {.name = "PlaneFormation",
                                   .size = sizeof(PlaneFormationData),
                                   .flags = OCF_COLLIDABLE,
                                   .init = PlaneFormationInit};
uint16_t planeFormationClassId = 0xFFFF;

// Takes fifteen 32-bit words in a fixed order: members at byte 0, targets at 16, route at 32, task
// at 48, shape at 52, owner at 56. The write function below must keep the same order, or a
// placement made in code is read back into the wrong fields.
void planeFormReadPlacement_(const uint8_t* bytes, PlaneFormationPlacement* out) {
  int w = 0;
  auto next = [&] { return pelGet32(bytes + 4 * w++); };
  for (uint32_t& m : out->members) m = next();
  for (uint32_t& t : out->targets) t = next();
  for (uint32_t& r : out->route) r = next();
  out->task = next();
  out->shape = next();
  out->owner = next();
}

void planeFormWritePlacement_(const PlaneFormationPlacement* p, uint8_t* bytes) {
  int w = 0;
  auto put = [&](uint32_t v) { pelPut32(bytes + 4 * w++, v); };
  for (uint32_t m : p->members) put(m);
  for (uint32_t t : p->targets) put(t);
  for (uint32_t r : p->route) put(r);
  put(p->task);
  put(p->shape);
  put(p->owner);
}

OM_Word planeFormSetup_(OM_Word placementWord, OM_Word fromMission, OM_Word, OM_Word) {
  PlaneFormationData* f = Me();
  PlaneFormationPlacement p{};
  // A record without its placement leads nobody.
  if (placementWord) planeFormReadPlacement_(reinterpret_cast<const uint8_t*>(placementWord), &p);
  auto id = [&](uint32_t word) {
    // With no placement the words of p are all zero, and zero would otherwise be taken for an id
    // or a reference. Every slot is left empty and the count stays 0.
    if (!placementWord) return OM_NO_OBJECT;
    return fromMission ? OM_idGetObjectFromRef_(word) : ObjectId{word};
  };
  f->memberCount = 0;
  for (int i = 0; i < PLANE_FORM_MEMBERS; ++i) {
    f->members[i] = id(p.members[i]);
    f->targets[i] = id(p.targets[i]);
    f->route[i] = id(p.route[i]);
    f->inFormation[i] = f->members[i] != OM_NO_OBJECT;
    f->memberCount += f->members[i] != OM_NO_OBJECT;
  }
  f->owner = id(p.owner);
  // Two members override the placement's shape. A pair has no station offsets, so
  // planeFormSetShape_ sends such a flight its spacing and mode but no station.
  f->shape = f->memberCount == 2 ? int8_t{PLANE_FORM_PAIR} : static_cast<int8_t>(p.shape & 0xFF);
  f->spacing = 100;
  f->routeIndex = 0;
  f->task = static_cast<uint8_t>(p.task & 0xFF);
  return 0;
}

OM_Word planeFormPostCreate_(OM_Word, OM_Word, OM_Word, OM_Word) {
  PlaneFormationData* f = Me();
  // The leader's kind can overrule the mission's task. A player's flight then matches no case in
  // the switch below: it gets no targets, route or leader mode here, only the announcement, its
  // shape and the snap orders.
  if (OM_IsLive(f->members[0])) {
    const auto* leader = reinterpret_cast<const GameObject3D*>(OM_Send(f->members[0], OMSlot::GetMain3DObject));
    if (leader && (leader->kind & OBJ_KIND_PLAYER)) {
      f->task = PLANE_FORM_TASK_PLAYER;
      f->spacing = kPlayerSpacing;
    }
  }
  // Goes out before any other order of post-create, so members have the controller's id before
  // targets, route and stations arrive.
  planeFormAnnounce_();
  switch (f->task) {
    case PLANE_FORM_TASK_PATROL:
      if (OM_IsLive(f->targets[0])) planeFormAllTarget_();
      else planeFormAllRoute_();
      LeaderMode(kLeaderModeTransit);
      break;
    case PLANE_FORM_TASK_ESCORT:
      planeFormAllTarget_();
      LeaderMode(kLeaderModeEscort);
      break;
    case PLANE_FORM_TASK_STRIKE:
    case PLANE_FORM_TASK_SPLIT: {
      // Strike gives all members target 0; split deals the live targets out one by one. The choice
      // is only made here and is carried out after the leader has been sent off.
      void (*targets)(void) = f->task == PLANE_FORM_TASK_STRIKE ? planeFormAllTarget_ : planeFormShareTargets_;
      if (OM_IsLive(f->route[0])) {
        planeFormAllRoute_();
        LeaderMode(kLeaderModeTransit);
      } else {
        // Without a live first route point there is no leg whose end could start the attack, so
        // the leader is sent at target 0 at once.
        OM_Send(f->members[0], OMSlot::SetSecondaryTarget, f->targets[0]);
      }
      targets();
      break;
    }
    default: break;
  }
  planeFormSetShape_(f->shape, f->spacing);
  planeFormSnap_();
  return 0;
}

// With d = 10000 in echelon to port, member 1 sits at (-10000, -500, -10000), member 2 at twice
// that and member 3 at six times, (-60000, -3000, -60000). The vic differs: members 1 and 2 are
// level with the leader at (10000, 0, 10000) and (-10000, 0, 10000), and member 3 has no station.
// When the result is false, out is left untouched.
bool planeFormStationOffset_(int32_t shape, int32_t member, int32_t d, int32_t* out) {
  if (member < 1 || member > 3 || shape < 0 || shape > PLANE_FORM_ECHELON_PORT) return false;
  if (shape == PLANE_FORM_VIC) {
    if (member == 3) return false;
    out[0] = member == 1 ? d : -d;
    out[1] = 0;
    out[2] = d;
    return true;
  }
  // Member 1's station; member 2 sits twice as far out, member 3 three
  // times as far as member 2.
  int32_t x = 0, z = 0;
  switch (shape) {
    case PLANE_FORM_ABREAST_STARBOARD: x = d; break;
    case PLANE_FORM_ABREAST_PORT: x = -d; break;
    case PLANE_FORM_ASTERN: z = -d; break;
    case PLANE_FORM_ECHELON_STARBOARD: x = d; z = -d; break;
    // Only echelon to port gets here, as the range test and the vic branch have taken the other
    // values.
    default: x = -d; z = -d; break;
  }
  const int32_t factor = member == 1 ? 1 : member == 2 ? 2 : 6;
  out[0] = x * factor;
  out[1] = -500 * factor;
  out[2] = z * factor;
  return true;
}

// Stores neither argument: a caller that wants the shape or spacing to last sets the fields
// itself. A spacing of 100 becomes d = 10000 world units for the stations, while the members'
// order carries the plain 100.
void planeFormSetShape_(int32_t shape, int32_t spacing) {
  PlaneFormationData* f = Me();
  const int32_t d = 100 * spacing;
  Order(f->members[0], 5, spacing);
  for (int i = 1; i < PLANE_FORM_MEMBERS; ++i) {
    // A member that has broken off is not called back to formation mode by a change of shape.
    if (!f->inFormation[i]) continue;
    Order(f->members[i], 5, spacing);
    Order(f->members[i], 3, kMemberMode);
  }
  for (int i = 1; i < PLANE_FORM_MEMBERS; ++i) {
    int32_t offset[3];
    if (!planeFormStationOffset_(shape, i, d, offset)) continue;
    // The offset is a local of this pass of the loop, so the pointer in the message is good only
    // until the send returns.
    OM_Send(f->members[i], OMSlot::AttackOrder, f->members[0], reinterpret_cast<OM_Word>(offset), kMemberMode);
  }
}

void planeFormSnap_(void) {
  PlaneFormationData* f = Me();
  for (int i = 1; i < PLANE_FORM_MEMBERS; ++i) {
    Order(f->members[i], 8, OrderValue(OM_MyId));
    Order(f->members[i], 4, 0);
  }
}

void planeFormAnnounce_(void) { ToAll(0, OrderValue(OM_MyId)); }

int32_t planeFormNextTarget_(int32_t start) {
  // A start of 4 must not wrap to 0: planeFormShareTargets_ passes k + 1 and relies on -1 after
  // the last slot to stop.
  if (start > PLANE_FORM_MEMBERS) start = 0;
  for (int32_t k = start < 0 ? 0 : start; k < PLANE_FORM_MEMBERS; ++k)
    if (OM_IsLive(Me()->targets[k])) return k;
  return -1;
}

// Takes the first free slot. With four live targets the new one is dropped, and an enemy already
// listed is not looked for, so it can fill a second slot.
void planeFormAddTarget_(ObjectId id) {
  for (ObjectId& t : Me()->targets)
    if (!OM_IsLive(t)) {
      t = id;
      return;
    }
}

void planeFormAllTarget_(void) {
  const ObjectId t = Me()->targets[0];
  if (OM_IsLive(t)) ToAll(2, OrderValue(t));
}

// With live targets in slots 0 and 2, member 0 gets target 0, member 1 gets target 2, and the
// search from 3 fails, so members 2 and 3 get no order. No target is given out twice.
void planeFormShareTargets_(void) {
  PlaneFormationData* f = Me();
  int32_t k = -1;
  for (int m = 0; m < PLANE_FORM_MEMBERS; ++m) {
    k = planeFormNextTarget_(k + 1);
    if (k < 0) return;
    Order(f->members[m], 2, OrderValue(f->targets[k]));
  }
}

void planeFormAllRoute_(void) {
  const ObjectId r = Me()->route[0];
  if (OM_IsLive(r)) ToAll(1, OrderValue(r));
}

OM_Word planeFormRouteFinished_(OM_Word, OM_Word, OM_Word, OM_Word) {
  PlaneFormationData* f = Me();
  if (OM_SenderId != f->members[0]) return 0;
  f->routeIndex++;
  // An empty or dead entry ends the route here, even if a later entry is live.
  if (f->routeIndex < PLANE_FORM_MEMBERS && OM_IsLive(f->route[f->routeIndex])) {
    const ObjectId point = f->route[f->routeIndex];
    OM_Send(f->members[0], OMSlot::SetTarget, point);
    FollowersToPoint(point);
    return 0;
  }
  switch (f->task) {
    case PLANE_FORM_TASK_PATROL:
      // The index goes back with the leader, so its next report leads on to point 1 again.
      f->routeIndex = 0;
      OM_Send(f->members[0], OMSlot::SetTarget, f->route[0]);
      FollowersToPoint(f->route[0]);
      break;
    case PLANE_FORM_TASK_STRIKE:
    case PLANE_FORM_TASK_SPLIT: {
      // Chosen once before the loop: all members addressed get the same first live target, or all
      // are sent home when none is left.
      const int32_t k = planeFormNextTarget_(0);
      for (ObjectId m : f->members) {
        if (f->task == PLANE_FORM_TASK_SPLIT && !OM_IsLive(m)) continue;
        if (k >= 0) OM_Send(m, OMSlot::SetSecondaryTarget, f->targets[k]);
        else OM_Send(m, OMSlot::GoHome);
      }
      break;
    }
    default: break;
  }
  return 0;
}

OM_Word planeFormQuery_(OM_Word, OM_Word, OM_Word, OM_Word) {
  const int32_t k = planeFormNextTarget_(0);
  if (k >= 0) OM_Send(OM_SenderId, OMSlot::SetSecondaryTarget, Me()->targets[k]);
  else OM_Send(OM_SenderId, OMSlot::GoHome);
  return 0;
}

OM_Word planeFormSetSecondaryTarget_(OM_Word targetWord, OM_Word, OM_Word, OM_Word) {
  PlaneFormationData* f = Me();
  const auto target = static_cast<ObjectId>(targetWord);
  const ObjectId sender = OM_SenderId;
  // Clearing inFormation[0] below also shuts out later sightings and orders from the leader. A
  // player as leader is not handled here; his sections are sent by his own orders.
  if (sender == f->members[0] && f->task <= PLANE_FORM_TASK_SPLIT) {
    // The whole flight goes for the leader's target; in task 3 the members
    // re-engage their own.
    f->inFormation[0] = 0;
    Order(f->members[0], 5, 0);
    const ObjectId theirs = f->task == PLANE_FORM_TASK_SPLIT ? OM_NO_OBJECT : target;
    for (int i = 1; i < PLANE_FORM_MEMBERS; ++i) {
      Order(f->members[i], 5, 0);
      OM_Send(f->members[i], OMSlot::SetSecondaryTarget, theirs);
    }
  } else if (sender == f->members[2] && f->task == PLANE_FORM_TASK_PLAYER) {
    // Section 2's wingman follows its section leader.
    Order(f->members[3], 5, 0);
    OM_Send(f->members[3], OMSlot::SetSecondaryTarget, target);
  }
  return 0;
}

OM_Word planeFormEnemySighted_(OM_Word enemyWord, OM_Word, OM_Word, OM_Word) {
  PlaneFormationData* f = Me();
  // The split attack of order 18 clears this flag, so on patrol or escort one accepted sighting by
  // the leader starts one attack and later ones stop here.
  if (!f->inFormation[0]) return 0;
  const auto enemy = static_cast<ObjectId>(enemyWord);
  switch (f->task) {
    case PLANE_FORM_TASK_PATROL:
    case PLANE_FORM_TASK_ESCORT:
      // In the reporting member's message frame: only a sighting by the
      // leader passes the order handler's sender test.
      planeFormOrder_(18, static_cast<OM_Word>(enemy), 0, 0);
      break;
    case PLANE_FORM_TASK_PLAYER: planeFormAddTarget_(enemy); break;
    default: break;
  }
  return 0;
}

OM_Word planeFormDestroyedReport_(OM_Word source, OM_Word, OM_Word, OM_Word) {
  // The loss comes first, so the sighting that follows is judged against the member list as it
  // stands after any move.
  planeFormMemberLost_(OM_SenderId);
  planeFormEnemySighted_(source, 0, 0, 0);
  return 0;
}

void planeFormMemberLost_(ObjectId id) {
  PlaneFormationData* f = Me();
  // Only a member still listed is counted down: a report from an aircraft
  // outside the flight, or a second report of the same loss, changes nothing.
  int found = -1;
  // Empty slots hold OM_NO_OBJECT too, so without the test for it a report with no sender would
  // match one and count down a live member.
  for (int i = 0; i < PLANE_FORM_MEMBERS && found < 0; ++i)
    if (id != OM_NO_OBJECT && f->members[i] == id) found = i;
  if (found < 0 || f->memberCount == 0) return;
  // The last loss leaves the slots as they are: the owner and the system object are told, and the
  // controller asks for its own removal.
  if (--f->memberCount == 0) {
    OM_Send(f->owner, OMSlot::DestroyedReport, OM_NO_OBJECT);
    OM_Send(OM_SystemObject, OMSlot::DestroyedReport, OM_NO_OBJECT);
    OM_DelayKillMe_(OM_MyId, 0);
    return;
  }
  if (f->memberCount == 2) f->shape = PLANE_FORM_PAIR;
  ObjectId* m = f->members;
  if (f->task != PLANE_FORM_TASK_PLAYER) {
    // Closes the gap: A, B, C, D without B becomes A, C, D and an empty slot, and without A the
    // old member 1 leads.
    for (int i = found; i < PLANE_FORM_MEMBERS - 1; ++i) m[i] = m[i + 1];
    m[3] = OM_NO_OBJECT;
    f->inFormation[3] = 0;
    // New stations are sent only if the lost member's slot was still in formation.
    if (f->inFormation[found]) planeFormSetShape_(f->shape, f->spacing);
    return;
  }
  // A player's flight is not re-formed: the leader's place passes to the
  // first section leader alive, and a lost section leader's wingman moves up.
  switch (found) {
    case 0:
      // From A, B, C, D the loss of A gives B, empty, C, D. If B is gone as well, C leads and D
      // moves up to slot 2.
      if (OM_IsLive(m[1])) {
        m[0] = m[1];
        m[1] = OM_NO_OBJECT;
        f->inFormation[1] = 0;
      } else if (OM_IsLive(m[2])) {
        m[0] = m[2];
        m[2] = m[3];
        m[3] = OM_NO_OBJECT;
        f->inFormation[3] = 0;
      } else {
        // Nobody takes the lead: the lost leader's slot is let go.
        m[0] = OM_NO_OBJECT;
      }
      break;
    case 1:
      m[1] = OM_NO_OBJECT;
      f->inFormation[1] = 0;
      break;
    case 2:
      m[2] = m[3];
      m[3] = OM_NO_OBJECT;
      f->inFormation[3] = 0;
      break;
    default:
      m[3] = OM_NO_OBJECT;
      f->inFormation[3] = 0;
      break;
  }
}

}  // extern "C"
