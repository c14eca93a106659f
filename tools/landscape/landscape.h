// The landscape generator: a theatre's map (heights and their table, coast
// and sea codes, tile types and tiles, an airfield strip) and its day and
// night lighting, made from the theatre's seed with integer and exactly
// rounded arithmetic only, so every machine writes the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mission/mission_writer.h"

namespace qorland {

// What sets one theatre's land apart from another's.
struct LandCharacter {
  uint32_t seed = 1;
  int32_t seaLevel = 60;     // raw heights below it (0-255) are sea
  int32_t heightStep = 800;  // world units between two height levels
  int32_t roughness = 100;   // share in percent of the fine detail
};

// The sea codes of a cell: 2 bits, four cells a byte, the first in the two
// highest bits.
enum SeaCode : uint8_t { SEA_LAND = 0, SEA_COAST = 1, SEA = 2 };

// Tile types of a generated map, by kind of ground.
enum LandTile : uint16_t { TILE_SEA, TILE_BEACH, TILE_GRASS, TILE_HILLS, TILE_ROCK, TILE_AIRFIELD, TILE_KINDS };

constexpr int32_t kGrid = 512;

// The airfield strip, in grid points (inclusive).
struct Strip {
  int32_t x0, z0, x1, z1;
};

struct Landscape {
  qorfmt::MisMap map;
  Strip strip;
  uint8_t stripHeight;  // the strip's height index
};

Landscape GenerateLandscape(const LandCharacter& character);

// The code of cell (x, z) of a map's sea codes.
uint8_t SeaCodeAt(const qorfmt::Bytes& codes, int32_t x, int32_t z);

// Light intensities of every grid point for a sun direction: an ambient
// share plus the rest by the cosine between the ground's normal and the sun.
qorfmt::Bytes LightIntensities(const qorfmt::MisMap& map, const std::array<int32_t, 3>& sun, int32_t ambient,
                               int32_t full);

// A day and a night for the theatre: sun, haze and their light intensities.
std::vector<qorfmt::MisTimeOfDay> TimesOfDay(const LandCharacter& character, const qorfmt::MisMap& map);

// The character of a theatre by its file name ("SARN", "VELT", "ORIM",
// "TESK"); others get the default.
LandCharacter TheatreCharacter(const std::string& theatre);

// A theatre's demo mission file with its generated landscape and times of
// day (the script classes as for qorfmt::DemoMissionFile).
qorfmt::MissionFile TheatreMissionFile(const std::string& theatre, const std::vector<std::string>& scriptClasses);

}  // namespace qorland
