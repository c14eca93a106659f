// The restore operation of the hardware device's textures, which is also
// their loader: lost surfaces restored, texture interfaces and handles made
// again, and the texels loaded from the texture's file (".T32", else
// ".TGA"), each tile of a tile set from its part of the image, each mip
// level box-filtered down from it, converted into the texture's format.
// Resident copies are loaded from their source. Images are taken as rows of
// 256 texels; a short or smaller image fills only what it holds.
#include <algorithm>
#include <cstring>
#include <string>

#include "devices/accel/accel.h"
#include "pel/core/memory.h"

namespace accel {

namespace {

constexpr uint32_t kImageSide = 256;

struct Region {
  const std::vector<uint32_t>& texels;
  uint32_t x, y, side;

  // The texel at (x, y) of the region; 0 outside the image.
  uint32_t At(uint32_t rx, uint32_t ry) const {
    const size_t index = size_t{y + ry} * kImageSide + x + rx;
    return index < texels.size() ? texels[index] : 0;
  }
  // The average of each channel over the square of `f` texels a side.
  uint32_t Box(uint32_t rx, uint32_t ry, uint32_t f) const {
    uint64_t sum[4]{};
    for (uint32_t j = 0; j < f; ++j)
      for (uint32_t i = 0; i < f; ++i) {
        const uint32_t t = At(rx + i, ry + j);
        for (int c = 0; c < 4; ++c) sum[c] += (t >> (8 * c)) & 0xFF;
      }
    const uint64_t n = uint64_t{f} * f;
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) out |= static_cast<uint32_t>(sum[c] / n) << (8 * c);
    return out;
  }
};

// Fills one level of a texture surface from the region of the image.
void FillLevel(IDirectDrawSurface* level, const Region& region, const pelDisplayMode& format) {
  DDSURFACEDESC desc{};
  if (level->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return;
  const uint32_t width = desc.dwWidth, height = desc.dwHeight, bytes = desc.ddpfPixelFormat.dwRGBBitCount / 8;
  // The power of two between the region's side and the level's; a level
  // larger than the region (a doubled texture) takes the nearest texel.
  const uint32_t factor = std::max(region.side / std::max(width, 1u), 1u);
  for (uint32_t y = 0; y < height; ++y) {
    auto* row = static_cast<uint8_t*>(desc.lpSurface) + size_t{y} * static_cast<size_t>(desc.lPitch);
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t colour = factor > 1 || width <= region.side
                                  ? region.Box(x * factor, y * factor, factor)
                                  : region.At(x * region.side / width, y * region.side / height);
      const uint32_t texel = ConvertTexel(colour, format);
      std::memcpy(row + size_t{x} * bytes, &texel, bytes);
    }
  }
  level->Unlock(nullptr);
}

void FillRecord(pelSurface* r, const Region& region) {
  auto* level = static_cast<IDirectDrawSurface*>(r->header.systemObject);
  level->AddRef();
  while (level) {
    FillLevel(level, region, *r->header.modes);
    IDirectDrawSurface* next = nullptr;
    DDSCAPS mip{DDSCAPS_MIPMAP};
    level->GetAttachedSurface(&mip, &next);
    level->Release();
    level = next;
  }
}

void KeyOutBlack(pelSurface* r) {
  if (!r->header.modes || r->header.modes->alphaMask) return;
  const DDCOLORKEY key{0, 0};
  static_cast<IDirectDrawSurface*>(r->header.systemObject)->SetColorKey(DDCKEY_SRCBLT, &key);
}

}  // namespace

pelSurface* FrameSurfaceOf(pelDeviceRecord* d) {
  for (pelSurface* s = d->surfaces; s; s = s->next)
    if (s->subDevice) return s;
  return nullptr;
}

std::vector<uint32_t> LoadTextureImage(pelDeviceRecord* d, const char* name) {
  std::vector<uint32_t> texels;
  if (!name || std::strcmp(name, "NONE#.T32") == 0) return texels;
  const Library lib = Of(d);
  const auto take = [&](const void* block) {
    const uint32_t size = pelHeaderOf(block)->requestedSize;
    texels.resize(std::min<size_t>(size / 4, size_t{kImageSide} * kImageSide));
    std::memcpy(texels.data(), block, texels.size() * 4);
  };
  if (void* file = lib.Call<void* (*)(const char*)>(PEL_SLOT_LOAD_FILE)(name)) {
    take(file);
    dev::Free(lib.table, file);
    return texels;
  }
  std::string tga = name;
  const size_t dot = tga.rfind('.');
  if (dot != std::string::npos) tga.erase(dot);
  tga += ".TGA";
  const auto open = lib.Call<intptr_t (*)(const char*, int32_t)>(PEL_SLOT_FOPEN);
  const intptr_t file = open(tga.c_str(), 0);
  if (!file) return texels;
  lib.Call<int32_t (*)(intptr_t)>(PEL_SLOT_FCLOSE)(file);
  // The loaded picture stays in the library's memory, as its loader keeps
  // it.
  if (void* image = lib.Call<void* (*)(const char*)>(PEL_SLOT_TEXTURE_TGA_LOAD)(tga.c_str())) take(image);
  return texels;
}

const char* LoadTexture(void* record) {
  auto* first = static_cast<pelSurface*>(record);
  if (!first->header.systemObject) return nullptr;  // a texture of the window: its pixels are the block
  pelDeviceRecord* d = first->owner;
  pelSurface* frame = FrameSurfaceOf(d);
  IDirect3DDevice* device = frame ? DeviceOf(SubDeviceOf(frame)) : nullptr;
  const std::vector<pelSurface*> set = TileRecords(first);
  bool lost = false;
  for (pelSurface* r : set) {
    soft::EndAndUnlock(r);
    auto* dds = static_cast<IDirectDrawSurface*>(r->header.systemObject);
    if (!dds) continue;
    const bool wasLost = dds->IsLost() == DDERR_SURFACELOST;
    if (wasLost) dds->Restore();
    if (!wasLost && r->textureInterface) continue;
    lost = true;
    if (auto* old = static_cast<IDirect3DTexture*>(r->textureInterface)) old->Release();
    r->textureInterface = nullptr;
    r->textureHandle = 0;
    IDirect3DTexture* texture = nullptr;
    if (dds->QueryInterface(IID_IDirect3DTexture, reinterpret_cast<void**>(&texture)) != DD_OK)
      return "Unable to get texture interface";
    r->textureInterface = texture;
    D3DTEXTUREHANDLE handle = 0;
    if (device) texture->GetHandle(device, &handle);
    r->textureHandle = handle;
  }
  if (!lost) return nullptr;
  if (first->header.flags & TEXTURE_MANAGED) {
    // A resident copy comes back from its source.
    KeyOutBlack(first);
    if (pelSurface* source = first->texturePartner; source && source->textureInterface)
      static_cast<IDirect3DTexture*>(first->textureInterface)
          ->Load(static_cast<IDirect3DTexture*>(source->textureInterface));
    return "Restored";
  }
  const std::vector<uint32_t> image = LoadTextureImage(d, first->header.name);
  const uint32_t tiles = std::max<uint32_t>(static_cast<uint32_t>(State(first)[TILES]), 1);
  for (size_t k = 0; k < set.size(); ++k) {
    const uint32_t side = kImageSide / tiles;
    const Region region{image, static_cast<uint32_t>(k % tiles) * side, static_cast<uint32_t>(k / tiles) * side, side};
    if (!image.empty()) FillRecord(set[k], region);
    KeyOutBlack(set[k]);
  }
  return "Restored";
}

}  // namespace accel
