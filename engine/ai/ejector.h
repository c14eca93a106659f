// The `ejector` class: an ejection from an aircraft. One object is the seat
// with the pilot (it climbs on its rocket), another the jettisoned canopy;
// when the seat's timer runs out it separates into the empty chair and the
// pilot under the parachute. An ejection by the local player takes the
// active game view's camera along and, when the pilot lands or after a fixed
// time, hands the aircraft's flight-state code to the game view.
//
// Units: positions are world units with y growing downward; angles are 16-bit
// (pitch, heading, roll); vertical speeds are units per 1024 ms (positive
// downward); the forward speed moves forward speed x tick / 10240 per tick.
#pragma once

#include <cstdint>

#include "engine/objects/collision.h"
#include "engine/objects/objects.h"
#include "engine/player/ejection_block.h"

extern "C" {

struct SoundChannel;

// The phase byte.
enum EjectorPhase : uint8_t {
  EP_SEAT_START = 0,  // set-up only: becomes EP_SEAT_CLIMB at once
  EP_SEAT_CLIMB = 1,
  EP_SEAT_AWAY = 2,
  EP_CHAIR = 3,
  EP_PILOT = 4,
  EP_CANOPY = 5,
};

// Instance data.
struct EjectorData {
  CollisionObject* object;  // its 3D object (collidable: with the previous position)
  int32_t terminalSpeed;   // vertical, units per 1024 ms
  int32_t forwardSpeed;
  int32_t verticalSpeed;   // units per 1024 ms, positive downward
  uint16_t travelHeading;  // the canopy's direction of flight
  int32_t timer;           // ms left in the phase
  ObjectId owner;          // the aircraft that ejected
  uint8_t phase;           // EjectorPhase
  uint8_t flightStateCode; // handed to the game view's FlightState
  int16_t cameraPitch;     // the camera's pitch while it shakes
  SoundChannel* sound;     // the ejection sound
};

// The Setup block (EjectorBlock) is declared with the jet that ejects, in
// engine/player/ejection_block.h.

// The 3D object's kind byte: kind 9 with the terrain-contact bit.
constexpr uint8_t EJECTOR_KIND = 0x19;
// The ejection sound's class.
constexpr uint8_t EJECTOR_SOUND_CLASS = 39;

extern ObjectClass ejectorClass;

OM_Word ejector_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word ejector_AI(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word ejector_MyDirection(OM_Word out, OM_Word, OM_Word, OM_Word);
OM_Word ejector_Collision(OM_Word other, OM_Word, OM_Word, OM_Word);
OM_Word ejector_IsAlive(OM_Word, OM_Word, OM_Word, OM_Word);

// The seat's split into chair and pilot; the camera helpers; the hand-over
// of the flight state. Each works on the object whose handler runs.
void ejector_Separate(void);
void ejector_CameraAnglesToOwner(int16_t* angles);
void ejector_PilotCamera(void);
void ejector_SeatCameraZoom(void);
void ejector_SeatCameraShake(void);
void ejector_SetFlightState(void);

}  // extern "C"
