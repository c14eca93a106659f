// The land texture maps of the current map: the three name tables through
// which the embedded-file callbacks find their images, the 3dfx images
// written out for the accelerated device, and the loaded textures with their
// mip tiles packed into 256 x 256 atlas pages for the terrain renderer.
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/view/render/land_tile.h"
#include "pel/core/memory.h"
#include "pel/io/resources.h"
#include "platform/atomic_write.h"
#include "platform/files.h"
#include "theatres/mission.h"
#include "theatres/mission_reader.h"

namespace {

constexpr uint32_t kNameBytes = 20;
constexpr uint32_t kPageSide = 256;
constexpr uint32_t kPage8Bytes = kPageSide * kPageSide;
constexpr uint32_t kPage8Allocated = kPage8Bytes + 256;  // room to start on a multiple of 256
constexpr uint32_t kPage32Bytes = kPageSide * kPageSide * 4;

// An offset the 32-bit fields cannot hold points past the file: its slice
// reads nothing.
uint32_t Offset(uint64_t at) { return at > mission.fileSize ? mission.fileSize : static_cast<uint32_t>(at); }

MissionFileEntry* NewLandTable(MissionTable table, const char* allocError) {
  const uint32_t count = mission.ltmCount;
  auto* entries = static_cast<MissionFileEntry*>(missionAlloc(count * sizeof(MissionFileEntry)));
  if (!entries) missionFatalError(allocError);
  std::memset(entries, 0, count * sizeof(MissionFileEntry));
  mission.tables[table] = entries;
  mission.tableCounts[table] = count;
  return entries;
}

// "LLLL<index><extension>", with '@' before the extension for a land texture
// map whose alternate flag is set.
char* LandName(uint32_t index, const char* extension, const char* allocError) {
  auto* name = static_cast<char*>(missionAlloc(kNameBytes));
  if (!name) missionFatalError(allocError);
  const bool alternate = mission.ltms[index].alternate != 0;
  std::snprintf(name, kNameBytes, alternate ? "%s%u@%s" : "%s%u%s", "LLLL", index, extension);
  return name;
}

void missionSetup8BitLTMs(uint32_t timeOfDay) {
  MissionFileEntry* t = NewLandTable(TABLE_LAND8, "missionSetup8BitLTMs: Can't allocate memory for 8-bit LTM Texture table");
  uint64_t base = mission.land8Offset;
  for (uint32_t i = 0; i < mission.ltmCount; ++i) {
    const uint32_t size = mission.ltms[i].size8;
    t[i].name = LandName(i, ".TM", "missionSetup8BitLTMs: Can't allocate memory for 8-bit LTM Texture table name");
    t[i].length = size;
    if (mission.ltms[i].used)
      missionCheckSlice("missionSetup8BitLTMs", base + uint64_t{timeOfDay} * size, size);
    t[i].offset = Offset(base + uint64_t{timeOfDay} * size);
    base += uint64_t{mission.ltmVariants} * size;
  }
}

void missionSetup32BitLTMs(void) {
  MissionFileEntry* t = NewLandTable(TABLE_LAND32, "missionSetup32BitLTMs: Can't allocate memory for 8-bit LTM Texture table");
  uint64_t at = mission.land32Offset;
  for (uint32_t i = 0; i < mission.ltmCount; ++i) {
    const uint64_t size = uint64_t{mission.ltms[i].size8} * 4;
    t[i].name = LandName(i, ".T32", "missionSetup32BitLTMs: Can't allocate memory for 8-bit LTM Texture table name");
    if (mission.ltms[i].used) missionCheckSlice("missionSetup32BitLTMs", at, size);
    // A size the 32-bit length cannot hold reads only as far as the file goes.
    t[i].length = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
    t[i].offset = Offset(at);
    at += size;
  }
}

void missionSetup3dfxLTMs(void) {
  MissionFileEntry* t = NewLandTable(TABLE_LAND3DFX, "missionSetup3dfxLTMs: Can't allocate memory for 3DFX LTM Texture table");
  uint64_t at = mission.land3dfxOffset;
  for (uint32_t i = 0; i < mission.ltmCount; ++i) {
    t[i].name = LandName(i, ".3DF", "missionSetup3dfxLTMs: Can't allocate memory for 3DFX LTM Texture table name");
    t[i].length = mission.ltms[i].size3dfx;
    t[i].offset = Offset(at);
    at += mission.ltms[i].size3dfx;
  }
}

// --- Mip atlases ---------------------------------------------------------

// Level l has tiles of 128 >> l pixels square; a page of 256 x 256 pixels
// holds (256 / h) squared of them.
struct Level {
  uint32_t side, perRow, perPage;
  explicit Level(int l) : side(128u >> l), perRow(kPageSide / side), perPage(perRow * perRow) {}
};

// Each texture of a depth gets the next number as its memory type while the
// atlases are built, so that a texture that several land texture maps share
// is numbered, and tiled, once.
struct Numbering {
  std::vector<void*> textures;  // number j is textures[j - 1]

