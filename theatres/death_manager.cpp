// DeathManager: the kill statistics of a mission, per scoring player by the
// victims' kind, shape description and side, kept in the 3D library's
// tracked memory; and IndentificationDatabase, which names the objects a
// mission chooses for the identify keys.
#include <cstdlib>
#include <cstring>

#include "engine/objects/class_registry.h"
#include "engine/objects/message_table.h"
#include "engine/objects/object_refs.h"
#include "pel/core/memory.h"
#include "theatres/mission_objectives.h"
#include "theatres/script_classes.h"

namespace {

// The storage is raw: no constructor runs, so callers test for null and then assign the whole
// record before reading it.
template <typename T>
T* New() {
  return static_cast<T*>(_pelMemAlloc(sizeof(T)));
}

// The extra byte holds the terminator, so a text of 7 characters takes 8 bytes. The copy belongs
// to the shape record that holds it, and DeathManager_Kill gives it back with _pelMemFree.
char* CopyText(const char* text) {
  const size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(_pelMemAlloc(static_cast<uint32_t>(length + 1)));
  if (copy) std::memcpy(copy, text, length + 1);
  return copy;
}

DeathManagerData& Death() { return *static_cast<DeathManagerData*>(missionMyData()); }

OM_Word DeathManager_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  DeathManagerData& me = Death();
  scriptResetHead();
  scriptNoteSender();
  // Empty lists already, so that an object killed before its Setup frees
  // nothing it does not own.
  me.killers = nullptr;
  me.victims = nullptr;
  me.threshold = 0;
  me.callback = nullptr;
  return 1;
}

OM_Word DeathManager_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  DeathManagerData& me = Death();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  scriptReadOwner(b);
  me.killers = nullptr;
  me.victims = nullptr;
  // DestroyedReport compares after counting, when a first kill already stands at 1, so 0 means
  // that no threshold has been set.
  me.threshold = 0;
  me.callback = nullptr;
  return 0;
}

// Each list is emptied from its head, and the head moves on before the record is freed, because
// the link to the next one lies inside it. Lists handed out through SCRIPT_KILL_LISTS end here
// too.
OM_Word DeathManager_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  DeathManagerData& me = Death();
  scriptNoteSender();
  while (KillerRecord* killer = me.killers) {
    me.killers = killer->next;
    // The reference makes the loop below advance the killer's own slot, so each kind list is empty
    // before the killer record goes.
    for (KillShapeRecord*& list : killer->kinds)
      while (KillShapeRecord* shape = list) {
        list = shape->next;
        while (KillSideRecord* side = shape->sides) {
          shape->sides = side->next;
          _pelMemFree(side);
        }
        _pelMemFree(shape->description);
        _pelMemFree(shape);
      }
    _pelMemFree(killer);
  }
  while (KillVictimRecord* victim = me.victims) {
    me.victims = victim->next;
    _pelMemFree(victim);
  }
  return 0;
}

// Counts a victim once: false when it was counted before, or when its record
// cannot be made.
bool FirstCount(DeathManagerData& me, ObjectId victim, GameObject3D* object) {
  // Objects of these kinds may share an id, so they are told apart by their
  // 3D object.
  const bool byObject = (object->kind & 3) != 0;
  // A record fills in one key and leaves the other as OM_NO_OBJECT or null, so a victim known by
  // its 3D object is not mistaken for one known by its id.
  for (const KillVictimRecord* v = me.victims; v; v = v->next)
    if (byObject ? v->object == object : v->id == victim) return false;
  KillVictimRecord* v = New<KillVictimRecord>();
  // Without a record the kill stays uncounted, and a later report of the same victim is tried
  // afresh.
  if (!v) return false;
  *v = {byObject ? OM_NO_OBJECT : victim, byObject ? object : nullptr, me.victims};
  me.victims = v;
  return true;
}

// Finds the player's record or puts a new one at the head of the list, with no kills and empty
// kind lists. Null means that there was no memory for it.
KillerRecord* KillerOf(DeathManagerData& me, ObjectId killer) {
  for (KillerRecord* k = me.killers; k; k = k->next)
    if (k->killer == killer) return k;
  KillerRecord* k = New<KillerRecord>();
  if (!k) return nullptr;
  *k = {};
  k->killer = killer;
  k->next = me.killers;
  me.killers = k;
  return k;
}

