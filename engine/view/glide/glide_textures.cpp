// The Glide back end's textures: texture types and the slots of the board's
// memory, converting a library texture into its ".3df" file, and selecting a
// texture for drawing, downloading it into the least recently used slot of
// its type when it is not resident.
#include <cstring>

#include "engine/view/glide/glide.h"
#include "pel/core/memory.h"
#include "pel/io/resources.h"

namespace {

constexpr uint32_t kCallerType16 = 0x10;
constexpr size_t kNameBytes = 260;
constexpr uint32_t kBothLevels = 3;

// The table of a texture format: formats 1 (YIQ 4:2:2) and 9 (AYIQ 8:4:2:2)
// carry an NCC table, 5 (8-bit palettised) and 14 (alpha and palette 8:8) a
// palette, the rest none.
int32_t TableTypeOf(int32_t format) {
  if (format == 1 || format == 9) return 0;
  if (format == 5 || format == 14) return 2;
  return -1;
}

// The ".3df" file of a texture block's name, copied bounded; the first
// number sign or at sign in it picks that sign's texture type (none: -1).
int32_t FileOf(const char* name, char* file) {
  auto& s = glidebackend::Current();
  int32_t type = -1;
  size_t n = 0;
  for (; name[n] && n < kNameBytes - 5; ++n) {
    file[n] = name[n];
    if (type < 0 && name[n] == '#') type = s.numberSignType;
    if (type < 0 && name[n] == '@') type = s.atSignType;
  }
  file[n] = 0;
  char* dot = std::strrchr(file, '.');
  if (dot) dot[1] = 0;
  else std::strcat(file, ".");
  std::strcat(file, "3df");
  return type;
}

void Select(GlideTextureInfo* info) {
  const GlideBoard& b = glidebackend::Board();
  GlideLoadedTexture* t = info->texture->texture;
  GlideSlotHandle* h = info->slot->handle;
  b.grTexSource(0, h->start, kBothLevels, &t->info);
  if (t->tableType != -1) b.grTexDownloadTable(0, t->tableType, t->table);
}

}  // namespace

namespace glidebackend {

GlideTextureInfo* InfoOf(const void* block) {
  if (!block) return nullptr;
  const uint32_t word = PELMEMTYPE(block);
  auto& s = Current();
  if (word < kHandleBase || word - kHandleBase >= s.records.size()) return nullptr;
  return s.records[word - kHandleBase].get();
}

}  // namespace glidebackend

using glidebackend::Board;
using glidebackend::Current;