  // Only a texture of at least a whole 256 x 256 image is numbered: the mips
  // read all of it.
  void Add(void* texture, uint32_t bytes) {
    if (!texture || PELMEMTYPE(texture) != 0 || PELMEMSIZE(texture) < bytes) return;
    textures.push_back(texture);
    PELMEMSETTYPE(texture, static_cast<uint32_t>(textures.size()));
  }
  // The texture's number, or 0 when it has none of ours.
  uint32_t Of(const void* texture) const {
    if (!texture) return 0;
    const uint32_t j = PELMEMTYPE(texture);
    return j >= 1 && j <= textures.size() && textures[j - 1] == texture ? j : 0;
  }
  ~Numbering() {
    for (void* t : textures) PELMEMSETTYPE(t, 0);
  }
};

// The pages of one level and where texture j's tile lies in them.
template <typename Pixel>
struct Atlas {
  Level level;
  std::vector<Pixel*> pages;
  Pixel* Tile(uint32_t j) const {
    const uint32_t u = j % level.perPage;
    return pages[j / level.perPage] + (u / level.perRow) * level.side * kPageSide + (u % level.perRow) * level.side;
  }
};

const char kTextures[] = "missionLoadTextures";

uint8_t* NewPage8() {
  auto* raw = static_cast<uint8_t*>(missionAlloc(kPage8Allocated));
  if (!raw) missionFatalError(kTextures, "Memory allocation failure");
  const uintptr_t at = (reinterpret_cast<uintptr_t>(raw) + 255) & ~uintptr_t{255};
  return reinterpret_cast<uint8_t*>(at);
}

// A 32-bit page starts on a multiple of its size (the renderer finds a
// tile's page and place from its address).
uint32_t* NewPage32() {
  static_assert(kPage32Bytes == LAND_TILE_PAGE32_BYTES);
  auto* raw = static_cast<uint8_t*>(missionAlloc(2 * kPage32Bytes));
  if (!raw) missionFatalError(kTextures, "Memory allocation failure");
  const uintptr_t at = (reinterpret_cast<uintptr_t>(raw) + kPage32Bytes - 1) & ~uintptr_t{kPage32Bytes - 1};
  return reinterpret_cast<uint32_t*>(at);
}

// Every level's pages for the numbered textures: one page past the last
// number's, as the tiles are numbered from 1.
template <typename Pixel, typename NewPage>
std::vector<Atlas<Pixel>> NewAtlases(uint32_t numbered, NewPage newPage) {
  std::vector<Atlas<Pixel>> atlases;
  for (int l = 0; l < LTM_MIP_LEVELS; ++l) {
    Atlas<Pixel> a{Level(l), {}};
    const uint32_t pages = (numbered + 1) / a.level.perPage + 1;
    for (uint32_t p = 0; p < pages; ++p) a.pages.push_back(newPage());
    atlases.push_back(std::move(a));
  }
  return atlases;
}

// Halves a square image of side 2h (row pitch 256 pixels) into a tile of
// side h: each pixel from the four it covers.
template <typename Pixel, typename Mix>
void Halve(const Pixel* source, Pixel* tile, uint32_t side, Mix mix) {
  for (uint32_t y = 0; y < side; ++y) {
    const Pixel* upper = source + 2 * y * kPageSide;
    const Pixel* lower = upper + kPageSide;
    Pixel* out = tile + y * kPageSide;
    for (uint32_t x = 0; x < side; ++x) out[x] = mix(upper[2 * x], upper[2 * x + 1], lower[2 * x], lower[2 * x + 1]);
  }
}

template <typename Pixel, typename Mix>
void FillAtlases(const std::vector<Atlas<Pixel>>& atlases, const Numbering& n, Mix mix) {
  for (uint32_t j = 1; j <= n.textures.size(); ++j) {
    const Pixel* source = static_cast<const Pixel*>(n.textures[j - 1]);
    for (const Atlas<Pixel>& a : atlases) {
      Pixel* tile = a.Tile(j);
      Halve(source, tile, a.level.side, mix);
      source = tile;
    }
  }
}

// Every used record whose texture has a number gets that number's tiles.
template <typename Pixel>
void GiveTiles(const std::vector<Atlas<Pixel>>& atlases, const Numbering& n,
               void* (LTMRecord::*field)[1 + LTM_MIP_LEVELS]) {
  for (uint32_t i = 0; i < mission.ltmCount; ++i) {
    LTMRecord& r = mission.ltms[i];
    void** textures = r.*field;
    const uint32_t j = r.used ? n.Of(textures[0]) : 0;
    if (!j) continue;
    for (int l = 0; l < LTM_MIP_LEVELS; ++l) textures[1 + l] = atlases[size_t(l)].Tile(j);
  }
}

void Build8BitMips(const Numbering& n) {
  const auto* blend = static_cast<const uint8_t*>(missionKeshLinks[8]);
  const auto atlases = NewAtlases<uint8_t>(static_cast<uint32_t>(n.textures.size()), NewPage8);
  // Blending through the colour blend table keeps every mip in the palette.
  FillAtlases(atlases, n, [blend](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t upper = blend[a + 256 * b], lower = blend[c + 256 * d];
    return blend[upper + 256 * lower];
  });
  GiveTiles(atlases, n, &LTMRecord::texture8);
}

void Build32BitMips(const Numbering& n) {
  const auto atlases = NewAtlases<uint32_t>(static_cast<uint32_t>(n.textures.size()), NewPage32);
  FillAtlases(atlases, n, [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t sum = (a >> shift & 0xFF) + (b >> shift & 0xFF) + (c >> shift & 0xFF) + (d >> shift & 0xFF);
      out |= (sum >> 2) << shift;
    }
    return out;
  });
  GiveTiles(atlases, n, &LTMRecord::texture32);
}

}  // namespace