// One more kill of a shape and side in a kind list; records that cannot be
// made are left out.
void CountShape(KillShapeRecord** list, const char* description, uint8_t side) {
  // Shapes are matched by the text of their description, not by address, so different objects with
  // equal descriptions share one record.
  KillShapeRecord* shape = *list;
  while (shape && std::strcmp(shape->description, description) != 0) shape = shape->next;
  if (!shape) {
    shape = New<KillShapeRecord>();
    // The text is copied before the record is linked, so a failure of either allocation leaves the
    // list as it was.
    char* text = shape ? CopyText(description) : nullptr;
    if (!text) {
      _pelMemFree(shape);
      return;
    }
    *shape = {text, 0, *list, nullptr};
    *list = shape;
  }
  // This count rises before the side record is sought; if that record can't be made, the shape's
  // count is higher than the sum of its sides.
  shape->count++;
  KillSideRecord* record = shape->sides;
  while (record && record->side != side) record = record->next;
  if (!record) {
    record = New<KillSideRecord>();
    if (!record) return;
    *record = {side, 0, shape->sides};
    shape->sides = record;
  }
  record->count++;
}

// The killer comes as the argument, while the victim is the sender of the message. A first kill
// passes through FirstCount, KillerOf and CountShape before it adds to the player's total.
OM_Word DeathManager_DestroyedReport(OM_Word sourceWord, OM_Word, OM_Word, OM_Word) {
  DeathManagerData& me = Death();
  scriptNoteSender();
  const ObjectId source = static_cast<ObjectId>(sourceWord);
  const ObjectId victim = me.head.lastSender;
  if (source == victim) return 0;  // self-destruction scores nothing
  const GameObject3D* killerObject = scriptObject3DOf(source);
  if (!killerObject || !(killerObject->kind & OBJ_KIND_PLAYER)) return 0;
  GameObject3D* victimObject = scriptObject3DOf(victim);
  if (!victimObject) return 0;
  // This comes after the tests of killer and victim, so a report that can't score doesn't mark the
  // victim as counted.
  if (!FirstCount(me, victim, victimObject)) return 0;
  KillerRecord* killer = KillerOf(me, source);
  if (!killer) return 0;
  CountShape(&killer->kinds[victimObject->kind & OBJ_KIND_MASK], stGetShapeDescription_(&victimObject->object),
             victimObject->side);
  killer->kills++;
  // The test is for equality, so with a threshold of 5 the fifth kill calls back and the sixth
  // does not. A threshold set to 3 when a player already has 4 kills doesn't fire for that player.
  // The callback's result becomes the handler's.
  if (killer->kills == me.threshold && me.callback) return me.callback(source);
  return 0;
}

OM_Word DeathManager_Command(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  DeathManagerData& me = Death();
  scriptNoteSender();
  if (!out) return 0;
  if (code == SCRIPT_KILL_LISTS) {
    auto* query = reinterpret_cast<KillListQuery*>(out);
    // Cleared first, so a player without a record gets null.
    query->killLists = nullptr;
    for (KillerRecord* k = me.killers; k; k = k->next)
      if (k->killer == query->player) {
        // The caller gets the manager's own array, indexed by kind, and not a copy: it changes
        // with later kills and must not be freed by the caller.
        query->killLists = k->kinds;
        break;
      }
    return 1;
  }
  if (code == SCRIPT_KILL_THRESHOLD) {
    // Two words: the kill count, then the callback's address. Both are copied, and one pair serves
    // all the players.
    const auto* words = reinterpret_cast<const OM_Word*>(out);
    me.threshold = static_cast<int32_t>(words[0]);
    me.callback = reinterpret_cast<KillThresholdCallback>(words[1]);
    return 1;
  }
  return 0;
}

void DeathInit() {
  OM_InitFunctionTable_(&DeathManagerClass);
  OM_Handler* h = DeathManagerClass.handlers;
  h[OMSlot::Create] = DeathManager_Create;
  h[OMSlot::Setup] = DeathManager_Setup;
  h[OMSlot::Kill] = DeathManager_Kill;
  h[OMSlot::DestroyedReport] = DeathManager_DestroyedReport;
  h[OMSlot::Command] = DeathManager_Command;
}

// ---- IndentificationDatabase ----

IdentificationData& Ident() { return *static_cast<IdentificationData*>(missionMyData()); }

// Static storage, so the address stays valid after the handler returns; it must not be freed.
char kNoName[] = "";

// These copies come from malloc and go back through free in FreeNames, unlike those of CopyText,
// which use the library's memory. The two must not be mixed.
char* CopyName(const char* text) {
  if (!text) return nullptr;
  const size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy) std::memcpy(copy, text, length + 1);
  return copy;
}

