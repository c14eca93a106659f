// The object system: classes with their handler slots, object identifiers,
// the per-tick pass and the message frames through which objects talk.
//
// Every simulated thing is an object of a class. A class is one static
// ObjectClass record whose table of 73 handler slots answers the messages
// objects send each other; the slot order is shared with the theatre
// libraries, which register classes of their own. Objects are named by
// ObjectId (serial and slot): a stale or dead id resolves to Null_Object,
// whose handlers are the defaults, so a message to it is harmless.
#pragma once

#include <cstdint>

#include "pel/pel_api.h"
#include "pel/scene/object.h"

extern "C" {

// Serial in the high 16 bits, slot (1 to 0xFFFE) in the low 16 bits.
typedef uint32_t ObjectId;
constexpr ObjectId OM_NO_OBJECT = 0xFFFF;

inline uint16_t OM_SlotOf(ObjectId id) { return static_cast<uint16_t>(id & 0xFFFF); }
inline uint16_t OM_SerialOf(ObjectId id) { return static_cast<uint16_t>(id >> 16); }

// Class flags.
enum : uint32_t {
  OCF_COLLIDABLE = 0x01,          // larger 3D object record; takes part in collision
  OCF_CREATE_WITH_PARAMS = 0x02,  // plain creation goes to the CreateEx handler
  OCF_POOLED = 0x04,              // the Kill handler releases the object itself
  OCF_ZERO_DATA = 0x20,           // instance data zero-filled at creation
  OCF_GRID_TRACKED = 0x40,        // GridUpdate after creation and at every tick end
};

// A handler takes up to four words and returns one; each slot gives its words
// their meaning (pointers travel as words). A default handler serves every
// slot whose default it is, as the slots share one signature.
typedef intptr_t OM_Word;
typedef OM_Word (*OM_Handler)(OM_Word a, OM_Word b, OM_Word c, OM_Word d);

// The handler slots, in table order.
struct OMSlot {
  enum : int {
    Create,              // () -> non-zero accepts the new object
    CreateEx,            // (class id, parameter block, 0) -> new id or 0xFFFF; no default
    Setup,               // (parameter block, from-mission-file flag)
    Kill,                // (the kill request's argument)
    PostCreate,          // () once, at the start of the tick after creation
    Save,                // (mission record, FILE* of the open save)
    AI,                  // () the per-tick update
    RouteFinished,       // (report)
    EnemySighted,        // (sighted id) -> value
    TargetReport,        // (target id)
    GetLockedTarget,     // () -> locked target id
    MissileEvent,        // (event code) -> value
    UnderAttack,         // (attacker id)
    Damage,              // (hit 3D object, amount, weapon strength, source id)
    DestroyedReport,     // (destroyer id)
    Spare1,
    SetTarget,           // (target or leader id)
    Spare2,
    SetSecondaryTarget,  // (id)
    Spare3,
    Spare4,
    Command,             // (command code, out pointer, key) -> value
    Spare5,
    Spare6,
    AttackOrder,         // (target id)
    LeaderLost,          // ()
    SetFormationLeader,  // (leader id)
    FormationOrder,      // (order)
    Spare7,
    Spare8,
    Spare9,
    Spare10,
    Get3DObject,         // () -> the object's 3D object
    Spare11,
    MyTurnRate,          // () -> turn rate
    MySpeed,             // () -> speed
    TankQuery1,
    TankQuery2,
    MyAIMode,            // () -> AI mode byte
    TankQuery3,
    MyDirection,         // (out int32_t[3]) direction or velocity; x 0x7FFFFFFF = none
    GetMain3DObject,     // () -> the 3D object carrying position, side and kind
    ContrailPoint,       // (position int32_t[3], trail value) -> value
    Collision,           // (the other object's 3D object)
    AreaScanHit,         // (the found object's 3D object)
    RoadQuery,           // () -> road answer
    SoundEvent,          // (value) -> value
    FormationQuery,
    FormationQuery2,
    BecomeWingman,       // (leader id)
    GridUpdate,          // ()
    WaypointList,        // (out uint16_t count and list)
    ShowMessage,         // (radio text)
    SpeakMessage,        // (radio sound file)
    Spare12,
    DescribeObject,      // (object id) -> text
    GoHome,              // ()
    BomberReport,        // (report)
    IsAlive,             // () -> non-zero while alive
    RadarLockOnMe,       // (lock record, or null when the lock ends)
    IlsApproach,         // (request) -> value
    IlsApproach2,        // (request) -> value
    AssignRunway,        // (runway or target)
    RunwayNotice1,
    RunwayNotice2,
    RunwayNotice3,
    TakeOffMessage,
    RunwayNotice4,
    RunwayNotice5,
    Claim,               // () -> value
    SetAttacker,         // (attacker id)
    Spare13,
    Refuel,              // () refuel, rearm and re-spawn
    Count
  };
  // The roles some classes give the spare and shared slots.
  enum : int {
    OrderQuery = Spare3,
    Notify = Spare9,
    GetBlocker = TankQuery1,
    GetPreviousBlocker = TankQuery2,
    MySize = TankQuery3,
    ReadyForTakeOff = IlsApproach2,
    ReportArrival = RunwayNotice1,
    TaxiComplete = RunwayNotice1,
    RunwayOccupied = RunwayNotice2,
    LeftRunway = RunwayNotice3,
    TakeOffComplete = RunwayNotice3,
    RunwayVacated = RunwayNotice4,
    OnRunway = RunwayNotice5,
    LandingComplete = RunwayNotice5,
  };
};
static_assert(OMSlot::Count == 73, "the slot table is shared with the theatre libraries");

// The static descriptor of a class. A class module fills the first four
// fields; its initialiser fills the slots.
struct ObjectClass {
  const char* name;        // compared exactly by the lookups
  uint32_t size;           // bytes of instance data per object
  uint32_t flags;          // OCF_ bits
  void (*init)(void);      // run once by OM_CreateClass_
  OM_Handler handlers[OMSlot::Count] = {};
  void* classData = nullptr;  // the class's own word (a pooled class keeps its shared object here)
  uint16_t id = 0;            // written by OM_CreateClass_
};

constexpr int OM_MAX_CLASSES = 256;

// The 3D object record of a game object: the scene object, then the game
// extension. The first word of every instance data block points to it.
struct GameObject3D {
  pelObject object;
  ObjectId owner;          // stamped when the object is registered
  int16_t hitPoints;       // dead below 0
  uint8_t side;            // 0 to 31
  uint8_t kind;            // low nibble collision kind; OBJ_KIND_ flags
};

// Kind byte flags.
enum : uint8_t {
  OBJ_KIND_MASK = 0x0F,
  OBJ_KIND_GROUND_TEST = 0x10,     // tested against the terrain and scenery
  OBJ_KIND_NO_PROJECTILES = 0x20,  // projectiles never hit it
  OBJ_KIND_PLAYER = 0x40,          // a player aircraft
};

// The 3D object that the first word of an instance data block points to.
inline GameObject3D* OM_Object3DOf(const void* data) { return *static_cast<GameObject3D* const*>(data); }

// Id table entry: where the object of a slot lives, and the slot's serial.
struct OM_IdEntry {
  uint16_t heapIndex;  // OM_NULL_HEAP_INDEX when the slot holds no object
  uint16_t serial;
};

// Handler heap entry: the object's class and instance data.
struct OM_HeapEntry {
  ObjectClass* objectClass;
  void* data;
};

// The heap: active objects packed from 0, benign objects packed from
// OM_BENIGN_BASE, and the Null_Object entry last.
constexpr uint16_t OM_MAX_OBJECTS = 2000;
constexpr uint16_t OM_BENIGN_BASE = 2000;
constexpr uint16_t OM_NULL_HEAP_INDEX = 4000;
constexpr int OM_HEAP_SIZE = 4001;
constexpr int OM_ID_TABLE_SIZE = 65536;

// One frame of the message stack: the receiver's instance data and the id
// its sender used.
struct MessageFrame {
  void* data;
  ObjectId id;
};
constexpr int OM_FRAME_STACK_SIZE = 100;

// Addresses of the object manager's tables and variables, for the theatre
// libraries and the front end; the order is shared with them.
struct OM_ModuleLinks {
  OM_IdEntry* idTable;
  uint16_t* currentHeapIndex;
  ObjectId* myId;
  ObjectId* senderId;
  OM_HeapEntry* handlerHeap;
  MessageFrame* frameStack;
  MessageFrame** frameTop;
  ObjectClass** classTable;
  void** myData;
  OM_Word* lastResult;
  int32_t* stringRefBase;
  ObjectId* systemObject;
};
static_assert(sizeof(OM_ModuleLinks) == 12 * sizeof(void*));

// Tables and variables (also reachable through OM_ModuleLinks).
PEL_API OM_IdEntry _OM_IdTable[OM_ID_TABLE_SIZE];
PEL_API OM_HeapEntry _OM_HandlerHeap[OM_HEAP_SIZE];
PEL_API uint16_t OM_ActiveCount;
PEL_API uint16_t OM_BenignCount;
PEL_API ObjectClass* OM_ClassTable[OM_MAX_CLASSES];
PEL_API uint16_t OM_ClassCount;
PEL_API MessageFrame OM_FrameStack[OM_FRAME_STACK_SIZE];
PEL_API MessageFrame* OM_FrameTop;
PEL_API void* OM_MyData;            // instance data of the object whose handler runs
PEL_API ObjectId OM_MyId;           // its id
PEL_API ObjectId OM_SenderId;       // the id of the frame below; 0xFFFF outside handlers
PEL_API uint16_t OM_CurrentHeapIndex;  // heap entry of the latest receiver
PEL_API OM_Word OM_LastResult;      // result of the latest send that keeps one
PEL_API int32_t OM_StringRefBase;   // first number of new string references
PEL_API ObjectId OM_SystemObject;   // the mission's controller; 0xFFFF when none
PEL_API int32_t OM_TickLength;      // ms; the only time step of per-tick code
PEL_API uint32_t OM_TickCounter;

// The class that every dead or stale id resolves to.
PEL_API ObjectClass Null_Object;

// Classes.
PEL_API void OM_InitFunctionTable_(ObjectClass* objectClass);
PEL_API uint16_t OM_CreateClass_(ObjectClass* objectClass);
PEL_API int32_t OM_GetClassRef_(uint16_t* out, const char* name);
PEL_API uint16_t _OM_GetClassId(const char* name);

// Default handlers.
PEL_API OM_Word OM_DefaultNothing_(OM_Word, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word OM_DefaultPassThrough_(OM_Word, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word OM_DefaultZero_(OM_Word, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word OM_DefaultTrue_(OM_Word, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word OM_DefaultFalse_(OM_Word, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word OM_DefaultNoObject_(OM_Word, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word OM_DefaultNoDirection_(OM_Word, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word OM_DefaultNoWaypoints_(OM_Word, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word OM_DefaultEmptyText_(OM_Word, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word OM_DefaultGridUpdate_(OM_Word, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word OM_DefaultSave_(OM_Word, OM_Word, OM_Word, OM_Word);

// Handlers that class initialisers share.
PEL_API OM_Word classGetObject3D_(OM_Word, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word classGetMainObject_(OM_Word, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word classGetForwardDirection_(OM_Word, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word classGetZeroVector_(OM_Word, OM_Word, OM_Word, OM_Word);

// Object manager start and clean-up.
PEL_API int32_t _OM_InitObjectManager(OM_ModuleLinks* links);
PEL_API void _OM_CleanUp(int32_t keepMemory);
PEL_API void OM_ExternModuleInit_(OM_ModuleLinks* links);

// Objects.
PEL_API ObjectId _OM_idCreateObject(uint16_t classId);
PEL_API ObjectId OM_idCreateObjectEx_(uint16_t classId, void* params, int32_t mode);
PEL_API void _OM_MakeActive(ObjectId id);
PEL_API void OM_MakeBenign_(ObjectId id);
PEL_API void OM_MakeBenignNoCollisions_(ObjectId id);
PEL_API void OM_DelayKillMe_(ObjectId id, int32_t argument);
PEL_API void OM_ReleaseObject_(ObjectId id, int32_t with3DObject);
PEL_API void OM_DestroyObject_(ObjectId id);
PEL_API int32_t OM_bSetObjectShape_(pelObject* record, const char* shapeFile);

// The tick.
PEL_API void _OM_DoAI(int32_t tickLengthMs);
PEL_API int32_t _iReturngameTimeChange(void);

// The system object.
PEL_API void OM_RegisterSystemObject_(ObjectId id);
PEL_API void OM_ReleaseSystemObject_(ObjectId id);

// Sending: resolve the id, push a frame, call the slot, pop. The first form
// leaves the last handler result alone, the second keeps the result there.
PEL_API OM_Word OM_Send(ObjectId id, int slot, OM_Word a = 0, OM_Word b = 0, OM_Word c = 0, OM_Word d = 0);
PEL_API OM_Word OM_SendKeep(ObjectId id, int slot, OM_Word a = 0, OM_Word b = 0, OM_Word c = 0,
                            OM_Word d = 0);

// Walks over the active or the benign objects, one at a time: the next object
// after start (0xFFFF: from the first) that the filter accepts, wrapping
// round; start itself when no other is accepted, 0xFFFF for an empty area.
typedef int32_t (*OM_ObjectFilter)(const OM_HeapEntry* entry);
PEL_API ObjectId idGetNextObject_(ObjectId start, OM_ObjectFilter filter);
PEL_API ObjectId idGetNextBenignObject_(ObjectId start, OM_ObjectFilter filter);
PEL_API ObjectId idGetNextPlayerObject_(ObjectId start);
// Accepts player aircraft.
PEL_API int32_t idFilterPlayer_(const OM_HeapEntry* entry);
// The 3D object to show for an object (a player aircraft's view record), or
// null for a dead id.
PEL_API pelObject* OM_p_GetViewObject_(ObjectId id);

// The heap index of a live id, else OM_NULL_HEAP_INDEX.
inline uint16_t OM_HeapIndexOf(ObjectId id) {
  const OM_IdEntry& e = _OM_IdTable[OM_SlotOf(id)];
  return e.serial == OM_SerialOf(id) ? e.heapIndex : OM_NULL_HEAP_INDEX;
}
inline bool OM_IsLive(ObjectId id) { return OM_HeapIndexOf(id) != OM_NULL_HEAP_INDEX; }

}  // extern "C"
