// The jet's targeting system: three sensor units that find, select, track
// and lock targets for the weapons and displays (surface targets and low
// aircraft; aircraft higher up; the emitters that paint or lock the jet),
// fed by the jet's area scans, with the jet's own radar lock and the cue the
// displays show. Every machine of a game runs it for every jet from the same
// inputs: no clock and no random numbers.
#pragma once

#include <cstdint>

#include "engine/objects/dvector_maths.h"
#include "engine/objects/objects.h"
#include "engine/units/weapons/weapon_records.h"
#include "pel/pel_api.h"

// A cone: half-angle in radians and its cosine.
struct TargetCone {
  double half;
  double cosine;
};

struct TrackEntry {
  uint32_t id;
  double distanceSq;   // horizontal, from the jet
  LockRecord* lock;    // the emitter's lock (third unit), or null
  uint8_t kind;        // low nibble of the 3D object's kind byte
  uint8_t flags;       // TRACK_ bits
};

enum : uint8_t {
  TRACK_TARGETABLE = 0x01,
  TRACK_FRIENDLY = 0x02,
  TRACK_IN_VIEW = 0x04,
  TRACK_IN_BORESIGHT = 0x08,
};

enum : uint32_t {
  UNIT_ACTIVE = 1u << 0,
  UNIT_MANUAL = 1u << 1,
  UNIT_SELECT = 1u << 2,
  UNIT_ACQUIRED = 1u << 3,
  UNIT_VISIBLE = 1u << 4,
  UNIT_TRACKING = 1u << 5,
  UNIT_LOCKED = 1u << 6,
  UNIT_CYCLE_SHIFT = 7,  // a signed two-bit request: +1 next, -1 or -2 previous
  UNIT_CYCLE = 3u << 7,
};

enum : uint32_t {
  TARGETING_ACTIVE = 1u << 0,
  TARGETING_DAMAGED = 1u << 1,
  TARGETING_FRIENDLY = 1u << 2,
  TARGETING_SWEEP_X_RISING = 1u << 3,
  TARGETING_SWEEP_Y_RISING = 1u << 4,
};

struct SensorUnit {
  uint32_t unitFlags;
  double cursorX, cursorY;
  TargetCone scanCone, trackCone, snapCone, wideSnapCone;
  uint32_t targetId;  // 0xFFFF none
  int32_t trackCapacity;
  int32_t trackCount;
  int32_t farthestTrack;  // -1: recompute
  TrackEntry* trackArray;
  double slewRate;  // radians per ms
  double seekerAxis[3];
  double targetRange, targetHeading;
};

struct PaintSlot {
  uint32_t time;
  uint32_t id;  // 0xFFFF free
};

constexpr int TARGET_UNITS = 3;
constexpr int TARGET_PAINT_SLOTS = 16;
constexpr int TARGET_TRACKS = 32;

struct TargetingSystem {
  uint32_t systemFlags;
  int32_t sensorPosition[3];
  int16_t sensorAngles[3];
  uint32_t sensorTeam;
  dMatrix sensorMatrix;
  double radarRange;
  double radarRangeSq;
  TargetCone boresightCone;
  int32_t sweepX, sweepY;
  SensorUnit units[TARGET_UNITS];
  double cueRange, cueClosure, cueBearing;
  double cuePoint[3];
  int32_t cueTargetPosition[3];
  PaintSlot paintSlots[TARGET_PAINT_SLOTS];
  LockRecord ownLock;
  LockRecord* locksOnMe;
};

extern "C" {

// Configuration of the units and the system.
PEL_API void targetUnitSetCursor_(TargetingSystem* s, int32_t unit, const double* x, const double* y);
PEL_API void targetUnitSetScanCone_(TargetingSystem* s, int32_t unit, double degrees);
PEL_API void targetUnitSetTrackCone_(TargetingSystem* s, int32_t unit, double degrees);
PEL_API void targetUnitSetSnapCone_(TargetingSystem* s, int32_t unit, double degrees);
PEL_API void targetUnitSetWideSnapCone_(TargetingSystem* s, int32_t unit, double degrees);
PEL_API void targetUnitSetTrackArray_(TargetingSystem* s, int32_t unit, int32_t count, TrackEntry* array);
PEL_API void targetUnitResetTracks_(TargetingSystem* s, int32_t unit);
PEL_API void targetUnitSetSlewRate_(TargetingSystem* s, int32_t unit, double degreesPerSecond);
PEL_API void targetSetBoresightCone_(TargetingSystem* s, double degrees);
PEL_API void targetClearTrackSlots_(TargetingSystem* s);

// The system.
PEL_API void targetInit_(TargetingSystem* s, uint32_t jetId);
PEL_API void targetSetPose_(TargetingSystem* s, const int32_t* position, const int16_t* angles);
PEL_API void targetScanHit_(TargetingSystem* s, GameObject3D* object);
PEL_API void targetUpdate_(TargetingSystem* s, int32_t tick, uint32_t time);
PEL_API void targetUnitUpdate_(TargetingSystem* s, int32_t unit, int32_t tick);
PEL_API void targetUnitTrack_(TargetingSystem* s, int32_t unit, int32_t tick);
PEL_API void targetUnitDesignate_(TargetingSystem* s, int32_t unit, int32_t tick);
PEL_API void targetToSensorFrame_(const TargetingSystem* s, const int32_t* point, double* out);
PEL_API void targetLockedOn_(TargetingSystem* s, LockRecord* record);
PEL_API void targetPainted_(TargetingSystem* s, uint32_t emitter, uint32_t time);
PEL_API void targetRebuildThreats_(TargetingSystem* s, uint32_t time);
PEL_API void targetAddThreat_(TargetingSystem* s, uint32_t emitter, LockRecord* record);
PEL_API void targetReleaseLock_(TargetingSystem* s);
PEL_API void targetUpdateCue_(TargetingSystem* s, const int32_t* position, const int16_t* angles, int32_t frameTime);
PEL_API void targetDumpSystem_(const TargetingSystem* s);
PEL_API void targetDumpUnit_(const SensorUnit* unit);

}  // extern "C"
