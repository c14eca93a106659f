// Collisions, area searches and line of sight.
//
// Collidable objects live in intrusive rings: objects, projectiles and
// scanners (area-search requests), plus two rings that collect the objects and
// projectiles added during a tick. Once per tick, after every AI handler, the
// collision pass sorts the working rings by x and sweeps them along x, so that
// only pairs whose swept x intervals overlap reach the exact tests: moving
// spheres first, then the oriented boxes of the shapes' collision volumes.
// Objects flagged for ground contact are also tested against the terrain and
// the mission's static scenery. Contacts are reported to both objects through
// their Collision handler, never resolved; the order of the reports depends
// only on the rings' order, as the lockstep simulation needs.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"
#include "pel/pel_api.h"

extern "C" {

struct PatchEntry;

// The 3D object of a collidable class: the game record, then the collision
// fields.
struct CollisionObject {
  GameObject3D game;
  int32_t previousPosition[3];  // where the object was when its tick began
  int32_t boundingRadius;       // holds the object and all its children
  CollisionObject* next;        // ring links; next is null while in no ring
  CollisionObject* previous;
};

// Collision kinds (the low nibble of the kind byte) the pass treats apart.
enum : uint32_t {
  COL_KIND_GROUND_UNIT = 2,
  COL_KIND_STATIC = 3,        // buildings; area searches also report the static scenery as this kind
  COL_KIND_EXPLOSION = 10,
  COL_KIND_SOFT = 13,         // road pieces and pooled soft targets: not in the scenery cache
  COL_KIND_BEACON = 14,       // landing beacons: met only by aircraft and weapons
  COL_KIND_SCANNER = 15,
};

// One box of a shape's collision volume list (28 bytes in the shape file,
// little-endian): the box's centre and half sizes in the object's own axes.
// A type of -1 ends the list; every other entry is a box.
struct CollisionVolume {
  int32_t type;
  int32_t centre[3];
  int32_t half[3];
};
static_assert(sizeof(CollisionVolume) == 28, "a volume list entry is 28 bytes");
constexpr int32_t COL_VOLUME_END = -1;
constexpr int32_t COL_VOLUME_BOX = 2;

// Rings.
PEL_API void _colAddMe(CollisionObject* object);
PEL_API void _colAddProjectile(CollisionObject* object);
void colRemoveMe_(CollisionObject* object);
int32_t colBoundingRadius_(pelObject* object);
void colInit_(void);
// Kind pairs whose objects are never tested against each other.
void colSetKindPair_(uint32_t a, uint32_t b, int32_t skip);
void colSetKindAll_(uint32_t a, int32_t skip);
int32_t colKindPairSkipped_(uint32_t a, uint32_t b);
// Sorts a ring so that walking it backward visits increasing keys
// (min(x, previous x) - radius); equal keys keep their order.
void colSortRing_(CollisionObject* head);
// The pass; called once per tick by the object manager.
void colDoCollisions_(void);

// Exact tests. A contact calls Collision on a's owner with b (or s), then on
// the other owner with a, and gives 1.
int32_t colTestPair_(CollisionObject* a, int32_t ra, CollisionObject* b, int32_t rb);
int32_t colTestStatic_(CollisionObject* a, int32_t ra, pelObject* s, int32_t rs);
int32_t colBoxesIntersect_(pelObject* object1, const int32_t* position1, const CollisionVolume* volume1,
                           pelObject* object2, const int32_t* position2, const CollisionVolume* volume2);
// Ground and static-scenery contact of an object whose kind byte asks for it.
void colTestGround_(CollisionObject* a);
// How far below its origin the object's volumes reach (the one box of its
// bounding radius when its shape has none).
int32_t colVolumesDepth_(CollisionObject* object);
// The horizontal reach of a static object's volumes from its origin.
int32_t colVolumesReach_(pelObject* s);

// The static scenery of the most recently used patches, sorted into 4 x 4
// cells of 16384 units by position inside the patch.
constexpr int32_t COL_CACHE_RECORDS = 16;
constexpr int32_t COL_CACHE_CHAIN_NODES = 256;
constexpr int32_t COL_CACHE_BUCKETS = 32;

struct ColChainNode {
  pelObject* object;
  ColChainNode* next;
};
struct ColListNode;
struct PatchCacheRecord {
  ColChainNode* cells[16];  // cell cz * 4 + cx
  ColListNode* listNode;    // the record's place in the free or used list
  int32_t patchX;
  int32_t patchZ;
  int32_t reach;            // largest horizontal reach of the record's objects
};
void colPatchCacheInit_(void);
PatchCacheRecord* colPatchCacheGet_(int32_t patchX, int32_t patchZ);

// Area searches. A scanner is a CollisionObject from a pool of 1000: the
// centre in the position (and previous position), the half sizes in units of
// 512 in the three angle words, the type mask in the shape word, the
// requester's id as owner, kind byte 0x20, the x half size as bounding radius.
constexpr int32_t COL_SCANNER_POOL = 1000;
typedef CollisionObject Scanner;

PEL_API int32_t lookInAreaForTypesEx_(const int32_t* centre, ObjectId requester, const int32_t* altCentre,
                                      int32_t range, uint16_t typeMask, const int32_t* halfSizes);
int32_t lookInAreaForTypes_(const int32_t* centre, pelObject* self, int32_t range, uint16_t typeMask,
                            const int32_t* halfSizes);
void colInitScanners_(void);
void colReleaseScanners_(void);
void colScanHit_(Scanner* s, CollisionObject* o);
void colScanStatics_(Scanner* s);
// Requests filed in this tick.
int32_t colScannerCount(void);

// The type mask kept in a scanner's shape word.
inline uint16_t colScannerTypeMask(const Scanner* s) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(s->game.object.shape));
}

