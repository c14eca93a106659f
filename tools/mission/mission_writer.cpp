/*
 * Turns a MissionFile description into one byte image, and also builds the demo description to
 * feed it. Writing takes two passes: the first appends a header whose offset slots are zero, then
 * the records and image data, noting where each begins. The second takes the finished bytes and
 * patches those positions into the slots. Sizes and order alone place much of the data, so the
 * loops that announce sizes and the loops that write data must run in the same order. In the demo,
 * objects, strings and classes refer to one another by number, so their numbering must stay in
 * step.
 */
#include "tools/mission/mission_writer.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "tools/ai/ai_content.h"
#include "tools/formats/demo_shapes.h"
#include "tools/formats/effect_content.h"
#include "tools/formats/lens_content.h"
#include "tools/formats/pel_formats.h"
#include "tools/formats/store_shapes.h"
#include "tools/formats/vehicle_shapes.h"
#include "tools/formats/weapon_content.h"

namespace qorfmt {

namespace {

constexpr uint32_t kTexture8Bytes = 65536;
constexpr uint32_t kGrid = 512;

// The writer starts empty with the file's first byte, so its size so far is also the file offset
// of the next byte. Offsets taken from a writer holding only part of a file would be relative to
// that part.
uint32_t Here(const ByteWriter& w) { return static_cast<uint32_t>(w.data().size()); }

// A table of offsets written as zeros now and filled in once the sections
// they point to are written.
struct OffsetTable {
  uint32_t at = 0;
  uint32_t count = 0;
  void Write(ByteWriter& w, uint32_t n) {
    count = n;
    w.U32(n);
    // Taken after the count, so that slot 0 is the first offset. A three-entry table starting at
    // byte 100 has its count at 100, at = 104 and its slot 2 at 112.
    at = Here(w);
    w.Zeros(size_t{n} * 4);
  }
  // Works on the bytes already taken from the writer. The index must be below the count given to
  // Write, or the offset lands on whatever follows the table.
  void Set(Bytes& bytes, uint32_t i, uint32_t offset) const { PatchU32(bytes, at + i * 4, offset); }
};

// Ends with a zero byte and carries no length, so a zero inside the string would read as its end.
void Name(ByteWriter& w, const std::string& s) {
  w.Raw(s.data(), s.size());
  w.U8(0);
}

void SizedName(ByteWriter& w, const std::string& s) {
  // The length counts the closing zero: "Night" is announced as 6 and takes 6 bytes.
  w.U32(static_cast<uint32_t>(s.size() + 1));
  Name(w, s);
}

// Four words, 16 bytes, then the parameters. The player blocks announce this size themselves, so a
// change to this head must also be made where they add 16.
void Record(ByteWriter& w, const MisObject& o) {
  w.U32(o.reference);
  w.U32(o.classNumber);
  w.U32(o.active);
  w.U32(static_cast<uint32_t>(o.parameters.size()));
  w.Raw(o.parameters.data(), o.parameters.size());
}

// Exactly count bytes of an image: cut or padded with zeros.
void Image(ByteWriter& w, const Bytes& image, uint32_t count) {
  // An empty image copies nothing and leaves count zeros, which is how tables left unset are
  // written. The fixed length keeps the fields after it in place.
  const size_t n = image.size() < count ? image.size() : count;
  w.Raw(image.data(), n);
  w.Zeros(count - n);
}

// The fields follow one another with no offsets between them, so their order and sizes are the
// layout. The cloud size comes from the file, which makes all blocks of one file equally long.
void TimeOfDayBlock(ByteWriter& w, const MisTimeOfDay& tod, uint32_t cloudSize) {
  Image(w, tod.intensity, kGrid * kGrid);  // lighting map
  // The sun's direction: straight down unless given.
  const std::array<int32_t, 3> sun = tod.sun.value_or(std::array<int32_t, 3>{0, tod.night ? 8192 : 32767, 0});
  // The cast keeps the bits of a negative component, so it is stored in two's complement.
  for (int32_t v : sun) w.U32(static_cast<uint32_t>(v));
  w.U32(tod.night);
  for (int i = 0; i < 4; ++i) w.U32(0);
  // The cloud map is square, so one size serves as both width and height. The default of 8 gives a
  // map of 64 bytes.
  w.U32(cloudSize);  // cloud block
  w.U32(cloudSize);
  const MisClouds& c = tod.clouds;
  Image(w, c.map, cloudSize * cloudSize);
  Image(w, c.blend8, 8448);
  w.Zeros(32896);
  // 512 x 512 bits packed eight to a byte are 32,768 bytes for each cover.
  Image(w, c.baseCover, 32768);
  Image(w, c.topCover, 32768);
  for (uint32_t v : c.heights) w.U32(v);
  Image(w, c.blend32, 8448);
  for (int i = 0; i < 3; ++i) w.U32(0);
  const uint8_t grey = tod.night ? 16 : 160;
  for (uint8_t v : tod.haze.value_or(std::array<uint8_t, 3>{grey, grey, grey})) w.U8(v);
  w.U32(0);
  if (!tod.palette.empty()) {
    Image(w, tod.palette, 1024);
  } else {
    for (int i = 0; i < 256; ++i) {  // a grey ramp
      // By night the ramp is divided by four: entries 0 to 3 are all 0 and entry 255 is 63. By day
      // each entry equals its index.
      const uint8_t v = static_cast<uint8_t>(tod.night ? i / 4 : i);
      w.U8(v);
      w.U8(v);
      w.U8(v);
      w.U8(0);
    }
  }
  // The sizes run parallel to the tables of MisTimeOfDay, 290,816 bytes in all. A reordering in
  // one place needs the same in the other.
  const uint32_t sizes[9] = {65536, 65536, 4096, 4096, 4096, 65536, 65536, 12288, 4096};
  for (int i = 0; i < 9; ++i) Image(w, tod.tables[size_t(i)], sizes[i]);
}

// The map record. The offsets of its time-of-day blocks are known only once
// written: they go to patches.
void MapRecord(ByteWriter& w, const MissionFile& f, std::vector<std::pair<uint32_t, uint32_t>>& patches) {
  const MisMap& m = f.map;
  w.U32(m.value1);
  w.U32(m.value2);
  w.U32(static_cast<uint32_t>(m.tiles.size()));
  for (const MisTile& t : m.tiles) {
    w.U32(t.landTexture);
    // The two arrays are interleaved corner by corner, not written one after the other. A tile
    // takes 1 + 8 + 1 words, 40 bytes.
    for (int j = 0; j < 4; ++j) {
      w.U32(t.first[j]);
      w.U32(t.second[j]);
    }
    w.U32(t.last);
  }
  w.Zeros(16);
  // A short table is filled up with height 0 and entries past 256 are dropped. The tile types
  // below are treated the same way.
  for (uint32_t i = 0; i < 256; ++i) w.U32(i < m.heightTable.size() ? static_cast<uint32_t>(m.heightTable[i]) : 0);
  Image(w, m.heights, kGrid * kGrid);
  for (uint32_t i = 0; i < kGrid * kGrid; ++i) w.U16(i < m.tileTypes.size() ? m.tileTypes[i] : 0);
  Image(w, m.seaCodes, 65536);
  OffsetTable blocks;
  blocks.Write(w, static_cast<uint32_t>(f.timesOfDay.size()));
  // Each map record carries its own copy of every time-of-day block, so a file with two maps and
  // two times of day holds four.
  for (uint32_t i = 0; i < f.timesOfDay.size(); ++i) {
    // OffsetTable::Set needs the finished bytes, and this table is gone by the time they exist.
    // The slot's position and the block's offset are therefore kept as a pair for WriteMissionFile
    // to apply.
    patches.emplace_back(blocks.at + i * 4, Here(w));
    TimeOfDayBlock(w, f.timesOfDay[i], f.cloudSize);
  }
}

// The items of a patch: a static hash's objects, a road hash's entries.
const std::vector<MisStatic>& Items(const MisStaticPatch& p) { return p.objects; }
const std::vector<MisRoadEntry>& Items(const MisRoadPatch& p) { return p.entries; }

// The overloads of PatchHead, Item and Items let PatchHash write both kinds of hash. A static
// patch has a head of four words, a road patch one of three.
void PatchHead(ByteWriter& w, const MisStaticPatch& p) {
  w.U32(static_cast<uint32_t>(p.objects.size()));
  w.U32(p.x);
  w.U32(p.y);
  w.U32(p.word);
}
void PatchHead(ByteWriter& w, const MisRoadPatch& p) {
  w.U32(static_cast<uint32_t>(p.entries.size()));
  w.U32(p.x);
  w.U32(p.y);
}

// The length varies with the object's parameters, while a road entry is a fixed 8 bytes.
void Item(ByteWriter& w, const MisStatic& o) {
  w.U32(o.layer);
  w.U32(o.referenced);
  Record(w, o.object);
}
void Item(ByteWriter& w, const MisRoadEntry& e) {
  w.U32(e.layer);
  w.U16(e.a);
  w.U16(e.b);
}

// A static or road hash: its head with the per-layer counts and the patch
// total counted from the cells, then the cells.
template <typename Hash>
void PatchHash(ByteWriter& w, const Hash& h, uint32_t layers) {
  w.U32(0);
  w.U32(h.gridX);
  w.U32(h.gridY);
  // The number of cells given, not gridX times gridY, so a caller can describe a hash whose grid
  // and cells disagree.
  w.U32(static_cast<uint32_t>(h.cells.size()));
  // The totals stand before the cells, so the cells are walked twice: once to count, once to
  // write. An item whose layer is out of range is written but not counted; a patch without items
  // still counts as a patch. Two patches holding items of layers 0, 0 and 1 give counts 2 and 1
  // and a total of 2.
  std::vector<uint32_t> counts(layers);
  uint32_t patches = 0;
  for (const auto& cell : h.cells)
    for (const auto& p : cell) {
      ++patches;
      for (const auto& item : Items(p))
        if (item.layer < layers) ++counts[item.layer];
    }
  for (uint32_t c : counts) w.U32(c);
  w.U32(patches);
  for (const auto& cell : h.cells) {
    w.U32(static_cast<uint32_t>(cell.size()));
    for (const auto& p : cell) {
      PatchHead(w, p);
      for (const auto& item : Items(p)) Item(w, item);
    }
  }
}

void Routes(ByteWriter& w, const std::vector<MisRoute>& routes) {
  w.U32(static_cast<uint32_t>(routes.size()));
  for (const MisRoute& r : routes) {
    w.U32(r.first);
    w.U32(r.second);
    w.U32(static_cast<uint32_t>(r.points.size()));
    for (const auto& point : r.points) {
      w.U32(point[0]);
      w.U32(point[1]);
    }
  }
}

// Each arc has a fixed size of 25 words, 100 bytes: a zero, 16 point words, 4 words, the land
// texture and 3 values.
void RoadArcs(ByteWriter& w, const std::vector<MisRoadArc>& arcs) {
  w.U32(static_cast<uint32_t>(arcs.size()));
  for (const MisRoadArc& a : arcs) {
    w.U32(0);
    for (const auto& point : a.points)
      for (uint32_t v : point) w.U32(v);
    for (uint32_t v : a.words) w.U32(v);
    w.U32(a.landTexture);
    for (uint32_t v : a.values) w.U32(v);
  }
}

}  // namespace

void PatchU32(Bytes& bytes, uint32_t at, uint32_t value) {
  // Lowest byte first: 0x01020304 becomes 04 03 02 01. The bytes are overwritten in place, so the
  // image keeps its length.
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}

Bytes Words(std::initializer_list<uint32_t> words) {
  ByteWriter w;
  for (uint32_t v : words) w.U32(v);
  return w.Take();
}

Bytes WriteMissionFile(const MissionFile& f, MissionLayout* layout) {
  ByteWriter w;
  MissionLayout l;
  w.U32(0);
  Name(w, f.text);
  // The position of the count word itself; the first mission offset lies four bytes further on.
  l.missionCountAt = Here(w);
  OffsetTable missions, layers, maps, statics, roads, arcs, routes;
  missions.Write(w, static_cast<uint32_t>(f.missions.size()));
  layers.Write(w, static_cast<uint32_t>(f.layers.size()));
  for (uint32_t v : f.frontEndWords) w.U32(v);
  // From here to the routes the counts are plain numbers, not vector sizes: the one description is
  // written that many times, and each copy gets its own offset.
  maps.Write(w, f.mapCount);
  statics.Write(w, f.staticHashCount);
  roads.Write(w, f.roadHashCount);
  arcs.Write(w, f.roadArcCount);
  routes.Write(w, f.roadRouteCount);
  // The header holds only the flag, clock and name. The lighting and colour data go into the map
  // records, in the same order as here.
  w.U32(static_cast<uint32_t>(f.timesOfDay.size()));
  for (const MisTimeOfDay& t : f.timesOfDay) {
    w.U32(t.night);
    w.U16(t.hours);
    w.U16(t.minutes);
    SizedName(w, t.name);
  }
  w.U32(static_cast<uint32_t>(f.strings.size()));
  for (const std::string& s : f.strings) Name(w, s);
  w.U32(static_cast<uint32_t>(f.classes.size()));
  for (const std::string& s : f.classes) Name(w, s);

  // The first land texture map sets the number of variants for all. Others with fewer get
  // zero-filled images, and extra ones are not written.
  const uint32_t variants = f.landTextureMaps.empty() ? 0 : static_cast<uint32_t>(f.landTextureMaps[0].variants8.size());
  w.U32(static_cast<uint32_t>(f.landTextureMaps.size()));
  w.U32(variants);
  // Three slots, for the starts of the 8-bit, 32-bit and 3dfx images. One start for each kind is
  // enough, since images of a kind lie back to back and their sizes are in the records below.
  const uint32_t landOffsetsAt = Here(w);
  w.Zeros(12);
  for (const MisLandTextureMap& m : f.landTextureMaps) {
    w.U32(m.size8);
    w.U32(m.size3dfx);
    w.U32(m.alternate);
    w.U32(m.baseColour);
    w.U32(static_cast<uint32_t>(m.maps.size()));
    for (uint32_t map : m.maps) w.U32(map);
  }

  l.shapeTablesAt = Here(w);
  // The same position as shapeTablesAt: the first word of the shape tables is the slot for the
  // start of the texture data.
  const uint32_t textureBaseAt = Here(w);
  w.U32(0);
  w.U32(f.textureSets);
  w.U32(static_cast<uint32_t>(f.textures.size()));
  for (const MisTexture& t : f.textures) SizedName(w, t.name8);
  w.Zeros(12);
  // Textures and shapes get no offsets, only sizes, so the data loops near the end must follow the
  // order of these lists.
  for (const MisTexture& t : f.textures) {
    SizedName(w, t.name32);
    w.U32(static_cast<uint32_t>(t.day32.size()));
    w.U32(static_cast<uint32_t>(t.night32.size()));
  }
  w.U32(static_cast<uint32_t>(f.shapes.size()));
  for (const MisShape& s : f.shapes) {
    SizedName(w, s.name);
    w.U32(static_cast<uint32_t>(s.data.size()));
  }
  // Also the offset of the first record after the header.
  l.headerEnd = Here(w);

  for (const MisMission& m : f.missions) {
    l.missionOffsets.push_back(Here(w));
    w.U32(0);
    w.U32(m.map);
    w.U32(m.hash);
    w.U32(m.timeOfDay);
    w.U32(static_cast<uint32_t>(m.layers.size()));
    for (uint32_t layer : m.layers) w.U32(layer);
    for (uint32_t v : m.words) w.U32(v);
  }
  for (const MisLayer& layer : f.layers) {
    l.layerOffsets.push_back(Here(w));
    w.U32(0);
    w.U32(static_cast<uint32_t>(layer.players.size()));
    for (const MisPlayer& p : layer.players) {
      w.U32(p.slotWord);
      // Counts the 16-byte head that Record writes. The demo jet has 45 parameter words, 180
      // bytes, so its size is 196.
      w.U32(static_cast<uint32_t>(16 + p.object.parameters.size()));
      Record(w, p.object);
    }
    w.U32(0);
    for (const MisObject& o : layer.objects) Record(w, o);
    // The object list has no count: this zero stands where the next reference would be and ends
    // it. An object with reference 0 would cut the list short.
    w.U32(0);
  }

  std::vector<uint32_t> mapAt, staticAt, roadAt, arcAt, routeAt;
  // Filled by MapRecord alone, so it stays empty when the map records are left out.
  std::vector<std::pair<uint32_t, uint32_t>> patches;
  for (uint32_t i = 0; i < f.mapCount; ++i) {
    // Noted even when no record follows, so that every slot of the table is filled.
    mapAt.push_back(Here(w));
    if (f.mapRecords) MapRecord(w, f, patches);
  }
  // Both hashes write one count for each layer of the file, whether or not the layer has items in
  // them.
  const uint32_t layerCount = static_cast<uint32_t>(f.layers.size());
  for (uint32_t i = 0; i < f.staticHashCount; ++i) {
    staticAt.push_back(Here(w));
    PatchHash(w, f.statics, layerCount);
  }
  for (uint32_t i = 0; i < f.roadHashCount; ++i) {
    roadAt.push_back(Here(w));
    PatchHash(w, f.roads, layerCount);
  }
  for (uint32_t i = 0; i < f.roadArcCount; ++i) {
    arcAt.push_back(Here(w));
    RoadArcs(w, f.roadArcs);
  }
  for (uint32_t i = 0; i < f.roadRouteCount; ++i) {
    routeAt.push_back(Here(w));
    Routes(w, f.routes);
  }

  // The images lie in three runs: every 8-bit variant map by map, then the 32-bit images, then the
  // 3dfx ones.
  const uint32_t land8 = Here(w);
  for (const MisLandTextureMap& m : f.landTextureMaps)
    for (uint32_t v = 0; v < variants; ++v) Image(w, v < m.variants8.size() ? m.variants8[v] : Bytes{}, m.size8);
  const uint32_t land32 = Here(w);
  for (const MisLandTextureMap& m : f.landTextureMaps) Image(w, m.image32, m.size8 * 4);
  const uint32_t land3dfx = Here(w);
  for (const MisLandTextureMap& m : f.landTextureMaps) Image(w, m.image3dfx, m.size3dfx);

  const uint32_t textureBase = Here(w);
  // Set by set, unlike the land variants: image t of set s starts at (s x textures + t) x 65,536
  // past the base. With three textures, image 2 of set 1 starts at 327,680. A texture without
  // 8-bit images still takes its place, as zeros.
  for (uint32_t s = 0; s < f.textureSets; ++s)
    for (const MisTexture& t : f.textures) Image(w, s < t.sets8.size() ? t.sets8[s] : Bytes{}, kTexture8Bytes);
  for (const MisTexture& t : f.textures) {
    // Written at their own length with no padding, since the header announced exactly these sizes.
    w.Raw(t.day32.data(), t.day32.size());
    w.Raw(t.night32.data(), t.night32.size());
  }
  for (const MisShape& s : f.shapes) w.Raw(s.data.data(), s.data.size());

  // The writer gives up its bytes here, so every position must have been noted before this line.
  // What follows only overwrites slots.
  Bytes out = w.Take();
  for (uint32_t i = 0; i < l.missionOffsets.size(); ++i) missions.Set(out, i, l.missionOffsets[i]);
  for (uint32_t i = 0; i < l.layerOffsets.size(); ++i) layers.Set(out, i, l.layerOffsets[i]);
  for (uint32_t i = 0; i < f.mapCount; ++i) maps.Set(out, i, mapAt[i]);
  for (uint32_t i = 0; i < f.staticHashCount; ++i) statics.Set(out, i, staticAt[i]);
  for (uint32_t i = 0; i < f.roadHashCount; ++i) roads.Set(out, i, roadAt[i]);
  for (uint32_t i = 0; i < f.roadArcCount; ++i) arcs.Set(out, i, arcAt[i]);
  for (uint32_t i = 0; i < f.roadRouteCount; ++i) routes.Set(out, i, routeAt[i]);
  PatchU32(out, landOffsetsAt, land8);
  PatchU32(out, landOffsetsAt + 4, land32);
  PatchU32(out, landOffsetsAt + 8, land3dfx);
  PatchU32(out, textureBaseAt, textureBase);
  for (const auto& [at, value] : patches) PatchU32(out, at, value);
  if (layout) *layout = l;
  return out;
}

// References in the demo: 1 is the jet, 2 and 99 the fighters, 3 to 8 the objective objects, 9 to
// 11 the vehicles, and 12 upward the other script objects.
MissionFile DemoMissionFile(const std::vector<std::string>& scriptClasses) {
  MissionFile f;
  f.timesOfDay = {{0, 14, 30, "Afternoon"}, {1, 2, 0, "Night"}};
  f.textureSets = 2;
  f.strings = {"Qor", "Base", kDemoTankFile, "PRIMARY TARGET", "FRIENDLY CONVOY", "", kDemoJetFile, qorai::kFighterShape};
  // Indices into f.strings above; inserting a string there shifts them.
  constexpr uint32_t kTargetName = 3, kConvoyName = 4, kNoName = 5, kJetShape = 6, kFighterShape = 7;
  // Must be read before the insert below: the list then holds 8 strings, so the three vehicle
  // shapes become 8, 9 and 10.
  const uint32_t kT80Shape = static_cast<uint32_t>(f.strings.size()), kZsuShape = kT80Shape + 1,
                 kLorryShape = kT80Shape + 2;
  f.strings.insert(f.strings.end(), {kT80File, kZsu23File, kTruckFile});
  // The order matters, as the objects below use these positions as bare class numbers: 0 for the
  // jet, 1 for the fighters, 2 for the vehicles and 3 to 8 for the objectives.
  f.classes = {"Player_Plane", "Plane", "Tank", "MasterControl", "MissionState", "PrimaryControl", "FailedControl",
               "DeathManager", "IndentificationDatabase"};
  std::vector<uint32_t> extraClasses;
  // The search covers names added by earlier turns, so a class given twice, or already in the
  // fixed list, gets no second entry.
  for (const std::string& name : scriptClasses)
    if (std::find(f.classes.begin(), f.classes.end(), name) == f.classes.end()) {
      extraClasses.push_back(static_cast<uint32_t>(f.classes.size()));
      f.classes.push_back(name);
    }

  MisLayer layer;
  // The player's block: its slot parameter (the player number) comes first,
  // put there by the loader; then the jet's whole set-up block: side 0, in
  // the air at 10000 ft over the map's middle, nose 3 degrees up for level
  // flight at 400 kt, reporting to nobody, with the demo jet's shape; and a
  // route from the start (waypoint 0) 10 nautical miles north, 10 east and
  // 5 further north, and back south beside the start.
  {
    ByteWriter w;
    // Lengths are in centimetres with height negative upward: 10,000 ft is 304,800 cm and a
    // nautical mile 185,200 cm.
    constexpr int32_t kMiddle = 0x1000000, kHeight = -304800, kMile = 185200;
    // The pitch is a 16-bit angle with 65,536 to the turn: -555 is about 3 degrees and is masked
    // to 0xFDD5.
    const uint32_t head[] = {0, 0, kMiddle, static_cast<uint32_t>(kHeight), kMiddle,
                             static_cast<uint32_t>(-555) & 0xFFFF, 0, 0, 0xFFFF, 0, 0, 400, kJetShape};
    for (uint32_t v : head) w.U32(v);
    // Offsets east and north of the map's middle.
    const int32_t route[4][2] = {{0, 0}, {0, 10 * kMile}, {10 * kMile, 15 * kMile}, {10 * kMile, 0}};
    // The block has room for ten waypoints of three words whatever the route's length, the unused
    // ones being zero. The bound of 4 must agree with the count written after the loop.
    for (int i = 0; i < 10; ++i) {
      const bool used = i < 4;
      w.U32(used ? static_cast<uint32_t>(kMiddle + route[i][0]) : 0);
      w.U32(used ? static_cast<uint32_t>(kHeight) : 0);
      w.U32(used ? static_cast<uint32_t>(kMiddle + route[i][1]) : 0);
    }
    w.U32(4);  // the waypoint count (its low byte), then the last word
    w.U32(0);
    layer.players.push_back({0, {1, 0, 1, w.Take()}});
  }
  // Two enemy fighters far ahead of the jet, at its height and coming
  // toward it some way apart, each with the jet (reference 1) as its
  // target: a minute and more of quiet flight before they meet it. Their
  // other references name nothing.
  for (const auto& [reference, x, z] : {std::array<uint32_t, 3>{2, 0x1000000 - 60000, 0x1000000 + 4000000},
                                        {99, 0x1000000 + 250000, 0x1000000 + 4600000}})
    layer.objects.push_back({reference, 1, 1,
                             Words({1, 0, 1, 100, 1, 0xFFFF, x, static_cast<uint32_t>(-304800), z, 0, 0x8000, 0,
                                    0xFFFF, 0xFFFF, 0, 0xFFFF, kFighterShape, 0, 0})});

  // The six numbers must run on from master in the order DemoObjectiveBlocks returns its blocks,
  // because the loop below derives them by adding i. The player keeps its default of 1, the jet's
  // reference.
  DemoObjectives o;
  o.master = 3, o.state = 4, o.primary = 5, o.failed = 6, o.deaths = 7, o.identification = 8;
  o.targets = {9, 10};
  o.protectedObjects = {11};
  // One pair for each target, then one for each protected object.
  o.names = {{kTargetName, kNoName}, {kTargetName, kNoName}, {kConvoyName, kNoName}};
  const std::vector<Bytes> blocks = DemoObjectiveBlocks(o);
  // Reference and class number rise together: block 2 becomes reference 5 of class 5,
  // PrimaryControl.
  for (uint32_t i = 0; i < blocks.size(); ++i) layer.objects.push_back({o.master + i, 3 + i, 1, blocks[i]});
  // The vehicles: two enemy primary targets, a battle tank whose gun takes
  // on ground units and large buildings and an anti-aircraft tank, and a
  // friendly lorry to protect, standing on no road; each reports to its
  // controller.
  const auto vehicle = [&](uint32_t reference, int32_t x, uint32_t weaponType, uint32_t targetClass, uint32_t side,
                           uint32_t controller, uint32_t shape) {
    // The lorry is also of class 2, Tank, and differs from the others in its weapon type and
    // target class of 0.
    layer.objects.push_back({reference, 2, 1,
                             Words({static_cast<uint32_t>(x), 0x1180000, 0, weaponType, targetClass, side, 0, 0, 0, 0,
                                    controller, shape})});
  };
  vehicle(o.targets[0], 0x1280000, 1, 4, 1, o.primary, kT80Shape);
  vehicle(o.targets[1], 0x1300000, 2, 0, 1, o.primary, kZsuShape);
  vehicle(o.protectedObjects[0], 0x1080000, 0, 0, 0, o.failed, kLorryShape);
  // Leaves 12 to 98 for the extra classes, 87 of them, before the second fighter's 99 would be
  // used twice.
  uint32_t reference = 12;
  for (uint32_t c : extraClasses) {
    // No members; the player aircraft is the owner.
    layer.objects.push_back({reference++, c, 1, Words({0, 1})});
  }
  // A copy is stored, so objects added to the local layer after this line would not reach the
  // file.
  f.layers.push_back(layer);
  // Both missions use layer 0 on map 0, so a change to the layer shows in both. They differ in the
  // time of day and the first front-end word.
  f.missions.push_back({0, 0, 0, {0}, {1, 0, 0, 0, 0, 0}});
  f.missions.push_back({0, 0, 1, {0}, {2, 0, 0, 0, 0, 0}});

  MisLandTextureMap land;
  land.size8 = kTexture8Bytes;
  land.maps = {0};
  land.baseColour = 0x40608000u | 12;
  // One variant for each of the two times of day, in their order.
  land.variants8 = {Bytes(kTexture8Bytes, 12), Bytes(kTexture8Bytes, 4)};
  land.image32.resize(size_t{kTexture8Bytes} * 4);
  for (size_t i = 0; i < land.image32.size(); i += 4) land.image32[i + 1] = 0x80;  // green
  f.landTextureMaps.push_back(land);

  MisTexture windows;
  windows.name8 = "WINDOWS.TM";
  windows.name32 = kDemoWindowTexture;
  windows.sets8 = {Bytes(kTexture8Bytes, 7), Bytes(kTexture8Bytes, 3)};
  windows.day32 = DemoWindowTexture();
  windows.night32 = DemoWindowTexture();
  f.textures.push_back(windows);
  // The textures the effects and the sun draw with, served from the mission
  // like the shapes: the fire frames, the puff, crater and ripple levels, the
  // shadow blob and trail strip, and the lens-flare images of both depths.
  auto upper = [](std::string name) {
    // toupper is undefined for negative values, which a plain char above 127 may be, hence the
    // cast to unsigned char first.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
  };
  for (auto& [name, data] : EffectContentFiles()) {
    if (upper(name).find(".TM") == std::string::npos) continue;
    MisTexture t;
    t.name8 = upper(name);
    // The same image goes into each set, so these textures look alike whichever set is in use.
    t.sets8.assign(f.textureSets, data);
    f.textures.push_back(t);
  }
  const auto lenses = LensContentFiles();
  for (size_t i = 0; i < lenses.size(); ++i) {
    MisTexture t;
    const std::string name = upper(lenses[i].first);
    if (name.find(".TM") != std::string::npos) {
      t.name8 = name;
      t.sets8.assign(f.textureSets, lenses[i].second);
    } else {
      // Only the 32-bit side is filled: the 8-bit name stays empty, and WriteMissionFile writes
      // zeros for the 8-bit images.
      t.name32 = name;
      t.day32 = t.night32 = lenses[i].second;
    }
    f.textures.push_back(t);
  }
  for (auto& [name, data] : DemoShapeFiles())
    if (name != kDemoWindowTexture) f.shapes.push_back({name, data});
  for (auto& [name, data] : VehicleShapeFiles()) f.shapes.push_back({name, data});
  // The fighters' shape and the shapes of their stores and decoys.
  const std::vector<std::string> fighterShapes = {qorai::kFighterShape, "Aim-9.3dw", "Agm-65a.3dw", "Gbu-10.3dw",
                                                  "flare.3dw", "chaff.3dw"};
  for (const auto& files : {qorai::AiContentFiles(), EffectContentFiles(), WeaponContentFiles(), StoreContentFiles()})
    for (const auto& [name, data] : files)
      if (std::find(fighterShapes.begin(), fighterShapes.end(), name) != fighterShapes.end())
        f.shapes.push_back({name, data});
  // Every store the player's loadout may hang, its rack and its exhaust: a
  // store whose shape the mission lacks is never hung, and a missile or bomb
  // taken from an empty pylon is never launched. Names compare without
  // regard to case, as the loader finds them.
  auto held = [&](const std::string& name) {
    for (const MisShape& s : f.shapes)
      if (upper(s.name) == upper(name)) return true;
    return false;
  };
  for (const auto& files : {EffectContentFiles(), WeaponContentFiles(), StoreContentFiles()})
    for (const auto& [name, data] : files)
      if (upper(name).ends_with(".3DW") && !held(name)) f.shapes.push_back({name, data});
  return f;
}

ScriptBlockWriter& ScriptBlockWriter::Word(uint32_t word) {
  fields_.push_back(word);
  return *this;
}

// A reference goes into the fields for every group naming it, but into the member table only the
// first time. Groups {9, 10} and {10, 11} give fields 2 9 10 2 10 11 and members 9 10 11. An empty
// group is a single 0.
ScriptBlockWriter& ScriptBlockWriter::Group(const std::vector<uint32_t>& references) {
  fields_.push_back(static_cast<uint32_t>(references.size()));
  for (uint32_t r : references) {
    fields_.push_back(r);
    if (std::find(members_.begin(), members_.end(), r) == members_.end()) members_.push_back(r);
  }
  return *this;
}

// Unlike a group's references, the owner does not enter the member table.
ScriptBlockWriter& ScriptBlockWriter::Owner(uint32_t reference) { return Word(reference); }

Bytes ScriptBlockWriter::bytes() const {
  constexpr size_t kMaxMembers = 31;  // the member table's size
  // The table comes first but is complete only after the last group, hence the two separate lists.
  // References past the 31st are left out of the table yet stay in the fields.
  const size_t n = std::min(members_.size(), kMaxMembers);
  ByteWriter w;
  w.U32(static_cast<uint32_t>(n));
  for (size_t i = 0; i < n; ++i) w.U32(members_[i]);
  for (uint32_t v : fields_) w.U32(v);
  return w.data();
}

std::vector<Bytes> DemoObjectiveBlocks(const DemoObjectives& o) {
  std::vector<Bytes> blocks;
  // MasterControl: G1 to G5 unused; G6 reports, G7 state, G8 describe, G9
  // messages.
  ScriptBlockWriter master;
  // Each unused group still writes its zero count; without these the later groups would be read in
  // the wrong places.
  for (int g = 0; g < 5; ++g) master.Group({});
  master.Group({o.deaths}).Group({o.state}).Group({o.identification}).Group({o.player}).Owner(o.player);
  blocks.push_back(master.bytes());
  blocks.push_back(ScriptBlockWriter().Owner(o.master).bytes());
  // With the demo's numbers the words are 3 9 10 1 for the members, 2 9 10, 0, 1 1 and 0 for the
  // groups, and 3 for the owner.
  blocks.push_back(ScriptBlockWriter().Group(o.targets).Group({}).Group({o.player}).Group({}).Owner(o.master).bytes());
  blocks.push_back(ScriptBlockWriter().Group(o.protectedObjects).Group({}).Group({}).Owner(o.master).bytes());
  blocks.push_back(ScriptBlockWriter().Owner(o.master).bytes());
  // Targets first, then protected objects, the order in which o.names lists its pairs.
  std::vector<uint32_t> named = o.targets;
  named.insert(named.end(), o.protectedObjects.begin(), o.protectedObjects.end());
  ScriptBlockWriter identification;
  identification.Word(o.side).Group(named).Group({}).Owner(o.master);
  for (size_t i = 0; i < named.size(); ++i) {
    // An object without a given name gets the pair 0, 0, so that there is one pair for each
    // reference in the group. The pairs have no count of their own.
    const std::array<uint32_t, 2> pair = i < o.names.size() ? o.names[i] : std::array<uint32_t, 2>{0, 0};
    identification.Word(pair[0]).Word(pair[1]);
  }
  blocks.push_back(identification.bytes());
  return blocks;
}

}  // namespace qorfmt
