// Classes: the default handlers, the class table, waiting class references
// and the handlers that many classes share.
#include <cstdio>
#include <cstring>

#include "engine/objects/neighbours.h"
#include "engine/objects/object_internal.h"
#include "engine/objects/spatial_grid.h"
#include "engine/objects/vector_maths.h"

namespace {

// A request for the id of a class not registered yet.
struct WaitingClassRef {
  char* name;
  uint16_t* out;
  WaitingClassRef* next;
};
WaitingClassRef* g_waiting;

const char kEmptyText[] = "";

// Null_Object's instance data and its dummy 3D object, which no id owns.
GameObject3D g_nullObject3D = {{}, OM_NO_OBJECT, 0, 0, 0};
struct {
  GameObject3D* object3D;
} g_nullData = {&g_nullObject3D};

// The default of every slot, in slot order; CreateEx has none. Get3DObject
// and GetMain3DObject answer with the object's own 3D object: classes keep
// these defaults and callers read positions through them, also of dead ids,
// which get Null_Object's dummy object at the origin instead of null.
constexpr OM_Handler kDefaults[OMSlot::Count] = {
    OM_DefaultTrue_,         // Create
    nullptr,                 // CreateEx
    OM_DefaultNothing_,      // Setup
    OM_DefaultNothing_,      // Kill
    OM_DefaultNothing_,      // PostCreate
    OM_DefaultSave_,         // Save
    OM_DefaultNothing_,      // AI
    OM_DefaultNothing_,      // RouteFinished
    OM_DefaultTrue_,         // EnemySighted
    OM_DefaultNothing_,      // TargetReport
    OM_DefaultNoObject_,     // GetLockedTarget
    OM_DefaultZero_,         // MissileEvent
    OM_DefaultNothing_,      // UnderAttack
    OM_DefaultNothing_,      // Damage
    OM_DefaultNothing_,      // DestroyedReport
    OM_DefaultNothing_,      // Spare1
    OM_DefaultNothing_,      // SetTarget
    OM_DefaultNothing_,      // Spare2
    OM_DefaultNothing_,      // SetSecondaryTarget
    OM_DefaultTrue_,         // Spare3
    OM_DefaultNothing_,      // Spare4
    OM_DefaultZero_,         // Command
    OM_DefaultNothing_,      // Spare5
    OM_DefaultNothing_,      // Spare6
    OM_DefaultNothing_,      // AttackOrder
    OM_DefaultNothing_,      // LeaderLost
    OM_DefaultNothing_,      // SetFormationLeader
    OM_DefaultNothing_,      // FormationOrder
    OM_DefaultNoObject_,     // Spare7
    OM_DefaultNothing_,      // Spare8
    OM_DefaultNothing_,      // Spare9
    OM_DefaultNothing_,      // Spare10
    classGetObject3D_,       // Get3DObject
    OM_DefaultNothing_,      // Spare11
    OM_DefaultZero_,         // MyTurnRate
    OM_DefaultZero_,         // MySpeed
    OM_DefaultNoObject_,     // TankQuery1
    OM_DefaultNoObject_,     // TankQuery2
    OM_DefaultFalse_,        // MyAIMode
    OM_DefaultZero_,         // TankQuery3
    OM_DefaultNoDirection_,  // MyDirection
    classGetMainObject_,     // GetMain3DObject
    OM_DefaultZero_,         // ContrailPoint
    OM_DefaultNothing_,      // Collision
    OM_DefaultNothing_,      // AreaScanHit
    OM_DefaultZero_,         // RoadQuery
    OM_DefaultPassThrough_,  // SoundEvent
    OM_DefaultNothing_,      // FormationQuery
    OM_DefaultNothing_,      // FormationQuery2
    OM_DefaultNothing_,      // BecomeWingman
    OM_DefaultGridUpdate_,   // GridUpdate
    OM_DefaultNoWaypoints_,  // WaypointList
    OM_DefaultNothing_,      // ShowMessage
    OM_DefaultNothing_,      // SpeakMessage
    OM_DefaultZero_,         // Spare12
    OM_DefaultEmptyText_,    // DescribeObject
    OM_DefaultNothing_,      // GoHome
    OM_DefaultNothing_,      // BomberReport
    OM_DefaultTrue_,         // IsAlive
    OM_DefaultNothing_,      // RadarLockOnMe
    OM_DefaultTrue_,         // IlsApproach
    OM_DefaultTrue_,         // IlsApproach2
    OM_DefaultNothing_,      // AssignRunway
    OM_DefaultNothing_,      // RunwayNotice1
    OM_DefaultNothing_,      // RunwayNotice2
    OM_DefaultNothing_,      // RunwayNotice3
    OM_DefaultNothing_,      // TakeOffMessage
    OM_DefaultNothing_,      // RunwayNotice4
    OM_DefaultNothing_,      // RunwayNotice5
    OM_DefaultZero_,         // Claim
    OM_DefaultNothing_,      // SetAttacker
    OM_DefaultNothing_,      // Spare13
    OM_DefaultNothing_,      // Refuel
};

}  // namespace

