// Test helper: small landscapes built in memory and put into the renderer's
// variables through the module links, as a theatre library does when it loads
// a map. Everything is taken out again when the landscape goes.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/view/render/renderer_links.h"
#include "pel/scene/object.h"

namespace landtest {

constexpr int32_t kSide = RENDERER_MAP_PATCHES;
constexpr int32_t kPatch = 65536;

// A patch hash as the theatre library lays it out: the entries of each bucket
// consecutive, in the order given.
struct PatchHash {
  std::vector<PatchBucket> buckets;
  std::vector<PatchEntry> entries;
};

inline int32_t BucketOf(int32_t x, int32_t z, uint16_t xm, uint16_t zm, int32_t count) {
  return static_cast<int32_t>(static_cast<uint32_t>(x) * xm + static_cast<uint32_t>(z) * zm) % count;
}

inline PatchHash BuildHash(const std::vector<PatchEntry>& entries, uint16_t xm, uint16_t zm, int32_t count) {
  PatchHash hash;
  hash.buckets.resize(static_cast<size_t>(count));
  for (int32_t b = 0; b < count; ++b) {
    hash.buckets[b].first = static_cast<int16_t>(hash.entries.size());
    for (const PatchEntry& e : entries)
      if (BucketOf(e.x, e.z, xm, zm, count) == b) hash.entries.push_back(e);
    hash.buckets[b].count = static_cast<int16_t>(hash.entries.size() - hash.buckets[b].first);
  }
  return hash;
}

// One static object of the scenery. A shape file name makes it a shape
// object (loaded from the working folder), else it is a dummy object.
struct StaticObject {
  StaticObject(int32_t x, int32_t y, int32_t z, std::string shape = {}, ObjectId owner = OM_NO_OBJECT,
               uint8_t kind = 3, uint16_t yaw = 0)
      : x(x), y(y), z(z), shape(std::move(shape)), owner(owner), kind(kind), yaw(yaw) {}
  int32_t x, y, z;
  std::string shape;
  ObjectId owner;
  uint8_t kind;
  uint16_t yaw;
};

class Landscape {
 public:
  Landscape() : heights_(kSide * kSide), heightTable_(256) { rendererExternModuleInit_(&links); }
  ~Landscape() {
    for (GameObject3D& s : statics_) _pelDestroyObject(&s.object);
    *links.heightData = nullptr;
    *links.heightTable = nullptr;
    *links.staticObjects = nullptr;
    *links.staticObjectCount = 0;
    *links.objectBuckets = nullptr;
    *links.objectEntries = nullptr;
    *links.objectBucketCount = 0;
    *links.intensityMap = nullptr;
    std::memset(links.staticPatchBits, 0, RENDERER_PATCH_BITS_BYTES);
    std::memset(links.seaCodes, 0, RENDERER_SEA_GRID_BYTES);
  }
  Landscape(const Landscape&) = delete;
  Landscape& operator=(const Landscape&) = delete;

  // Heights: grid point (column, row) gets height-table index `level`, whose
  // height is y (negative above ground level zero).
  void SetLevel(uint8_t level, int32_t y) { heightTable_[level] = y; }
  void SetPoint(int32_t column, int32_t row, uint8_t level) { heights_[row * kSide + column] = level; }
  void InstallHeights() {
    *links.heightData = heights_.data();
    *links.heightTable = heightTable_.data();
  }

  // The static scenery: objects grouped by patch in array order, each patch
  // with its bit set and its hash entry (top level: the smallest y any of its
  // objects reaches, unless `topLevels` gives one).
  void InstallStatics(const std::vector<StaticObject>& objects, std::map<std::pair<int, int>, int32_t> topLevels = {},
                      uint16_t xm = 7, uint16_t zm = 13, int32_t buckets = 5) {
    std::vector<StaticObject> sorted = objects;
    std::stable_sort(sorted.begin(), sorted.end(), [](const StaticObject& a, const StaticObject& b) {
      return std::make_pair(a.z >> 16, a.x >> 16) < std::make_pair(b.z >> 16, b.x >> 16);
    });
    statics_ = std::vector<GameObject3D>(sorted.size());
    std::vector<PatchEntry> entries;
    for (size_t i = 0; i < sorted.size(); ++i) {
      const StaticObject& o = sorted[i];
      GameObject3D& s = statics_[i];
      if (o.shape.empty()) {
        _pelCreateObject(&s.object, PEL_KIND_DUMMY);
      } else {
        _pelCreateObject(&s.object, PEL_KIND_SHAPE, o.shape.c_str());
      }
      _pelMoveTo(&s.object, o.x, o.y, o.z);
      _pelRotateTo(&s.object, 0, o.yaw, 0);
      s.owner = o.owner;
      s.kind = o.kind;
      const int16_t px = static_cast<int16_t>(o.x >> 16), pz = static_cast<int16_t>(o.z >> 16);
      const int32_t reach = o.y - PELGETMAXEXTENT(&s.object);
      if (entries.empty() || entries.back().x != px || entries.back().z != pz) {
        entries.push_back({static_cast<uint32_t>(i), px, pz, static_cast<uint32_t>(reach)});
        links.staticPatchBits[(pz * kSide + px) >> 3] |= static_cast<uint8_t>(0x80 >> (px & 7));
      }
      PatchEntry& e = entries.back();
      e.value += 0x10000;
      e.extra = static_cast<uint32_t>(std::min(static_cast<int32_t>(e.extra), reach));
    }
    for (PatchEntry& e : entries) {
      auto top = topLevels.find({e.x, e.z});
      if (top != topLevels.end()) e.extra = static_cast<uint32_t>(top->second);
    }
    objectHash_ = BuildHash(entries, xm, zm, buckets);
    *links.staticObjects = statics_.data();
    *links.staticObjectCount = static_cast<int32_t>(statics_.size());
    *links.objectBuckets = objectHash_.buckets.data();
    *links.objectEntries = objectHash_.entries.data();
    *links.objectHashXMultiplier = xm;
    *links.objectHashZMultiplier = zm;
    *links.objectBucketCount = buckets;
  }
  GameObject3D* statics() { return statics_.data(); }

  RendererModuleLinks links{};

 private:
  std::vector<uint8_t> heights_;
  std::vector<int32_t> heightTable_;
  std::vector<GameObject3D> statics_;
  PatchHash objectHash_;
};

}  // namespace landtest
