// The ejection seat class: the seat's set-up and launch, its tick, the split
// into chair and pilot, the camera that follows an ejection of the local
// player, and the hand-over of the flight-state code to the game view.
#include "engine/ai/ejector.h"

#include <cstddef>
#include <cstring>

#include "engine/objects/spatial_grid.h"
#include "engine/objects/vector_maths.h"
#include "engine/sound/sound.h"
#include "engine/units/spawn.h"
#include "engine/view/game_view.h"
#include "engine/view/input/input_handler.h"
#include "pel/scene/maths.h"

namespace {

struct PhaseRow {
  const char* shape;  // null: the phase sets no shape, speed or timer
  int32_t terminalSpeed;
  int32_t timer;
};
constexpr PhaseRow kPhases[] = {
    {"PILOTCHR.3DW", 5000, 2048}, {nullptr, 0, 0},          {nullptr, 0, 0},
    {"CHAIR.3DW", 5000, 10240},   {"PILOT.3DW", 500, 5120}, {"CANOPY.3DW", 5000, 2048},
};
constexpr uint32_t kPhaseCount = sizeof kPhases / sizeof kPhases[0];

constexpr int32_t kRocketPush = 390;
constexpr int32_t kChairLaunchSpeed = 400;
constexpr int32_t kFlightStateRepeat = 51200;
constexpr uint16_t kCameraFollowsFlag = 0x80;
constexpr int32_t kSeatCameraMode = 5, kPilotCameraMode = 4;

EjectorData* Me() { return static_cast<EjectorData*>(OM_MyData); }
pelObject& Object3D(EjectorData* e) { return e->object->game.object; }

// The camera shake draws from a generator of its own: only the local
// player's machine shakes, and drawing from the library's generator would
// part its stream from the other machines'.
uint32_t shakeState = 0x2545F491u;
uint32_t ShakeRandom() {
  shakeState = shakeState * 1664525u + 1013904223u;
  return shakeState >> 8;
}

// The active game view's camera when the object belongs to the local player.
Camera* LocalCamera(ObjectId owner) {
  if (owner == OM_NO_OBJECT || owner != GameView_LocalPlayerId) return nullptr;
  GameView* view = _p_GVInputHandler_GetActiveGameView();
  return view ? view->camera : nullptr;
}

// The position of a live object's 3D object, or null.
const pelObject* PositionOf(ObjectId id) {
  if (!OM_IsLive(id)) return nullptr;
  return reinterpret_cast<const pelObject*>(OM_Send(id, OMSlot::Get3DObject));
}

void InitEjectorClass() {
  smRequestSoundClass_(EJECTOR_SOUND_CLASS);
  OM_InitFunctionTable_(&ejectorClass);
  OM_Handler* h = ejectorClass.handlers;
  h[OMSlot::Setup] = ejector_Setup;
  h[OMSlot::AI] = ejector_AI;
  h[OMSlot::MyDirection] = ejector_MyDirection;
  h[OMSlot::Collision] = ejector_Collision;
  h[OMSlot::IsAlive] = ejector_IsAlive;
}

EjectorBlock Block(const pelObject& o, uint32_t pitch, uint32_t heading, uint32_t roll, uint32_t phase,
                   int32_t speed, uint32_t code, ObjectId owner) {
  return {o.x, o.y, o.z, pitch, heading, roll, phase, speed, code, owner};
}

void PointCamera(Camera* camera, ObjectId target, int32_t mode, const int16_t* angles, int32_t distance) {
  Camera_idSetTarget_(camera, target);
  camera->cameraFlags &= static_cast<uint16_t>(~kCameraFollowsFlag);
  bCamera_SelectMode_(camera, mode);
  Camera_SetAngles_(camera, angles[0], angles[1], angles[2]);
  camera->distance = static_cast<uint32_t>(distance);
}

}  // namespace

