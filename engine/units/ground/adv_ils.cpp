// The AdvILS class: a runway beacon with an airfield controller. Its queue
// holds the aircraft it moves: parked ones from their holding points through
// the hold entry and line-up to the take-off point, landing ones from the
// touchdown point through the taxi-off point back to a holding point.
#include <array>
#include <cstring>

#include "engine/objects/class_registry.h"
#include "engine/objects/object_refs.h"
#include "engine/units/effects/effect_drawing.h"
#include "engine/units/ground/ils.h"

namespace {

// Steers aircraft over an airfield by a linked list of records, one state and one status each, and
// by occupant words that reserve the places. A ready record is moved on by the AI handler's timed
// pass if the places ahead are free: the aircraft is sent to its next point and the record marked
// moving. The aircraft's arrival report makes the record ready again, parks it, or sends it
// further at once. Landing starts with a granted approach, departure with a ready message from a
// parked aircraft. Removing a record also frees the places its aircraft held.
AdvIlsData* Me() { return static_cast<AdvIlsData*>(OM_MyData); }

pelKindFunctions advIlsRow = {effects::Created, nullptr,         effects::Created, nullptr, nullptr,
                              advIlsMaxExtent_, advIlsInfo_,     nullptr};

// Every occupant word: the holding slots, hold entry, line-up, take-off,
// runway, return taxi and its mover, last landed.
std::array<ObjectId*, ADV_ILS_HOLDS + 7> Occupants(AdvIlsData* a) {
  // The six holding slots are written out, so this list must change together with ADV_ILS_HOLDS.
  // With a larger count the array would end in null pointers, which its users would dereference. A
  // new occupant word belongs here too, or a removed aircraft would go on blocking it.
  return {&a->holding[0], &a->holding[1], &a->holding[2], &a->holding[3], &a->holding[4],
          &a->holding[5], &a->holdEntry,  &a->lineUp,     &a->takeOff,    &a->runway,
          &a->returnTaxi, &a->returnMover, &a->lastLanded};
}

// The sender's record, searched from the newest.
AdvIlsRecord* RecordOf(AdvIlsData* a, uint32_t aircraft) {
  for (AdvIlsRecord* r = a->newest; r; r = r->older)
    if (r->aircraft == aircraft) return r;
  return nullptr;
}

AdvIlsRecord* Append(AdvIlsData* a, uint32_t aircraft, uint8_t state, uint8_t status) {
  auto* r = new AdvIlsRecord{aircraft, state, status, a->newest, nullptr};
  // The old head needs its back link, which removal uses to unlink a record from the middle of the
  // list.
  if (a->newest) a->newest->newer = r;
  a->newest = r;
  return r;
}

void Assign(ObjectId aircraft, ObjectId point) { OM_Send(aircraft, OMSlot::AssignRunway, point); }

bool Free(ObjectId word) { return word == OM_NO_OBJECT; }

OM_Word AdvIlsKill(OM_Word, OM_Word, OM_Word, OM_Word) {
  AdvIlsData* a = Me();
  while (AdvIlsRecord* r = a->newest) {
    // The link is read before the record is deleted. The aircraft in the queue are not told.
    a->newest = r->older;
    delete r;
  }
  return 0;
}

// One record's move on the controller's pass.
void Advance(AdvIlsData* a, AdvIlsRecord* r) {
  const ObjectId aircraft = static_cast<ObjectId>(r->aircraft);
  switch (r->state) {
    // States 0 to 5 double as the index of the holding slot. A parked aircraft waits while another
    // taxis back, since both use the hold entry point.
    case 0: case 1: case 2: case 3: case 4: case 5:
      if (!Free(a->returnTaxi) || !Free(a->holdEntry)) return;
      a->holding[r->state] = OM_NO_OBJECT;
      r->state = ADV_ILS_TO_HOLD_ENTRY;
      r->status = ADV_ILS_MOVING;
      // The next place is reserved as the aircraft sets off, not when it arrives, so no other
      // record can be sent there meanwhile.
      a->holdEntry = aircraft;
      Assign(aircraft, a->holdEntryPoint);
      return;
    case ADV_ILS_TO_HOLD_ENTRY:
      if (!Free(a->lineUp)) return;
      r->state = ADV_ILS_TO_LINE_UP;
      r->status = ADV_ILS_MOVING;
      a->holdEntry = OM_NO_OBJECT;
      a->lineUp = aircraft;
      Assign(aircraft, a->lineUpPoint);
      return;
    case ADV_ILS_TO_LINE_UP:
      // Departure takes the runway together with the take-off point, so approaches are refused
      // until the aircraft reports there.
      if (!Free(a->takeOff) || !Free(a->runway)) return;
      r->state = ADV_ILS_TO_TAKE_OFF;
      r->status = ADV_ILS_MOVING;
      a->lineUp = OM_NO_OBJECT;
      a->takeOff = a->runway = aircraft;
      Assign(aircraft, a->takeOffPoint);
      return;
    case ADV_ILS_LANDING:
      // An aircraft the mission put on the runway departs at once.
      a->takeOff = a->runway = OM_NO_OBJECT;
      OM_Send(aircraft, OMSlot::TakeOffMessage);
      advIlsRemoveRecord_(a, r);
      return;
    case ADV_ILS_TAXIING_OFF:
      // The free slot is only checked here, not reserved; it is chosen when the aircraft reports
      // from the hold entry point. The return mover word, held until then, keeps a second aircraft
      // from setting off for the same slot.
      if (!Free(a->returnMover) || !Free(a->returnTaxi) || !Free(a->holdEntry) || advIlsFreeHoldingSlot_(a) < 0)
        return;
      r->state = ADV_ILS_RETURNING;
      r->status = ADV_ILS_MOVING;
      a->lastLanded = OM_NO_OBJECT;
      a->returnTaxi = a->returnMover = aircraft;
      Assign(aircraft, a->holdEntryPoint);
      return;
    default:
      return;
  }
}

void InitAdvIlsClass() {
  runway::ForgetPlacedBeacons();
  OM_InitFunctionTable_(&advIlsClass);
  OM_Handler* h = advIlsClass.handlers;
  h[OMSlot::Setup] = advIlsSetup_;
  h[OMSlot::Kill] = AdvIlsKill;
  h[OMSlot::AI] = advIlsAI_;
  h[OMSlot::Damage] = advIlsDamage_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::Collision] = advIlsCollision_;
  h[OMSlot::IlsApproach] = advIlsApproach_;
  h[OMSlot::ReadyForTakeOff] = advIlsReadyForTakeOff_;
  h[OMSlot::ReportArrival] = advIlsReportArrival_;
  h[OMSlot::OnRunway] = advIlsOnRunway_;
  h[OMSlot::Claim] = advIlsClaim_;
}

}  // namespace

