// The wake-on-fire and launch missions: on the Ethiopia map an airfield
// whose guns sleep until the player fires near them, enemy aircraft
// cleared in turn that attack together once all are airborne, a patrol on a
// circuit, the beacon handed to the other side and a transport landing to
// refuel while enemy vehicles drive for the airfield; on the Rift Valley map
// aircraft launched when a detector sees the player and an interceptor
// launched after a delay with a flight woken with it.
#include <utility>
#include <vector>

#include "tools/ai/bomber_content.h"
#include "tools/formats/site_shapes.h"
#include "tools/landscape/script_mission_places.h"
#include "tools/landscape/script_missions.h"

namespace qorland {

namespace {

using namespace places;

constexpr uint32_t kFriendly = 0, kEnemy = 1;
constexpr uint32_t kNobody = 0;
constexpr int32_t kStart = kGrid / 2;

// The Ethiopia mission.
enum : uint32_t {
  kPlayer = 900, kReturnFire = 901, kGuns = 902,  // 902-904, the first the watched site
  kAttack = 905, kAttackers = 906,                 // 906, 907
  kTakeoff = 908, kTargets = 909,                  // 909, 910
  kIlsTeam = 911, kBeacon = 912,
  kCircuit = 913, kPatrol = 914, kCircuitPoints = 915,  // 915-917
  kRefuel = 918, kBomber = 919, kRaiders = 920,          // 920, 921
  kRaidGoal = 922, kStand = 923, kOnward = 924, kApproach = 925, kState = 926,
  kStripBeacons = 927,  // and on
};
constexpr int32_t kGunRange = 200000;  // 2 km round the site
constexpr int32_t kAttackDelay = 20000;
constexpr int32_t kFirstTakeoff = 5000;
constexpr int32_t kPatrolHeight = 150000;

// The Rift Valley mission.
enum : uint32_t {
  kRiftPlayer = 900, kDetectLaunch = 901, kDetector = 902, kScramble = 903,  // 903, 904
  kHerc = 905, kInterceptor = 906, kWoken = 907,                            // 907, 908
  kRiftBeacon = 909,
};
constexpr int32_t kInterceptorDelay = 90000;

void AddBeacon(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, const Landscape& land, uint32_t ref, uint32_t side) {
  const Strip& s = land.strip;
  const int32_t cz = (s.z0 + s.z1) / 2;
  layer.objects.push_back({ref, qorfmt::ClassNumber(f, "ILS"), 1,
                           qorfmt::Words({At(s.x0 + 1), static_cast<uint32_t>(Ground(land, s.x0 + 1, cz)), At(cz), 0x4000,
                                          3000, static_cast<uint32_t>(s.x1 - s.x0 - 2) << 16, 0, side})});
}

// Aircraft of a side parked in a row on the strip, waiting to be cleared,
// each reporting to a controller and bound for a destination.
std::vector<uint32_t> AddParked(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, const Landscape& land, uint32_t first,
                                uint32_t count, uint32_t side, uint32_t controller, uint32_t runway, uint32_t target,
                                int32_t column) {
  const Strip& s = land.strip;
  const int32_t cz = (s.z0 + s.z1) / 2;
  std::vector<uint32_t> refs;
  for (uint32_t i = 0; i < count; ++i) {
    Flight k;
    k.side = side;
    k.mode = 22;
    k.target = target;
    k.controller = controller;
    k.homeRunway = runway;
    const int32_t x = s.x0 + column + 2 * static_cast<int32_t>(i);
    k.y = Ground(land, x, cz);
    k.heading = 0x4000;
    AddAircraft(f, layer, first + i, {x, cz}, k);
    refs.push_back(first + i);
  }
  return refs;
}

}  // namespace

void AddFireAndLaunchMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number) {
  qorfmt::MisLayer& layer = f.layers.at(qorfmt::AddScriptMission(f, number));
  AddPlayer(f, layer, kPlayer);
  layer.objects.push_back({kState, qorfmt::ClassNumber(f, "MissionState"), 1, qorfmt::MissionStateBlock(kPlayer)});
  const Strip& s = land.strip;
  const int32_t cz = (s.z0 + s.z1) / 2;

  // The airfield's guns, asleep until a shot comes near the first.
  std::vector<uint32_t> guns;
  for (uint32_t i = 0; i < 3; ++i) {
    const auto at = NearestLand(land, s.x1 + 2 + 3 * static_cast<int32_t>(i), cz + 6);
    layer.objects.push_back({kGuns + i, qorfmt::ClassNumber(f, "AA_Base_Gun"), 1,
                             qorfmt::Words({At(at.first), static_cast<uint32_t>(Ground(land, at.first, at.second)),
                                            At(at.second), 120000, kEnemy, 0, 0,
                                            qorfmt::StringNumber(f, qorfmt::kAAGunFile)})});
    guns.push_back(kGuns + i);
  }
  layer.objects.push_back({kReturnFire, qorfmt::ClassNumber(f, "ReturnFire"), 1,
                           qorfmt::ReturnFireBlock(kGunRange, guns, guns[0], kState)});

  // The airfield's beacons (the runway's, and more along the strip so that
  // a landing's roll-out stays on the airfield) are the enemy's once the
  // mission is loaded.
  AddBeacon(f, layer, land, kBeacon, kFriendly);
  std::vector<uint32_t> beacons = AddStripBeacons(f, layer, land, kStripBeacons, kFriendly);
  beacons.insert(beacons.begin(), kBeacon);
  layer.objects.push_back({kIlsTeam, qorfmt::ClassNumber(f, "ilsteam"), 1, qorfmt::SideSwitchBlock(beacons, kNobody)});

  // Two enemy aircraft cleared in turn; when both are airborne and the
  // delay is over they attack two friendly vehicles, then the player.
  std::vector<uint32_t> targets;
  for (uint32_t i = 0; i < 2; ++i) {
    AddVehicle(f, layer, kTargets + i, NearestLand(land, kStart + 4 + 2 * static_cast<int32_t>(i), kStart + 14), kFriendly, 0);
    targets.push_back(kTargets + i);
  }
  const auto attackers = AddParked(f, layer, land, kAttackers, 2, kEnemy, kAttack, kBeacon, 0xFFFF, 2);
  layer.objects.push_back({kTakeoff, qorfmt::ClassNumber(f, "takeoff"), 1,
                           qorfmt::TakeoffBlock(kFirstTakeoff, 0, attackers, kNobody)});
  layer.objects.push_back({kAttack, qorfmt::ClassNumber(f, "DelayedAttack"), 1,
                           qorfmt::DelayedAttackBlock(kAttackDelay, attackers, targets, kPlayer, kState)});

  // A patrol round three points over the airfield, starting at the second.
  const std::pair<int32_t, int32_t> points[3] = {{s.x0 - 10, cz + 14}, {s.x1 + 10, cz + 14}, {(s.x0 + s.x1) / 2, cz - 16}};
  for (uint32_t i = 0; i < 3; ++i)
    AddWaypoint(f, layer, kCircuitPoints + i, points[i], Ground(land, points[i].first, points[i].second) - kPatrolHeight);
  Flight patrol;
  patrol.side = kEnemy;
  patrol.mode = 7;
  patrol.destination = kCircuitPoints + 1;
  patrol.controller = kCircuit;
  patrol.y = Ground(land, points[0].first, points[0].second) - kPatrolHeight;
  AddAircraft(f, layer, kPatrol, points[0], patrol);
  layer.objects.push_back({kCircuit, qorfmt::ClassNumber(f, "circWyPntJrny"), 1,
                           qorfmt::CircWyPntJrnyBlock({kPatrol}, {kCircuitPoints, kCircuitPoints + 1, kCircuitPoints + 2},
                                                      {kCircuitPoints + 1}, kNobody)});

  // The refuelling stop: a friendly transport lands on the beacon and taxis
  // to its stand; then two enemy vehicles drive for the apron. Destroying
  // one of them is the objective; when they arrive the transport leaves.
  const std::pair<int32_t, int32_t> approach = {s.x0 - 12, cz - 6};
  AddWaypoint(f, layer, kApproach, approach, Ground(land, approach.first, approach.second));
  const std::pair<int32_t, int32_t> stand = {s.x0 + 6, s.z0 - 1}, onward = {s.x1 + 30, cz - 30};
  AddWaypoint(f, layer, kStand, stand, Ground(land, stand.first, stand.second));
  AddWaypoint(f, layer, kOnward, onward, Ground(land, onward.first, onward.second) - 100000);
  const auto goal = NearestLand(land, s.x0 + 8, s.z0 - 3);
  AddWaypoint(f, layer, kRaidGoal, goal, Ground(land, goal.first, goal.second));
  std::vector<uint32_t> raiders;
  for (uint32_t i = 0; i < 2; ++i) {
    AddVehicle(f, layer, kRaiders + i, NearestLand(land, s.x0 - 14 + 2 * static_cast<int32_t>(i), s.z0 - 16), kEnemy, kRefuel);
    raiders.push_back(kRaiders + i);
  }
  constexpr int32_t kClearance = 100000;
  layer.objects.push_back({kBomber, qorfmt::ClassNumber(f, "TyvBomber"), 1,
                           qorfmt::Words({kFriendly, 0, kApproach, 0, At(s.x0 - 26),
                                          static_cast<uint32_t>(Ground(land, approach.first, approach.second) - kClearance),
                                          At(cz - 20), 0, 0x2000, 0, kRefuel, kBeacon, 0, 5, 0, 0,
                                          qorfmt::StringNumber(f, qorai::kBomberShapes[1]),
                                          static_cast<uint32_t>(kClearance), 0})});
  layer.objects.push_back({kRefuel, qorfmt::ClassNumber(f, "bomber_refuel"), 1,
                           qorfmt::BomberRefuelBlock(kBomber, raiders, kRaidGoal, kStand, kOnward, kState)});
}

void AddTimedLaunchMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number) {
  qorfmt::MisLayer& layer = f.layers.at(qorfmt::AddScriptMission(f, number));
  AddPlayer(f, layer, kRiftPlayer);
  AddBeacon(f, layer, land, kRiftBeacon, kEnemy);
  const Strip& s = land.strip;
  const int32_t cz = (s.z0 + s.z1) / 2;

  // Two enemy aircraft scrambled one after another once the detector ahead
  // of the jet sees it; the detector falls silent.
  const auto at = NearestLand(land, kStart, kStart + 20);
  layer.objects.push_back({kDetector, qorfmt::ClassNumber(f, "Detector"), 1,
                           qorfmt::Words({0x1, 400000, 500, kDetectLaunch, At(at.first),
                                          static_cast<uint32_t>(Ground(land, at.first, at.second) - 1000), At(at.second), 0, 0,
                                          0, 0, 0})});
  const auto scramble = AddParked(f, layer, land, kScramble, 2, kEnemy, kNobody, kRiftBeacon, kRiftPlayer, 2);
  layer.objects.push_back({kDetectLaunch, qorfmt::ClassNumber(f, "detectimertakeoff"), 1,
                           qorfmt::DetectimertakeoffBlock(3000, 15000, scramble, {kDetector}, kNobody)});

  // The interceptor cleared after a delay, waking two fighters waiting
  // unseen north of the airfield.
  const auto interceptor = AddParked(f, layer, land, kInterceptor, 1, kEnemy, kNobody, kRiftBeacon, kRiftPlayer, 8);
  std::vector<uint32_t> woken;
  for (uint32_t i = 0; i < 2; ++i) {
    Flight k;
    k.side = kEnemy;
    k.target = kRiftPlayer;
    AddAircraft(f, layer, kWoken + i, {s.x0 + 4 * static_cast<int32_t>(i), cz + 30}, k);
    woken.push_back(kWoken + i);
  }
  layer.objects.push_back({kHerc, qorfmt::ClassNumber(f, "Herc_interceptor_m10"), 1,
                           qorfmt::HercInterceptorBlock(kInterceptorDelay, interceptor[0], woken, kNobody)});
}

}  // namespace qorland
