// The Multi class: destructible statics.
#include <algorithm>
#include <cstring>

#include "engine/objects/class_registry.h"
#include "engine/objects/object_refs.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/effects/smokegen.h"
#include "engine/units/ground/static_objects.h"
#include "engine/units/ground/static_pool.h"
#include "engine/units/spawn.h"
#include "engine/units/weapons/weapons.h"
#include "engine/view/render/renderer_links.h"
#include "pel/scene/maths.h"

namespace {

// The blast of a destroyed static: its damage, and the strength and source
// the static chooses (itself as the source).
constexpr int32_t kBlastDamage = 100;
constexpr int32_t kBlastStrength = 2;
// The smoke column over a destroyed static of the mission.
constexpr int32_t kSmokeRise = 100;
// Armour of a static whose shape no damage table lists.
constexpr int32_t kDefaultArmour = 2;
// What a static does to whatever runs into it.
constexpr int32_t kRamAmount = 1000;
constexpr int32_t kRamStrength = 10;

struct MultiClassData {
  ObjectId shared;
  uint16_t collapse, smokegen, explosion;
};
MultiClassData classData = {OM_NO_OBJECT, 0xFFFF, 0xFFFF, 0xFFFF};

MultiData* Me() { return static_cast<MultiData*>(OM_MyData); }

void InitMultiClass() {
  OM_InitFunctionTable_(&multiClass);
  OM_Handler* h = multiClass.handlers;
  h[OMSlot::CreateEx] = multiCreateEx_;
  h[OMSlot::Setup] = multiSetup_;
  h[OMSlot::Kill] = multiKill_;
  h[OMSlot::Save] = multiSave_;
  h[OMSlot::Damage] = multiDamage_;
  h[OMSlot::MyDirection] = multiDirection_;
  h[OMSlot::Collision] = multiCollision_;
  classData.shared = OM_NO_OBJECT;
  OM_GetClassRef_(&classData.collapse, "CollapsingBuilding");
  OM_GetClassRef_(&classData.smokegen, "smokegen");
  OM_GetClassRef_(&classData.explosion, "explosion");
  multiClass.classData = &classData;
}

int32_t* UsersOf(void* data) { return &static_cast<MultiData*>(data)->users; }

// Setup skips its per-object fields when it runs on the shared object, so they get their first
// values here.
ObjectId MakeShared() {
  const ObjectId id = staticMakeShared_(&multiClass);
  if (id == OM_NO_OBJECT) return id;
  auto* d = static_cast<MultiData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data);
  d->hitRecord = nullptr;
  d->report = OM_NO_OBJECT;
  return id;
}

// The armour of a record's shape; a record without a shape (its file could
// not be loaded) has no name to look up.
int32_t ArmourOf(const GameObject3D* record) {
  const char* name = staticShapeName_(record);
  if (!name) return kDefaultArmour;
  const DamageEntry* entry = damageLookupByShape_(name);
  // The table word holds the armour in its upper 16 bits and the hit points in its lower 16:
  // 0x00030032 means armour 3 and 50 hit points.
  return entry && entry->name ? static_cast<int32_t>(entry->value >> 16) : kDefaultArmour;
}

// Explosion, smoke for a static of the mission, reports, removal.
void Destroyed(MultiData* d, GameObject3D* hit, ObjectId source) {
  classNoOp_(0, 0, 0, 0);
  pelObject& o = hit->object;
  const int32_t extent = PELGETMAXEXTENT(&o);
  const ExplosionSpawnBlock blast = {{o.x, o.y, o.z}, 0, 0, 0, 0, kBlastStrength, OM_MyId, extent, kBlastDamage};
  units::SpawnActive(classData.explosion, blast);
  if (OM_MyId != classData.shared) {
    // Height grows as y falls, so the smoke starts 100 above the static's origin. The value taken
    // from the extent is held to at least 1: an extent of 1000 gives 7, while 100 would give 0 and
    // becomes 1.
    const SmokeGenBlock smoke = {o.x, o.y - kSmokeRise, o.z, 1, std::max(extent / 128, 1), 16, 60000,
                                 OM_NO_OBJECT, 8, 1000};
    units::SpawnActive(classData.smokegen, smoke);
  }
  const ObjectId self = OM_MyId;
  OM_Send(d->report, OMSlot::DestroyedReport, static_cast<OM_Word>(source));
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, static_cast<OM_Word>(source));
  // The shared object stands for many statics, so the kill argument has to say which one fell;
  // multiKill_ turns it back into the record.
  OM_DelayKillMe_(self, staticKillArgument_(hit));
}

}  // namespace

