// The jet's targeting system: configuration of its three sensor units, the
// offering of scanned objects, the per-tick choice, tracking and lock of
// targets, the emitters that paint or lock the jet, and the displays' cue.
#include "engine/player/targeting/targeting.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/objects/class_registry.h"
#include "engine/units/weapons/weapons.h"
#include "pel/fill/terrain.h"
#include "pel/scene/object.h"

namespace {

// Stands for "no object" in a unit's targetId and in a free paint slot.
constexpr uint32_t kNone = 0xFFFF;
constexpr uint32_t kPaintLife = 4000;  // ms a paint stays in its slot

// Gives null for a null system or an index outside 0 to 2, so the setters and per-unit steps below
// do nothing on a bad unit.
SensorUnit* UnitOf(TargetingSystem* s, int32_t unit) {
  return (s && unit >= 0 && unit < TARGET_UNITS) ? &s->units[unit] : nullptr;
}

// The angle passed in is the full opening of the cone, since the last factor is 1/360: 60 degrees
// gives a half-angle of 0.5236 rad (30 degrees) and a cosine of 0.866. The tests below compare
// cosines, where a larger value means closer to the axis.
void SetCone(TargetCone* cone, double degrees) {
  cone->half = degrees * 3.1415926535898 * 0.0027777777777777775;
  cone->cosine = std::cos(cone->half);
}

double Clamp(double v) {
  if (v < -1.0) return -1.0;
  if (1.0 < v) return 1.0;
  return v;
}

// The world position of a live object through its class's Get3DObject
// handler; false for a dead id or a class that gives none.
bool PositionOf(uint32_t id, int32_t* out) {
  if (!OM_IsLive(static_cast<ObjectId>(id))) return false;
  auto* object = reinterpret_cast<pelObject*>(OM_SendKeep(static_cast<ObjectId>(id), OMSlot::Get3DObject));
  if (!object) return false;
  out[0] = object->x;
  out[1] = object->y;
  out[2] = object->z;
  return true;
}

GameObject3D* MainObjectOf(uint32_t id) {
  if (!OM_IsLive(static_cast<ObjectId>(id))) return nullptr;
  return reinterpret_cast<GameObject3D*>(OM_SendKeep(static_cast<ObjectId>(id), OMSlot::GetMain3DObject));
}

// Height is left out and the root is not taken, so the result may only be compared with other
// squares such as radarRangeSq. Subtracting in double keeps far-apart int32 coordinates from
// overflowing.
double HorizontalDistanceSq(const TargetingSystem* s, const int32_t* p) {
  const double dx = static_cast<double>(p[0]) - s->sensorPosition[0];
  const double dz = static_cast<double>(p[2]) - s->sensorPosition[2];
  return dx * dx + dz * dz;
}

// Appends an entry, or puts it in place of the farthest one when the array
// is full and that one lies farther away.
void Offer(SensorUnit* u, const TrackEntry& entry) {
  // A unit without an array takes no entries; the offer is dropped silently.
  if (!u->trackArray || u->trackCapacity <= 0) return;
  if (u->trackCount < u->trackCapacity) {
    u->trackArray[u->trackCount++] = entry;
    return;
  }
  // The index of the farthest entry is cached, so a run of refused offers scans the array once. A
  // replacement resets it to -1, because the new entry need not be the farthest.
  if (u->farthestTrack == -1) {
    int32_t farthest = u->trackCapacity - 1;
    for (int32_t i = u->trackCapacity - 1; i >= 0; --i)
      if (u->trackArray[i].distanceSq > u->trackArray[farthest].distanceSq) farthest = i;
    u->farthestTrack = farthest;
  }
  // If a full array holds 100 and 400, an offer of 225 replaces the 400 and a later 300 is
  // refused. At equal distance the old entry stays.
  if (u->trackArray[u->farthestTrack].distanceSq > entry.distanceSq) {
    u->trackArray[u->farthestTrack] = entry;
    u->farthestTrack = -1;
  }
}

// The entry's flags from the object's side and kind.
uint8_t NewFlags(const TargetingSystem* s, const GameObject3D* object, bool targetable) {
  // The view and boresight bits start clear; targetUnitUpdate_ works them out from the current
  // pose.
  uint8_t flags = targetable ? TRACK_TARGETABLE : 0;
  if (!classIsObjectEnemy_(static_cast<uint8_t>(s->sensorTeam), object->side)) flags |= TRACK_FRIENDLY;
  return flags;
}

double Length(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

extern "C" {

// Clamped to -1 to 1 on both axes, the scale on which targetUnitDesignate_ measures the distance
// to the cursor.
void targetUnitSetCursor_(TargetingSystem* s, int32_t unit, const double* x, const double* y) {
  if (SensorUnit* u = UnitOf(s, unit)) {
    u->cursorX = Clamp(*x);
    u->cursorY = Clamp(*y);
  }
}

// Bounds the automatic choice: targetUnitUpdate_ ignores objects on or outside this cone around
// the sensor's forward axis.
void targetUnitSetScanCone_(TargetingSystem* s, int32_t unit, double degrees) {
  if (SensorUnit* u = UnitOf(s, unit)) SetCone(&u->scanCone, degrees);
}
// Bounds the tracking: once the target is on or outside this cone, targetUnitTrack_ drops the lock
// and centres the seeker.
void targetUnitSetTrackCone_(TargetingSystem* s, int32_t unit, double degrees) {
  if (SensorUnit* u = UnitOf(s, unit)) SetCone(&u->trackCone, degrees);
}
// Measured around the seeker axis, not the jet's nose: a target this close to the axis is locked
// at once.
void targetUnitSetSnapCone_(TargetingSystem* s, int32_t unit, double degrees) {
  if (SensorUnit* u = UnitOf(s, unit)) SetCone(&u->snapCone, degrees);
}
// Takes the place of the snap cone's limit while the unit is already locked, so a lock can be held
// at a different angle from the one needed to gain it.
void targetUnitSetWideSnapCone_(TargetingSystem* s, int32_t unit, double degrees) {
  if (SensorUnit* u = UnitOf(s, unit)) SetCone(&u->wideSnapCone, degrees);
}

// The unit keeps only the pointer, so the array must stay valid while it is set and hold at least
// count entries. A null array gives capacity 0, whatever the count.
void targetUnitSetTrackArray_(TargetingSystem* s, int32_t unit, int32_t count, TrackEntry* array) {
  if (SensorUnit* u = UnitOf(s, unit)) {
    u->trackCount = 0;
    u->farthestTrack = -1;
    u->trackCapacity = array ? count : 0;
    u->trackArray = array;
  }
}

void targetUnitResetTracks_(TargetingSystem* s, int32_t unit) {
  if (SensorUnit* u = UnitOf(s, unit)) {
    u->trackCount = 0;
    u->farthestTrack = -1;
  }
}

// Converts to radians per millisecond, because ticks are in milliseconds: 90 degrees per second
// becomes about 0.00157.
void targetUnitSetSlewRate_(TargetingSystem* s, int32_t unit, double degreesPerSecond) {
  if (SensorUnit* u = UnitOf(s, unit)) u->slewRate = degreesPerSecond * 0.001 * 0.01745329251994333;
}

// One cone for the whole system: targets inside it win the automatic choice and make a unit's
// target count as visible.
void targetSetBoresightCone_(TargetingSystem* s, double degrees) { SetCone(&s->boresightCone, degrees); }

// Has to follow targetInit_, which leaves the slots zeroed and so naming object 0 instead of none.
void targetClearTrackSlots_(TargetingSystem* s) {
  for (PaintSlot& slot : s->paintSlots) slot = {0, kNone};
}

void targetInit_(TargetingSystem* s, uint32_t jetId) {
  // Wipes the cones, track arrays and lock list as well, so the configuration calls must come
  // after this one.
  std::memset(static_cast<void*>(s), 0, sizeof *s);
  s->ownLock.owner = static_cast<ObjectId>(jetId);
  s->ownLock.target = static_cast<ObjectId>(kNone);
  s->ownLock.priority = 0;
  s->ownLock.kind = 1;
  s->ownLock.next = nullptr;
  // Id 0 is an object's id: no unit may name it before it has chosen.
  for (SensorUnit& u : s->units) u.targetId = kNone;
}

// Position and matrix must change together, as targetToSensorFrame_ uses both. Set the pose before
// the tick's scan hits and update, which measure from it.
void targetSetPose_(TargetingSystem* s, const int32_t* position, const int16_t* angles) {
  std::memcpy(s->sensorPosition, position, sizeof s->sensorPosition);
  std::memcpy(s->sensorAngles, angles, sizeof s->sensorAngles);
  dMatrixFromAnglesInverse_(s->sensorAngles, &s->sensorMatrix);
}

void targetToSensorFrame_(const TargetingSystem* s, const int32_t* point, double* out) {
  // World y grows downwards, so its difference is reversed to make up positive: a sensor at y
  // -1000 and a point at -1500 give 500. In the rotated result z points forward, which is why
  // callers use z / length as the cosine off the nose.
  const dVector r{static_cast<double>(point[0]) - s->sensorPosition[0],
                  static_cast<double>(s->sensorPosition[1]) - point[1],
                  static_cast<double>(point[2]) - s->sensorPosition[2]};
  dVector v;
  dMatrixMulVector_(&r, &s->sensorMatrix, &v);
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

// Sorts a scanned object into the surface or the air unit. It does not look for an id already
// listed, so the unit's tracks must be reset before a new scan offers the same objects again.
void targetScanHit_(TargetingSystem* s, GameObject3D* object) {
  if (!s || !object) return;
  const uint32_t id = object->owner;
  int32_t p[3];
  if (!PositionOf(id, p)) return;
  const double d2 = HorizontalDistanceSq(s, p);
  if (d2 > s->radarRangeSq) return;
  const uint8_t kind = object->kind & OBJ_KIND_MASK;
  SensorUnit* unit = nullptr;
  if (kind == 1 || kind == 2 || kind == 15) {
    unit = &s->units[0];
  } else if (kind == 4 || kind == 5 || kind == 6 || kind == 7 || kind == 11) {
    // Height above the ground, as y grows downwards: terrain at 0 and an object at y -600 give 600
    // and the air unit. Exactly 500 also counts as air.
    const int64_t above = int64_t{HeightAt(p[0], p[2])} - p[1];
    unit = above >= 500 ? &s->units[1] : &s->units[0];
  } else {
    return;
  }
  // Kind 7 is listed but not targetable, so the automatic choice passes it over; the cursor choice
  // does not read that flag.
  Offer(unit, TrackEntry{id, d2, nullptr, kind, NewFlags(s, object, kind != 7)});
}

void targetLockedOn_(TargetingSystem* s, LockRecord* record) { prioListInsert_(&s->locksOnMe, record); }

void targetPainted_(TargetingSystem* s, uint32_t emitter, uint32_t time) {
  // This pass over the whole table comes first so that an emitter already listed is refreshed.
  // Taking the first free slot straight away could list it twice.
  for (PaintSlot& slot : s->paintSlots)
    if (slot.id == emitter) {
      slot.time = time;
      return;
    }
  // Reuses the first slot whose object is dead or whose paint has expired. If all 16 hold live,
  // recent emitters, the new paint is dropped. The unsigned subtraction stays right when the clock
  // wraps: time 1000 against a slot at 0xFFFFFF00 gives 1256 ms.
  for (PaintSlot& slot : s->paintSlots)
    if (!OM_IsLive(static_cast<ObjectId>(slot.id)) || time - slot.time > kPaintLife) {
      slot = {time, emitter};
      return;
    }
}

void targetAddThreat_(TargetingSystem* s, uint32_t emitter, LockRecord* record) {
  SensorUnit* u = &s->units[2];
  if (!u->trackArray) return;
  GameObject3D* object = MainObjectOf(emitter);
  int32_t p[3];
  if (!object || !PositionOf(emitter, p)) return;
  // The first entry for an emitter wins, so one that both locks and paints the jet appears once.
  for (int32_t i = 0; i < u->trackCount; ++i)
    if (u->trackArray[i].id == emitter) return;
  const uint8_t kind = object->kind & OBJ_KIND_MASK;
  Offer(u, TrackEntry{emitter, HorizontalDistanceSq(s, p), record, kind,
                      NewFlags(s, object, kind == 1 || kind == 2 || kind == 15)});
}

// Locks go in before paints, so an emitter doing both keeps the entry that carries its lock
// record. A paint exactly 4000 ms old still counts; an older one frees its slot here.
void targetRebuildThreats_(TargetingSystem* s, uint32_t time) {
  targetUnitResetTracks_(s, 2);
  for (LockRecord* r = s->locksOnMe; r; r = r->next) targetAddThreat_(s, r->owner, r);
  for (PaintSlot& slot : s->paintSlots) {
    if (time - slot.time > kPaintLife) slot.id = kNone;
    else targetAddThreat_(s, slot.id, nullptr);
  }
}

void targetReleaseLock_(TargetingSystem* s) { lockRelease_(&s->ownLock); }

// Turns the seeker axis, held in the sensor frame, towards the unit's target. It either loses the
// target, snaps on and locks, or slews by what the tick allows.
void targetUnitTrack_(TargetingSystem* s, int32_t unit, int32_t tick) {
  SensorUnit* u = UnitOf(s, unit);
  if (!u) return;
  int32_t p[3];
  double r[3] = {0, 0, 0};
  double length = 0;
  if (PositionOf(u->targetId, p)) {
    targetToSensorFrame_(s, p, r);
    length = Length(r);
  }
  // A dead or missing target leaves length at 0, and testing that first avoids the division. The
  // axis then returns to straight ahead, from where the next target is sought.
  if (length <= 0 || r[2] / length <= u->trackCone.cosine) {
    u->seekerAxis[0] = 0;
    u->seekerAxis[1] = 0;
    u->seekerAxis[2] = 1;
    u->unitFlags &= ~(UNIT_TRACKING | UNIT_LOCKED);
    return;
  }
  u->unitFlags |= UNIT_TRACKING;
  const dVector n{r[0] / length, r[1] / length, r[2] / length};
  const dVector axis{u->seekerAxis[0], u->seekerAxis[1], u->seekerAxis[2]};
  const double a = dVectorCosAngle_(&axis, &n);
  // A unit not yet locked must come within the snap cone; a locked one may also use the wide one.
  // On success the axis jumps exactly onto the target, whatever the slew rate.
  if (((u->unitFlags & UNIT_LOCKED) && a >= u->wideSnapCone.cosine) || a >= u->snapCone.cosine) {
    u->seekerAxis[0] = n.x;
    u->seekerAxis[1] = n.y;
    u->seekerAxis[2] = n.z;
    u->unitFlags |= UNIT_LOCKED;
    return;
  }
  // Rounding can push the cosine just past 1, where acos would give NaN, hence the clamp.
  const double angle = std::acos(Clamp(a));
  // The share of the remaining angle that this tick can cover: 20 ms at 0.001 rad/ms against 0.1
  // rad gives 0.2, so the axis moves a fifth of the way.
  double f = angle > 0 ? (tick * u->slewRate) / angle : 1.0;
  // Written as a negation so that NaN also ends up as 0.
  if (!(f >= 0)) f = 0;
  if (f > 1) f = 1;
  u->seekerAxis[0] += (n.x - u->seekerAxis[0]) * f;
  u->seekerAxis[1] += (n.y - u->seekerAxis[1]) * f;
  u->seekerAxis[2] += (n.z - u->seekerAxis[2]) * f;
}

// Picks the listed object nearest to the cursor on the display's scale, whatever its side or kind,
// since the entry flags are not read.
void targetUnitDesignate_(TargetingSystem* s, int32_t unit, int32_t tick) {
  SensorUnit* u = UnitOf(s, unit);
  if (!u) return;
  uint32_t winner = kNone;
  double best = 0;
  for (int32_t i = 0; i < u->trackCount; ++i) {
    int32_t p[3];
    if (!PositionOf(u->trackArray[i].id, p)) continue;
    double r[3];
    targetToSensorFrame_(s, p, r);
    // Objects behind or exactly abeam of the sensor can't be chosen.
    if (!(r[2] > 0)) continue;
    // On the y axis the jet is at -1 and full radar range at 1: with a range of 40000, a target
    // 10000 ahead lies at -0.5.
    const double x = r[0] / s->radarRange - 1, y = 2 * r[2] / s->radarRange - 1;
    const double d = (u->cursorX - x) * (u->cursorX - x) + (u->cursorY - y) * (u->cursorY - y);
    if (winner == kNone || d < best) {
      winner = u->trackArray[i].id;
      best = d;
    }
  }
  u->unitFlags |= UNIT_ACQUIRED | UNIT_VISIBLE;
  // Cleared before tracking, so the new target has to pass the narrower test for an unlocked unit
  // rather than inherit the old lock.
  u->unitFlags &= ~(UNIT_TRACKING | UNIT_LOCKED);
  u->targetId = winner;
  if (OM_IsLive(static_cast<ObjectId>(winner))) targetUnitTrack_(s, unit, tick);
}

void targetUnitUpdate_(TargetingSystem* s, int32_t unit, int32_t tick) {
  SensorUnit* u = UnitOf(s, unit);
  if (!u) return;
  if (!(u->unitFlags & UNIT_ACTIVE)) {
    // Only the active and manual bits among the named flags survive; pending select and cycle
    // requests are dropped with the target.
    u->unitFlags &= ~0x1FCu;  // bits 2 to 8
    u->targetId = kNone;
    return;
  }
  // A manual unit chooses only on request, and clearing the select bit makes one request count
  // once. Between requests this function leaves its target and seeker axis alone.
  if (u->unitFlags & UNIT_MANUAL) {
    if (u->unitFlags & UNIT_SELECT) {
      targetUnitDesignate_(s, unit, tick);
      u->unitFlags &= ~UNIT_SELECT;
    }
    return;
  }
  int32_t inView = 0, current = -1, best = -1;
  double bestLength = 0;
  for (int32_t i = 0; i < u->trackCount; ++i) {
    TrackEntry& e = u->trackArray[i];
    // Cleared before the early exits below, so an entry skipped in this pass can't keep an old
    // view bit that the cycling loop would accept.
    e.flags &= ~TRACK_IN_VIEW;
    if (!OM_IsLive(static_cast<ObjectId>(e.id)) || !(e.flags & TRACK_TARGETABLE)) continue;
    if ((e.flags & TRACK_FRIENDLY) && !(s->systemFlags & TARGETING_FRIENDLY)) continue;
    int32_t p[3];
    if (!PositionOf(e.id, p)) continue;
    double r[3];
    targetToSensorFrame_(s, p, r);
    const double length = Length(r);
    if (length <= 0) continue;
    // Entries skipped above may keep an old boresight bit. That does no harm here, because the bit
    // is read only for entries in view, which have passed this line.
    e.flags &= ~TRACK_IN_BORESIGHT;
    const double c = r[2] / length;
    if (c <= u->scanCone.cosine) continue;
    e.flags |= TRACK_IN_VIEW;
    if (c > s->boresightCone.cosine) e.flags |= TRACK_IN_BORESIGHT;
    ++inView;
    // Stays -1 when the present target is no longer among those in view, which forces a new choice
    // below.
    if (e.id == u->targetId) current = i;
    // Inside the boresight beats outside; then the nearer; a tie keeps the earlier.
    if (best < 0) {
      best = i;
      bestLength = length;
      continue;
    }
    const bool inside = e.flags & TRACK_IN_BORESIGHT;
    const bool bestInside = u->trackArray[best].flags & TRACK_IN_BORESIGHT;
    if ((inside && !bestInside) || (inside == bestInside && length < bestLength)) {
      best = i;
      bestLength = length;
    }
  }
  if (inView == 0) {
    u->targetId = kNone;
    u->unitFlags &= ~(UNIT_ACQUIRED | UNIT_VISIBLE | UNIT_LOCKED | UNIT_CYCLE);
    return;
  }
  // A target still in view is kept even if a better one has appeared, so the choice does not jump
  // between similar targets.
  int32_t target = current;
  if (current < 0) {
    u->unitFlags &= ~UNIT_LOCKED;
    target = best;
  } else if (inView > 1) {
    // With a single object in view there is nothing to cycle to, and the request is simply dropped
    // further down.
    const uint32_t request = (u->unitFlags & UNIT_CYCLE) >> UNIT_CYCLE_SHIFT;  // 1 next, 2 or 3 previous
    if (request != 0) {
      const int32_t step = request == 1 ? 1 : -1;
      int32_t i = current;
      do {
        // Adding trackCount keeps the remainder from going negative: from index 0 of 4, a step
        // back gives 3. The loop ends because the current entry is itself in view.
        i = (i + step + u->trackCount) % u->trackCount;
      } while (!(u->trackArray[i].flags & TRACK_IN_VIEW));
      target = i;
      u->unitFlags &= ~UNIT_LOCKED;
    }
  }
  u->targetId = u->trackArray[target].id;
  // Clearing the cycle bits makes one request move one step; otherwise the target would change on
  // each tick.
  u->unitFlags = (u->unitFlags & ~(UNIT_VISIBLE | UNIT_CYCLE)) | UNIT_ACQUIRED;
  if (u->trackArray[target].flags & TRACK_IN_BORESIGHT) u->unitFlags |= UNIT_VISIBLE;
  targetUnitTrack_(s, unit, tick);
}

void targetUpdate_(TargetingSystem* s, int32_t tick, uint32_t time) {
  uint32_t active[TARGET_UNITS];
  // Remembers the units' own switches, which are masked below for this tick and put back at the
  // end. System off stops the two scanning units but not the threat unit; damage stops all three.
  for (int i = 0; i < TARGET_UNITS; ++i) active[i] = s->units[i].unitFlags & UNIT_ACTIVE;
  if (!(s->systemFlags & TARGETING_ACTIVE)) {
    s->units[0].unitFlags &= ~UNIT_ACTIVE;
    s->units[1].unitFlags &= ~UNIT_ACTIVE;
  }
  if (s->systemFlags & TARGETING_DAMAGED)
    for (SensorUnit& u : s->units) u.unitFlags &= ~UNIT_ACTIVE;

  // Has to come before the units' updates, as the third unit chooses from this list.
  targetRebuildThreats_(s, time);
  for (int32_t unit = 0; unit < TARGET_UNITS; ++unit) targetUnitUpdate_(s, unit, tick);

  // The jet's own lock follows the air unit's target, else the surface unit's.
  uint32_t lockTarget = kNone;
  // Reads the targets just chosen; a unit switched off has none, so it can't hold the lock.
  if (OM_IsLive(static_cast<ObjectId>(s->units[1].targetId))) lockTarget = s->units[1].targetId;
  else if (OM_IsLive(static_cast<ObjectId>(s->units[0].targetId))) lockTarget = s->units[0].targetId;
  if (lockTarget != kNone) lockSetTarget_(&s->ownLock, static_cast<ObjectId>(lockTarget), 1);
  else targetReleaseLock_(s);

  // Every aircraft the air unit sees learns that the jet paints it.
  const SensorUnit& air = s->units[1];
  for (int32_t i = 0; i < air.trackCount; ++i) {
    const TrackEntry& e = air.trackArray[i];
    // Runs after the lock is settled because it reads the lock's target, which is left out of
    // these messages.
    if ((e.flags & TRACK_IN_VIEW) && OM_IsLive(static_cast<ObjectId>(e.id)) && e.id != s->ownLock.target)
      OM_Send(static_cast<ObjectId>(e.id), OMSlot::RadarLockOnMe, 0);
  }

  if ((s->systemFlags & TARGETING_ACTIVE) && !(s->systemFlags & TARGETING_DAMAGED)) {
    // A triangle wave between -1000 and 1000 that moves one step per millisecond, 4000 ms for a
    // full cycle. Overshoot is reflected, not cut off: -990 with a tick of 20 reaches -1010 and
    // becomes -990, now rising. The bounds hold for ticks up to 2000.
    auto sweep = [tick](int32_t& v, uint32_t& flags, uint32_t risingBit) {
      if (!(flags & risingBit)) {
        v -= tick;
        if (v < -1000) {
          v = -2000 - v;
          flags |= risingBit;
        }
      } else {
        v += tick;
        if (v > 1000) {
          v = 2000 - v;
          flags &= ~risingBit;
        }
      }
    };
    sweep(s->sweepX, s->systemFlags, TARGETING_SWEEP_X_RISING);
    sweep(s->sweepY, s->systemFlags, TARGETING_SWEEP_Y_RISING);
  }
  for (int i = 0; i < TARGET_UNITS; ++i) s->units[i].unitFlags = (s->units[i].unitFlags & ~UNIT_ACTIVE) | active[i];
}

void targetUpdateCue_(TargetingSystem* s, const int32_t* position, const int16_t* angles, int32_t frameTime) {
  const bool systemOn = (s->systemFlags & TARGETING_ACTIVE) && !(s->systemFlags & TARGETING_DAMAGED);
  // Tests the units' own active bits, which targetUpdate_ has restored by the time it returns, so
  // the system switches must be checked separately.
  auto usable = [](const SensorUnit& u) { return (u.unitFlags & UNIT_ACTIVE) && (u.unitFlags & UNIT_ACQUIRED); };
  const SensorUnit* unit = nullptr;
  if (systemOn && usable(s->units[1])) unit = &s->units[1];
  else if (systemOn && usable(s->units[0])) unit = &s->units[0];
  else if (!(s->systemFlags & TARGETING_DAMAGED) && usable(s->units[2])) unit = &s->units[2];

  dMatrix m;
  dMatrixFromAngles_(angles, &m);
  pelObject* view = unit ? OM_p_GetViewObject_(static_cast<ObjectId>(unit->targetId)) : nullptr;
  // Without a target the cue lies 10000 straight ahead of the given angles.
  dVector along{0, 0, 10000.0};
  if (view) {
    PELGETWORLDPOSITION(view, s->cueTargetPosition);
    const double d[3] = {static_cast<double>(s->cueTargetPosition[0]) - position[0],
                         static_cast<double>(position[1]) - s->cueTargetPosition[1],
                         static_cast<double>(s->cueTargetPosition[2]) - position[2]};
    const double old = s->cueRange;
    s->cueRange = Length(d);
    s->cueBearing = dAtan2_(d[2], d[0]);
    // The cue lies on the seeker axis at the target's range, so while the seeker slews it shows
    // where the seeker points, not where the target is.
    along = {unit->seekerAxis[0] * s->cueRange, unit->seekerAxis[1] * s->cueRange, unit->seekerAxis[2] * s->cueRange};
    // Positive while closing: from 5000 to 4990 in 20 ms gives 500 per second. A frame time of 0
    // keeps the last value and avoids dividing by zero.
    if (frameTime > 0) s->cueClosure = (old - s->cueRange) / (frameTime * 0.001);
  } else {
    s->cueRange = s->cueClosure = s->cueBearing = 0;
  }
  dVector point;
  dMatrixMulVector_(&along, &m, &point);
  s->cuePoint[0] = point.x + position[0];
  // Unlike cueTargetPosition, this y counts upwards: 100 above a jet at world y -2000 gives 2100.
  s->cuePoint[1] = point.y - position[1];
  s->cuePoint[2] = point.z + position[2];
}

void targetDumpSystem_(const TargetingSystem* s) {
  std::printf("Targetting(System):\n");
  std::printf("  Active:          %d\n", static_cast<int>(s->systemFlags & 1));
  std::printf("  Damaged:         %d\n", static_cast<int>((s->systemFlags >> 1) & 1));
  std::printf("  Target Friendly: %d\n", static_cast<int>((s->systemFlags >> 2) & 1));
  std::printf("  Pos:   %d, %d, %d\n", s->sensorPosition[0], s->sensorPosition[1], s->sensorPosition[2]);
  std::printf("  Ang:   %d, %d, %d\n", s->sensorAngles[0], s->sensorAngles[1], s->sensorAngles[2]);
  std::printf("  Team:  %d\n", static_cast<int>(s->sensorTeam));
  std::printf("  Range: %lf\n", s->radarRange);
  std::printf("Unit(Air):\n");
  targetDumpUnit_(&s->units[1]);
}

void targetDumpUnit_(const SensorUnit* u) {
  static const char* const kNames[7] = {"  Active:              %d\n", "  Manual Designation:  %d\n",
                                        "  Manual Select:       %d\n", "  Target Acuired:      %d\n",
                                        "  Target Visible:      %d\n", "  Target Tracking:     %d\n",
                                        "  Target Locked:       %d\n"};
  // The index is both the flag's bit number and its label's place, so the labels must keep the
  // order of the UNIT_ bits. The cycle request is not printed.
  for (int bit = 0; bit < 7; ++bit) std::printf(kNames[bit], static_cast<int>((u->unitFlags >> bit) & 1));
  std::printf("  Target ID:           %d\n", static_cast<int>(u->targetId));
  std::printf("  Target Range:        %lf\n", u->targetRange);
  std::printf("  Target Heading(rel): %lf\n", u->targetHeading);
}

}  // extern "C"
