// The runway objects of a theatre's demo missions, on the airfield strip: the
// strip's ILS beacon at one end (the transport's, when the bombers' content
// placed one; else one at the western end), an AdvILS airfield controller at
// the other end with six holding points and the five taxi points beside it,
// beacons between them along the strip, and a Runway Pad between two markers
// on the strip's middle.
#include <cstdint>
#include <vector>

#include "tools/landscape/landscape.h"
#include "tools/mission/script_blocks.h"

namespace qorland {

namespace {

constexpr uint32_t kController = 430;
constexpr uint32_t kHolds = 431;       // to 436
constexpr uint32_t kTaxiPoints = 437;  // to 441: hold entry, line-up, take-off, touchdown, taxi-off
constexpr uint32_t kMarkerA = 442, kMarkerB = 443, kPad = 444, kBeacon = 445;
constexpr uint32_t kStripBeacons = 446;  // and on, one every kStripBeaconSpacing patches
constexpr int32_t kStripBeaconSpacing = 5;
constexpr uint32_t kFriendlySide = 0;
constexpr int32_t kRunwayWidth = 3000;
constexpr int32_t kCell = 65536;

uint32_t Word(const qorfmt::Bytes& b, size_t i) {
  return static_cast<uint32_t>(b[4 * i]) | static_cast<uint32_t>(b[4 * i + 1]) << 8 |
         static_cast<uint32_t>(b[4 * i + 2]) << 16 | static_cast<uint32_t>(b[4 * i + 3]) << 24;
}

}  // namespace

std::vector<uint32_t> AddStripBeacons(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, const Landscape& land,
                                      uint32_t firstReference, uint32_t side) {
  const Strip& s = land.strip;
  const int32_t ground = -land.map.heightTable[land.stripHeight];
  const int32_t cz = (s.z0 + s.z1) / 2 * kCell + kCell / 2;  // the strip's centre line
  const int32_t length = (s.x1 - s.x0 - 2) * kCell;
  const int32_t west = (s.x0 + 1) * kCell, east = (s.x1 - 1) * kCell;
  const uint32_t ils = qorfmt::ClassNumber(f, "ILS");
  // Five patches apart, they leave no point of the strip's centre line more
  // than 2.5 patches (163840) from one, counting the beacons at its ends.
  std::vector<uint32_t> references;
  for (int32_t x = west + kStripBeaconSpacing * kCell; x < east; x += kStripBeaconSpacing * kCell) {
    const uint32_t heading = east - x > x - west ? 0x4000u : 0xC000u;
    references.push_back(firstReference + static_cast<uint32_t>(references.size()));
    layer.objects.push_back({references.back(), ils, 1,
                             qorfmt::Words({uint32_t(x), uint32_t(ground), uint32_t(cz), heading, uint32_t(kRunwayWidth),
                                            uint32_t(length), 0, side})});
  }
  return references;
}

void AddDemoRunways(qorfmt::MissionFile& f, const Landscape& land) {
  auto classNumber = [&f](const char* name) {
    for (uint32_t i = 0; i < f.classes.size(); ++i)
      if (f.classes[i] == name) return i;
    f.classes.push_back(name);
    return static_cast<uint32_t>(f.classes.size() - 1);
  };
  const uint32_t ilsClass = classNumber("ILS"), advIlsClass = classNumber("AdvILS"),
                 padClass = classNumber("Runway Pad"), dummyClass = classNumber("Dummy");
  qorfmt::MisLayer& layer = f.layers.at(0);
  const Strip& s = land.strip;
  const int32_t ground = -land.map.heightTable[land.stripHeight];
  const int32_t cz = (s.z0 + s.z1) / 2 * kCell + kCell / 2;  // the strip's centre line
  const int32_t length = (s.x1 - s.x0 - 2) * kCell;
  const int32_t west = (s.x0 + 1) * kCell, east = (s.x1 - 1) * kCell;

  // The ILS already on the strip (its x and heading), or one at the western
  // end facing east along the strip.
  int32_t beaconX = -1;
  for (const qorfmt::MisObject& o : layer.objects)
    if (o.classNumber == ilsClass && o.parameters.size() >= 32) beaconX = static_cast<int32_t>(Word(o.parameters, 0));
  if (beaconX < 0) {
    beaconX = west;
    layer.objects.push_back({kBeacon, ilsClass, 1,
                             qorfmt::Words({uint32_t(west), uint32_t(ground), uint32_t(cz), 0x4000,
                                            uint32_t(kRunwayWidth), uint32_t(length), 0, kFriendlySide})});
  }
  // The controller at the other end, facing back along the strip.
  const bool atEast = beaconX < (west + east) / 2;
  AddStripBeacons(f, layer, land, kStripBeacons, kFriendlySide);
  const int32_t x0 = atEast ? east : west;
  const int32_t along = atEast ? -1 : 1;  // from the controller along its runway
  auto point = [&](uint32_t reference, int32_t x, int32_t z) {
    layer.objects.push_back({reference, dummyClass, 0, qorfmt::Words({uint32_t(x), uint32_t(ground), uint32_t(z)})});
  };
  // Holding points in a row on the apron beside the strip's upper side, past
  // the road; the hold entry at the row's head, the line-up and take-off
  // points on the runway, the touchdown point and the taxi-off point farther
  // along it, the taxi-off point at the strip's edge.
  const int32_t apron = (s.z1 + 2) * kCell + kCell / 2;
  for (uint32_t k = 0; k < 6; ++k) point(kHolds + k, x0 + along * int32_t(k + 1) * kCell / 2, apron);
  point(kTaxiPoints + 0, x0, apron - kCell);
  point(kTaxiPoints + 1, x0, cz);
  point(kTaxiPoints + 2, x0 + along * kCell, cz);
  point(kTaxiPoints + 3, x0 + along * 4 * kCell, cz);
  point(kTaxiPoints + 4, x0 + along * 8 * kCell, (s.z1 + 1) * kCell);
  std::vector<uint32_t> words = {uint32_t(x0), uint32_t(ground), uint32_t(cz), atEast ? 0xC000u : 0x4000u,
                                 uint32_t(kRunwayWidth), uint32_t(length), 0};
  for (uint32_t k = 0; k < 6; ++k) words.push_back(kHolds + k);
  for (uint32_t k = 0; k < 5; ++k) words.push_back(kTaxiPoints + k);
  for (int k = 0; k < 9; ++k) words.push_back(0);  // no aircraft placed at the field
  words.push_back(kFriendlySide);
  qorfmt::Bytes block;
  for (uint32_t w : words)
    for (int b = 0; b < 4; ++b) block.push_back(static_cast<uint8_t>(w >> (8 * b)));
  layer.objects.push_back({kController, advIlsClass, 1, block});

  // The pad on the middle of the strip, between its two markers. The
  // loader sets objects up from the last record to the first, and the pad
  // reads its markers' places: they come after it.
  const int32_t mid = (west + east) / 2;
  layer.objects.push_back({kPad, padClass, 1, qorfmt::Words({0, kMarkerA, kMarkerB})});
  point(kMarkerA, mid - 2 * kCell, cz);
  point(kMarkerB, mid + 2 * kCell, cz);
}

}  // namespace qorland