// Line of sight over the terrain and the static scenery: 1 when clear.
int32_t colLineOfSight_(const int32_t* a, const int32_t* b);
int32_t colLineHitsPatchObjects_(int32_t patchX, int32_t patchZ, const int32_t* p, const int32_t* q);
int32_t colSegmentHitsBox_(const CollisionVolume* box, const int32_t* p, const int32_t* q);
int32_t colOutcode_(const int32_t* p, const CollisionVolume* box);

}  // extern "C"

// The pieces of the pass shared between its modules.
namespace col {

// The ring heads; an empty ring's head points to itself both ways.
extern CollisionObject newObjects, newProjectiles, objects, projectiles, scanners;

inline int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
// The low and high ends of an object's swept x interval, in 32-bit words.
inline int32_t Lo(const CollisionObject* o) {
  const int32_t x = o->game.object.x, px = o->previousPosition[0];
  return Wrap(int64_t{x < px ? x : px} - o->boundingRadius);
}
inline int32_t Hi(const CollisionObject* o) {
  const int32_t x = o->game.object.x, px = o->previousPosition[0];
  return Wrap(int64_t{x > px ? x : px} + o->boundingRadius);
}
inline uint32_t KindOf(const GameObject3D* o) { return o->kind & OBJ_KIND_MASK; }
// Kinds whose objects skip the terrain height test.
uint16_t GroundTestKindMask();

// Appends an object at the tail of a ring.
void Append(CollisionObject* head, CollisionObject* object);
bool Empty(const CollisionObject* head);

// A shape's collision volumes, read from its information block within the
// bytes the shape file has; one box of the given half size when it has none.
struct Volumes {
  const uint8_t* list = nullptr;  // the file's entries, or null for the one box
  int32_t count = 0;
  CollisionVolume box{};
  const CollisionVolume& At(int32_t i, CollisionVolume* scratch) const;
};
Volumes VolumesOf(pelObject* object, int32_t fallbackHalf);

// The static objects of a patch's run in the mission's array.
struct PatchRun {
  int32_t first;
  int32_t count;
};
PatchRun RunOf(const PatchEntry* entry);
pelObject* StaticObject(int32_t index);
// Reports a contact to an owner through its Collision handler.
void ReportCollision(ObjectId owner, pelObject* other);

}  // namespace col