extern "C" {

OM_Word advIlsSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  AdvIlsData* a = Me();
  AdvIlsSetupBlock b{};
  if (blockWord) std::memcpy(&b, reinterpret_cast<const void*>(blockWord), sizeof b);
  a->newest = nullptr;
  a->accumulator = 0;
  a->destroyed = 0;
  // The class does not ask for zeroed data, so each word must be set to the no-object value, which
  // is what the tests for a free place compare with.
  for (ObjectId* word : Occupants(a)) *word = OM_NO_OBJECT;
  for (ObjectId& p : a->holdingPoints) p = OM_NO_OBJECT;
  a->holdEntryPoint = a->lineUpPoint = a->takeOffPoint = a->touchdownPoint = a->taxiOffPoint = OM_NO_OBJECT;
  a->maxExtent = runway::MaxExtent(b.width, b.length);
  runwayBoxWrite_(&a->box, b.width / 2, b.length);
  const IlsSetupBlock beacon = {b.x, b.y, b.z, b.heading, b.width, b.length, b.linked, b.side};
  runway::PlaceBeacon(a->object, &advIlsRow, beacon);
  // Made from code, the beacon takes the linked word as an object id as it stands. Its points stay
  // unset and its queue empty, as the rest of the block is read only for a mission.
  if (!fromMission) {
    a->linked = static_cast<ObjectId>(b.linked);
    return 0;
  }
  a->linked = OM_idGetObjectFromRef_(b.linked);
  for (int k = 0; k < ADV_ILS_HOLDS; ++k) {
    a->holdingPoints[k] = OM_idGetObjectFromRef_(b.holdingPoints[k]);
    a->holding[k] = OM_idGetObjectFromRef_(b.holdingOccupants[k]);
  }
  a->holdEntryPoint = OM_idGetObjectFromRef_(b.holdEntryPoint);
  a->lineUpPoint = OM_idGetObjectFromRef_(b.lineUpPoint);
  a->takeOffPoint = OM_idGetObjectFromRef_(b.takeOffPoint);
  a->touchdownPoint = OM_idGetObjectFromRef_(b.touchdownPoint);
  a->taxiOffPoint = OM_idGetObjectFromRef_(b.taxiOffPoint);
  a->holdEntry = OM_idGetObjectFromRef_(b.holdEntryOccupant);
  a->lineUp = OM_idGetObjectFromRef_(b.lineUpOccupant);
  a->runway = OM_idGetObjectFromRef_(b.runwayOccupant);
  // The aircraft the mission places join the queue ready to move, the one
  // on the runway first.
  if (!Free(a->runway)) Append(a, a->runway, ADV_ILS_LANDING, ADV_ILS_READY);
  if (!Free(a->lineUp)) Append(a, a->lineUp, ADV_ILS_TO_LINE_UP, ADV_ILS_READY);
  if (!Free(a->holdEntry)) Append(a, a->holdEntry, ADV_ILS_TO_HOLD_ENTRY, ADV_ILS_READY);
  for (int k = 0; k < ADV_ILS_HOLDS; ++k)
    if (!Free(a->holding[k])) Append(a, a->holding[k], static_cast<uint8_t>(k), ADV_ILS_READY);
  return 0;
}

