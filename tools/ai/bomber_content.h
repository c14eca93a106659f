// The bombers' and transports' content: a shape for each of the seven
// airframes with the points and parts the TyvBomber's set-up reads ("TYPE"
// naming the airframe, propellers by engine count, gear legs, wheel,
// contrail sources, gunner positions and the bomb bay), and the propeller
// and gear-leg parts they carry. The demo missions embed them; the tests and
// ai_fly make their fixtures with the same functions.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorai {

constexpr int kBomberTypes = 7;
// The shape file of each airframe, by type index (the "TYPE" point's x is
// 101 + index): business jet, transport, heavy bomber, three medium
// bombers, a three-engined transport.
inline const char* const kBomberShapes[kBomberTypes] = {"LEARJET.3DW", "C130.3DW",     "B17.3DW", "JU88.3DW",
                                                         "HE111.3DW",   "BLENHEIM.3DW", "JU52.3DW"};
inline const char kPropellerShape[] = "PROP.3DW";
inline const char kBomberGearShape[] = "BGEAR.3DW";
// What bombers drop and lose: a cargo pallet under its parachute, and a
// piece knocked off by a hit (named as the drops and hits ask for them).
inline const char kCargoShape[] = "cargo.3dw";
inline const char kHitPieceShape[] = "debris_9.3dw";

qorfmt::Bytes BomberShape(int typeIndex);
qorfmt::Bytes Propeller();
qorfmt::Bytes BomberGear();
qorfmt::Bytes Cargo();
qorfmt::Bytes HitPiece();

// Every file of the bombers' content by name.
std::vector<std::pair<std::string, qorfmt::Bytes>> BomberContentFiles();

}  // namespace qorai