// The count must be the one the array was made with. Null entries do no harm to free, and clearing
// the caller's pointer makes a second call do nothing.
void FreeNames(char**& names, uint16_t count) {
  if (!names) return;
  for (uint16_t i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
  names = nullptr;
}

OM_Word IndentificationDatabase_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  IdentificationData& me = Ident();
  scriptResetHead();
  groupClear(&me.named);
  groupClear(&me.next);
  // FreeNames returns at once on null, so a Kill that comes before Setup has no names to release.
  me.friendlyNames = me.hostileNames = nullptr;
  return 1;
}

OM_Word IndentificationDatabase_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  IdentificationData& me = Ident();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  // The reads must keep the block's order: side, named group, next group, owner, then the name
  // references.
  me.side = b.Word();
  scriptReadGroup(b, &me.named);
  scriptReadGroup(b, &me.next);
  scriptReadOwner(b);
  // One pair of string references per named object; a reference that names
  // no text gives an empty name.
  const uint16_t c = me.named.count;
  me.friendlyNames = c ? static_cast<char**>(std::calloc(c, sizeof(char*))) : nullptr;
  me.hostileNames = c ? static_cast<char**>(std::calloc(c, sizeof(char*))) : nullptr;
  for (uint16_t i = 0; i < c; ++i) {
    // Both references are read even if an array could not be made, so the reader keeps its place:
    // 3 named objects always take 6 integers.
    const int32_t friendly = b.Int();
    const int32_t hostile = b.Int();
    if (me.friendlyNames) me.friendlyNames[i] = CopyName(OM_p_cGetStringFromRef_(friendly));
    if (me.hostileNames) me.hostileNames[i] = CopyName(OM_p_cGetStringFromRef_(hostile));
  }
  return 0;
}

OM_Word IndentificationDatabase_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  IdentificationData& me = Ident();
  scriptNoteSender();
  // The names go first because their number is taken from the named group, which is freed below.
  FreeNames(me.friendlyNames, me.named.count);
  FreeNames(me.hostileNames, me.named.count);
  groupFree(&me.named);
  groupFree(&me.next);
  return 0;
}

// Answers with this database's own name for the object if it has one; otherwise the next database
// is asked, and the last in the chain falls back to the shape description.
OM_Word IndentificationDatabase_DescribeObject(OM_Word objectWord, OM_Word, OM_Word, OM_Word) {
  IdentificationData& me = Ident();
  scriptNoteSender();
  const ObjectId object = static_cast<ObjectId>(objectWord);
  if (groupSetBitOf(object) & me.named.mask) {
    // An observer without a 3D object has no side: it is told what enemies
    // are told.
    const GameObject3D* observer = scriptObject3DOf(me.head.lastSender);
    const uint8_t observerSide = observer ? observer->side : 0xFF;
    // The observer is compared with the side given to the database in Setup, not with the side of
    // the object being described.
    const bool hostile = classIsObjectEnemy_(static_cast<uint8_t>(me.side), observerSide) != 0;
    char** names = hostile ? me.hostileNames : me.friendlyNames;
    for (uint16_t i = 0; i < me.named.count; ++i) {
      if (me.named.members[i].id != object || !names) continue;
      // A missing or empty name doesn't end the search; if no later entry fits, the request goes
      // on to the code below.
      if (names[i] && names[i][0]) return reinterpret_cast<OM_Word>(names[i]);
    }
  }
  if (!me.next.count) {
    GameObject3D* object3D = scriptObject3DOf(object);
    return reinterpret_cast<OM_Word>(stGetShapeDescription_(object3D ? &object3D->object : nullptr));
  }
  // A chain that loops ends when the frame stack refuses the next relay.
  const OM_Word text = missionRelay(groupFirstMember(&me.next), OMSlot::DescribeObject, object);
  return text ? text : reinterpret_cast<OM_Word>(kNoName);
}

void IdentInit() {
  OM_InitFunctionTable_(&IndentificationDatabaseClass);
  OM_Handler* h = IndentificationDatabaseClass.handlers;
  h[OMSlot::Create] = IndentificationDatabase_Create;
  h[OMSlot::Setup] = IndentificationDatabase_Setup;
  h[OMSlot::Kill] = IndentificationDatabase_Kill;
  h[OMSlot::DescribeObject] = IndentificationDatabase_DescribeObject;
}

}  // namespace

ObjectClass DeathManagerClass = {.name = "DeathManager", .size = sizeof(DeathManagerData), .flags = 0, .init = DeathInit};
ObjectClass IndentificationDatabaseClass = {
    .name = "IndentificationDatabase", .size = sizeof(IdentificationData), .flags = 0, .init = IdentInit};
