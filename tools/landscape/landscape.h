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
  // Where the map lies on the globe: longitude and latitude in degrees
  // (east and north positive) of its corner at world x and z 0. The cockpit's
  // navigation page turns world positions into latitude and longitude from
  // them.
  float longitude = 0.0f;
  float latitude = 0.0f;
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

// The aprons beside the strip, level with it: kApronRows rows on each side,
// reaching kApronReach patches past each end of the strip, as the strip's own
// rows do.
constexpr int32_t kApronRows = 4;
constexpr int32_t kApronReach = 8;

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

// A day and a night for the theatre: sun, haze, their light intensities,
// palette, colour tables and clouds.
std::vector<qorfmt::MisTimeOfDay> TimesOfDay(const LandCharacter& character, const qorfmt::MisMap& map);

// Palette layout of a time of day: 0-9 and 245-255 are left to the system's
// fixed colours; each kind of ground has a ramp of shades, dark to light,
// then come greys, white and black, the instrument colours that every
// palette shares (tools/formats/instrument_colours.h) and the sky.
constexpr int32_t kRampStart = 10;
constexpr int32_t kRampShades = 32;
constexpr int32_t kGreyRamp = kRampStart + TILE_KINDS * kRampShades;
constexpr int32_t kGreyShades = 16;
constexpr int32_t kWhite = kGreyRamp + kGreyShades;
constexpr int32_t kBelowHorizon = 236;
constexpr int32_t kSkyZenith = 237;  // to the horizon at 244
constexpr int32_t kCloudSize = 64;   // cloud map side

// The palette of a time of day (256 entries of r, g, b, spare).
qorfmt::Bytes Palette(const qorfmt::MisTimeOfDay& time);
// The palette index nearest to a colour, of the entries the palette's
// layout uses (10 to 244); the lower index of equally near ones.
uint8_t NearestColour(const qorfmt::Bytes& palette, int32_t r, int32_t g, int32_t b);

// A land texture map per kind of ground (map k for tile kind k): an 8-bit
// image per time of day in that time's palette, a true-colour image of the
// day's colours and a small 3dfx placeholder.
std::vector<qorfmt::MisLandTextureMap> LandTextures(const LandCharacter& character,
                                                    const std::vector<qorfmt::MisTimeOfDay>& times);

// The theatre's map picture for the cockpit's moving map: 128 x 128 texels
// (0xAARRGGBB, top row first) over the whole landscape, four cells a texel,
// north (the largest z) at the top: sea blue, coast sand, land green
// lightening with height, the airfield strip grey.
std::vector<uint32_t> MapPicture(const Landscape& land);

// The character of a theatre by its file name ("SARN", "VELT", "ORIM",
// "TESK"); others get the default.
LandCharacter TheatreCharacter(const std::string& theatre);

// Adds the enemy bomber formation to the first layer of a theatre's demo
// missions, with its route, its target on the strip and its shapes, and the
// friendly transport with the strip's beacon (after the ships: it keeps
// clear of the enemy's warships).
void AddDemoBombers(qorfmt::MissionFile& file, const Landscape& land);

// A theatre's demo mission file with its generated landscape and times of
// day (the script classes as for qorfmt::DemoMissionFile).
qorfmt::MissionFile TheatreMissionFile(const std::string& theatre, const std::vector<std::string>& scriptClasses);

// Adds the ground units of the demo missions to the first layer of a
// theatre's file, placed on its land, with their classes, texts and shapes.
void AddDemoGroundUnits(qorfmt::MissionFile& file, const Landscape& land);
// Adds the ships of the demo missions on the theatre's water, likewise.
void AddDemoShips(qorfmt::MissionFile& file, const Landscape& land);
// After the ships: an enemy submarine hunting the freighter and a ship
// generation point near it.
void AddDemoSubmarine(qorfmt::MissionFile& file, const Landscape& land);
// After the bombers (whose transport brings the strip's ILS): the AdvILS
// airfield controller with its points and a Runway Pad on the strip.
void AddDemoRunways(qorfmt::MissionFile& file, const Landscape& land);
// Runway beacons of a side along the strip between its two ends, five
// patches apart, with references from the first given on; returns their
// references. A jet on its wheels further than 200000 units from every
// beacon is away from any airfield and its gear gives way, so a runway with
// its beacons at the ends alone loses the jets that land on it in the
// middle of their roll-out. Each faces the farther end of the strip: a
// landing rolls to a stop as far as 2.6 nautical miles (7.3 patches) beyond
// the beacon it lands on, and a beacon facing the nearer end, 6 patches
// from it, sent the jet off the runway's end.
std::vector<uint32_t> AddStripBeacons(qorfmt::MissionFile& file, qorfmt::MisLayer& layer, const Landscape& land,
                                      uint32_t firstReference, uint32_t side);
// Adds the demo missions' helicopters to a theatre's file: the combat
// helicopter with its home and destination buildings, the transport
// helicopter with its target and destination points, and their shapes.
void AddDemoHelicopters(qorfmt::MissionFile& f, const Landscape& land);
// Adds the demo missions' friendly convoy (references 400 to 405): a jeep and
// three lorries driving the road beside the strip between two road nodes.
void AddDemoConvoy(qorfmt::MissionFile& f, const Landscape& land);
// Adds the demo missions' flights and lone AI aircraft on tasks: an enemy
// flight of four on a circuit, the player's own flight of two wingmen, an
// enemy pair, an enemy striker at a point beside the strip and a friendly
// fighter on the approach to the strip's beacon (after the bombers, whose
// file part places that beacon).
void AddDemoFlights(qorfmt::MissionFile& f, const Landscape& land);

}  // namespace qorland