extern "C" {

ObjectClass multiClass = {.name = "Multi", .size = sizeof(MultiData), .flags = OCF_POOLED, .init = InitMultiClass};
uint16_t multiClassId = 0xFFFF;

ObjectId multiSharedObject_(void) { return classData.shared; }

// A static of the mission gets an object of its own, which can hold its own reporter; otherwise
// the shared object serves, with its users counted through UsersOf.
OM_Word multiCreateEx_(OM_Word classId, OM_Word notInMission, OM_Word, OM_Word) {
  if (notInMission == 0) return _OM_idCreateObject(static_cast<uint16_t>(classId));
  return staticSharedCreate_(&multiClass, &classData.shared, MakeShared, UsersOf);
}

OM_Word multiSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  MultiData* d = Me();
  MultiBlock b;
  std::memcpy(&b, reinterpret_cast<const void*>(blockWord), sizeof b);
  GameObject3D* record = staticRecord_(b.record);
  if (!record) return 0;
  // On the shared object these lines would wipe the user count that its other statics rely on. A
  // mission names the reporter by reference, code by object id.
  if (OM_MyId != classData.shared) {
    staticTakeRecord_(record);
    d->hitRecord = nullptr;
    d->users = 0;
    d->report = fromMission ? OM_idGetObjectFromRef_(b.report) : b.report;
  }

  // The old 3D object must go before the record is cleared, because clearing wipes the internal
  // pointer that shows it exists.
  if (record->object.internal) _pelDestroyObject(&record->object);
  std::memset(record, 0, sizeof *record);
  pelObject& o = record->object;
  _pelCreateObject(&o, PEL_KIND_DUMMY);
  const char* name = OM_p_cGetStringFromRef_(static_cast<int32_t>(b.shape));
  if (name && OM_bSetObjectShape_(&o, name)) {
    if (renderer_nightFlag) _pelSetRenderMethod(&o, _pelGetRenderMethod(&o) & ~0xC0u);
  } else {
    // The record stays a dummy without a shape name.
    _pelCreateObject(&o, PEL_KIND_DUMMY);
    name = nullptr;
  }
  record->owner = OM_MyId;
  _pelMoveTo(&o, b.x, b.y, b.z);
  _pelRotateTo(&o, static_cast<uint16_t>(b.pitch), static_cast<uint16_t>(b.yaw), static_cast<uint16_t>(b.roll));
  o.data = rendererStaticMarking ? MULTI_MARKED : b.objectData;
  record->hitPoints = static_cast<int16_t>(b.hitPoints);
  record->kind = MULTI_KIND;
  record->side = static_cast<uint8_t>(b.side);
  if (name) {
    const DamageEntry* entry = damageLookupByShape_(name);
    // A listed shape's hit points win over the block's: with 25 in the block and 0x00030032 in the
    // table, the static starts with 50.
    if (entry && entry->name) record->hitPoints = static_cast<int16_t>(entry->value & 0xFFFF);
  }
  return 0;
}

OM_Word multiKill_(OM_Word argument, OM_Word, OM_Word, OM_Word) {
  const auto arg = static_cast<int32_t>(argument);
  staticPoolKill_(&classData.shared, &Me()->users, arg);
  GameObject3D* record = staticFromKillArgument_(arg);
  if (!record) return 0;
  // Once cleared, messages sent through the record's owner, such as collision damage, no longer go
  // to this object.
  record->owner = OM_NO_OBJECT;
  // The argument is the handle plus one, so handle 4 arrives as 5. The bare handle is the whole
  // set-up block of the collapse object.
  const uint32_t handle = static_cast<uint32_t>(arg - 1);
  units::SpawnActive(classData.collapse, handle);
  return 0;
}

OM_Word multiSave_(OM_Word recordWord, OM_Word file, OM_Word, OM_Word) {
  const auto* record = reinterpret_cast<const GameObject3D*>(recordWord);
  if (!record) return 0;
  // The cast to 16 bits keeps the sign of negative hit points out of the side and kind bytes. Hit
  // points 50, side 2 and kind 15 pack to 0x0F020032.
  const uint32_t words[2] = {
      static_cast<uint16_t>(record->hitPoints) | uint32_t{record->side} << 16 | uint32_t{record->kind} << 24,
      record->object.data};
  staticWriteSave_(file, words, 2);
  return 0;
}

OM_Word multiDamage_(OM_Word hitWord, OM_Word amount, OM_Word strength, OM_Word source) {
  auto* hit = reinterpret_cast<GameObject3D*>(hitWord);
  // Removal is delayed, so more blows can arrive after the fatal one; the hit point test keeps
  // them from setting off a second explosion and a second round of reports.
  if (!hit || hit->hitPoints <= 0) return 0;
  MultiData* d = Me();
  d->hitRecord = hit;
  const int32_t effective =
      classArmourDamage_(ArmourOf(hit), static_cast<int32_t>(strength), static_cast<int32_t>(amount));
  if (effective == 0) return 0;
  // Hit points are 16 bits: a large blow leaves the least, never wraps round.
  hit->hitPoints = static_cast<int16_t>(std::max<int32_t>(hit->hitPoints - effective, -32768));
  if (hit->hitPoints > 0) return 0;
  Destroyed(d, hit, static_cast<ObjectId>(source));
  return 0;
}

// Writes a vector of length 32767 turned by 0x4000, a quarter of the 16-bit circle. The static's
// own rotation plays no part.
OM_Word multiDirection_(OM_Word out, OM_Word, OM_Word, OM_Word) {
  static const uint16_t kDown[3] = {0x4000, 0, 0};
  PELPROJECTPOINT(reinterpret_cast<int32_t*>(out), kDown, 32767);
  return 0;
}

// The other object's record goes along as the first argument, the place where multiDamage_ too
// expects the record that was hit. The static itself takes no damage here.
OM_Word multiCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  auto* other = reinterpret_cast<GameObject3D*>(otherWord);
  if (!other) return 0;
  const ObjectId self = OM_MyId;
  OM_Send(other->owner, OMSlot::Damage, otherWord, kRamAmount, kRamStrength, self);
  return 0;
}

}  // extern "C"
