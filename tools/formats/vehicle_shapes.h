// The shapes of the road vehicles: a battle tank, an anti-aircraft tank, a
// rocket launcher on tracks, a lorry and a jeep. The tanks' turrets hang on
// the point "turret" and carry their guns on "barrel"; the launcher's rack
// is its "frame"; every vehicle has a "LAMP" part that lights at night. The
// parts are files of their own, named by the point they hang on, as the game
// finds the parts by name.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorfmt {

inline const char kT80File[] = "T80_1.3dw";
inline const char kZsu23File[] = "ZSU23_1.3dw";
inline const char kMrlsFile[] = "MRLS_1.3dw";
inline const char kTruckFile[] = "truck1_1.3dw";
inline const char kJeepFile[] = "jeep_1.3dw";
// The parts.
inline const char kT80TurretFile[] = "T80TUR.3DW";
inline const char kT80GunFile[] = "T80GUN.3DW";
inline const char kZsuTurretFile[] = "ZSUTUR.3DW";
inline const char kZsuGunFile[] = "ZSUGUN.3DW";
inline const char kMrlsRackFile[] = "MRLSRACK.3DW";
inline const char kLampFile[] = "VLAMP.3DW";

// Every vehicle shape and part with its file name.
std::vector<std::pair<std::string, Bytes>> VehicleShapeFiles();

}  // namespace qorfmt
