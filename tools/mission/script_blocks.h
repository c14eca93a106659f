// Parameter blocks of the unit controllers of airfields, circuits,
// formations and journeys, and of the Ethiopia theatre's mission
// controllers, by mission reference numbers (or object ids, for blocks built
// by code); and the placing of a script mission at its number in a file.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/mission/mission_writer.h"

namespace qorfmt {

using References = std::vector<uint32_t>;

// ---- Airfield traffic, circuits, formations and journeys ----

// Aircraft cleared for take-off in turn: the first after firstDelay ms, the
// next every interval ms (0: the class's default).
Bytes TakeoffBlock(int32_t firstDelay, int32_t interval, const References& aircraft, uint32_t owner);
// Landed aircraft led along the taxi waypoints to the parking spots.
Bytes LandtaxiBlock(const References& taxiway, const References& parking, uint32_t owner);
// One aircraft (the first) flying the circuit of waypoints round and round.
Bytes AwacBlock(const References& aircraft, const References& circuit, uint32_t owner);
// Bombers in formation order on a route; their landings and finished routes
// of others go to the first landing relay, their reports to the watchers.
Bytes BombwayformBlock(const References& bombers, const References& route, const References& landing,
                       const References& watchers, uint32_t owner);
// Units led along a route of waypoints from its second one.
Bytes WayPointJourneyBlock(const References& units, const References& waypoints, uint32_t owner);
// Ships in formation order (the first leads) on a route of waypoints.
Bytes ShipwayformBlock(const References& ships, const References& waypoints, uint32_t owner);

// ---- The Ethiopia theatre's mission controllers ----

// The service objects a controller hands on to; a reference of 0 leaves
// its group empty (as does a message target of 0).
struct ControllerServices {
  uint32_t deathManager = 0, missionState = 0, identification = 0;
};

Bytes Ethiopia10ControlBlock(const ControllerServices& s, int32_t minimumRemaining, uint32_t messageTarget,
                             const References& limited, const References& untouchable, const References& detectors,
                             uint32_t owner);
Bytes Eth7ContBlock(const ControllerServices& s, const References& groundTargets, const References& fighters,
                    const References& wingmen, uint32_t sideChanger, uint32_t messageTarget, uint32_t owner);
Bytes Eth8ControlBlock(const ControllerServices& s, const References& fighters, const References& guns,
                       const References& transport, uint32_t messageTarget, uint32_t owner);
Bytes SimpleControllerBlock(const ControllerServices& s, const References& primary, const References& secondary,
                            const References& bonus, uint32_t messageTarget, uint32_t owner);
Bytes Ethiopia3ControlBlock(const ControllerServices& s, uint32_t messageTarget, const References& fighters,
                            const References& blockade, const References& cargo, const References& guns,
                            const References& spare, uint32_t owner);

// The blocks of the three services of a controller, each owned by it: the
// death manager, the mission state and an identification database that
// names nothing (so it answers with shape descriptions).
Bytes DeathManagerBlock(uint32_t owner);
Bytes MissionStateBlock(uint32_t owner);
Bytes PlainIdentificationBlock(uint32_t owner);

// ---- Two-side missions and their watchers ----

// The two-side mission controller: the guards (nonzero: that objective
// counts as met from the start and its Notify fails it) and its sixteen
// groups: per side the primary, secondary, bonus and failure signallers, the
// objective keeper and the players (0-5 side A, 6-11 side B), then an unused
// group, the report target, the describer and the report watchers.
struct MultiplayerGuards {
  uint32_t secondaryA = 0, secondaryB = 0, bonusA = 0, bonusB = 0;
};
Bytes MultiplayerControlBlock(const MultiplayerGuards& guards, const std::vector<References>& groups, uint32_t owner);
// A script object whose block is its groups in order, then the owner: the
// objective watchers, attack (aircraft, detectors), the target sharing
// (attackers, targets, fallback), the destruction and detection triggers.
Bytes GroupsBlock(const std::vector<References>& groups, uint32_t owner);
// One leading word, then the groups and the owner.
Bytes WordGroupsBlock(uint32_t word, const std::vector<References>& groups, uint32_t owner);
// The interception: the follower talked down to the landing place while the
// leader is near, else flying to its own destination; arrival 0 is the
// class's default.
Bytes FollowMeBlock(int32_t arrival, uint32_t follower, uint32_t leader, uint32_t landing, uint32_t destination,
                    uint32_t owner);
// Helicopters led through points in order, landing at the marked ones, with
// a stop time (seconds) at each point.
Bytes HeliLandBlock(const References& points, const References& landings, const References& helicopters,
                    uint32_t owner, const std::vector<int32_t>& stopSeconds);

// ---- The Madagascar theatre's triggers and naval controller ----

// Holds a group dormant from the first tick and wakes it after delay ms.
Bytes TimerActiveBlock(int32_t delay, const References& held, uint32_t owner);
// Completes the secondary objective (Command 12 to the owner) when a
// detector reporting to it sees the watched aircraft after the target fell.
Bytes GoneHomeBlock(uint32_t watched, uint32_t target, uint32_t owner);
// Transports and attackers dormant until every object of mustFall is
// destroyed; the radio lines go to the message target.
Bytes GoChinookGoBlock(int32_t delay, const References& transports, const References& attackers,
                       const References& mustFall, uint32_t messageTarget, uint32_t owner);
// The ambush of the first detection reported to it.
Bytes DetectGoBlock(const References& attackers, const References& targets, const References& stopped, uint32_t owner);
// Ships in formation order on a route; the loss of every member of
// groupB sends them on.
Bytes ShipsretreatBlock(const References& ships, const References& groupB, const References& waypoints, uint32_t owner);
// The naval controller: the services answer Command 37, keep the objectives
// and describe objects (a reference of 0 leaves its group empty).
Bytes Mad3ContBlock(const ControllerServices& s, int32_t minimumSurvivors, const References& enemyShips,
                    const References& fighters, const References& friendlyShips, uint32_t player, uint32_t owner);
// The proximity trigger: a attacks d's leader and every member of b gets
// c's leader as secondary target once a's and c's leaders are within range.
Bytes ZedriCPBlock(int32_t range, const References& a, const References& b, const References& c, const References& d,
                   uint32_t owner);

// ---- The Ethiopia and Rift Valley theatres' triggers ----

// Sleepers woken by a shot near the site (range 0: the class's default).
Bytes ReturnFireBlock(int32_t range, const References& sleepers, uint32_t site, uint32_t owner);
// Aircraft cleared in turn once one of the detectors sights something.
Bytes DetectimertakeoffBlock(int32_t firstDelay, int32_t interval, const References& aircraft,
                             const References& detectors, uint32_t owner);
// One interceptor cleared after delay ms (0: the default), waking a group.
Bytes HercInterceptorBlock(int32_t delay, uint32_t interceptor, const References& woken, uint32_t owner);
// Attackers given their targets delay ms after the last is airborne.
Bytes DelayedAttackBlock(int32_t delay, const References& attackers, const References& targets, uint32_t fallback,
                         uint32_t owner);
// Units round a circuit of waypoints, each from its start waypoint.
Bytes CircWyPntJrnyBlock(const References& units, const References& waypoints, const References& starts, uint32_t owner);
// Escorts flying with the aircraft the escorted object names.
Bytes EscortGroupBlock(uint32_t fallback, uint32_t escorted, const References& escorts, uint32_t owner);
// The bomber's refuelling stop and the second group it waits for.
Bytes BomberRefuelBlock(uint32_t bomber, const References& second, uint32_t secondGoal, uint32_t stand, uint32_t onward,
                        uint32_t owner);
// changeSide and ilsteam: the objects to switch.
Bytes SideSwitchBlock(const References& objects, uint32_t owner);

// ---- Script missions ----

// The class number of a class name in the file, added when missing.
uint32_t ClassNumber(MissionFile& file, const char* name);
// The index of a text in the file's string table, added when missing.
uint32_t StringNumber(MissionFile& file, const std::string& text);
// Puts a mission at its number on a new layer of its own and returns that
// layer's index: the mission copies mission 0's record (map, time of day,
// the front end's words) with the new layer alone; numbers below it that no
// mission holds yet repeat mission 0.
uint32_t AddScriptMission(MissionFile& file, uint32_t number);

}  // namespace qorfmt
