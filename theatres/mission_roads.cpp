// The road hash and the road arcs of a mission: road entries of the
// mission's layers, grouped by patch and cell, go into the renderer's road
// tables; the arcs into its arc list. Counts and indices are checked against
// what was allocated for them before anything is stored.
#include <cstdint>
#include <cstring>

#include "engine/view/render/land_tile.h"
#include "theatres/mission.h"
#include "theatres/mission_reader.h"

// Road data is read at offsets the mission already holds and stored through missionRendererLinks.
// missionLoadRoadHash sizes its tables from the header, then lets missionReadPatchCells walk
// cells, patches and entries, calling back for each entry to keep or skip it. The same layer test
// decides what is counted and what is kept, so the two must agree. missionLoadRoadArcs points each
// arc into mission.ltms, which must be filled before it runs and stay in place afterwards. Both
// loaders put the file position back when they finish.
bool missionHasLayer(uint32_t layer) {
  for (uint32_t i = 0; i < mission.missionLayerCount; ++i)
    if (mission.missionLayers[i] == layer) return true;
  return false;
}

void* missionNewTable(uint64_t size, const char* allocError) {
  if (size == 0) return nullptr;
  void* block = missionAlloc(size);
  if (!block) missionFatalError(allocError);
  std::memset(block, 0, static_cast<size_t>(size));
  return block;
}

