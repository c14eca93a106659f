// The collision rings and the collision pass: sort and sweep along x.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/objects/collision.h"

namespace col {

CollisionObject newObjects, newProjectiles, objects, projectiles, scanners;

void Append(CollisionObject* head, CollisionObject* object) {
  object->previous = head->previous;
  object->next = head;
  head->previous->next = object;
  head->previous = object;
}

bool Empty(const CollisionObject* head) { return head->next == head; }

}  // namespace col

namespace {

// Bit a + 16 b set: kinds a and b are never tested against each other in the
// objects sweep.
uint32_t kindPairMatrix[8];
// Kinds whose objects skip the terrain test (the static scenery test stays).
uint16_t groundTestKindMask;

// One object of the objects sweep. The array holds every object the handler
// heap can hold, so that no object of the ring is left out of the sweep.
struct SweepEntry {
  int32_t hi;
  int32_t lo;
  int32_t radius;
  uint32_t kind;
  CollisionObject* object;
};
constexpr int32_t kSweepEntries = OM_HEAP_SIZE - 1;
SweepEntry sweep[kSweepEntries];

void MakeEmpty(CollisionObject* head) {
  head->next = head;
  head->previous = head;
}

// Moves every object of `from` to the tail of `to`, in order.
void Merge(CollisionObject* from, CollisionObject* to) {
  if (col::Empty(from)) return;
  CollisionObject* first = from->next;
  CollisionObject* last = from->previous;
  first->previous = to->previous;
  to->previous->next = first;
  last->next = to;
  to->previous = last;
  MakeEmpty(from);
}

void AddTo(CollisionObject* ring, CollisionObject* object) {
  if (!object->next) col::Append(ring, object);
  object->boundingRadius = colBoundingRadius_(&object->game.object);
}

void ObjectsSweep() {
  CollisionObject* const head = &col::objects;
  int32_t count = 0;
  // Handlers of ground contacts may take objects out of the ring: a removed
  // object keeps its backward link, so the walk carries on from it.
  for (CollisionObject* o = head->previous; o != head; o = o->previous) {
    if (o->game.kind & OBJ_KIND_GROUND_TEST) colTestGround_(o);
    if (count == kSweepEntries) continue;
    sweep[count++] = {col::Hi(o), col::Lo(o), o->boundingRadius, col::KindOf(&o->game), o};
  }
  for (int32_t i = 0; i < count; ++i) {
    const SweepEntry& a = sweep[i];
    for (int32_t j = i + 1; j < count && sweep[j].lo < a.hi; ++j) {
      const SweepEntry& b = sweep[j];
      if (!colKindPairSkipped_(a.kind, b.kind)) colTestPair_(a.object, a.radius, b.object, b.radius);
    }
  }
}

// The walk of the projectiles and the scanners along the objects: each keeps
// a cursor on the first object whose swept interval reaches it, so that no
// walk goes over the objects wholly to its left. `Visit(w, o)` tests one
// object met once the cursor is found.
template <typename Before, typename Skip, typename Visit>
void CursorSweep(CollisionObject* walkers, Before before, Skip skip, Visit visit) {
  CollisionObject* const head = &col::objects;
  CollisionObject* cursor = head->previous;
  bool ended = cursor == head;
  for (CollisionObject* w = walkers->previous; w != walkers; w = w->previous) {
    before(w);
    if (ended) continue;
    const int32_t lo = col::Lo(w), hi = col::Hi(w);
    CollisionObject* found = nullptr;
    for (CollisionObject* o = cursor; o != head; o = o->previous) {
      if (skip(o)) continue;
      if (!found && col::Hi(o) >= lo) found = o;
      if (col::Lo(o) > hi) break;
      if (found) visit(w, o);
    }
    // No object reaches this walker: none can reach a later one, whose key is
    // no smaller.
    if (!found) ended = true;
    else cursor = found;
  }
}

}  // namespace

