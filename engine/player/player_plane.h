// The class "Player_Plane" of every jet a human player flies: its set-up,
// which builds the PlayerData, and the small handlers through which other
// objects see the jet (its published pose, speed, turn rate and direction,
// its route, its locked target, locks on it and area-scan hits).
#pragma once

#include <cstdint>

#include "engine/objects/engine_classes.h"
#include "engine/player/player_data.h"

extern "C" {

// What the WaypointList handler fills in.
struct WaypointListAnswer {
  uint16_t count;
  int32_t (*waypoints)[3];
};

// Code of the Command handler that restarts a jet in place.
constexpr uint16_t QOR_PLAYER_COMMAND_REPOSITION = 39;

// Handlers of the class's slots.
OM_Word QorPlayer_Setup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word QorPlayer_PostCreate_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word QorPlayer_Get3DObject_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word QorPlayer_MySpeed_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word QorPlayer_MyTurnRate_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word QorPlayer_MyDirection_(OM_Word out, OM_Word, OM_Word, OM_Word);
OM_Word QorPlayer_WaypointList_(OM_Word out, OM_Word, OM_Word, OM_Word);
OM_Word QorPlayer_GetLockedTarget_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word QorPlayer_RadarLockOnMe_(OM_Word lock, OM_Word, OM_Word, OM_Word);
OM_Word QorPlayer_AreaScanHit_(OM_Word hit, OM_Word, OM_Word, OM_Word);
OM_Word QorPlayer_Command_(OM_Word code, OM_Word block, OM_Word, OM_Word);

// Set-up steps.
void QorPlayer_InitParts_(const PlayerSetupBlock* block, PlayerData* data);
void QorPlayer_InitSensors_(const PlayerSetupBlock* block, PlayerData* data);
void QorPlayer_InitWaypoints_(const PlayerSetupBlock* block, PlayerData* data);
void QorPlayer_InitArmament_(PlayerData* data);

// The direction of flight: the attitude turned by the angle of attack and the
// sideslip, as three angles and (when direction is not null) as a unit vector
// x 32767.
void QorPlayer_FlightPath_(const PlayerData* data, uint16_t* angles, int32_t* direction);

}  // extern "C"

// The pilot's controls, heading and waypoint as the flight has them now.
PlayerPilotState QorPlayer_PilotState_(const PlayerData* data);
