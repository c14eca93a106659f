// The Detector class and the scan shared with the Radar.
#include <cstring>

#include "engine/units/ground/sensor.h"
#include "engine/units/ground/site_common.h"

namespace {

// Searches the surroundings at a set period and passes what it finds to a linked object. Setup
// turns the block's selection bits into a mask of object kinds plus a player-only flag, and stores
// range, period and search form. The timed handler starts a search with that mask; the hit handler
// then applies the player test, which the mask cannot express, and forwards the hit.
constexpr uint8_t kDetectorKind = 9;
// Half height of the column a column search covers.
constexpr int32_t kColumnHalfHeight = 2097152;

SensorData* Me() { return static_cast<SensorData*>(OM_MyData); }

void InstallHandlers() {
  OM_InitFunctionTable_(&detectorClass);
  OM_Handler* h = detectorClass.handlers;
  h[OMSlot::Setup] = detectorSetup_;
  h[OMSlot::AI] = sensorAI_;
  h[OMSlot::Damage] = detectorDamage_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::AreaScanHit] = detectorAreaScanHit_;
}

}  // namespace

extern "C" {

ObjectClass detectorClass = {
    .name = "Detector", .size = sizeof(SensorData), .flags = OCF_COLLIDABLE, .init = InstallHandlers};

uint32_t sensorTypeMask_(uint32_t select, uint32_t* playerOnly) {
  // Nothing selected: every kind but the buildings.
  if (select == 0) {
    *playerOnly = 0;
    // Bit 3 alone is clear, and 3 is the kind number of buildings.
    return 0xFFF7;
  }
  uint32_t mask = 0;
  uint32_t onlyPlayers = 0;
  // Both selections set the bit of kind 4, and the order of these two lines decides the flag.
  // Player with ship gives mask 0x12 and flag 1; adding aircraft keeps 0x12 but clears the flag,
  // so other aircraft pass too.
  if (select & SENSOR_SELECT_PLAYER) mask |= 1u << 4, onlyPlayers = 1;
  if (select & SENSOR_SELECT_AIRCRAFT) mask |= 1u << 4, onlyPlayers = 0;
  if (select & SENSOR_SELECT_LARGE) mask |= 1u << 6;
  if (select & SENSOR_SELECT_HELICOPTER) mask |= 1u << 5;
  if (select & SENSOR_SELECT_SHIP) mask |= 1u << 1;
  if (select & SENSOR_SELECT_GROUND) mask |= 1u << 2;
  if (select & SENSOR_SELECT_MISSILE) mask |= 1u << 7;
  if (select & SENSOR_SELECT_PROJECTILE) mask |= 1u << 8;
  if (select & SENSOR_SELECT_EFFECT) mask |= 1u << 10;
  *playerOnly = onlyPlayers;
  return mask;
}

OM_Word detectorSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  SensorData* s = Me();
  CollisionObject* c = s->object;
  // Every field gets a value: the instance data is not zeroed.
  std::memset(reinterpret_cast<uint8_t*>(s) + sizeof s->object, 0, sizeof *s - sizeof s->object);
  s->object = c;
  // The reader goes through the block word by word, so the reads below must keep the block's
  // order.
  sites::BlockReader b(reinterpret_cast<const void*>(blockWord));
  c->game.kind = kDetectorKind;
  s->typeMask = sensorTypeMask_(b.U32(), &s->playerOnly);
  s->range = b.I32();
  s->period = b.I32();
  s->countdown = 0;
  s->linked = sites::BlockObject(b.U32(), fromMission != 0);
  pelObject& o = c->game.object;
  const int32_t x = b.I32(), y = b.I32(), z = b.I32();
  const uint32_t pitch = b.U32(), yaw = b.U32(), roll = b.U32();
  b.Skip(1);  // the shape, a Radar's
  s->column = b.U32();
  _pelMoveTo(&o, x, y, z);
  _pelRotateTo(&o, static_cast<uint16_t>(pitch), static_cast<uint16_t>(yaw), static_cast<uint16_t>(roll));
  sites::KeepPosition(c);
  return 0;
}

OM_Word sensorAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  SensorData* s = Me();
  // The tick that takes the countdown below zero does not search; the next one does. With a period
  // of 1000 and ticks of 50 ms, searches are 22 ticks apart, and the first comes on the second
  // tick after setup.
  if (s->countdown >= 0) {
    s->countdown -= OM_TickLength;
    return 0;
  }
  pelObject* o = &s->object->game.object;
  const auto mask = static_cast<uint16_t>(s->typeMask);
  if (s->column != 0) {
    const int32_t half[3] = {s->range, kColumnHalfHeight, s->range};
    // The column form passes -1 for the range and gives half sizes instead: the range along x and
    // z, the fixed height along y.
    lookInAreaForTypes_(nullptr, o, -1, mask, half);
  } else {
    lookInAreaForTypes_(nullptr, o, s->range, mask, nullptr);
  }
  s->countdown = s->period;
  return 0;
}

OM_Word detectorDamage_(OM_Word, OM_Word, OM_Word, OM_Word) { return 0; }

OM_Word detectorAreaScanHit_(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  const SensorData* s = Me();
  const auto* hit = reinterpret_cast<const GameObject3D*>(hitWord);
  if (!hit || !OM_IsLive(hit->owner)) return 0;
  // The flag restricts kind 4 only; hits of other kinds go through even when it is set.
  if ((hit->kind & OBJ_KIND_MASK) == 4 && s->playerOnly && !(hit->kind & OBJ_KIND_PLAYER)) return 0;
  OM_Send(s->linked, OMSlot::AreaScanHit, hitWord);
  return 0;
}

}  // extern "C"
