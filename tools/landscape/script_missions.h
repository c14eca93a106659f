// Writers of the script missions that follow a theatre's demo missions in
// its mission file, each on a layer of its own at the number reserved for
// it: the instant-action scenario (mission 2, every theatre), the border
// mission (mission 3, TESK), the airfield traffic mission of VELT and the
// five Ethiopia controller missions of SARN. A lower number not yet written
// repeats mission 0. The files' writers (the theatres' demo files and the
// map libraries' files) call these on a file that already holds its demo
// missions, shapes and classes.
#pragma once

#include <cstdint>

#include "tools/landscape/landscape.h"

namespace qorland {

constexpr uint32_t kInstantActionMission = 2;
constexpr uint32_t kBorderMission = 3;

// Puts a mission at its number in the file's mission list.
void SetMission(qorfmt::MissionFile& f, uint32_t number, const qorfmt::MisMission& mission);

// The instant-action scenario: sixteen player slots, four for each squadron
// of a hosted game, their jets in the air south of the airfield (slot 0 the
// single player's), instantFatController as the system object with its ten
// groups filled (player and start-point managers, the kill counter, six
// spawn controllers, the identification database), an aircraft generator
// round each slot's jet, generators at the airfield's buildings and at the
// ends of the road, and a shape under every name they draw. References
// 500-549 and 1000-1049.
void AddInstantActionMission(qorfmt::MissionFile& f, const Landscape& land);

// The border mission: two markers set a line across the jet's course, a
// bordercheck announcing through MasterControl with two interceptors
// waiting unseen, and a targetGroup over two friendly vehicles feeding an
// attackGroup of two enemy aircraft. References 550-599.
void AddBorderMission(qorfmt::MissionFile& f, const Landscape& land);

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

// The Madagascar theatre's own: the demo's timerActive object holding a
// second enemy flight (references 900, 901) for a minute, in the file's
// first layer; the naval mission (Mad3Cont as system object, enemy ships and
// fighters, friendly ships led by shipsretreat, a ZedriCP sending the
// fighters when the player nears the convoy; references 910-949) and the
// evacuation (GoChinookGo, a detectGo ambush, a goneHome objective;
// references 950-999).
constexpr uint32_t kNavalMission = 4;
constexpr uint32_t kEvacuationMission = 5;
void AddHeldFlight(qorfmt::MissionFile& f, const Landscape& land);
void AddNavalMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number = kNavalMission);
void AddEvacuationMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number = kEvacuationMission);

// The Ethiopia theatre's wake-on-fire mission: ReturnFire over the
// airfield's guns, DelayedAttack with aircraft cleared by takeoff, a
// circWyPntJrny patrol, ilsteam on the beacon and a bomber_refuel episode
// (references 900-949). The Rift Valley theatre's launch mission:
// detectimertakeoff and Herc_interceptor_m10 (references 900-949).
constexpr uint32_t kFireAndLaunchMission = 8;
constexpr uint32_t kTimedLaunchMission = 4;
void AddFireAndLaunchMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number = kFireAndLaunchMission);
void AddTimedLaunchMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number = kTimedLaunchMission);

// The two-side missions: MultiplayerControl as system object, the player in
// side A's players, a MissionState keeper per side, a death manager and an
// identification database; watchers over enemy fighters (Rift Valley), and
// over fighters, trucks, a vehicle on the runway and two wingmen (Morocco).
// References 800-829.
void AddRiftValleyTwoSideMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number = 3);
void AddMoroccoTwoSideMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number = 4);
// Morocco's demo interception: the demo layer's FollowMe object gets an
// aircraft ahead of the jet to talk down, the jet as leader, the strip as
// landing place and MasterControl as owner. References 830-832.
void AddMoroccoInterception(qorfmt::MissionFile& f, const Landscape& land);

// The Rift Valley demo's helicopter round: the demo layer's HeliLand object
// leads two gunships through three points around the strip, landing at the
// second. References 870-874.
void AddRiftValleyHeliLanding(qorfmt::MissionFile& f, const Landscape& land);
// MM3FollowMe steering a neutral aircraft toward the side with more aircraft
// near it (the jet and two wingmen, or two enemy fighters), hercdetect
// telling MasterControl when detectors see it, and Wait holding an enemy
// flight until a detector sees the jet. References 840-863.
void AddRiftValleySteeringMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number = 5);

}  // namespace qorland
