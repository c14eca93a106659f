// Stores on the airframe: the shapes of a loadout hung at the jet's pylon
// points (bombs, small missiles and rocket pods on a triple ejector rack),
// the rocket pods' weapon stations and the fuel pods' tanks, and the stores
// let go from it, which drop (and a missile's motor burns) until the weapon
// object launched with them takes the shape over.
#include <cmath>
#include <cstring>

#include "engine/objects/dvector_maths.h"
#include "engine/objects/objects.h"
#include "engine/objects/spatial_grid.h"
#include "engine/player/stores/armament.h"
#include "engine/player/player_flight.h"
#include "engine/sound/sound.h"
#include "engine/units/weapons/weapons.h"
#include "pel/core/memory.h"
#include "pel/scene/maths.h"
#include "pel/scene/object.h"

namespace {

constexpr uint32_t kStoreRenderMethod = 0x8080;
constexpr int kSlotsPerPylon = 4;
constexpr int kRackSlot = 3;
constexpr int kRackStations = 3;
constexpr int kMaxPods = PLAYER_WEAPON_STATIONS - 1;
constexpr int32_t kPodRounds = 19;
// Speeds of released stores: knots to the speed unit of the records.
constexpr double kKnotsToSpeed = 51.0 * 10.0;
constexpr int32_t kExhaustSpin = 5000;

const char* const kPylonPoints[PYLON_COUNT] = {"PYLON1", "PYLON2", "PYLON3", "PYLON4", "PYLON5",
                                               "PYLON6", "PYLON7", "PYLON8", "PYLON9"};

bool OnRack(int32_t store) {
  switch (store) {
    case 12: case 13: case 14:  // AGM-65D/E/G
    case PUT_LAU3A: case PUT_MK82: case 23: case PUT_BLU107: case 26:
      return true;
    default:
      return false;
  }
}

// The rack station of unit u (1 to 3): the second and third swap sides
// from pylon 4 on.
const char* RackStation(int32_t pylon, int32_t unit) {
  if (unit == 1) return "MLOAD";
  const bool leftFirst = pylon <= 3;
  return (unit == 2) == leftFirst ? "LLOAD" : "RLOAD";
}

pelObject*& Slot(PlayerArmament* a, int32_t pylon, int32_t slot) {
  return reinterpret_cast<pelObject*&>(a->stores[pylon * kSlotsPerPylon + slot]);
}

pelObject* NewStoreShape(const char* file) {
  if (!file) return nullptr;
  pelObject* o = _pelCreateObject(nullptr, PEL_KIND_SHAPE, file);
  if (o) PELSETRENDERMETHOD(o, kStoreRenderMethod);
  return o;
}

// Puts a store hung at a point so that its "PGRIP" sits on the point: the
// grip, turned by the point's angles, is taken off the store's position.
bool Grip(pelObject* store, pelObject* holder, const char* point, uint16_t* angles) {
  int32_t grip[3];
  if (!PELGETPOINTPOSITION(store, "PGRIP", grip) || !PELGETPOINTANGLES(holder, point, angles)) return false;
  int32_t m[9];
  PELGENERATE3DMATRIX(m, angles);
  PELROTATEVECTOR(grip, m);
  PELMOVETO(store, store->x - grip[0], store->y - grip[1], store->z - grip[2]);
  return true;
}

void SetPylonBit(pelObject* parent, int32_t pylon) {
  if (pylon > 0 && pylon < 8) parent->data |= 1u << (pylon + 1);
}

// One store straight on the pylon; false when a shape or point is missing.
bool HangSingle(PlayerData* d, PlayerArmament* a, int32_t pylon, int32_t store, int32_t refuel) {
  pelObject* parent = a->parent;
  pelObject* shape = NewStoreShape(_p_PlayerArmament_PylonUnitDBEFromEnumeration(store)->shape);
  if (!shape) return false;
  Slot(a, pylon, 0) = shape;
  if (!PELATTACHOBJECTAT(shape, parent, kPylonPoints[pylon])) return false;
  uint16_t angles[3];
  if (!Grip(shape, parent, kPylonPoints[pylon], angles)) return false;
  PELROTATETO(shape, angles[0], angles[1], angles[2]);
  SetPylonBit(parent, pylon);
  if (d && refuel == 1) {
    if (store == PUT_FUEL_WING) PlayerCommon_SetTankFill_(d, pylon <= 3 ? 5 : 4, 100.0f);
    if (store == PUT_FUEL_FUSELAGE) PlayerCommon_SetTankFill_(d, 6, 100.0f);
  }
  return true;
}

// The rack and up to three stores on its stations; a rocket pod also gets a
// weapon station of the jet.
void HangOnRack(PlayerData* d, PlayerArmament* a, int32_t pylon, int32_t store, uint32_t units) {
  pelObject* parent = a->parent;
  pelObject* rack = NewStoreShape("TER.3dw");
  if (!rack) return;
  Slot(a, pylon, kRackSlot) = rack;
  if (!PELATTACHOBJECTAT(rack, parent, kPylonPoints[pylon])) return;
  int32_t grip[3];
  uint16_t gripAngles[3];
  if (!PELGETPOINTPOSITION(rack, "PGRIP", grip) || !PELGETPOINTANGLES(rack, "PGRIP", gripAngles)) return;
  PELMOVETO(rack, rack->x - grip[0], rack->y - grip[1], rack->z - grip[2]);
  PELROTATETO(rack, gripAngles[0], gripAngles[1], gripAngles[2]);

  const char* file = _p_PlayerArmament_PylonUnitDBEFromEnumeration(store)->shape;
  // A rack has three stations, whatever count a loadout names.
  const int32_t count = static_cast<int32_t>(units < kRackStations ? units : kRackStations);
  for (int32_t u = 1; u <= count; ++u) {
    pelObject* shape = NewStoreShape(file);
    if (!shape) return;
    Slot(a, pylon, u - 1) = shape;
    const char* station = RackStation(pylon, u);
    if (!PELATTACHOBJECTAT(shape, rack, station)) return;
    uint16_t angles[3];
    if (!Grip(shape, rack, station, angles)) return;
    if (store != PUT_LAU3A) {
      PELROTATETO(shape, angles[0], angles[1], angles[2]);
      continue;
    }
    PELROTATETO(shape, 0, 0, 0);
    // At most ten pods have stations: the jet has ten after its cannon.
    if (!d || d->rocketPods >= kMaxPods) continue;
    WeaponStation* s = &d->stations[1 + d->rocketPods];
    const int32_t at[3] = {shape->x, shape->y, shape->z};
    const uint16_t level[3] = {0, 0, 0};
    weaponStationInit_(d->object, s, WS_ROCKET_POD, at, level, 60, 128, 3, 792000);
    weaponStationSetRounds_(s, kPodRounds);
    d->rockets = static_cast<uint8_t>(d->rockets + kPodRounds);
    d->rocketPods++;
  }
}

// Drop and burn ends of a released missile by its store; the anti-ship
// AGM-119A takes the AGM-84's.
void MotorTimes(int32_t store, int32_t* dropEnd, int32_t* burnEnd) {
  if (store <= 8) *dropEnd = 200, *burnEnd = 1000;
  else if (store == PUT_AIM120) *dropEnd = 400, *burnEnd = 2000;
  else *dropEnd = 500, *burnEnd = 3000;
}

// Takes the next store shape of the selected store off its pylon: its offset
// from the aircraft in the aircraft's unrotated frame, detached, turned along
// the flight path. Null when the loadout has none left or its shape is
// missing (the unit still counts down).
pelObject* TakeStore(PlayerData* d, int32_t offset[3]) {
  PlayerArmament* a = &d->armament;
  const int32_t pylon = iPlayerArmament_FirstPylonOf_(&a->configuration, d->selectedStore);
  if (pylon < 0 || !a->parent) return nullptr;
  a->configuration.pylons[pylon].units--;
  pelObject* store = nullptr;
  for (int32_t slot = 0; slot < kRackStations && !store; ++slot) {
    store = Slot(a, pylon, slot);
    Slot(a, pylon, slot) = nullptr;
  }
  if (!store) return nullptr;
  pelObject* aircraft = a->parent;
  const uint16_t saved[3] = {aircraft->pitch, aircraft->yaw, aircraft->roll};
  PELROTATETO(aircraft, 0, 0, 0);
  int32_t world[3];
  PELGETWORLDPOSITION(store, world);
  offset[0] = world[0] - aircraft->x;
  offset[1] = world[1] - aircraft->y;
  offset[2] = world[2] - aircraft->z;
  PELROTATETO(aircraft, saved[0], saved[1], saved[2]);
  PELDETACHOBJECT(store);

  // Along the flight path: the flow angles turn the aircraft's attitude.
  const double flow[3] = {d->state.alpha, d->state.beta, 0.0};
  dMatrix f, v, m;
  dMatrixRotation_(&f, flow, 0x34);
  const int16_t view[3] = {static_cast<int16_t>(aircraft->pitch), static_cast<int16_t>(aircraft->yaw),
                           static_cast<int16_t>(aircraft->roll)};
  dMatrixFromAngles_(view, &v);
  dMatrixMultiply_(&f, &v, &m);
  int16_t angles[3];
  dMatrixToAngles_(&m, angles);
  PELROTATETO(store, static_cast<uint16_t>(angles[0]), static_cast<uint16_t>(angles[1]),
              static_cast<uint16_t>(angles[2]));
  return store;
}

// The record of the next store of the selected store taken off the
// aircraft, at the head of its list and in the spatial grid; null when no
// store comes off or the record cannot be had (the shape is then destroyed).
template <typename Record>
Record* NewReleased(PlayerData* d, void** list) {
  int32_t offset[3];
  pelObject* store = TakeStore(d, offset);
  if (!store) return nullptr;
  auto* r = static_cast<Record*>(PELMEMALLOC(sizeof(Record)));
  if (!r) {
    PELDESTROYOBJECT(store);
    return nullptr;
  }
  std::memset(r, 0, sizeof *r);
  r->aircraft = d->armament.parent;
  std::memcpy(r->offset, offset, sizeof r->offset);
  r->store = store;
  r->timer = -OM_TickLength;
  r->next = static_cast<Record*>(*list);
  *list = r;
  gridUpdateObject_(store);
  return r;
}

template <typename Record>
struct HandleTable {
  static constexpr uint32_t kSize = 256;
  Record* records[kSize] = {};
  uint32_t HandleOf(Record* r) {
    if (!r) return 0;
    for (uint32_t i = 0; i < kSize; ++i)
      if (records[i] == r) return i + 1;
    for (uint32_t i = 0; i < kSize; ++i)
      if (!records[i]) {
        records[i] = r;
        return i + 1;
      }
    return 0;
  }
  Record* Find(uint32_t handle) const { return handle >= 1 && handle <= kSize ? records[handle - 1] : nullptr; }
  bool Holds(const Record* r) const {
    for (const Record* slot : records)
      if (slot == r) return true;
    return false;
  }
  void Forget(const Record* r) {
    for (Record*& slot : records)
      if (slot == r) slot = nullptr;
  }
};
HandleTable<ReleasedStore> missileHandles;
HandleTable<ReleasedBomb> bombHandles;

void MoveForward(pelObject* o, int32_t tick, double speed) {
  PELMOVEFORWARD(o, static_cast<int32_t>(std::trunc(tick * speed)) / 10240);
}

void PlayerArmament_MoveReleasedMissile_(PlayerData* d, ReleasedStore* r, int32_t tick) {
  if (r->flags & RELEASED_TAKEN_OVER) return;
  r->timer += tick;
  const int32_t t = r->timer;
  if (t == 0) return;
  if (t < r->dropEnd) {
    MoveForward(r->store, tick, r->startSpeed);
    PELMOVEBY(r->store, 0, t * t / 16000, 0);
  } else if (t < r->burnEnd) {
    const double v =
        r->startSpeed + (r->finalSpeed - r->startSpeed) * (t - r->dropEnd) / (r->burnEnd - r->dropEnd);
    MoveForward(r->store, tick, v);
    if (r->exhaust) {
      if (!(r->flags & RELEASED_EXHAUST)) {
        if (PELATTACHOBJECTAT(r->exhaust, r->store, "VAPOR")) r->flags |= RELEASED_EXHAUST;
      } else {
        PELROTATEBY(r->exhaust, 0, 0, kExhaustSpin);
      }
    }
    if (!(r->flags & RELEASED_SOUND_PLAYED)) {
      if (SoundChannel* c = d->launchSounds[d->launchSoundTurn % 8]) smPlaySound_(c);
      d->launchSoundTurn = (d->launchSoundTurn + 1) % 8;
      r->flags |= RELEASED_SOUND_PLAYED;
    }
  } else {
    if (!(r->flags & RELEASED_BURNT_OUT)) {
      r->flags |= RELEASED_BURNT_OUT;
      if (r->exhaust) PELDESTROYOBJECT(r->exhaust);
      r->exhaust = nullptr;
    }
    MoveForward(r->store, tick, r->finalSpeed);
  }
}

void PlayerArmament_MoveReleasedBomb_(ReleasedBomb* r, int32_t tick) {
  if (r->takenOver) return;
  r->timer += tick;
  const int32_t t = r->timer;
  if (t == 0) return;
  MoveForward(r->store, tick, r->speed);
  PELMOVEBY(r->store, 0, t * t / 16000, 0);
  // A record handed to a bomb object stays until that bomb lets it go: the
  // bomb keeps the record's address from its set-up on.
  if (r->store->y > 0 && !bombHandles.Holds(r)) r->gone = 1;
}

}  // namespace