extern "C" {

void _colAddMe(CollisionObject* object) { AddTo(&col::newObjects, object); }

void _colAddProjectile(CollisionObject* object) { AddTo(&col::newProjectiles, object); }

void colRemoveMe_(CollisionObject* object) {
  if (!object->next) return;
  object->previous->next = object->next;
  object->next->previous = object->previous;
  object->next = nullptr;
}

int32_t colBoundingRadius_(pelObject* object) {
  int32_t r = PELGETMAXEXTENT(object);
  for (pelObject* c = object->firstChild; c; c = c->nextSibling) {
    const double x = c->x, y = c->y, z = c->z;
    const auto d = static_cast<int32_t>(std::sqrt(x * x + y * y + z * z) + colBoundingRadius_(c));
    if (d > r) r = d;
  }
  return r;
}

void colSetKindPair_(uint32_t a, uint32_t b, int32_t skip) {
  for (const uint32_t bit : {a + 16 * b, b + 16 * a}) {
    if (skip) kindPairMatrix[bit >> 5] |= 1u << (bit & 31);
    else kindPairMatrix[bit >> 5] &= ~(1u << (bit & 31));
  }
}

void colSetKindAll_(uint32_t a, int32_t skip) {
  for (uint32_t k = 0; k < 16; ++k) colSetKindPair_(a, k, skip);
}

int32_t colKindPairSkipped_(uint32_t a, uint32_t b) {
  const uint32_t bit = (a & 15) + 16 * (b & 15);
  return (kindPairMatrix[bit >> 5] >> (bit & 31)) & 1;
}

void colInit_(void) {
  for (CollisionObject* head : {&col::newObjects, &col::newProjectiles, &col::objects, &col::projectiles,
                                &col::scanners})
    MakeEmpty(head);
  colPatchCacheInit_();
  for (uint32_t& word : kindPairMatrix) word = 0;
  // Landing beacons meet only aircraft and weapons; explosions never meet
  // explosions, nor ground units ground units.
  colSetKindAll_(COL_KIND_BEACON, 1);
  for (uint32_t k : {4u, 6u, 7u, 8u}) colSetKindPair_(COL_KIND_BEACON, k, 0);
  colSetKindPair_(COL_KIND_EXPLOSION, COL_KIND_EXPLOSION, 1);
  colSetKindPair_(COL_KIND_GROUND_UNIT, COL_KIND_GROUND_UNIT, 1);
  groundTestKindMask = 1 << COL_KIND_GROUND_UNIT;
}

void colSortRing_(CollisionObject* head) {
  if (col::Empty(head)) return;
  // Ordered by the low end of the swept interval, largest first, objects of
  // equal keys kept in ring order. A ring already in order is left as it
  // is; any other is sorted whole (the scanners, filed anew each tick in the
  // order their owners run, are far from it).
  static std::vector<CollisionObject*> ring;
  ring.clear();
  bool ordered = true;
  for (CollisionObject* b = head->next; b != head; b = b->next) {
    if (!ring.empty() && col::Lo(ring.back()) < col::Lo(b)) ordered = false;
    ring.push_back(b);
  }
  if (ordered) return;
  std::stable_sort(ring.begin(), ring.end(),
                   [](const CollisionObject* a, const CollisionObject* b) { return col::Lo(a) > col::Lo(b); });
  CollisionObject* previous = head;
  for (CollisionObject* b : ring) {
    previous->next = b;
    b->previous = previous;
    previous = b;
  }
  previous->next = head;
  head->previous = previous;
}

void colDoCollisions_(void) {
  colSortRing_(&col::objects);
  colSortRing_(&col::projectiles);
  ObjectsSweep();
  // Projectiles meet objects only, never each other, whatever their kinds;
  // objects that projectiles never hit are passed over.
  CursorSweep(
      &col::projectiles,
      [](CollisionObject* p) {
        if (p->game.kind & OBJ_KIND_GROUND_TEST) colTestGround_(p);
      },
      [](CollisionObject* o) { return (o->game.kind & OBJ_KIND_NO_PROJECTILES) != 0; },
      [](CollisionObject* p, CollisionObject* o) { colTestPair_(p, p->boundingRadius, o, o->boundingRadius); });
  colSortRing_(&col::scanners);
  CursorSweep(
      &col::scanners,
      [](Scanner* s) {
        if (colScannerTypeMask(s) & (1u << COL_KIND_STATIC)) colScanStatics_(s);
      },
      [](CollisionObject*) { return false; },
      [](Scanner* s, CollisionObject* o) {
        if (colScannerTypeMask(s) & (1u << col::KindOf(&o->game))) colScanHit_(s, o);
      });
  // Objects added during this tick, also by the handlers of this pass, are
  // first tested in the next one.
  Merge(&col::newObjects, &col::objects);
  Merge(&col::newProjectiles, &col::projectiles);
}

}  // extern "C"

namespace col {

uint16_t GroundTestKindMask() { return groundTestKindMask; }

}  // namespace col