int32_t advIlsMaxExtent_(pelObject* object) {
  const AdvIlsData* a = effects::DataOf<AdvIlsData>(object);
  return a ? a->maxExtent : 0;
}

void* advIlsInfo_(pelObject* object) {
  AdvIlsData* a = effects::DataOf<AdvIlsData>(object);
  return a ? a->box.bytes : nullptr;
}

void advIlsRemoveRecord_(AdvIlsData* a, AdvIlsRecord* r) {
  // Clears the places by comparing ids, so an aircraft that died anywhere on its way no longer
  // blocks the others.
  for (ObjectId* word : Occupants(a))
    if (*word == r->aircraft) *word = OM_NO_OBJECT;
  // A record without a newer neighbour is the head, so the head pointer moves on instead.
  if (r->newer) r->newer->older = r->older;
  else a->newest = r->older;
  if (r->older) r->older->newer = r->newer;
  delete r;
}

int32_t advIlsFreeHoldingSlot_(const AdvIlsData* a) {
  for (int k = 0; k < ADV_ILS_HOLDS; ++k)
    if (a->holding[k] == OM_NO_OBJECT) return k;
  return -1;
}

OM_Word advIlsClaim_(OM_Word, OM_Word, OM_Word, OM_Word) {
  const AdvIlsData* a = Me();
  // Only answers whether the sender may have the runway and reserves nothing. The holder itself
  // gets 1 here, whereas an approach request from it is refused.
  return a->runway == OM_NO_OBJECT || a->runway == OM_SenderId ? 1 : 0;
}

OM_Word advIlsApproach_(OM_Word, OM_Word, OM_Word, OM_Word) {
  AdvIlsData* a = Me();
  if (!Free(a->runway)) return 0;
  // Reserving the runway at the grant makes later approaches and departures wait until this
  // aircraft reports its arrival or its record is removed.
  a->runway = OM_SenderId;
  Append(a, OM_SenderId, ADV_ILS_LANDING, ADV_ILS_GRANTED);
  return 1;
}

OM_Word advIlsOnRunway_(OM_Word, OM_Word, OM_Word, OM_Word) {
  AdvIlsData* a = Me();
  AdvIlsRecord* r = RecordOf(a, OM_SenderId);
  if (!r) return 0;
  // The status changes once, but the touchdown point is assigned again on each message from an
  // aircraft in the queue.
  if (r->state == ADV_ILS_LANDING && r->status == ADV_ILS_GRANTED) r->status = ADV_ILS_MOVING;
  Assign(OM_SenderId, a->touchdownPoint);
  return 0;
}