extern "C" {

ReleasedStore* releasedStoreFromHandle_(uint32_t handle) { return missileHandles.Find(handle); }
uint32_t releasedStoreHandle_(ReleasedStore* store) { return missileHandles.HandleOf(store); }
ReleasedBomb* releasedBombFromHandle_(uint32_t handle) { return bombHandles.Find(handle); }
uint32_t releasedBombHandle_(ReleasedBomb* store) { return bombHandles.HandleOf(store); }

void PlayerArmament_ClearStores_(PlayerArmament* armament) {
  if (!armament) return;
  // Stores before their rack: destroying a rack takes what still hangs on it.
  for (void*& slot : armament->stores) {
    if (slot) PELDESTROYOBJECT(static_cast<pelObject*>(slot));
    slot = nullptr;
  }
  _PlayerArmament_InitialiseConfiguration(&armament->configuration);
}

void PlayerArmament_Reload_(PlayerData* d, PlayerArmament* a, const ArmamentConfiguration* loadout, int32_t refuel) {
  if (!a || !loadout) return;
  PlayerArmament_ClearStores_(a);
  if (d) {
    d->rocketPods = d->rockets = d->nextPod = 0;
    if (refuel == 1)
      for (int8_t tank : {5, 4, 6}) PlayerCommon_SetTankFill_(d, tank, 0.0f);
  }
  a->configuration = *loadout;
  if (!a->parent) return;
  for (int32_t pylon = 0; pylon < PYLON_COUNT; ++pylon) {
    if (pylon > 0 && pylon < 8) a->parent->data &= ~(1u << (pylon + 1));
    const int32_t store = _ePlayerArmament_TypeOfUnit(&a->configuration, pylon);
    if (store == PUT_NONE || store == PUT_NONE2) continue;
    if (OnRack(store)) {
      HangOnRack(d, a, pylon, store, a->configuration.pylons[pylon].units);
      SetPylonBit(a->parent, pylon);
    } else {
      HangSingle(d, a, pylon, store, refuel);
    }
  }
}

ReleasedStore* p_PlayerArmament_ReleaseMissile_(PlayerData* d) {
  if (!d) return nullptr;
  ReleasedStore* r = NewReleased<ReleasedStore>(d, &d->releasedMissiles);
  if (!r) return nullptr;
  r->exhaust = NewStoreShape("EXHAUST.3dw");
  r->flags = 0;
  MotorTimes(d->selectedStore, &r->dropEnd, &r->burnEnd);
  r->startSpeed = d->state.trueAirspeedKnots * kKnotsToSpeed;
  r->finalSpeed = r->startSpeed * 1.3;
  return r;
}

ReleasedBomb* p_PlayerArmament_ReleaseBomb_(PlayerData* d) {
  if (!d) return nullptr;
  ReleasedBomb* r = NewReleased<ReleasedBomb>(d, &d->releasedBombs);
  if (!r) return nullptr;
  PELSETRENDERMETHOD(r->store, kStoreRenderMethod);
  r->speed = d->state.trueAirspeedKnots * kKnotsToSpeed;
  return r;
}

void PlayerArmament_UpdateReleasedMissiles_(PlayerData* d) {
  if (!d) return;
  auto** link = reinterpret_cast<ReleasedStore**>(&d->releasedMissiles);
  while (ReleasedStore* r = *link) {
    if (r->flags & RELEASED_GONE) {
      if (r->exhaust) PELDESTROYOBJECT(r->exhaust);
      if (r->store) PELDESTROYOBJECT(r->store);
      *link = r->next;
      missileHandles.Forget(r);
      PELMEMFREE(r);
      continue;
    }
    PlayerArmament_MoveReleasedMissile_(d, r, OM_TickLength);
    link = &r->next;
  }
}

void PlayerArmament_UpdateReleasedBombs_(PlayerData* d) {
  if (!d) return;
  auto** link = reinterpret_cast<ReleasedBomb**>(&d->releasedBombs);
  while (ReleasedBomb* r = *link) {
    if (r->gone) {
      if (r->store) PELDESTROYOBJECT(r->store);
      *link = r->next;
      bombHandles.Forget(r);
      PELMEMFREE(r);
      continue;
    }
    PlayerArmament_MoveReleasedBomb_(r, OM_TickLength);
    link = &r->next;
  }
}

void PlayerArmament_GridUpdateReleased_(PlayerData* d) {
  if (!d) return;
  for (auto* r = static_cast<ReleasedStore*>(d->releasedMissiles); r; r = r->next)
    if (!(r->flags & (RELEASED_TAKEN_OVER | RELEASED_GONE))) gridUpdateObject_(r->store);
  for (auto* r = static_cast<ReleasedBomb*>(d->releasedBombs); r; r = r->next)
    if (!r->takenOver && !r->gone) gridUpdateObject_(r->store);
}

}  // extern "C"