// The two counters run on across all cells, so each cell and patch needs only a start and a count.
// If the first cell has patches of 3 and 2 kept entries, its bucket is {0, 2} and the second patch
// starts at item 3. readItem must consume the whole entry even when it returns false, or the next
// read starts in the wrong place.
void missionReadPatchCells(const PatchCells& t, const std::function<bool(uint32_t layer, uint32_t index)>& readItem) {
  uint32_t nextPatch = 0, nextItem = 0;
  for (uint32_t c = 0; c < t.cells; ++c) {
    const uint32_t cellPatches = missionReadU32(t.where);
    const uint32_t firstPatch = nextPatch;
    for (uint32_t p = 0; p < cellPatches; ++p) {
      const uint32_t count = missionReadU32(t.where);
      if (count == 0) missionFatalError(t.emptyError);
      const uint32_t x = missionReadU32(t.where), y = missionReadU32(t.where);
      const uint32_t word = t.patchWord ? missionReadU32(t.where) : 0;
      if (x >= RENDERER_MAP_PATCHES || y >= RENDERER_MAP_PATCHES) missionFatalError(t.where, "Patch outside the map");
      const uint32_t firstItem = nextItem;
      for (uint32_t e = 0; e < count; ++e)
        if (readItem(missionReadU32(t.where), nextItem)) ++nextItem;
      // A patch whose entries were all turned down takes no table slot and sets no bit; only a
      // count of 0 in the file itself is an error.
      if (nextItem == firstItem) continue;
      if (nextPatch >= t.patchCapacity) missionFatalError(t.where, "More patches than counted");
      // A cell keeps its first patch and count in signed 16 bits, a patch its
      // first item and count in unsigned 16 bits: a table they cannot index is
      // refused rather than read from the wrong place.
      if (firstPatch > INT16_MAX || nextPatch - firstPatch >= INT16_MAX)
        missionFatalError(t.where, "More patches than the hash table can index");
      if (firstItem > UINT16_MAX || nextItem - firstItem > UINT16_MAX)
        missionFatalError(t.where, "More entries than the hash table can index");
      PatchEntry& e = t.entries[nextPatch++];
      // First item in the low half, count in the high half: 2 items from item 3 give 0x00020003.
      e.value = (firstItem & 0xFFFF) | (nextItem - firstItem) << 16;
      e.x = static_cast<int16_t>(x);
      e.z = static_cast<int16_t>(y);
      if (t.patchWord) e.extra = word;
      // One bit per patch, 64 bytes to a row, highest bit first: x 10, y 2 sets 0x20 in byte 129.
      t.bits[(x >> 3) + y * 64] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
    // Written for empty cells too, with a count of 0.
    t.buckets[c] = {static_cast<int16_t>(firstPatch), static_cast<int16_t>(nextPatch - firstPatch)};
  }
}

void missionLoadRoadHash(uint32_t hash) {
  const char* where = "missionLoadRoadHash";
  const uint32_t at = missionTell();
  missionSeek(where, mission.roadHashes[hash]);
  RendererModuleLinks& r = missionRendererLinks;
  missionReadU32(where);
  const uint32_t gridX = missionReadU32(where), gridY = missionReadU32(where);
  // Each cell takes at least the 4 bytes of its patch count.
  const uint32_t cells = missionReadCount(where, 4);
  uint64_t entries = 0;
  for (uint32_t layer = 0; layer < mission.layerCount; ++layer) {
    // Read for every layer to keep in step with the file, though only the mission's layers add to
    // the total.
    const uint32_t count = missionReadU32(where);
    if (missionHasLayer(layer)) entries += count;
  }
  // Counts patches of all layers as an upper bound; slots for patches that keep no entry stay zero
  // at the end of the table.
  const uint32_t patches = missionReadU32(where);
  // A patch takes at least 20 bytes of the file, an entry 8.
  if (uint64_t{patches} * 20 > mission.fileSize || entries * 8 > mission.fileSize)
    missionFatalError(where, "Count larger than the file");
  *r.roadHashXMultiplier = static_cast<uint16_t>(gridX);
  *r.roadHashZMultiplier = static_cast<uint16_t>(gridY);
  *r.roadBucketCount = static_cast<int32_t>(cells);
  auto* buckets = static_cast<PatchBucket*>(
      missionNewTable(uint64_t{cells} * sizeof(PatchBucket), "missionLoadRoadHash: Can't allocate memory for road hash table"));
  auto* patchTable = static_cast<PatchEntry*>(
      missionNewTable(uint64_t{patches} * sizeof(PatchEntry), "missionLoadRoadHash: Can't allocate Road object patch list"));
  auto* items = static_cast<int32_t*>(missionNewTable(entries * 4, "missionLoadRoadHash: Can't allocate the Road object list"));
  *r.roadBuckets = buckets;
  *r.roadEntries = patchTable;
  *r.roadItems = items;
  // missionReadPatchCells only sets bits, so those of an earlier load must be cleared first.
  std::memset(r.roadPatchBits, 0, RENDERER_PATCH_BITS_BYTES);

  const PatchCells table = {where, "missionLoadRoadHash: Error whilst reading road hash table", cells, false, patches,
                            buckets, patchTable, r.roadPatchBits};
  missionReadPatchCells(table, [&](uint32_t layer, uint32_t index) {
    if (!missionHasLayer(layer)) {
      // Steps over the pair of 16-bit values, so that the next read finds the following entry's
      // layer number.
      missionSkip(where, 4);
      return false;
    }
    // The items table was sized from the header's layer counts, which the entries themselves may
    // exceed.
    if (index >= entries) missionFatalError(where, "More road entries than counted");
    uint16_t pair[2];
    pair[0] = missionReadU16(where);
    pair[1] = missionReadU16(where);
    std::memcpy(&items[index], pair, 4);
    return true;
  });
  missionSeek(where, at);
}

void missionLoadRoadArcs(uint32_t hash) {
  const char* where = "missionLoadRoadArcs";
  const uint32_t at = missionTell();
  missionSeek(where, mission.roadArcs[hash]);
  // 108 is the size of an arc in the file; the table is allocated by sizeof(RoadArc), which is
  // separate from it.
  const uint32_t count = missionReadCount(where, 108);
  RoadArc* arcs = static_cast<RoadArc*>(
      missionNewTable(uint64_t{count} * sizeof(RoadArc), "missionLoadRoadArcs: Couldn't allocate memory for the Road Arc List"));
  *missionRendererLinks.roadArcs = arcs;
  for (uint32_t i = 0; i < count; ++i) {
    RoadArc& a = arcs[i];
    missionReadU32(where);
    for (auto& point : a.points)
      for (uint32_t& v : point) v = missionReadU32(where);
    for (uint32_t& w : a.words) w = missionReadU32(where);
    const uint32_t ltm = missionReadU32(where);
    // Checked before the index becomes a pointer, as the renderer gets only the address.
    if (ltm >= mission.ltmCount) missionFatalError(where, "Land texture map index out of range");
    a.landTexture = &mission.ltms[ltm];
    // Each value fills 4 bytes in the file but keeps its low 16 bits: 0x00012345 becomes 0x2345.
    for (uint16_t& v : a.values) v = static_cast<uint16_t>(missionReadU32(where));
  }
  missionSeek(where, at);
}