extern "C" {

int32_t glideAddTextureType(int32_t smallLod, int32_t largeLod, int32_t aspectRatio, int32_t format, uint32_t width,
                            uint32_t height, int32_t slotCount) {
  auto& s = Current();
  auto type = std::make_unique<GlideTextureType>(
      GlideTextureType{smallLod, largeLod, aspectRatio, format, width, height, slotCount, nullptr});
  if (!s.types.empty()) s.types.back()->next = type.get();
  s.types.push_back(std::move(type));
  return static_cast<int32_t>(s.types.size()) - 1;
}

void glideBuildSlots(void) {
  auto& s = Current();
  const GlideBoard& b = Board();
  uint32_t address = b.grTexMinAddress(0);
  const uint32_t top = b.grTexMaxAddress(0);
  const size_t n = s.types.size();
  s.groups.assign(n, GlideSlotGroup{});
  s.slots.assign(n, {});
  s.slotHandles.assign(n, {});
  std::vector<uint32_t> sizes(n);
  const auto give = [&](size_t t, uint32_t count) {
    const GlideTextureType& type = *s.types[t];
    s.slotHandles[t].resize(count);
    s.slots[t].resize(count);
    for (uint32_t i = 0; i < count; ++i) {
      s.slotHandles[t][i] = {nullptr, address};
      s.slots[t][i] = {0, &s.slotHandles[t][i], 0, static_cast<int32_t>(t), nullptr};
      address += sizes[t];
    }
    s.groups[t] = {type.width, type.height, static_cast<int32_t>(count), static_cast<int32_t>(t), s.slots[t].data()};
  };
  // Types with a fixed number of slots first, in list order; then the rest
  // share what is left equally.
  size_t sharing = 0;
  for (size_t t = 0; t < n; ++t) {
    const GlideTextureType& type = *s.types[t];
    sizes[t] = b.grTexCalcMemRequired(type.smallLod, type.largeLod, type.aspectRatio, type.format);
    if (type.slotCount <= 0) {
      ++sharing;
      continue;
    }
    const uint64_t ulTextureSize = sizes[t], iNumberOfSlots = static_cast<uint64_t>(type.slotCount);
    const uint64_t ulStartAddress = address, ulMaxAddress = top;
    GLIDE_ASSERT((ulTextureSize*iNumberOfSlots+ulStartAddress)<=ulMaxAddress);
    give(t, static_cast<uint32_t>(type.slotCount));
  }
  if (!sharing) return;
  const uint32_t share = address < top ? (top - address) / static_cast<uint32_t>(sharing) : 0;
  for (size_t t = 0; t < n; ++t) {
    if (s.types[t]->slotCount > 0) continue;
    give(t, sizes[t] ? share / sizes[t] : 0);
  }
}

void glideForgetResident(void) {
  for (auto& group : Current().slots)
    for (GlideSlot& slot : group) {
      if (slot.owner) slot.owner->slot = nullptr;
      slot.owner = nullptr;
    }
}

uint32_t _glideLoadTexture(void* block) {
  if (!block) return 0;
  const uint32_t word = PELMEMTYPE(block);
  if (word != 0 && word != kCallerType16) return 0;
  auto& s = Current();
  const int32_t previous = glideTextureType;
  if (word == kCallerType16) glideTextureType = 0;
  const char* name = PELMEMNAME(block);
  char file[kNameBytes];
  const int32_t signType = FileOf(name ? name : "", file);
  if (signType >= 0) glideTextureType = signType;

  // A file that is missing, or whose data does not load, attaches nothing:
  // outside files never stop the program.
  const GlideBoard& b = Board();
  Gu3dfInfo tdfInfo{};
  uint32_t handle = 0;
  if (b.gu3dfGetInfo(file, &tdfInfo) && tdfInfo.memRequired > 0) {
    tdfInfo.data = PELMEMALLOC(tdfInfo.memRequired);
    if (tdfInfo.data && b.gu3dfLoad(file, &tdfInfo)) {
      auto texture = std::make_unique<GlideLoadedTexture>();
      texture->info = {tdfInfo.header.smallLod, tdfInfo.header.largeLod, tdfInfo.header.aspectRatio,
                       tdfInfo.header.format, tdfInfo.data};
      texture->tableType = TableTypeOf(tdfInfo.header.format);
      if (texture->tableType != -1) std::memcpy(texture->table, tdfInfo.table, sizeof texture->table);
      else std::memset(texture->table, 0, sizeof texture->table);
      auto textureHandle = std::make_unique<GlideTextureHandle>(GlideTextureHandle{texture.get(), 0});
      auto info = std::make_unique<GlideTextureInfo>(
          GlideTextureInfo{0, textureHandle.get(), 0, glideTextureType, nullptr});
      handle = glidebackend::kHandleBase + static_cast<uint32_t>(s.records.size());
      s.textures.push_back(std::move(texture));
      s.handles.push_back(std::move(textureHandle));
      s.records.push_back(std::move(info));
      PELMEMSETTYPE(block, handle);
    } else if (tdfInfo.data) {
      PELMEMFREE(tdfInfo.data);
    }
  }
  glideTextureType = previous;
  return handle;
}

void _glideLoadTextureWithType(void* block, int32_t type) {
  const int32_t previous = glideTextureType;
  glideTextureType = type;
  _glideLoadTexture(block);
  glideTextureType = previous;
}

void glideUseTexture(void* block) {
  GlideTextureInfo* info = glidebackend::InfoOf(block);
  auto& s = Current();
  const bool typed = info && info->type >= 0 && static_cast<size_t>(info->type) < s.groups.size();
  // Without a record, or with a type whose share came to no slot, the
  // texture is drawn from its picture.
  if (!typed || s.groups[static_cast<size_t>(info->type)].slotCount <= 0) {
    if (const char* name = PELMEMNAME(block)) PELTEXTURETGALOAD(name);
    return;
  }
  if (info->slot && info->slot->owner == info) {
    info->slot->age = 0;
    Select(info);
    return;
  }
  GlideSlotGroup& group = s.groups[static_cast<size_t>(info->type)];
  GlideSlot* oldest = nullptr;
  for (int32_t i = 0; i < group.slotCount; ++i) {
    GlideSlot& slot = group.slots[i];
    ++slot.age;
    if (!oldest || slot.age > oldest->age) oldest = &slot;
  }
  if (oldest->owner) oldest->owner->slot = nullptr;
  oldest->age = 0;
  oldest->owner = info;
  info->slot = oldest;
  GlideLoadedTexture* t = info->texture->texture;
  oldest->handle->texture = &t->info;
  Board().grTexDownloadMipMap(0, oldest->handle->start, kBothLevels, &t->info);
  Select(info);
}

}  // extern "C"
