// Radar locks and threat lists. A locking object owns a LockRecord and sends
// it to its target through the RadarLockOnMe slot; the target keeps the
// records locking on to it in a list threaded through the records
// themselves, newest first, and asks it for the highest priority.
#include "engine/units/weapons/weapons.h"

namespace {

bool Alive(ObjectId id) { return id != OM_NO_OBJECT && OM_IsLive(id); }

}  // namespace

extern "C" {

void prioNodeInit_(LockRecord* record, ObjectId owner, ObjectId target, int8_t priority, uint8_t kind) {
  if (!record) return;
  record->owner = owner;
  record->target = target;
  record->priority = priority;
  record->kind = kind;
  record->next = nullptr;
}

// A record already listed leaves when its priority has dropped to 0; a new
// one joins at the head only while it locks.
void prioListInsert_(LockRecord** list, LockRecord* record) {
  if (!list || !record) return;
  for (LockRecord* r = *list; r; r = r->next) {
    if (r != record) continue;
    if (record->priority == 0) prioListRemove_(list, record);
    return;
  }
  if (record->priority == 0) return;
  record->next = *list;
  *list = record;
}

void prioListRemove_(LockRecord** list, LockRecord* record) {
  if (!list || !record || !*list) return;
  for (LockRecord** link = list; *link; link = &(*link)->next) {
    if (*link != record) continue;
    *link = record->next;
    record->next = nullptr;
    return;
  }
}

int32_t prioListHighest_(LockRecord* const* list) {
  int32_t highest = 0;
  if (!list) return highest;
  for (const LockRecord* r = *list; r; r = r->next)
    if (r->priority > highest) highest = r->priority;
  return highest;
}

void lockSetTarget_(LockRecord* record, ObjectId target, int8_t priority) {
  if (!record) return;
  if (target == record->target) {
    record->priority = priority;
    return;
  }
  lockRelease_(record);
  record->target = target;
  record->priority = priority;
  OM_Send(target, OMSlot::RadarLockOnMe, reinterpret_cast<OM_Word>(record));
}

// The target hears of the release (priority 0) so that it drops the record.
void lockRelease_(LockRecord* record) {
  if (!record) return;
  record->priority = 0;
  if (Alive(record->target)) OM_Send(record->target, OMSlot::RadarLockOnMe, reinterpret_cast<OM_Word>(record));
  record->target = OM_NO_OBJECT;
}

}  // extern "C"
