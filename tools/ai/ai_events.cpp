/*
 * Turns the changing state of watched planes into a timed text log, with counts of kills, launches
 * and ejections. Watch stores a first snapshot; each Tick takes a new one, compares it with the
 * last and writes a line for what changed, so what happens between two ticks shows only by its net
 * effect. Log lines pass through Line, which folds them into a digest and prints them unless the
 * log is quiet. Planes are looked up by id at each use, since they can vanish between ticks.
 */
#include "tools/ai/ai_events.h"

#include <algorithm>
#include <cstdio>

#include "engine/ai/ejector.h"
#include "engine/ai/plane.h"
#include "pel/fill/terrain.h"

namespace qorai {

namespace {

// The class check is what makes the cast valid: an id without a heap entry, or of another kind of
// object, gives null.
PlaneData* DataOf(ObjectId id) {
  const uint16_t heap = OM_HeapIndexOf(id);
  if (heap == OM_NULL_HEAP_INDEX || _OM_HandlerHeap[heap].objectClass != &planeClass) return nullptr;
  return static_cast<PlaneData*>(_OM_HandlerHeap[heap].data);
}

const char* const kLockNames[] = {"released", "tracking", "locked", "missile"};

std::string Format(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

}  // namespace

void FlightLog::Watch(ObjectId plane, const std::string& name) {
  Watched w;
  w.id = plane;
  w.name = name;
  // Taken at once, so the first Tick does not report the starting values as changes.
  Snapshot(w);
  watched_.push_back(w);
}

void FlightLog::Snapshot(Watched& w) {
  const PlaneData* d = DataOf(w.id);
  // Old values stay if the plane is gone. The firing, gone and seats members are not touched here,
  // as Tick carries them from one tick to the next.
  if (!d) return;
  w.mode = d->mode;
  w.lock = d->radarLock.priority;
  w.lockTarget = d->radarLock.target;
  w.stores[0] = d->airMissileA.count;
  w.stores[1] = d->airMissileB.count;
  w.stores[2] = d->groundMissile.count;
  w.stores[3] = d->bombStore.count;
  w.flares = d->flareCount;
  w.chaff = d->chaffCount;
  w.hitPoints = d->object3D->hitPoints;
  w.gunRounds = d->gunRounds;
}

std::string FlightLog::NameOf(ObjectId id) const {
  // Removed planes stay in the list, so a line about a lost target can still name it.
  for (const Watched& w : watched_)
    if (w.id == id) return w.name;
  return id == OM_NO_OBJECT ? "nothing" : Format("object %u", static_cast<unsigned>(id & 0xFFFF));
}

ObjectId FlightLog::Find(const std::string& name) const {
  for (const Watched& w : watched_)
    if (w.name == name && !w.gone) return w.id;
  return OM_NO_OBJECT;
}

void FlightLog::Line(int32_t ms, const std::string& text) {
  const std::string line = Format("%7.2f ", ms / 1000.0) + text;
  // An FNV-1a step for each byte, done even when quiet so that silent and printed runs give the
  // same digest. The time stamp counts too.
  for (const char c : line) digest_ = (digest_ ^ static_cast<uint8_t>(c)) * 16777619u;
  digest_ = (digest_ ^ '\n') * 16777619u;
  if (!quiet_) std::printf("%s\n", line.c_str());
}

void FlightLog::Note(int32_t ms, const std::string& text) { Line(ms, text); }

void FlightLog::Tick(int32_t ms) {
  static const char* const kStores[] = {"first-store missile", "second-store missile", "ground missile", "bomb"};
  for (Watched& w : watched_) {
    if (w.gone) continue;
    const PlaneData* d = DataOf(w.id);
    if (!d) {
      w.gone = true;
      Line(ms, w.name + " removed");
      continue;
    }
    const Watched before = w;
    Snapshot(w);
    const std::string& n = w.name;
    if (w.hitPoints < before.hitPoints) Line(ms, Format("%s hit, hit points %d", n.c_str(), w.hitPoints));
    if (w.mode != before.mode) {
      if (w.mode == PLANE_MODE_DEAD) {
        ++kills_;
        Line(ms, n + " shot down");
      } else {
        Line(ms, Format("%s mode %d -> %d", n.c_str(), before.mode, w.mode));
      }
    }
    // A new target counts only while a lock is held; with the lock released it passes silently.
    if (w.lock != before.lock || (w.lockTarget != before.lockTarget && w.lock != 0)) {
      const int level = w.lock >= 0 && w.lock <= 3 ? w.lock : 0;
      Line(ms, Format("%s lock %s on %s", n.c_str(), kLockNames[level], NameOf(w.lockTarget).c_str()));
    }
    for (int i = 0; i < 4; ++i)
      if (w.stores[i] < before.stores[i]) {
        // One launch for each store whose count fell, however far: 4 to 2 logs one line with 2
        // left.
        ++launches_;
        Line(ms, Format("%s releases a %s at %s, %d left", n.c_str(), kStores[i], NameOf(d->target).c_str(),
                        w.stores[i]));
      }
    // Firing means rounds were used since the last tick. Rounds of 100, 90, 80, 80 log one opening
    // and one ceasing line.
    const bool firing = w.gunRounds < before.gunRounds;
    if (firing != w.firing) {
      w.firing = firing;
      if (firing) Line(ms, Format("%s opens fire at %s", n.c_str(), NameOf(d->target).c_str()));
      else Line(ms, Format("%s ceases fire, %d rounds left", n.c_str(), w.gunRounds));
    }
    if (w.flares < before.flares) Line(ms, Format("%s flares, %d left", n.c_str(), w.flares));
    if (w.chaff < before.chaff) Line(ms, Format("%s chaff, %d left", n.c_str(), w.chaff));
  }
  // A new ejection seat climbing away from a watched aircraft.
  for (uint16_t i = 0; i < OM_ActiveCount; ++i) {
    const OM_HeapEntry& e = _OM_HandlerHeap[i];
    if (e.objectClass != &ejectorClass) continue;
    const auto* seat = static_cast<const EjectorData*>(e.data);
    if (seat->phase != EP_SEAT_CLIMB) continue;
    const ObjectId id = seat->object->game.owner;
    for (Watched& w : watched_) {
      // A seat keeps climbing over many ticks, so its id is remembered to count it once. Removed
      // planes are matched as well.
      if (w.id != seat->owner || std::find(w.seats.begin(), w.seats.end(), id) != w.seats.end()) continue;
      w.seats.push_back(id);
      ++ejections_;
      Line(ms, w.name + " pilot ejects");
    }
  }
}

void FlightLog::Header() {
  // Printed directly, so the titles never enter the digest, while the rows from Positions do.
  if (quiet_) return;
  std::printf("   time  name         x        y         z  height   speed  pitch  head. mode  hp\n");
}

void FlightLog::Positions(int32_t ms) {
  for (const Watched& w : watched_) {
    const PlaneData* d = w.gone ? nullptr : DataOf(w.id);
    if (!d) continue;
    const pelObject& o = d->object3D->object;
    // Height is ground minus y because y grows downward: ground at -200 and y at -1000 give 800.
    // The signed cast shows a pitch of 0xFFF6 as -10.
    Line(ms, Format("%-8s %9d %8d %9d %7d %7d %6d %6d %4d %3d", w.name.c_str(), o.x, o.y, o.z,
                    HeightAt(o.x, o.z) - o.y, d->airspeed, static_cast<int16_t>(o.pitch), static_cast<int>(o.yaw),
                    d->mode, d->object3D->hitPoints));
  }
}

}  // namespace qorai
