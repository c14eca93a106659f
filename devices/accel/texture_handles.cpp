// The device's table of texture handles: a texture block's 32-bit type word
// cannot hold the address of its record, so it holds a handle above 255, an
// index into this table, which names the record and the block. Every
// textured polygon asks, so the look-up is an index.
#include <vector>

#include "devices/accel/accel.h"

namespace accel {

namespace {

struct Link {
  pelSurface* record = nullptr;
  void* block = nullptr;
};

std::vector<Link> g_links;
std::vector<uint32_t> g_free;

void SetType(pelSurface* record, void* block, uint32_t value) {
  Of(record).Call<void (*)(void*, uint32_t)>(PEL_SLOT_MEM_SET_TYPE)(block, value);
}

}  // namespace

uint32_t LinkTexture(pelSurface* record, void* block) {
  uint32_t index;
  if (!g_free.empty()) {
    index = g_free.back();
    g_free.pop_back();
    g_links[index] = {record, block};
  } else {
    index = static_cast<uint32_t>(g_links.size());
    g_links.push_back({record, block});
  }
  const uint32_t handle = kFirstHandle + index;
  SetType(record, block, handle);
  SetType(record, record, handle);
  return handle;
}

pelSurface* RecordOfHandle(uint32_t handle) {
  if (handle < kFirstHandle || handle - kFirstHandle >= g_links.size()) return nullptr;
  return g_links[handle - kFirstHandle].record;
}

void UnlinkTexture(pelSurface* record) {
  const auto type = Of(record).Call<uint32_t (*)(const void*)>(PEL_SLOT_MEM_TYPE);
  for (uint32_t i = 0; i < g_links.size(); ++i) {
    Link& link = g_links[i];
    if (link.record != record) continue;
    // The block keeps its tiles per side (or kind), which the next texture
    // made of it needs again.
    if (link.block && type(link.block) == kFirstHandle + i)
      SetType(record, link.block, static_cast<uint32_t>(State(record)[BLOCK_VALUE]));
    link = {};
    g_free.push_back(i);
  }
  SetType(record, record, 0);
}

void ForgetTextureHandles() {
  g_links.clear();
  g_free.clear();
}

}  // namespace accel