OM_Word advIlsReadyForTakeOff_(OM_Word, OM_Word, OM_Word, OM_Word) {
  AdvIlsData* a = Me();
  AdvIlsRecord* r = RecordOf(a, OM_SenderId);
  // Only a parked aircraft becomes ready; a message sent while it is still taxiing changes
  // nothing. The answer is 1 even for a sender without a record.
  if (r && r->status == ADV_ILS_PARKED) r->status = ADV_ILS_READY;
  return 1;
}

OM_Word advIlsReportArrival_(OM_Word, OM_Word, OM_Word, OM_Word) {
  AdvIlsData* a = Me();
  const ObjectId aircraft = OM_SenderId;
  AdvIlsRecord* r = RecordOf(a, aircraft);
  if (!r) return 0;
  switch (r->state) {
    case 0: case 1: case 2: case 3: case 4: case 5:
      r->status = ADV_ILS_PARKED;
      // The taxi way is freed only now that the aircraft stands in its slot, which lets the parked
      // ones leave again.
      a->returnTaxi = OM_NO_OBJECT;
      break;
    case ADV_ILS_TO_TAKE_OFF:
      a->takeOff = a->runway = OM_NO_OBJECT;
      // The record goes before the message is sent, so the id is taken from the local copy.
      advIlsRemoveRecord_(a, r);
      OM_Send(aircraft, OMSlot::TakeOffMessage);
      break;
    case ADV_ILS_LANDING:
      // The runway is free as soon as the landing is reported. The status is left as it is, so the
      // pass does not touch the record until the aircraft reports from the taxi-off point.
      a->runway = OM_NO_OBJECT;
      a->lastLanded = aircraft;
      r->state = ADV_ILS_TAXIING_OFF;
      Assign(aircraft, a->taxiOffPoint);
      break;
    case ADV_ILS_RETURNING: {
      // A holding slot was free when it set off, and only one aircraft
      // returns at a time; should none be free the record stays as it is.
      const int32_t k = advIlsFreeHoldingSlot_(a);
      if (k < 0) break;
      a->returnMover = OM_NO_OBJECT;
      a->holding[k] = aircraft;
      // The slot number becomes the state, so the next arrival report is handled as parking.
      r->state = static_cast<uint8_t>(k);
      Assign(aircraft, a->holdingPoints[k]);
      break;
    }
    default:  // 6, 7, 10, 12 and above
      r->status = ADV_ILS_READY;
      break;
  }
  return 0;
}

OM_Word advIlsAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  AdvIlsData* a = Me();
  a->accumulator += OM_TickLength;
  if (a->accumulator <= ADV_ILS_PASS_MS) return 0;
  // The count restarts from zero, so time beyond the pass length is dropped.
  a->accumulator = 0;
  for (AdvIlsRecord* r = a->newest; r;) {
    // The older link is saved first, because either branch below may delete the record.
    AdvIlsRecord* older = r->older;
    if (!OM_IsLive(static_cast<ObjectId>(r->aircraft))) advIlsRemoveRecord_(a, r);
    else if (r->status == ADV_ILS_READY) Advance(a, r);
    r = older;
  }
  return 0;
}

OM_Word advIlsDamage_(OM_Word, OM_Word amount, OM_Word strength, OM_Word source) {
  AdvIlsData* a = Me();
  runway::BeaconDamage(a->object, &a->destroyed, a->linked, static_cast<int32_t>(amount),
                       static_cast<int32_t>(strength), static_cast<ObjectId>(source));
  return 0;
}

OM_Word advIlsCollision_(OM_Word, OM_Word, OM_Word, OM_Word) { return 0; }

ObjectClass advIlsClass = {
    .name = "AdvILS", .size = sizeof(AdvIlsData), .flags = OCF_COLLIDABLE, .init = InitAdvIlsClass};
uint16_t advIlsClassId = 0xFFFF;

}  // extern "C"
