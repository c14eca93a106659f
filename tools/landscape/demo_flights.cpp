// The AI aircraft of a theatre's demo missions that fly as flights or on
// tasks of their own:
// - an enemy flight of four under a PlaneFormation, flying a circuit of
//   Dummy points across the jet's way north in line astern; when its
//   leader sights the jet the flight splits into two sections to attack;
// - a friendly flight led by the player: the jet as member 0 and two AI
//   wingmen on their stations beside it, under the wingman keys;
// - an enemy pair to the north-west, a leader in transit to a Dummy point
//   with its wingman on its wing;
// - an enemy striker on an attack run at a Dummy beside the strip;
// - a friendly fighter on the approach to the strip's runway beacon.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/ai/ai_content.h"
#include "tools/landscape/landscape.h"

namespace qorland {

namespace {

// Object references 460 to 489.
constexpr uint32_t kEnemyFlight = 460;
constexpr uint32_t kEnemyMembers[4] = {461, 462, 463, 464};
constexpr uint32_t kCircuit[4] = {465, 466, 467, 468};
constexpr uint32_t kFriendlyFlight = 470;
constexpr uint32_t kWingmen[2] = {471, 472};
constexpr uint32_t kPairLeader = 475, kPairWingman = 476, kPairPoint = 477;
constexpr uint32_t kStriker = 478, kStrikeTarget = 479;
constexpr uint32_t kApproach = 480;

constexpr uint32_t kPlayer = 1;       // the jet's reference
constexpr uint32_t kRunway = 308;     // the strip's beacon
constexpr uint32_t kNothing = 0xFFFF; // a reference no object has
constexpr uint32_t kFriendly = 0, kEnemy = 1;
constexpr int32_t kJetAltitude = 304800;  // the jet's start, 10000 ft up
constexpr int32_t kLowest = 80000;
constexpr int32_t kApproachOut = 400000;
constexpr int32_t kApproachHeight = 30000;

uint32_t At(int32_t gridPoint) { return static_cast<uint32_t>(gridPoint) << 16; }

uint32_t Word(const qorfmt::Bytes& b, size_t i) {
  return static_cast<uint32_t>(b[4 * i]) | static_cast<uint32_t>(b[4 * i + 1]) << 8 |
         static_cast<uint32_t>(b[4 * i + 2]) << 16 | static_cast<uint32_t>(b[4 * i + 3]) << 24;
}

// The modes the Planes start in.
constexpr uint32_t kApproachMode = 6, kTransitMode = 7, kAttackRunMode = 19, kFormationLeft = 23,
                   kFormationRight = 24;
// The flights' task and shapes.
constexpr uint32_t kPatrol = 0, kLineAstern = 3, kAbreastStarboard = 0;

// A Plane's 76-byte placement, word by word.
struct PlaneBlock {
  uint32_t side = 0, mode = 0, formationSide = 1, skill = 100, target = 0xFFFF, destination = 0xFFFF;
  int32_t position[3] = {};
  uint32_t heading = 0;
  uint32_t controller = 0xFFFF, homeRunway = 0xFFFF, leader = 0xFFFF, shape = 0;
  qorfmt::Bytes Bytes() const {
    return qorfmt::Words({side, mode, formationSide, skill, target, destination, static_cast<uint32_t>(position[0]),
                          static_cast<uint32_t>(position[1]), static_cast<uint32_t>(position[2]), 0, heading, 0,
                          controller, homeRunway, 0, leader, shape, 0, 0});
  }
};

}  // namespace

void AddDemoFlights(qorfmt::MissionFile& f, const Landscape& land) {
  auto classNumber = [&f](const char* name) {
    for (uint32_t i = 0; i < f.classes.size(); ++i)
      if (f.classes[i] == name) return i;
    f.classes.push_back(name);
    return static_cast<uint32_t>(f.classes.size() - 1);
  };
  const uint32_t planeClass = classNumber("Plane"), formationClass = classNumber("PlaneFormation"),
                 dummyClass = classNumber("Dummy");
  uint32_t shape = 0;
  while (shape < f.strings.size() && f.strings[shape] != qorai::kFighterShape) ++shape;
  if (shape == f.strings.size()) f.strings.push_back(qorai::kFighterShape);
  qorfmt::MisLayer& layer = f.layers.at(0);
  auto ground = [&land](int32_t x, int32_t z) {
    return -land.map.heightTable[land.map.heights[static_cast<size_t>(z) * kGrid + static_cast<size_t>(x)]];
  };
  // At the jet's height over a grid point, or a little above high ground.
  auto cruise = [&](int32_t x, int32_t z) { return ground(x, z) - std::max(kJetAltitude + ground(x, z), kLowest); };
  auto dummy = [&](uint32_t reference, int32_t x, int32_t y, int32_t z) {
    layer.objects.push_back({reference, dummyClass, 0,
                             qorfmt::Words({static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(z)})});
  };
  auto plane = [&](uint32_t side, uint32_t mode, const int32_t* at, uint16_t heading) {
    PlaneBlock b;
    b.side = side;
    b.mode = mode;
    for (int i = 0; i < 3; ++i) b.position[i] = at[i];
    b.heading = heading;
    b.shape = shape;
    return b;
  };
  // A PlaneFormation's 60-byte placement: members, targets, route, task,
  // shape, owner.
  auto formation = [&](uint32_t reference, const uint32_t* members, const uint32_t* route, uint32_t shapeOfFlight) {
    std::vector<uint32_t> words(members, members + 4);
    for (int i = 0; i < 4; ++i) words.push_back(kNothing);
    for (int i = 0; i < 4; ++i) words.push_back(route ? route[i] : kNothing);
    words.insert(words.end(), {kPatrol, shapeOfFlight, kNothing});
    qorfmt::Bytes block;
    for (uint32_t w : words)
      for (int b = 0; b < 4; ++b) block.push_back(static_cast<uint8_t>(w >> (8 * b)));
    layer.objects.push_back({reference, formationClass, 1, block});
  };

  // The enemy flight's circuit across the jet's way north, some 36 grid
  // points ahead of its start, flown clockwise from the south-west corner,
  // where the flight starts heading north in line astern.
  const int32_t corners[4][2] = {{250, 306}, {266, 306}, {266, 292}, {250, 292}};
  for (int i = 0; i < 4; ++i) {
    const int32_t x = corners[i][0], z = corners[i][1];
    dummy(kCircuit[i], static_cast<int32_t>(At(x)), cruise(x, z), static_cast<int32_t>(At(z)));
  }
  for (int i = 0; i < 4; ++i) {
    const int32_t at[3] = {static_cast<int32_t>(At(250)), cruise(250, 292), static_cast<int32_t>(At(292)) - 10000 * i};
    PlaneBlock b = plane(kEnemy, i == 0 ? kTransitMode : kFormationRight, at, 0);
    b.controller = kEnemyFlight;
    layer.objects.push_back({kEnemyMembers[i], planeClass, 1, b.Bytes()});
  }
  formation(kEnemyFlight, kEnemyMembers, kCircuit, kLineAstern);

  // The player's flight: the wingmen start beside the jet (over the map's
  // middle, heading north) and are laid on their stations line abreast to
  // starboard.
  for (int i = 0; i < 2; ++i) {
    const int32_t at[3] = {0x1000000 + 20000 * (i + 1), -kJetAltitude, 0x1000000};
    PlaneBlock b = plane(kFriendly, kFormationRight, at, 0);
    b.controller = kFriendlyFlight;
    b.homeRunway = kRunway;
    layer.objects.push_back({kWingmen[i], planeClass, 1, b.Bytes()});
  }
  const uint32_t friendlyMembers[4] = {kPlayer, kWingmen[0], kWingmen[1], kNothing};
  formation(kFriendlyFlight, friendlyMembers, nullptr, kAbreastStarboard);

  // The enemy pair: a leader bound for a point to the north-west, circling
  // it once there, its wingman on its left.
  dummy(kPairPoint, static_cast<int32_t>(At(232)), cruise(232, 300), static_cast<int32_t>(At(300)));
  {
    const int32_t at[3] = {static_cast<int32_t>(At(236)), cruise(236, 284), static_cast<int32_t>(At(284))};
    PlaneBlock b = plane(kEnemy, kTransitMode, at, 0);
    b.destination = kPairPoint;
    layer.objects.push_back({kPairLeader, planeClass, 1, b.Bytes()});
    const int32_t beside[3] = {at[0] - 25000, at[1] + 5000, at[2] - 20000};
    PlaneBlock w = plane(kEnemy, kFormationLeft, beside, 0);
    w.leader = kPairLeader;
    layer.objects.push_back({kPairWingman, planeClass, 1, w.Bytes()});
  }

  // The striker: from the north-east on its attack run at a point on the
  // ground beside the strip, south of its eastern end.
  const Strip& s = land.strip;
  {
    const int32_t tx = s.x1 - 2, tz = s.z0 - 6;
    dummy(kStrikeTarget, static_cast<int32_t>(At(tx)), ground(tx, tz), static_cast<int32_t>(At(tz)));
    const int32_t from[2] = {tx + 24, tz + 30};
    const int32_t at[3] = {static_cast<int32_t>(At(from[0])), ground(from[0], from[1]) - 150000,
                           static_cast<int32_t>(At(from[1]))};
    PlaneBlock b = plane(kEnemy, kAttackRunMode, at, 0xA000);
    b.target = kStrikeTarget;
    layer.objects.push_back({kStriker, planeClass, 1, b.Bytes()});
  }

  // The friendly fighter on the approach: on the beacon's extended centre
  // line, some way out, heading for it.
  for (const qorfmt::MisObject& o : layer.objects) {
    if (o.reference != kRunway || o.parameters.size() < 16) continue;
    const auto bx = static_cast<int32_t>(Word(o.parameters, 0)), bz = static_cast<int32_t>(Word(o.parameters, 2));
    const auto heading = static_cast<uint16_t>(Word(o.parameters, 3));
    const double a = heading * (2.0 * 3.14159265358979 / 65536.0);
    const int32_t x = bx - static_cast<int32_t>(std::lround(std::sin(a) * kApproachOut));
    const int32_t z = bz - static_cast<int32_t>(std::lround(std::cos(a) * kApproachOut));
    const int32_t y = ground(static_cast<int32_t>(static_cast<uint32_t>(x) >> 16),
                             static_cast<int32_t>(static_cast<uint32_t>(z) >> 16)) -
                      kApproachHeight;
    const int32_t at[3] = {x, std::min(y, static_cast<int32_t>(Word(o.parameters, 1)) - kApproachHeight), z};
    PlaneBlock b = plane(kFriendly, kApproachMode, at, heading);
    b.destination = b.homeRunway = kRunway;
    layer.objects.push_back({kApproach, planeClass, 1, b.Bytes()});
    break;
  }
}

}  // namespace qorland
