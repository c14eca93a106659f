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
inline const char kSternWakeFile[] = "WAKESTRN.3DW";
inline const char kBowWaveFile[] = "WAKEBOW.3DW";

// The ship of a type row (0 to 3).
Bytes ShipShape(int row);
Bytes SternWake();
Bytes BowWave();
// A ship's file name by type row.
const char* ShipFile(int row);

// Every ship shape and the wakes with their file names.
std::vector<std::pair<std::string, Bytes>> ShipShapeFiles();

}  // namespace qorfmt
