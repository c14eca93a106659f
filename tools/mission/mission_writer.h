// Writer of mission files (".MIS"): a theatre's missions, their layers of
// objects, the times of day, the string and class tables, the maps, the
// static and road tables, the land texture maps and the embedded shapes and
// textures, written field by field. The same description always gives the
// same bytes. Counts are written from the vectors as given, so that tests can
// also describe files the loader must refuse.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorfmt {

struct MisObject {
  uint32_t reference = 1;  // 0 would end the layer's object list
  uint32_t classNumber = 0;
  uint32_t active = 0;
  Bytes parameters;
};

struct MisPlayer {
  uint32_t slotWord = 0;
  MisObject object;
};

struct MisLayer {
  std::vector<MisPlayer> players;
  std::vector<MisObject> objects;
};

struct MisMission {
  uint32_t map = 0;
  uint32_t hash = 0;
  uint32_t timeOfDay = 0;
  std::vector<uint32_t> layers;        // indices into the file's layers, in creation order
  std::array<uint32_t, 6> words{};     // the front end's words
};

// The cloud block of a time of day; each empty table is zeros.
struct MisClouds {
  Bytes map;                         // the file's cloud size squared: densities
  Bytes blend8;                      // 33 x 256: the 8-bit cloud blend table
  Bytes baseCover, topCover;         // 512 x 512 bits each
  std::array<uint32_t, 3> heights{};  // the layer's top and base heights, and one value more
  Bytes blend32;                     // 33 x 256: the true-colour cloud blend table
};

struct MisTimeOfDay {
  uint32_t night = 0;
  uint16_t hours = 12;
  uint16_t minutes = 0;
  std::string name = "Day";
  // Unset: the sun straight overhead (weaker at night) and a grey haze. Every
  // field has its default, so that a time of day is written with only the
  // fields that differ.
  std::optional<std::array<int32_t, 3>> sun{};
  std::optional<std::array<uint8_t, 3>> haze{};
  Bytes intensity{};  // 512 x 512 light intensities; empty: zeros
  MisClouds clouds{};
  Bytes palette{};    // 256 entries of r, g, b and a spare byte; empty: a grey ramp
  // The block's tables after the palette, in file order (65,536, 65,536,
  // 4,096, 4,096, 4,096, 65,536, 65,536 (the colour blend table), 12,288
  // and 4,096 bytes); each empty one is zeros.
  std::array<Bytes, 9> tables{};
};

// A tile type of a map: its land texture map, its four corner pairs and its
// last word.
struct MisTile {
  uint32_t landTexture = 0;
  std::array<uint32_t, 4> first{}, second{};
  uint32_t last = 0;
};

// A map's landscape. Empty tables are written as zeros: flat land at height
// 0 with tile 0 everywhere.
struct MisMap {
  uint32_t value1 = 0, value2 = 0;
  std::vector<MisTile> tiles = {MisTile{}};
  std::vector<int32_t> heightTable;  // 256 heights, higher ground larger
  Bytes heights;                     // 512 x 512 height-table indices, row z by column x
  std::vector<uint16_t> tileTypes;   // 512 x 512: 4 x tile + orientation
  Bytes seaCodes;                    // 65,536 bytes of four 2-bit codes
};

struct MisLandTextureMap {
  uint32_t size8 = 0;  // bytes of each 8-bit variant; the 32-bit image is four times as large
  uint32_t size3dfx = 0;
  uint32_t alternate = 0;
  uint32_t baseColour = 0;
  std::vector<uint32_t> maps;  // the maps that use it
  std::vector<Bytes> variants8;  // one per time of day, size8 bytes each
  Bytes image32;                 // 4 x size8 bytes
  Bytes image3dfx;               // size3dfx bytes
};

// One texture of the shape tables: an 8-bit image per set, and a day and a
// night 32-bit image.
struct MisTexture {
  std::string name8, name32;  // its names in the 8-bit and in the 32-bit table
  std::vector<Bytes> sets8;  // 65536 bytes each; one per set of the file
  Bytes day32, night32;
};

struct MisShape {
  std::string name;
  Bytes data;
};

// A patch of a road hash: its place and its road entries, each of a layer.
struct MisRoadEntry {
  uint32_t layer = 0;
  uint16_t a = 0, b = 0;
};
struct MisRoadPatch {
  uint32_t x = 0, y = 0;
  std::vector<MisRoadEntry> entries;
};
// A road hash: the per-layer counts and the patch total are written from the
// cells.
struct MisRoadHash {
  uint32_t gridX = 0, gridY = 0;
  std::vector<std::vector<MisRoadPatch>> cells;
};

