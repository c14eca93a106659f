// Colour remapping and modulation of located shapes, and the 8-bit copies of
// true-colour images. The passes walk each level's located stream chunk by
// chunk, stepping over every chunk by its size.
#include "pel/shape/remap.h"

#include <array>

#include "pel/core/memory.h"
#include "pel/core/state.h"
#include "pel/fill/colour_tables.h"
#include "pel/shape/shape_image.h"

namespace {

// Byte offset of the colour word in each chunk type; 0 for chunks without one.
constexpr auto kColourAt = [] {
  std::array<uint8_t, PEL_CHUNK_TYPE_COUNT> at{};
  at[PEL_CHUNK_POLYGON] = 12;
  at[PEL_CHUNK_LINE] = 4;
  at[PEL_CHUNK_LIT_LINE] = 4;
  at[PEL_CHUNK_POINT] = 4;
  return at;
}();

// Off while _pelRemapAllShapes runs: it rebuilds the true-colour images' copies
// itself, once each, instead of once per shape that shows them.
bool g_remapTextures = true;

bool IsEmpty(const void* shape) {
  return pelGet32(static_cast<const uint8_t*>(shape) + PEL_SHAPE_VERTEX_COUNT) == 0;
}

// A texture loaded from its own 8-bit file (it has a name) keeps its indices,
// and a missing true-colour texture has no colours to take them from. Otherwise
// the 8-bit texture becomes the true-colour image's copy; in place of the 8-bit
// placeholder a copy is made.
void RemapTextureItem(uint8_t* image, const pel::ShapeItem& item, const pelPalette* palette) {
  void** slots = pelShapeSlots(image);
  const uint32_t slot8 = pelGet32(image + item.offset + PEL_TEXTURE_REF8);
  void* texture8 = slots[slot8];
  void* texture32 = slots[pelGet32(image + item.offset + PEL_TEXTURE_REF32)];
  if (PELMEMNAME(texture8) || texture32 == pelState.placeholder32) return;
  slots[slot8] = PELMAKEREMAPTABLE(texture8 == pelState.placeholder8 ? nullptr : texture8, texture32, palette);
}

// Calls `visit(shape)` for every located shape, oldest first. The shapes' side
// tables share their area and are passed over.
template <typename Visit>
void ForEachShape(Visit visit) {
  for (void* b = _pelMemGetArea(PEL_AREA_SHAPES); b; b = _pelMemGetArea(reinterpret_cast<uintptr_t>(b)))
    if (PELMEMTYPE(b) != pel::kSideTableType) visit(b);
}

void ModulateShape(uint8_t* image, uint32_t colour) {
  if (IsEmpty(image)) return;
  const uint32_t scale[3] = {(colour & 0xFF) + 1, ((colour >> 8) & 0xFF) + 1, ((colour >> 16) & 0xFF) + 1};
  pel::ForEachLevel(image, [&](uint8_t* block) {
    bool on = true;  // every level starts modulated
    pel::ForEachChunk(block, [&](uint8_t* chunk, uint32_t type) {
      if (type == PEL_CHUNK_MODULATION_SWITCH) {
        on = pelGet32(chunk + 4) != 0;
      } else if (on && kColourAt[type]) {
        uint8_t* word = chunk + kColourAt[type];
        for (int c = 0; c < 3; ++c) word[1 + c] = static_cast<uint8_t>((word[1 + c] * scale[c]) >> 8);
      }
    });
  });
}

}  // namespace

extern "C" {

void* PELMAKEREMAPTABLE(void* target, void* image, const pelPalette* palette) {
  pelMemHeader* imageHeader = pelHeaderOf(image);
  // The pixels are what the image block was asked for; its host size also
  // holds the header and the alignment slack.
  uint32_t count = imageHeader->requestedSize / 4;
  if (!target) target = imageHeader->attached;
  if (!target) {
    pelState.areaSelector = PEL_AREA_REMAP << 3;
    pelMemSetAlignment(256);
    target = PELMEMALLOC(count);
    imageHeader->attached = target;
    pelHeaderOf(target)->lockCount = imageHeader->lockCount;
  }
  // An image larger than a given copy fills only what the copy holds.
  if (pelHeaderOf(target)->requestedSize < count) count = pelHeaderOf(target)->requestedSize;
  if (palette) {
    const auto* pixels = static_cast<const uint32_t*>(image);
    auto* indices = static_cast<uint8_t*>(target);
    for (uint32_t i = count; i-- > 0;) {
      const uint32_t p = pixels[i];
      indices[i] = (p >> 24) == 0 ? 0
                                  : static_cast<uint8_t>(_pelNearestColour(
                                        palette, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    }
  }
  return target;
}

void* _pelMakeRemapTable(void* target, void* image, const pelPalette* palette) {
  return PELMAKEREMAPTABLE(target, image, palette);
}

void PELREMAPSHAPE(void* shape, const pelPalette* palette) {
  auto* image = static_cast<uint8_t*>(shape);
  if (IsEmpty(image)) return;
  if (g_remapTextures) {
    pel::ForEachItem(image, [&](const pel::ShapeItem& item) {
      if (item.type == PEL_ITEM_TEXTURE) RemapTextureItem(image, item, palette);
    });
  }
  pel::ForEachLevel(image, [&](uint8_t* block) {
    pel::ForEachChunk(block, [&](uint8_t* chunk, uint32_t type) {
      if (!kColourAt[type]) return;
      uint8_t* word = chunk + kColourAt[type];
      word[0] = static_cast<uint8_t>(_pelNearestColour(palette, word[3], word[2], word[1]));
    });
  });
}
void _pelRemapShape(void* shape, const pelPalette* palette) { PELREMAPSHAPE(shape, palette); }

int32_t PELREMAPALLSHAPES(const pelPalette* palette) {
  // The palette of the mission: the shadow tables darken towards its colours.
  pel::CreateShadowTables8(palette);
  g_remapTextures = false;
  ForEachShape([&](void* shape) { PELREMAPSHAPE(shape, palette); });
  g_remapTextures = true;
  // Images loaded from .T32 files are left to _pelRemapShape, which rebuilds
  // them when it meets them in a shape.
  int32_t rebuilt = 0;
  for (void* b = _pelMemGetArea(PEL_AREA_TGA); b; b = _pelMemGetArea(reinterpret_cast<uintptr_t>(b))) {
    PELMAKEREMAPTABLE(nullptr, b, palette);
    ++rebuilt;
  }
  return rebuilt;
}
int32_t _pelRemapAllShapes(const pelPalette* palette) { return PELREMAPALLSHAPES(palette); }

int32_t PELMODULATEALLSHAPES(uint32_t colour) {
  int32_t shapes = 0;
  ForEachShape([&](void* shape) {
    ModulateShape(static_cast<uint8_t*>(shape), colour);
    ++shapes;
  });
  return shapes;
}
int32_t _pelModulateAllShapes(uint32_t colour) { return PELMODULATEALLSHAPES(colour); }

}  // extern "C"