extern "C" {

ObjectClass ejectorClass = {.name = "ejector", .size = sizeof(EjectorData), .flags = OCF_COLLIDABLE, .init = InitEjectorClass};
uint16_t ejectorClassId = 0xFFFF;

OM_Word ejector_Setup(OM_Word blockWord, OM_Word, OM_Word, OM_Word) {
  EjectorData* e = Me();
  EjectorBlock block;
  std::memcpy(&block, reinterpret_cast<const void*>(blockWord), sizeof block);
  // Everything behind the 3D object starts at zero: phases 1 and 2 set no
  // timer or speed of their own.
  std::memset(reinterpret_cast<uint8_t*>(e) + offsetof(EjectorData, terminalSpeed), 0,
              sizeof(EjectorData) - offsetof(EjectorData, terminalSpeed));
  pelObject& o = Object3D(e);
  e->phase = static_cast<uint8_t>(block.phase);
  if (e->phase < kPhaseCount && kPhases[e->phase].shape) {
    const PhaseRow& row = kPhases[e->phase];
    if (!OM_bSetObjectShape_(&o, row.shape)) {
      // A piece whose shape does not load is left out: it ends before the
      // camera, the sound or the grid can look at an object with no model.
      OM_DelayKillMe_(OM_MyId, 0);
      return 0;
    }
    e->terminalSpeed = row.terminalSpeed;
    e->timer = row.timer;
  }
  e->owner = block.owner;
  e->flightStateCode = static_cast<uint8_t>(block.flightStateCode);
  _pelMoveTo(&o, block.x, block.y, block.z);
  e->object->previousPosition[0] = block.x;
  e->object->previousPosition[1] = block.y;
  e->object->previousPosition[2] = block.z;
  _pelRotateTo(&o, static_cast<uint16_t>(block.pitch), static_cast<uint16_t>(block.heading),
               static_cast<uint16_t>(block.roll));
  e->travelHeading = static_cast<uint16_t>(block.heading);
  e->object->game.kind = EJECTOR_KIND;

  const int32_t pitch = static_cast<int16_t>(block.pitch);
  const int64_t s = block.launchSpeed;
  if (pitch != 0) {
    e->forwardSpeed = static_cast<int32_t>(s / 128 * PELCOS(pitch) / 255);
    e->verticalSpeed = static_cast<int32_t>(s / 128 * PELSIN(pitch) / 2559);
  } else {
    e->forwardSpeed = block.launchSpeed;
    e->verticalSpeed = 0;
  }

  if (e->phase == EP_SEAT_START) {
    const EjectorBlock canopy = Block(o, block.pitch, block.heading, block.roll, EP_CANOPY, block.launchSpeed, 0, e->owner);
    units::SpawnActive(ejectorClassId, canopy);

    const SoundRequest request = {OM_MyId, EJECTOR_SOUND_CLASS, 0, 1};
    e->sound = smCreateSound_(&request);
    if (e->sound) smPlaySound_(e->sound);

    // The seat's rocket pushes at right angles to the pitch: upwards from a
    // level aircraft.
    const int32_t q = pitch - 16383;
    e->forwardSpeed += kRocketPush * PELCOS(q) / 255;
    e->verticalSpeed += kRocketPush * PELSIN(q) / 2559;
    e->phase = EP_SEAT_CLIMB;

    if (OM_SenderId != OM_NO_OBJECT && OM_SenderId == GameView_LocalPlayerId) {
      GameView* view = _p_GVInputHandler_GetActiveGameView();
      if (view && view->camera) {
        e->cameraPitch = 16383;
        const int16_t angles[3] = {16383, 0, 0};
        PointCamera(view->camera, OM_MyId, kSeatCameraMode, angles, 4096);
      }
    }
  }
  gridUpdateObject_(&o);
  return 0;
}

OM_Word ejector_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  EjectorData* e = Me();
  pelObject& o = Object3D(e);
  const int32_t tick = OM_TickLength;
  e->object->previousPosition[0] = o.x;
  e->object->previousPosition[1] = o.y;
  e->object->previousPosition[2] = o.z;
  e->timer -= tick;
  if (e->timer <= 0) {
    switch (e->phase) {
      case EP_SEAT_CLIMB:
      case EP_SEAT_AWAY:
        ejector_Separate();
        break;
      case EP_CHAIR:
      case EP_CANOPY:
        OM_DelayKillMe_(OM_MyId, 0);
        return 0;
      case EP_PILOT:
        ejector_SetFlightState();
        e->timer = kFlightStateRepeat;
        break;
      default:
        break;
    }
  }

  switch (e->phase) {
    case EP_SEAT_CLIMB:
    case EP_SEAT_AWAY:
      // No gravity before separation.
      ejector_SeatCameraZoom();
      ejector_SeatCameraShake();
      break;
    case EP_PILOT:
    case EP_CHAIR:
    case EP_CANOPY: {
      if (e->phase == EP_PILOT) ejector_PilotCamera();
      const int32_t pull = e->phase == EP_PILOT ? tick / 4 : tick;
      if (e->verticalSpeed < e->terminalSpeed)
        e->verticalSpeed += pull;
      else if (e->verticalSpeed > e->terminalSpeed)
        e->verticalSpeed -= tick;
      break;
    }
    default:
      break;
  }
  o.y += static_cast<int32_t>(int64_t{e->verticalSpeed} * tick / 1024);

  if (e->forwardSpeed != 0) {
    uint16_t heading = o.yaw;
    if (e->phase == EP_CANOPY) {
      o.yaw = static_cast<uint16_t>(o.yaw + tick * 10000 / 1024);
      o.pitch = static_cast<uint16_t>(o.pitch + tick * 20000 / 1024);
      e->forwardSpeed = static_cast<int32_t>(int64_t{e->forwardSpeed} * 255 / 256);
      heading = e->travelHeading;
    }
    const uint16_t direction[3] = {0, heading, 0};
    int32_t position[3] = {o.x, o.y, o.z};
    PELPROJECTPOINT(position, direction, static_cast<int32_t>(int64_t{e->forwardSpeed} * tick / 10240));
    _pelMoveTo(&o, position[0], position[1], position[2]);
    // Nose along the path: the yaw stays, the pitch never drops.
    uint16_t aligned[3] = {o.pitch, o.yaw, o.roll};
    PELALIGN(aligned, e->object->previousPosition, position);
    if (static_cast<int16_t>(aligned[0]) > static_cast<int16_t>(o.pitch)) o.pitch = aligned[0];
  }
  gridUpdateObject_(&o);
  return 0;
}