namespace om {

void ResetNullObject() {
  OM_InitFunctionTable_(&Null_Object);
  Null_Object.name = "Null_Object";
  Null_Object.size = sizeof g_nullData;
  Null_Object.flags = 0;
  _OM_HandlerHeap[OM_NULL_HEAP_INDEX] = {&Null_Object, &g_nullData};
}

void FreeWaitingClassRefs() {
  while (WaitingClassRef* w = g_waiting) {
    g_waiting = w->next;
    Free(w->name);
    Free(w);
  }
}

void ForgetWaitingClassRefs() { g_waiting = nullptr; }

// A slot that cannot run answers what its default would, without touching an
// object or a file: no grid entry, no save record, no object for CreateEx.
// The 3D object queries answer with the receiver's own object, as no frame
// names it.
OM_Word RefusedResult(int slot, void* data, OM_Word a, OM_Word b, OM_Word c, OM_Word d) {
  if (slot == OMSlot::GridUpdate || slot == OMSlot::Save) return 0;
  if (slot == OMSlot::Get3DObject || slot == OMSlot::GetMain3DObject)
    return reinterpret_cast<OM_Word>(OM_Object3DOf(data));
  if (slot < 0 || slot >= OMSlot::Count || !kDefaults[slot]) return OM_NO_OBJECT;
  return kDefaults[slot](a, b, c, d);
}

}  // namespace om

