// The loaders of textures, palettes and fonts, and the placeholder textures
// that stand in for missing textures.
#include "pel/core/memory.h"
#include "pel/core/state.h"
#include "pel/io/resources.h"
#include "pel/shape/remap.h"

namespace {

const pelLoaderType* Loader(int32_t type) { return &pelLoaderTypes[type]; }

void* AllocatePlaceholder(uint32_t alignment, uint32_t size) {
  pelState.areaSelector = PEL_AREA_WORK << 3;
  pelMemSetAlignment(alignment);
  return PELMEMALLOC(size);
}

}  // namespace

extern "C" {

// Vertical stripes four pixels wide: colour 0, then colour 255.
void* pelPlaceholder8(void) {
  if (!pelState.placeholder8) {
    auto* t = static_cast<uint8_t*>(AllocatePlaceholder(256, PEL_TEXTURE8_BYTES));
    for (uint32_t i = 0; i < PEL_TEXTURE8_BYTES; ++i) t[i] = (i & 4) ? 255 : 0;
    pelState.placeholder8 = t;
  }
  return pelState.placeholder8;
}

// Stripes one pixel wide: 0, then white.
void* pelPlaceholder32(void) {
  if (!pelState.placeholder32) {
    auto* t = static_cast<uint32_t*>(AllocatePlaceholder(4, PEL_TEXTURE32_BYTES));
    for (uint32_t i = 0; i < PEL_TEXTURE32_BYTES / 4; ++i) t[i] = (i & 1) ? 0xFFFFFFFFu : 0;
    pelState.placeholder32 = t;
  }
  return pelState.placeholder32;
}

void* PELTEXTURETGALOAD(const char* name) {
  void* image = pelTypedLoad(Loader(PEL_LOADER_T32), name);
  if (!image) image = pelTypedLoad(Loader(PEL_LOADER_TGA), name);
  if (!image) {
    pelPlaceholder32();
    return nullptr;
  }
  if (pelHooks.textureHook) {
    uint32_t handle = pelHooks.textureHook(image);
    // The hook may have set the type word itself.
    if (PELMEMTYPE(image) == 0) PELMEMSETTYPE(image, handle);
  }
  return image;
}
void* _pelTextureTgaLoad(const char* name) { return PELTEXTURETGALOAD(name); }

// An 8-bit file wins; otherwise a true-colour image gives its 8-bit copy,
// whose indices are filled when the shapes are remapped to a palette.
void* PELTEXTURELOAD(const char* name) {
  if (void* texture = pelTypedLoad(Loader(PEL_LOADER_TEXTURE8), name)) return texture;
  pelPlaceholder8();
  void* image = PELTEXTURETGALOAD(name);
  return image ? PELMAKEREMAPTABLE(nullptr, image, nullptr) : nullptr;
}
void* _pelTextureLoad(const char* name) { return PELTEXTURELOAD(name); }

// Without a gradient file the gradient tables are unset rather than left
// pointing at another file's block, which may since have been freed.
pelPalette* PELPALETTELOAD(const char* name) {
  auto* gradients = static_cast<uint8_t*>(pelTypedLoad(Loader(PEL_LOADER_GRADIENTS), name));
  pelState.gradientTables = gradients ? gradients + PEL_GRADIENT_OFFSET : nullptr;
  return static_cast<pelPalette*>(pelTypedLoad(Loader(PEL_LOADER_PALETTE), name));
}
pelPalette* _pelPaletteLoad(const char* name) { return PELPALETTELOAD(name); }

void* _pelFontLoad(const char* name) { return pelTypedLoad(Loader(PEL_LOADER_FONT), name); }

}  // extern "C"