OM_Word ejector_MyDirection(OM_Word out, OM_Word, OM_Word, OM_Word) {
  objectForwardVector_(reinterpret_cast<int32_t*>(out), &Object3D(Me()));
  return 0;
}

OM_Word ejector_IsAlive(OM_Word, OM_Word, OM_Word, OM_Word) { return 0; }

OM_Word ejector_Collision(OM_Word other, OM_Word, OM_Word, OM_Word) {
  if (other) return 0;
  if (Me()->phase == EP_PILOT) ejector_SetFlightState();
  OM_DelayKillMe_(OM_MyId, 0);
  return 0;
}

void ejector_Separate(void) {
  EjectorData* e = Me();
  pelObject& o = Object3D(e);
  OM_DelayKillMe_(OM_MyId, 0);
  const EjectorBlock chair =
      Block(o, o.pitch, o.yaw, o.roll, EP_CHAIR, kChairLaunchSpeed, e->flightStateCode, e->owner);
  units::SpawnActive(ejectorClassId, chair);
  const EjectorBlock pilot = Block(o, 0, o.yaw, 0, EP_PILOT, 0, e->flightStateCode, e->owner);
  const ObjectId pilotId = units::SpawnActive(ejectorClassId, pilot);
  if (pilotId == OM_NO_OBJECT) return;
  if (Camera* camera = LocalCamera(e->owner)) {
    int16_t angles[3] = {0, 0, 0};
    ejector_CameraAnglesToOwner(angles);
    PointCamera(camera, pilotId, kPilotCameraMode, angles, 3000);
  }
}

void ejector_CameraAnglesToOwner(int16_t* angles) {
  EjectorData* e = Me();
  if (!LocalCamera(e->owner)) return;
  const pelObject* owner = PositionOf(e->owner);
  if (!owner) {
    angles[0] = 6000;
    angles[1] = angles[2] = 0;
    return;
  }
  const pelObject& o = Object3D(e);
  const int32_t here[3] = {o.x, o.y, o.z}, there[3] = {owner->x, owner->y, owner->z};
  int32_t delta[3];
  const int32_t l = vectorDeltaLengthXZ_(here, there, delta);
  angles[0] = static_cast<int16_t>(PELATAN(l, delta[1]) - 1000);
  angles[1] = static_cast<int16_t>(PELATAN(delta[0], delta[2]) - 1000);
  angles[2] = 0;
}

void ejector_PilotCamera(void) {
  EjectorData* e = Me();
  Camera* camera = LocalCamera(e->owner);
  if (!camera || !OM_IsLive(e->owner)) return;
  int16_t angles[3] = {0, 0, 0};
  ejector_CameraAnglesToOwner(angles);
  Camera_SetAngles_(camera, angles[0], angles[1], angles[2]);
}

void ejector_SeatCameraZoom(void) {
  EjectorData* e = Me();
  Camera* camera = LocalCamera(e->owner);
  if (!camera || Camera_idGetTarget_(camera) != OM_MyId) return;
  const int32_t step = OM_TickLength * 50000 / 10240;
  const int32_t distance = static_cast<int32_t>(camera->distance);
  if (e->phase == EP_SEAT_CLIMB) {
    if (distance > step) {
      camera->distance = static_cast<uint32_t>(distance - step);
    } else {
      // The camera has reached the seat: it flips to the other side and
      // draws away.
      e->cameraPitch = -16383;
      Camera_SetAngles_(camera, -16383, 0, 0);
      camera->distance = static_cast<uint32_t>(step - distance);
      e->phase = EP_SEAT_AWAY;
    }
  } else if (e->phase == EP_SEAT_AWAY) {
    camera->distance = static_cast<uint32_t>(distance + step / 2);
  }
}

void ejector_SeatCameraShake(void) {
  EjectorData* e = Me();
  Camera* camera = LocalCamera(e->owner);
  if (!camera || Camera_idGetTarget_(camera) != OM_MyId) return;
  // Dies away as the timer runs down.
  const uint32_t a = static_cast<uint32_t>(e->timer * 1000 / 2048);
  const uint32_t bank = (ShakeRandom() & 0xFFF) * a / 4095 - a / 2;
  const uint32_t heading = (ShakeRandom() & 0xFFF) * a / 4095 - a / 2;
  Camera_SetAngles_(camera, e->cameraPitch, static_cast<int32_t>(heading), static_cast<int32_t>(bank));
}

void ejector_SetFlightState(void) {
  EjectorData* e = Me();
  if (e->owner == OM_NO_OBJECT || e->owner != GameView_LocalPlayerId) return;
  // The flight's view, whose window may be in the background: the flight
  // ends with the pilot's landing all the same.
  GameView* view = GameView_FlightView;
  if (!view) return;
  GameView_ComputeLocalPlayerExitStatus_();
  view->state = e->flightStateCode;
}

}  // extern "C"
