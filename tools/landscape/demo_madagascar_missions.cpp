// The Madagascar theatre's script missions: the demo's second enemy flight
// held back for a minute, a naval mission (enemy ships and fighters to
// destroy, a friendly formation to keep afloat, the fighters sent at the
// player once the player nears the enemy convoy) and an evacuation (
// transport helicopters leaving once the enemy vehicles at the landing zone
// are destroyed, attack helicopters after them, an ambush on the way and a
// secondary objective for coming home after the attack).
#include <cstdlib>
#include <utility>
#include <vector>

#include "tools/ai/ai_content.h"
#include "tools/landscape/script_mission_places.h"
#include "tools/landscape/script_missions.h"

namespace qorland {

namespace {

using namespace places;

constexpr uint32_t kFriendly = 0, kEnemy = 1;
constexpr uint32_t kNobody = 0;         // a reference that names no object
constexpr uint32_t kNoObject = 0xFFFF;  // in a unit's own block
constexpr int32_t kStart = kGrid / 2;   // the grid point under the jet's start

// The demo's held flight (layer 0; the timerActive object keeps its own
// reference).
enum : uint32_t { kHeldFlight = 900 };  // 900, 901
constexpr int32_t kHoldMs = 60000;

// The naval mission.
enum : uint32_t {
  kNavalPlayer = 910, kNavalController = 911, kDeaths = 912, kState = 913, kIdentification = 914,
  kRetreat = 915, kProximity = 916,
  kEnemyShips = 920,    // 920, 921
  kEnemyPoints = 922,   // 922, 923: the convoy's course, then where it turns to
  kFighters = 924,      // 924, 925
  kFriendlyShips = 930, // 930-932
  kFriendlyRoute = 933, // 933-935
};
constexpr int32_t kMinimumFriendly = 2;      // of three
constexpr int32_t kProximityRange = 3704000;  // 20 nautical miles

// The evacuation.
enum : uint32_t {
  kEvacPlayer = 950, kEvacuation = 951, kAmbush = 952, kGoneHome = 953, kEvacState = 954,
  kTransports = 955,     // 955, 956
  kSafePoint = 957, kLandingZone = 958,
  kAttackers = 959,      // 959, 960
  kLzVehicles = 961,     // 961, 962
  kAmbushDetector = 963,
  kAmbushFighters = 964, // 964, 965
  kHomeDetector = 967,
};
constexpr int32_t kWarningDelay = 30000;  // ms after the transports leave

// Ships of a side in formation on a course, the first leading from the
// front, each three cells behind the one before, bound for a waypoint.
std::vector<uint32_t> PlaceShips(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, uint32_t first, int count,
                                 uint32_t side, const SeaCourse& course, uint32_t waypoint, uint32_t controller) {
  std::vector<uint32_t> refs;
  const uint32_t heading = static_cast<uint32_t>(course.direction < 0 ? 0 : course.direction) * 0x4000;
  for (int i = 0; i < count; ++i) {
    const uint32_t ref = first + static_cast<uint32_t>(i);
    const bool leads = i == 0;
    AddShip(f, layer, ref, leads ? 2 : 3, side, course.Ahead(3 * (count - 1 - i)), waypoint, heading, controller,
            leads ? kNoObject : first, static_cast<uint32_t>(i), leads ? 1 : 0);
    refs.push_back(ref);
  }
  return refs;
}

}  // namespace

void AddHeldFlight(qorfmt::MissionFile& f, const Landscape&) {
  qorfmt::MisLayer& layer = f.layers.at(0);
  const uint32_t timerClass = qorfmt::ClassNumber(f, "timerActive");
  // A second pair of enemy fighters behind the first, held for a minute.
  std::vector<uint32_t> held;
  for (uint32_t i = 0; i < 2; ++i) {
    Flight k;
    k.side = kEnemy;
    k.target = 1;  // the demo's jet
    AddAircraft(f, layer, kHeldFlight + i, {kStart - 3 + 6 * static_cast<int32_t>(i), kStart + 90}, k);
    held.push_back(kHeldFlight + i);
  }
  for (qorfmt::MisObject& o : layer.objects)
    if (o.classNumber == timerClass) o.parameters = qorfmt::TimerActiveBlock(kHoldMs, held, 1);
}

void AddNavalMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number) {
  qorfmt::MisLayer& layer = f.layers.at(qorfmt::AddScriptMission(f, number));
  AddPlayer(f, layer, kNavalPlayer);
  const qorfmt::ControllerServices services{kDeaths, kState, kIdentification};
  AddServices(f, layer, services, kNavalController);

  // The enemy convoy ahead of the jet, sailing on; the proximity trigger
  // turns it towards its second point.
  const SeaCourse enemy = FindSeaCourse(land, kStart, kStart + 40, 16);
  AddWaypoint(f, layer, kEnemyPoints, enemy.Ahead(10), 0);
  AddWaypoint(f, layer, kEnemyPoints + 1, enemy.Ahead(16), 0);
  const auto enemyShips = PlaceShips(f, layer, kEnemyShips, 2, kEnemy, enemy, kEnemyPoints, 0);
  // Its fighters on their way over it, no target yet.
  std::vector<uint32_t> fighters;
  for (uint32_t i = 0; i < 2; ++i) {
    Flight k;
    k.side = kEnemy;
    k.mode = 7;  // in transit
    k.destination = kEnemyPoints;
    AddAircraft(f, layer, kFighters + i, {enemy.start.first + 4 + 4 * static_cast<int32_t>(i), enemy.start.second + 8}, k);
    fighters.push_back(kFighters + i);
  }

  // The friendly formation farther off, waiting for the convoy's end before
  // its route goes on.
  const SeaCourse own = FindSeaCourse(land, enemy.start.first + 20, enemy.start.second - 20, 18, [&](int32_t x, int32_t z) {
    return std::abs(x - enemy.start.first) > 10 || std::abs(z - enemy.start.second) > 10;
  });
  for (uint32_t i = 0; i < 3; ++i) AddWaypoint(f, layer, kFriendlyRoute + i, own.Ahead(6 + 6 * static_cast<int32_t>(i)), 0);
  const auto friendly =
      PlaceShips(f, layer, kFriendlyShips, 3, kFriendly, own, kFriendlyRoute, kRetreat);
  layer.objects.push_back({kRetreat, qorfmt::ClassNumber(f, "shipsretreat"), 1,
                           qorfmt::ShipsretreatBlock(friendly, enemyShips,
                                                     {kFriendlyRoute, kFriendlyRoute + 1, kFriendlyRoute + 2}, kNobody)});
  layer.objects.push_back({kProximity, qorfmt::ClassNumber(f, "ZedriCP"), 1,
                           qorfmt::ZedriCPBlock(kProximityRange, {enemyShips[0]}, fighters, {kNavalPlayer},
                                                {kEnemyPoints + 1}, kNobody)});
  layer.objects.push_back({kNavalController, qorfmt::ClassNumber(f, "Mad3Cont"), 1,
                           qorfmt::Mad3ContBlock(services, kMinimumFriendly, enemyShips, fighters, friendly, kNavalPlayer,
                                                 kNavalPlayer)});
}

void AddEvacuationMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number) {
  qorfmt::MisLayer& layer = f.layers.at(qorfmt::AddScriptMission(f, number));
  AddPlayer(f, layer, kEvacPlayer);
  layer.objects.push_back({kEvacState, qorfmt::ClassNumber(f, "MissionState"), 1, qorfmt::MissionStateBlock(kEvacPlayer)});

  // The landing zone ahead of the jet: two enemy vehicles to destroy, and
  // two friendly transport helicopters standing beside it, bound for a safe
  // point back south.
  const auto lz = NearestLand(land, kStart + 6, kStart + 50);
  AddWaypoint(f, layer, kLandingZone, lz, Ground(land, lz.first, lz.second));
  const auto safe = NearestLand(land, kStart - 6, kStart - 30);
  AddWaypoint(f, layer, kSafePoint, safe, Ground(land, safe.first, safe.second));
  std::vector<uint32_t> vehicles;
  for (uint32_t i = 0; i < 2; ++i) {
    AddVehicle(f, layer, kLzVehicles + i, NearestLand(land, lz.first + 3 + 2 * static_cast<int32_t>(i), lz.second + 2), kEnemy, 0);
    vehicles.push_back(kLzVehicles + i);
  }
  const uint32_t transportShape = qorfmt::StringNumber(f, qorai::kTransportShape);
  std::vector<uint32_t> transports;
  for (uint32_t i = 0; i < 2; ++i) {
    const auto at = NearestLand(land, lz.first - 2 - 2 * static_cast<int32_t>(i), lz.second);
    layer.objects.push_back({kTransports + i, qorfmt::ClassNumber(f, "Tranheli"), 1,
                             qorfmt::Words({kFriendly, 500, 0, 140, kSafePoint, kLandingZone, At(at.first), 0, At(at.second),
                                            0, 0, 0, kNoObject, transportShape, 0})});
    transports.push_back(kTransports + i);
  }
  // Two enemy attack helicopters farther north, bound for the safe point
  // too once they start.
  const uint32_t helicopterShape = qorfmt::StringNumber(f, qorai::kHelicopterShape);
  std::vector<uint32_t> attackers;
  for (uint32_t i = 0; i < 2; ++i) {
    const auto at = NearestLand(land, lz.first + 2 * static_cast<int32_t>(i), lz.second + 20);
    layer.objects.push_back({kAttackers + i, qorfmt::ClassNumber(f, "Helicopter"), 1,
                             qorfmt::Words({kEnemy, 500, 0, 160, 0, 0, 1, 20, 0, kSafePoint, kLandingZone, At(at.first), 0,
                                            At(at.second), 0, 0x8000, 0, kNoObject, helicopterShape})});
    attackers.push_back(kAttackers + i);
  }
  layer.objects.push_back({kEvacuation, qorfmt::ClassNumber(f, "GoChinookGo"), 1,
                           qorfmt::GoChinookGoBlock(kWarningDelay, transports, attackers, vehicles, kEvacPlayer, kNobody)});

  // The ambush half way: a detector that sees the jet sends two enemy
  // fighters at it and is stopped itself.
  const auto half = NearestLand(land, kStart + 3, kStart + 25);
  const auto detector = [&](uint32_t ref, std::pair<int32_t, int32_t> at, uint32_t reportTo) {
    layer.objects.push_back({ref, qorfmt::ClassNumber(f, "Detector"), 1,
                             qorfmt::Words({0x1, 400000, 500, reportTo, At(at.first),
                                            static_cast<uint32_t>(Ground(land, at.first, at.second) - 1000), At(at.second), 0,
                                            0, 0, 0, 0})});
  };
  detector(kAmbushDetector, half, kAmbush);
  std::vector<uint32_t> ambushers;
  for (uint32_t i = 0; i < 2; ++i) {
    Flight k;
    k.side = kEnemy;
    k.mode = 7;
    k.destination = kLandingZone;
    AddAircraft(f, layer, kAmbushFighters + i, {half.first + 20 + 4 * static_cast<int32_t>(i), half.second + 10}, k);
    ambushers.push_back(kAmbushFighters + i);
  }
  layer.objects.push_back({kAmbush, qorfmt::ClassNumber(f, "detectGo"), 1,
                           qorfmt::DetectGoBlock(ambushers, {kEvacPlayer}, {kAmbushDetector}, kNobody)});

  // Home: a detector over the start sees the jet come back once the first
  // landing-zone vehicle is destroyed.
  detector(kHomeDetector, NearestLand(land, kStart, kStart), kGoneHome);
  layer.objects.push_back({kGoneHome, qorfmt::ClassNumber(f, "goneHome"), 1,
                           qorfmt::GoneHomeBlock(kEvacPlayer, vehicles[0], kEvacState)});
}

}  // namespace qorland
