// Shapes of the surface ships: one per ship type, each with its "type" point
// (x = 501 Freighter, 502 Cruiser, 503 Destroyer, 504 Fast Attack) and the
// wakes "WAKE1" (the trail astern) and "WAKE2" (the bow wave) as child
// shapes. Models stand with their waterline at y = 0, the hull reaching
// below it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorfmt {

inline const char kFreighterFile[] = "FREIGHTR.3DW";
inline const char kCruiserFile[] = "CRUISER.3DW";
inline const char kDestroyerFile[] = "DESTROYR.3DW";
inline const char kFastAttackFile[] = "FASTATTK.3DW";
inline const char kSubmarineFile[] = "SUBMARIN.3DW";

// The ship of a type row (0 to 3), and its wakes, which fit its beam.
Bytes ShipShape(int row);
Bytes SternWake(int row);
Bytes BowWave(int row);
// The file names by type row.
const char* ShipFile(int row);
std::string SternWakeFile(int row);
std::string BowWaveFile(int row);

// The submarine: a long dark hull lying half out of the water, its conning
// tower amidships, a rudder astern.
Bytes SubmarineShape();

// Every ship shape and the wakes with their file names.
std::vector<std::pair<std::string, Bytes>> ShipShapeFiles();

}  // namespace qorfmt