extern "C" {

ObjectClass Null_Object;
ObjectClass* OM_ClassTable[OM_MAX_CLASSES];
uint16_t OM_ClassCount;

OM_Word OM_DefaultNothing_(OM_Word, OM_Word, OM_Word, OM_Word) { return 0; }
OM_Word OM_DefaultPassThrough_(OM_Word a, OM_Word, OM_Word, OM_Word) { return a; }
OM_Word OM_DefaultZero_(OM_Word, OM_Word, OM_Word, OM_Word) { return 0; }
OM_Word OM_DefaultTrue_(OM_Word, OM_Word, OM_Word, OM_Word) { return 1; }
OM_Word OM_DefaultFalse_(OM_Word, OM_Word, OM_Word, OM_Word) { return 0; }
OM_Word OM_DefaultNoObject_(OM_Word, OM_Word, OM_Word, OM_Word) { return OM_NO_OBJECT; }

OM_Word OM_DefaultNoDirection_(OM_Word out, OM_Word, OM_Word, OM_Word) {
  reinterpret_cast<int32_t*>(out)[0] = 0x7FFFFFFF;
  return 0;
}

OM_Word OM_DefaultNoWaypoints_(OM_Word out, OM_Word, OM_Word, OM_Word) {
  om::LoadFrame();
  *reinterpret_cast<uint16_t*>(out) = 0;
  return 0;
}

OM_Word OM_DefaultEmptyText_(OM_Word, OM_Word, OM_Word, OM_Word) { return reinterpret_cast<OM_Word>(kEmptyText); }

OM_Word OM_DefaultGridUpdate_(OM_Word, OM_Word, OM_Word, OM_Word) {
  om::LoadFrame();
  gridUpdateObject_(&OM_Object3DOf(OM_MyData)->object);
  return 0;
}

// The record of an object without saved state: a count of 0 words, which the
// mission-save reader takes as "keep the mission file's parameters".
OM_Word OM_DefaultSave_(OM_Word, OM_Word file, OM_Word, OM_Word) {
  static const uint8_t kNoState[4] = {0, 0, 0, 0};
  if (file) std::fwrite(kNoState, 1, sizeof kNoState, reinterpret_cast<std::FILE*>(file));
  return 0;
}

// The shared handlers load the current frame first, as every class handler
// does: a theatre library that sends through its module links pushes the
// frame itself and leaves my data as it was.
OM_Word classGetObject3D_(OM_Word, OM_Word, OM_Word, OM_Word) {
  om::LoadFrame();
  return reinterpret_cast<OM_Word>(OM_Object3DOf(OM_MyData));
}
OM_Word classGetMainObject_(OM_Word, OM_Word, OM_Word, OM_Word) {
  om::LoadFrame();
  return reinterpret_cast<OM_Word>(OM_Object3DOf(OM_MyData));
}

OM_Word classGetForwardDirection_(OM_Word out, OM_Word, OM_Word, OM_Word) {
  om::LoadFrame();
  objectForwardVector_(reinterpret_cast<int32_t*>(out), &OM_Object3DOf(OM_MyData)->object);
  return 0;
}

OM_Word classGetZeroVector_(OM_Word out, OM_Word, OM_Word, OM_Word) {
  int32_t* v = reinterpret_cast<int32_t*>(out);
  v[0] = v[1] = v[2] = 0;
  return 0;
}

void OM_InitFunctionTable_(ObjectClass* objectClass) {
  std::memcpy(objectClass->handlers, kDefaults, sizeof kDefaults);
  objectClass->classData = nullptr;
}

uint16_t OM_CreateClass_(ObjectClass* objectClass) {
  if (OM_ClassCount >= OM_MAX_CLASSES) return 0xFFFF;
  const uint16_t id = OM_ClassCount;
  objectClass->id = id;
  OM_ClassTable[id] = objectClass;
  OM_ClassCount++;
  if (objectClass->init) objectClass->init();

  for (WaitingClassRef** link = &g_waiting; *link;) {
    WaitingClassRef* w = *link;
    if (std::strcmp(w->name, objectClass->name) != 0) {
      link = &w->next;
      continue;
    }
    *w->out = id;
    *link = w->next;
    om::Free(w->name);
    om::Free(w);
  }
  return id;
}

uint16_t _OM_GetClassId(const char* name) {
  for (uint16_t id = 0; id < OM_ClassCount; ++id)
    if (std::strcmp(OM_ClassTable[id]->name, name) == 0) return id;
  return 0xFFFF;
}

int32_t OM_GetClassRef_(uint16_t* out, const char* name) {
  const uint16_t id = _OM_GetClassId(name);
  if (id != 0xFFFF) {
    *out = id;
    return 1;
  }
  auto* w = static_cast<WaitingClassRef*>(om::Alloc(sizeof(WaitingClassRef)));
  const size_t length = std::strlen(name);
  char* copy = static_cast<char*>(om::Alloc(static_cast<uint32_t>(length + 1)));
  if (!w || !copy) {
    om::Free(w);
    om::Free(copy);
    return 0;
  }
  std::memcpy(copy, name, length + 1);
  *w = {copy, out, g_waiting};
  g_waiting = w;
  return 1;
}

}  // extern "C"