// A static object of a static hash: its layer, whether the mission refers to
// it by its reference, and its object record.
struct MisStatic {
  uint32_t layer = 0;
  uint32_t referenced = 0;
  MisObject object;
};
struct MisStaticPatch {
  uint32_t x = 0, y = 0;
  uint32_t word = 0;  // the patch word, kept for the renderer
  std::vector<MisStatic> objects;
};
// A static hash: the per-layer counts and the patch total are written from
// the cells.
struct MisStaticHash {
  uint32_t gridX = 0, gridY = 0;
  std::vector<std::vector<MisStaticPatch>> cells;
};

// A road route between the objects of two references, by its points.
struct MisRoute {
  uint32_t first = 0, second = 0;
  std::vector<std::array<uint32_t, 2>> points;
};

struct MisRoadArc {
  std::array<std::array<uint32_t, 4>, 4> points{};
  std::array<uint32_t, 4> words{};
  uint32_t landTexture = 0;
  std::array<uint32_t, 3> values{};
};

struct MissionFile {
  std::string text = "Qor mission file";
  std::vector<MisMission> missions;
  std::vector<MisLayer> layers;
  std::array<uint32_t, 4> frontEndWords{};
  uint32_t mapCount = 1;
  MisMap map;  // the landscape of every map of the file
  MisRoadHash roads;                // every road hash of the file
  std::vector<MisRoadArc> roadArcs;  // every road arc table of the file
  uint32_t staticHashCount = 1, roadHashCount = 1, roadArcCount = 1, roadRouteCount = 1;
  std::vector<MisTimeOfDay> timesOfDay;
  std::vector<std::string> strings;
  std::vector<std::string> classes;
  std::vector<MisLandTextureMap> landTextureMaps;
  uint32_t textureSets = 1;  // 8-bit images per texture
  std::vector<MisTexture> textures;
  std::vector<MisShape> shapes;
  uint32_t cloudSize = 8;  // width and height of each time of day's cloud map
  MisStaticHash statics;       // every static hash of the file
  std::vector<MisRoute> routes;  // every road route table of the file
  // False leaves the map records out (their offsets then point at the static
  // hashes): small files for the readers of the header and the objects,
  // such as the fuzz seeds.
  bool mapRecords = true;
};

// Where some fields of a written file lie, for tests that damage them.
struct MissionLayout {
  uint32_t missionCountAt = 0;
  std::vector<uint32_t> missionOffsets;  // the mission records
  std::vector<uint32_t> layerOffsets;    // the layer records
  uint32_t shapeTablesAt = 0;
  uint32_t headerEnd = 0;
};

Bytes WriteMissionFile(const MissionFile& file, MissionLayout* layout = nullptr);

// A little-endian word written over four bytes of a file image.
void PatchU32(Bytes& bytes, uint32_t at, uint32_t value);

// Words of a parameter block.
Bytes Words(std::initializer_list<uint32_t> words);

// A small mission file of a theatre: flat land, a day and a night mission,
// each with one player slot, an AI aircraft, the objectives (three ground
// vehicles, two of them the primary targets and one protected, watched by
// the objective classes), a script object of each other class given, and the
// demo shapes and a texture embedded.
MissionFile DemoMissionFile(const std::vector<std::string>& scriptClasses);

// The parameter block of a mission-script object: the member table (every
// reference its groups name, each once, at most 31), the class's fields in
// order (a group is its count and references, a word stands alone), the
// owner reference and any words the class reads after it.
class ScriptBlockWriter {
 public:
  ScriptBlockWriter& Word(uint32_t word);
  ScriptBlockWriter& Group(const std::vector<uint32_t>& references);
  ScriptBlockWriter& Owner(uint32_t reference);
  Bytes bytes() const;

 private:
  std::vector<uint32_t> fields_;
  std::vector<uint32_t> members_;
};

// The objectives of a demo mission, by reference numbers: MasterControl with
// its report (DeathManager), state (MissionState), describe
// (IndentificationDatabase) and message (the player) targets; PrimaryControl
// over the targets with the player as the watched attacker; FailedControl
// over the protected objects.
struct DemoObjectives {
  uint32_t player = 1;
  uint32_t master = 0, state = 0, primary = 0, failed = 0, deaths = 0, identification = 0;
  std::vector<uint32_t> targets, protectedObjects;
  uint32_t side = 0;  // the side whose friends get the friendly names
  // A friendly and a hostile string reference for each target, then each
  // protected object.
  std::vector<std::array<uint32_t, 2>> names;
};
// The blocks of the objective classes, in the order MasterControl,
// MissionState, PrimaryControl, FailedControl, DeathManager,
// IndentificationDatabase.
std::vector<Bytes> DemoObjectiveBlocks(const DemoObjectives& o);

}  // namespace qorfmt
