// The bombers and transports of a theatre's demo missions: an enemy
// formation of four heavy bombers in the air ahead of the jet, the first
// leading and the others in formation, flying a route of Dummy points round
// to the airfield strip, which they bomb; and a friendly transport flying in
// alone to a point off one end of the strip, the end away from the enemy's
// warships, and landing there on its runway beacon.
#include <algorithm>
#include <cstdint>
#include <string>

#include "tools/ai/bomber_content.h"
#include "tools/formats/weapon_content.h"
#include "tools/landscape/landscape.h"

namespace qorland {

namespace {

constexpr uint32_t kFormation = 300;
constexpr uint32_t kBombers[4] = {301, 302, 303, 304};
constexpr uint32_t kRoute[3] = {305, 306, 307};  // the last is the target
constexpr uint32_t kRunway = 308, kTransport = 309, kTransportPoint = 310;
constexpr int32_t kTransportType = 1;
constexpr int32_t kTransportClearance = 100000;
constexpr uint32_t kBombs = 6;
constexpr uint32_t kFriendlySide = 0;
constexpr uint32_t kLone = 5;
constexpr int32_t kHeavyBomber = 2;
constexpr int32_t kJetAltitude = 304800;  // the jet's start, 10000 ft up
constexpr int32_t kLowestClearance = 80000;
constexpr int32_t kGunnerSkill = 60;
constexpr uint32_t kEnemySide = 1;
constexpr uint32_t kLeader = 1, kInForm = 0;

uint32_t At(int32_t gridPoint) { return static_cast<uint32_t>(gridPoint) << 16; }

}  // namespace

void AddDemoBombers(qorfmt::MissionFile& f, const Landscape& land) {
  auto classNumber = [&f](const char* name) {
    for (uint32_t i = 0; i < f.classes.size(); ++i)
      if (f.classes[i] == name) return i;
    f.classes.push_back(name);
    return static_cast<uint32_t>(f.classes.size() - 1);
  };
  const uint32_t bomberClass = classNumber("TyvBomber"), formationClass = classNumber("BomberFormation"),
                 dummyClass = classNumber("Dummy"), ilsClass = classNumber("ILS");
  f.strings.push_back(qorai::kBomberShapes[kHeavyBomber]);
  const uint32_t shape = static_cast<uint32_t>(f.strings.size() - 1);
  f.strings.push_back(qorai::kBomberShapes[kTransportType]);
  const uint32_t transportShape = static_cast<uint32_t>(f.strings.size() - 1);
  qorfmt::MisLayer& layer = f.layers.at(0);
  // The ground at a grid point, as a y (heights are stored negated).
  auto ground = [&land](int32_t x, int32_t z) {
    return -land.map.heightTable[land.map.heights[static_cast<size_t>(z) * kGrid + static_cast<size_t>(x)]];
  };

  // The route: ahead of the jet, round to the east and back to the strip.
  const Strip& s = land.strip;
  const int32_t cx = (s.x0 + s.x1) / 2, cz = (s.z0 + s.z1) / 2;
  const int32_t points[3][2] = {{cx + 5, cz + 14}, {cx + 12, cz + 8}, {cx, cz}};
  for (int i = 0; i < 3; ++i) {
    const int32_t x = points[i][0], z = points[i][1];
    layer.objects.push_back(
        {kRoute[i], dummyClass, 0, qorfmt::Words({At(x), static_cast<uint32_t>(ground(x, z)), At(z)})});
  }
  // They cruise at the jet's height over the first point, or a little above
  // high ground, and start six grid points ahead of the jet heading north,
  // side by side until the formation lays the others on their stations.
  const int32_t clearance = std::max(kJetAltitude + ground(points[0][0], points[0][1]), kLowestClearance);
  const int32_t y = ground(points[0][0], points[0][1]) - clearance;
  for (int i = 0; i < 4; ++i) {
    layer.objects.push_back({kBombers[i], bomberClass, 1,
                             qorfmt::Words({kEnemySide, kRoute[2], kRoute[0], static_cast<uint32_t>(i),
                                            At(cx) + 0x4000 + 20000 * i, static_cast<uint32_t>(y), At(cz + 6), 0, 0, 0,
                                            0, 0, kBombers[0], i == 0 ? kLeader : kInForm, kBombs, 0, shape,
                                            static_cast<uint32_t>(clearance), kGunnerSkill})});
  }
  std::vector<uint32_t> words = {kRoute[2]};
  for (int i = 0; i < 12; ++i) words.push_back(i < 4 ? kBombers[i] : 0);
  for (int i = 0; i < 9; ++i) words.push_back(i < 3 ? kRoute[i] : 0);
  words.insert(words.end(), {0, 0, kBombs});
  qorfmt::Bytes block;
  for (uint32_t w : words)
    for (int b = 0; b < 4; ++b) block.push_back(static_cast<uint8_t>(w >> (8 * b)));
  layer.objects.push_back({kFormation, formationClass, 1, block});

  // The strip's runway beacon at the end whose approach lies farther from
  // the enemy's warships (so that the friendly transport is not shot down on
  // its way in), landing along the strip toward the other end.
  auto word = [](const qorfmt::Bytes& b, size_t i) {
    return static_cast<uint32_t>(b[4 * i]) | static_cast<uint32_t>(b[4 * i + 1]) << 8 |
           static_cast<uint32_t>(b[4 * i + 2]) << 16 | static_cast<uint32_t>(b[4 * i + 3]) << 24;
  };
  auto nearestWarship = [&](int32_t x, int32_t z) {
    int64_t best = INT64_MAX;
    for (const qorfmt::MisObject& o : layer.objects) {
      if (f.classes.at(o.classNumber) != "TYVShip" || o.parameters.size() < 28 || word(o.parameters, 0) == kFriendlySide)
        continue;
      const int64_t dx = static_cast<int32_t>(word(o.parameters, 4)) >> 16, dz = static_cast<int32_t>(word(o.parameters, 6)) >> 16;
      best = std::min(best, (dx - x) * (dx - x) + (dz - z) * (dz - z));
    }
    return best;
  };
  const bool fromWest = nearestWarship(s.x0 - 12, cz - 6) >= nearestWarship(s.x1 + 12, cz + 6);
  const int32_t side = fromWest ? -1 : 1;
  const int32_t beaconX = fromWest ? s.x0 + 1 : s.x1 - 1;
  const uint32_t beaconZ = At(cz) + 0x8000;
  layer.objects.push_back({kRunway, ilsClass, 1,
                           qorfmt::Words({At(beaconX), static_cast<uint32_t>(ground(beaconX, cz)), beaconZ,
                                          fromWest ? 0x4000u : 0xC000u, 3000, static_cast<uint32_t>(At(s.x1 - s.x0 - 2)),
                                          0, kFriendlySide})});
  // The transport: from beyond that end to its point off the strip, then
  // home to the beacon.
  const int32_t edge = fromWest ? s.x0 : s.x1;
  const int32_t point[2] = {edge + side * 12, cz + side * 6};
  layer.objects.push_back({kTransportPoint, dummyClass, 0,
                           qorfmt::Words({At(point[0]), static_cast<uint32_t>(ground(point[0], point[1])),
                                          At(point[1])})});
  const int32_t from[2] = {edge + side * 26, cz + side * 20};
  const int32_t transportY = ground(point[0], point[1]) - kTransportClearance;
  layer.objects.push_back({kTransport, bomberClass, 1,
                           qorfmt::Words({kFriendlySide, 0, kTransportPoint, 0, At(from[0]),
                                          static_cast<uint32_t>(transportY), At(from[1]), 0,
                                          fromWest ? 0x2000u : 0xA000u, 0, 0, kRunway, 0, kLone, 0, 0, transportShape,
                                          static_cast<uint32_t>(kTransportClearance), 0})});

  // The bay's bombs fall with their own shape.
  for (auto& [name, data] : qorfmt::WeaponContentFiles())
    if (name == "bomb.3dw") f.shapes.push_back({name, data});
  for (auto& [name, data] : qorai::BomberContentFiles())
    if (name == qorai::kBomberShapes[kHeavyBomber] || name == qorai::kBomberShapes[kTransportType] ||
        name == qorai::kPropellerShape || name == qorai::kBomberGearShape || name == qorai::kCargoShape ||
        name == qorai::kHitPieceShape)
      f.shapes.push_back({name, data});
}

}  // namespace qorland
