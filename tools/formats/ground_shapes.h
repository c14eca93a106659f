// Shapes of the ground units placed by the demo missions: the Land
// vehicle, a wheeled scout car whose turret is the child shape "turret".
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorfmt {

inline const char kScoutCarFile[] = "SCOUTCAR.3DW";
inline const char kScoutTurretFile[] = "SCOUTTUR.3DW";

Bytes ScoutCar();
Bytes ScoutTurret();

// Every ground unit shape with its file name.
std::vector<std::pair<std::string, Bytes>> GroundShapeFiles();

}  // namespace qorfmt
