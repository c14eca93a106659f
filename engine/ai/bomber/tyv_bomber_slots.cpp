// The TyvBomber's small slot handlers: targets, commands, the formation's
// orders and leader, the queries, and the runway controller's messages.
#include <initializer_list>

#include "engine/ai/bomber/tyv_bomber.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/weapons/flight_helpers.h"

namespace {

constexpr int32_t kTaxiSpeed = 960;
constexpr int32_t kNameCommand = 44;
constexpr int16_t kLeaderTurn = 8000;

ObjectId IdOf(OM_Word word) { return static_cast<ObjectId>(word); }

// An id carried in a formation order's 16-bit value: sign-extended.
ObjectId OrderId(OM_Word value) { return static_cast<ObjectId>(static_cast<int32_t>(static_cast<int16_t>(value))); }

bool Parked(uint8_t state) {
  return state == BOMBER_TAKE_OFF || state == BOMBER_TOUCH_DOWN || state == BOMBER_TAXYING;
}

}  // namespace

extern "C" {

OM_Word tyvBomberSetTarget_(OM_Word word, OM_Word, OM_Word, OM_Word) {
  TyvBomberData* d = tyvBomberMe();
  if (Parked(d->state) || d->state == BOMBER_DEAD) return 0;
  const ObjectId id = IdOf(word);
  if (OM_IsLive(id)) {
    d->destination = id;
    if (bIsILS_(id)) d->runway = id;
  } else if (id == OM_NO_OBJECT) {
    // Back to the target, or nothing left to fly to.
    if (d->payloadLoad > 0) {
      d->destination = d->target;
    } else {
      d->target = d->destination = OM_NO_OBJECT;
    }
  }
  return 0;
}

OM_Word tyvBomberSetSecondaryTarget_(OM_Word word, OM_Word, OM_Word, OM_Word) {
  TyvBomberData* d = tyvBomberMe();
  const ObjectId id = IdOf(word);
  if (!OM_IsLive(id) || d->state == BOMBER_DEAD) return 0;
  const auto* main = reinterpret_cast<const GameObject3D*>(OM_Send(id, OMSlot::GetMain3DObject));
  const uint8_t kind = main ? main->kind & OBJ_KIND_MASK : 0;
  if (kind == 4 || kind == 5 || kind == 6) {
    d->gunnerTarget = id;
    return 0;
  }
  // A target on the ground: the leader has released over it, and this
  // member follows a little later by its station.
  d->target = id;
  OM_Send(d->missionObject, OMSlot::BomberReport, d->payloadKind);
  if (d->payloadKind == BOMBER_PAYLOAD_BOMBS)
    d->dropTimer = static_cast<int16_t>(d->station * 16 + 250);
  else if (d->payloadKind == BOMBER_PAYLOAD_PARACHUTISTS || d->payloadKind == BOMBER_PAYLOAD_CARGO)
    d->dropTimer = static_cast<int16_t>(d->station * 16 + 500);
  return 0;
}

OM_Word tyvBomberCommand_(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  if (code != kNameCommand) return 0;
  if (out) *reinterpret_cast<const char**>(out) = tyvBomberMe()->type->name;
  return 1;
}

OM_Word tyvBomberLeaderLost_(OM_Word, OM_Word, OM_Word, OM_Word) {
  TyvBomberData* d = tyvBomberMe();
  if (d->state == BOMBER_DEAD || d->formationLeader != OM_MyId) return 0;
  if (d->payloadLoad == 0) {
    d->target = d->destination = OM_NO_OBJECT;
  } else {
    d->state = BOMBER_LONE;
  }
  return 0;
}

OM_Word tyvBomberSetFormationLeader_(OM_Word word, OM_Word, OM_Word, OM_Word) {
  TyvBomberData* d = tyvBomberMe();
  const ObjectId id = IdOf(word);
  d->formationLeader = id;
  if (id == OM_MyId) {
    tyvBomberLeadStation = d->station;
    if (d->state == BOMBER_IN_FORM) d->state = BOMBER_LEADER;
  } else {
    d->leaderStation = tyvBomberLeadStation;
  }
  return 0;
}

OM_Word tyvBomberFormationOrder_(OM_Word code, OM_Word value, OM_Word, OM_Word) {
  TyvBomberData* d = tyvBomberMe();
  pelObject& o = d->object3D->object;
  switch (code & 0xFF) {
    case 2: d->state = BOMBER_LONE; break;
    case 3: d->station = static_cast<uint8_t>(value); break;
    case 4: d->formation = OrderId(value); break;
    case 5: d->target = OrderId(value); break;
    case 6: d->destination = OrderId(value); break;
    case 7: d->payloadKind = static_cast<uint8_t>(value); break;
    case 8: d->payloadLoad = static_cast<uint8_t>(value); break;
    case 9: {
      // Just laid on its station: no sweep from where it was, and trails
      // that start here. The old pair fades and goes rather than staying
      // forever, unfed.
      int32_t* previous = tyvBomberCollisionObject(d)->previousPosition;
      previous[0] = o.x;
      previous[1] = o.y;
      previous[2] = o.z;
      for (ObjectId trail : {d->leftContrail, d->rightContrail})
        if (OM_IsLive(trail)) _OM_MakeActive(trail);
      tyvBomberCreateContrails_();
      break;
    }
    case 10:
      if (d->state == BOMBER_LEADER) d->desiredHeading = static_cast<int16_t>(o.yaw + kLeaderTurn);
      break;
    default: break;
  }
  return 0;
}

OM_Word tyvBomberMyTurnRate_(OM_Word, OM_Word, OM_Word, OM_Word) { return tyvBomberMe()->yawRate; }
OM_Word tyvBomberMySpeed_(OM_Word, OM_Word, OM_Word, OM_Word) { return tyvBomberMe()->speed; }
OM_Word tyvBomberMyAIMode_(OM_Word, OM_Word, OM_Word, OM_Word) { return tyvBomberMe()->state; }

OM_Word tyvBomberMyDirection_(OM_Word out, OM_Word, OM_Word, OM_Word) {
  objectForwardVector_(reinterpret_cast<int32_t*>(out), &tyvBomberMe()->object3D->object);
  return 0;
}

OM_Word tyvBomberIsAlive_(OM_Word, OM_Word, OM_Word, OM_Word) { return tyvBomberMe()->state == BOMBER_DEAD ? 0 : 1; }

OM_Word tyvBomberAssignRunway_(OM_Word word, OM_Word, OM_Word, OM_Word) {
  TyvBomberData* d = tyvBomberMe();
  const ObjectId id = IdOf(word);
  if (d->state != BOMBER_TAXYING || !OM_IsLive(id)) return 0;
  d->commandedSpeed = kTaxiSpeed;
  d->taxiPoint = id;
  return 0;
}

OM_Word tyvBomberTakeOffMessage_(OM_Word, OM_Word, OM_Word, OM_Word) {
  TyvBomberData* d = tyvBomberMe();
  if (!Parked(d->state)) return 0;
  d->state = BOMBER_TAKE_OFF;
  d->commandedSpeed = kTaxiSpeed;
  return 0;
}

OM_Word tyvBomberSetAttacker_(OM_Word word, OM_Word, OM_Word, OM_Word) {
  TyvBomberData* d = tyvBomberMe();
  const ObjectId id = IdOf(word);
  if (d->state != BOMBER_DEAD && OM_IsLive(id)) d->runway = id;
  return 0;
}

}  // extern "C"
