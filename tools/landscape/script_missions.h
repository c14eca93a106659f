// The script missions of the theatre files, each on a layer of its own at
// the number reserved for it: the airfield traffic mission of VELT and the
// five Ethiopia controller missions of SARN. The files' writers (the
// theatres' demo files and the map libraries' files) call these on a file
// that already holds its demo missions, shapes and classes.
#pragma once

#include <cstdint>

#include "tools/landscape/landscape.h"

namespace qorland {

// Parked aircraft cleared in turn by takeoff, an aircraft on a circuit of
// three waypoints, a formation of transports on a route with a landtaxi for
// their landing, a lone ship on a waypoint journey and a formation of ships
// off the coast. References 700-759.
void AddAirfieldTrafficMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number = 3);

// The Ethiopia controllers, one mission each, in the order
// Ethiopia10Control, Eth7Cont, Eth8Control, SimpleController,
// Ethiopia3Control from `first` on. References 700-799, twenty a mission.
void AddEthiopiaControllerMissions(qorfmt::MissionFile& f, const Landscape& land, uint32_t first = 3);
void AddEthiopia10ControlMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number);
void AddEth7ContMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number);
void AddEth8ControlMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number);
void AddSimpleControllerMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number);
void AddEthiopia3ControlMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number);

}  // namespace qorland