void missionDump3dfxTextures(const MissionFileEntry* table, uint32_t count) {
  const char* where = "missionDump3dfxTextures";
  const uint32_t at = missionTell();
  // Each file is written whole beside the old one and renamed over it, so
  // that a write that fails (a full disk) leaves the old file as it was.
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < count; ++i) {
    // The length comes from the file: only a slice it holds is read.
    missionCheckSlice(where, table[i].offset, table[i].length);
    missionSeek(where, table[i].offset);
    bytes.resize(table[i].length);
    missionReadBytes(where, bytes.data(), table[i].length);
    if (!plat::ReplaceFileAtomically(plat::ResolvePath(table[i].name), bytes.data(), bytes.size()))
      missionFatalError("missionDump3dfxTextures: Can't create 3df file");
  }
  missionSeek(where, at);
}

void missionSetupMapLTMs(uint32_t map, uint32_t timeOfDay) {
  for (uint32_t i = 0; i < mission.ltmCount; ++i) {
    LTMRecord& r = mission.ltms[i];
    r.used = 0;
    for (uint32_t k = 0; k < r.mapCount; ++k)
      if (r.maps[k] == map) r.used = 1;
  }
  missionSetup8BitLTMs(timeOfDay);
  missionSetup32BitLTMs();
  missionSetup3dfxLTMs();
  if (mission.textureMode & MISSION_TEXTURES_3DFX)
    missionDump3dfxTextures(mission.tables[TABLE_LAND3DFX], mission.tableCounts[TABLE_LAND3DFX]);
}

namespace {

// Loads the used maps' textures of one depth into their records, numbered
// while the depth's atlases are built; the numbers go again at the end.
void LoadLandTextures(MissionTable table, void* (LTMRecord::*field)[1 + LTM_MIP_LEVELS], void* (*load)(const char*),
                      uint32_t wholeImage, bool buildMips, void (*build)(const Numbering&)) {
  Numbering n;
  for (uint32_t i = 0; i < mission.ltmCount; ++i) {
    LTMRecord& r = mission.ltms[i];
    if (!r.used) continue;
    (r.*field)[0] = load(mission.tables[table][i].name);
    n.Add((r.*field)[0], wholeImage);
  }
  if (buildMips) build(n);
}

}  // namespace

void missionLoadTextures(void) {
  LoadLandTextures(TABLE_LAND8, &LTMRecord::texture8, PELTEXTURELOAD, kPage8Bytes,
                   (mission.textureMode & MISSION_TEXTURES_8BIT) != 0, Build8BitMips);
  LoadLandTextures(TABLE_LAND32, &LTMRecord::texture32, PELTEXTURETGALOAD, kPage32Bytes,
                   (mission.textureMode & MISSION_TEXTURES_32BIT) != 0, Build32BitMips);
}
