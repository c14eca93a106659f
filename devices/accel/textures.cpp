// The hardware device's textures: the sub-device's texture formats, texel
// conversion, and the texture record of a library texture block: in full
// screen one or more system-memory texture surfaces in the sub-device's
// formats (doubled in size by name class, mip chains, tiles, resident copies
// of managed textures), in a window the software device's texture over the
// block itself.
#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <string>

#include "devices/accel/accel.h"
#include "devices/software/surfaces.h"

namespace accel {

namespace {

struct Candidate {
  pelDisplayMode format{};
  uint32_t alphaBits = 0;
};

struct FormatSearch {
  IDirectDraw* dd;
  uint32_t side;
  std::vector<Candidate> candidates;
};

DDSURFACEDESC TextureDesc(const DDPIXELFORMAT& format, uint32_t width, uint32_t height, DWORD caps) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.dwWidth = width;
  desc.dwHeight = height;
  desc.ddpfPixelFormat = format;
  desc.ddsCaps.dwCaps = caps;
  return desc;
}

DDPIXELFORMAT PixelFormatOf(const pelDisplayMode& m) {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof f;
  f.dwFlags = m.pixelFormatFlags;
  f.dwRGBBitCount = m.depth;
  f.dwRBitMask = m.redMask;
  f.dwGBitMask = m.greenMask;
  f.dwBBitMask = m.blueMask;
  f.dwRGBAlphaBitMask = m.alphaMask;
  return f;
}

HRESULT Consider(DDSURFACEDESC* desc, void* context) {
  auto* search = static_cast<FormatSearch*>(context);
  const DDPIXELFORMAT& f = desc->ddpfPixelFormat;
  if (!(f.dwFlags & DDPF_RGB) || (f.dwFlags & (DDPF_FOURCC | DDPF_PALETTEINDEXED8))) return D3DENUMRET_OK;
  // Only a format the driver makes textures of, at the size they will have.
  DDSURFACEDESC trial = TextureDesc(f, search->side, search->side, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY);
  IDirectDrawSurface* surface = nullptr;
  if (search->dd->CreateSurface(&trial, &surface, nullptr) != DD_OK) return D3DENUMRET_OK;
  surface->Release();
  Candidate c;
  const dev::SurfaceDesc described{dev::DESC_WIDTH | dev::DESC_HEIGHT, search->side, search->side,
                                   static_cast<int32_t>(search->side * f.dwRGBBitCount / 8), f.dwFlags,
                                   f.dwRGBBitCount, f.dwRBitMask, f.dwGBitMask, f.dwBBitMask, f.dwRGBAlphaBitMask};
  c.format.width = described.width;
  c.format.height = described.height;
  c.format.pitch = described.pitch;
  c.format.depth = described.bitCount;
  c.format.pixelFormatFlags = described.pixelFormatFlags;
  c.format.redMask = described.redMask;
  c.format.greenMask = described.greenMask;
  c.format.blueMask = described.blueMask;
  c.format.alphaMask = described.alphaMask;
  dev::ComputeShifts(&c.format);
  c.alphaBits = static_cast<uint32_t>(std::popcount(f.dwRGBAlphaBitMask));
  search->candidates.push_back(c);
  return D3DENUMRET_OK;
}

bool NameHas(const char* name, char c) { return name && std::strchr(name, c); }

// The size-doubling switch of a texture name's class.
uint32_t SwitchOf(const char* name, uint32_t kind) {
  if (!name) return SWITCH_OTHER;
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  const size_t length = std::strlen(name);
  if (length >= 3 && (name[0] == 'Q' || name[0] == 'q') && name[1] == 'o' && name[2] == 'r') return SWITCH_QOR_TYV;
  if (length >= 3 && lower(name[0]) == 't' && lower(name[1]) == 'y' && lower(name[2]) == 'v') return SWITCH_QOR_TYV;
  if (std::strncmp(name, "LLLL", 4) == 0) return kind ? SWITCH_TILED_LLLL : SWITCH_PLAIN_LLLL;
  return SWITCH_OTHER;
}

// The block's name with its extension replaced by ".T32", "NONE#.T32" for
// a block without a name.
std::string TextureName(const char* name) {
  if (!name || !*name) return "NONE#.T32";
  std::string n = name;
  const size_t dot = n.rfind('.');
  const size_t slash = n.find_last_of("/\\");
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) n.erase(dot);
  return n + ".T32";
}

pelSurface* NewTextureRecord(pelDeviceRecord* d, uint32_t flags, const std::string& name) {
  pelSurface* s = soft::NewRecord(d, flags, nullptr, false);
  if (!s) return nullptr;
  s->header.name = dev::FormatText(d->header.libraryTable, "%s", name.c_str());
  State(s)[soft::CLEAR_COLOUR] = 0xC0C0C0;
  State(s)[LAST_USE] = kNeverUsed;
  SetSoftwareSurfaceOperations(s);
  return s;
}

// One system-memory texture surface of the description, set up as a
// software surface of the record.
bool MakeSurface(pelDeviceRecord* d, pelSurface* s, const DDSURFACEDESC& desc) {
  IDirectDrawSurface* dds = nullptr;
  if (soft::DirectDrawOf(d)->CreateSurface(&desc, &dds, nullptr) != DD_OK) return false;
  s->header.systemObject = dds;
  DDSURFACEDESC made{};
  dds->GetSurfaceDesc(&made);
  const dev::SurfaceDesc described = soft::Describe(made);
  s->header.modes = dev::ModeFromSurfaceDesc(d->header.libraryTable, nullptr, &described);
  return s->header.modes != nullptr;
}

// The texture surfaces of a full-screen texture: its format, size, mip
// chain and tiles; false when they cannot be made.
bool MakeHardwareTexture(pelDeviceRecord* d, SubDevice* sub, pelSurface* first, uint32_t kind) {
  const char* name = first->header.name;
  const bool eightBit = NameHas(name, '@');
  // An "@" texture without a format with alpha takes the colour-key format
  // and stays an 8-bit alpha texture.
  const pelDisplayMode& format =
      eightBit && (d->header.flags & CAP_ALPHA_FORMAT) ? sub->alphaFormat : sub->keyFormat;
  if (eightBit) first->header.flags |= DEV_SURFACE_TEXTURE8;
  const auto level = static_cast<uint32_t>(State(d)[REDUCTION_LEVEL]);
  uint32_t width = 256u >> level, height = 256u >> level;
  if (State(d)[SwitchOf(name, kind)]) {
    if (width < 256) width *= 2;
    if (height < 256) height *= 2;
  }
  const bool mipFiltering = d->header.flags & CAP_MIP_MAPS;
  DWORD caps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
  if (!NameHas(name, '#') && mipFiltering && !eightBit) caps |= DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
  // Tiles only with mip filtering; k x k records for k tiles a side, one for
  // 0 and 1, so every tile the polygon writer picks exists.
  const uint32_t tiles = mipFiltering && kind > 1 ? kind : 0;
  const uint32_t records = tiles > 1 ? tiles * tiles : 1;
  if (tiles > 1) {
    width = std::max(width / tiles, 1u);
    height = std::max(height / tiles, 1u);
  }
  const DDSURFACEDESC desc = TextureDesc(PixelFormatOf(format), width, height, caps);
  std::vector<pelSurface*> set{first};
  for (uint32_t i = 1; i < records; ++i) {
    pelSurface* tile = NewTextureRecord(d, first->header.flags, name);
    if (!tile) break;
    State(tile)[NEXT_RECORD] = 0;
    State(set.back())[NEXT_RECORD] = reinterpret_cast<uintptr_t>(tile);
    set.push_back(tile);
  }
  if (set.size() != records) return false;
  if (records > 1) {
    auto** array = static_cast<pelSurface**>(dev::Alloc(d->header.libraryTable, records * sizeof(pelSurface*)));
    if (!array) return false;
    std::copy(set.begin(), set.end(), array);
    first->header.ownedBlocks[0] = array;
  }
  for (pelSurface* tile : set) {
    State(tile)[TILES] = tiles;
    tile->owner = d;
    if (!MakeSurface(d, tile, desc)) return false;
  }
  first->header.restore(first);
  if (NameHas(name, '&') && !eightBit) return MakeResidentCopies(d, first);
  return true;
}

}  // namespace

void FindTextureFormats(SubDevice* sub) {
  auto* d = reinterpret_cast<pelDeviceRecord*>(sub->header.privateState[OWNER]);
  FormatSearch search{soft::DirectDrawOf(d), 256u >> State(d)[REDUCTION_LEVEL], {}};
  DeviceOf(sub)->EnumTextureFormats(Consider, &search);
  std::vector<FormatCandidate> offered;
  for (const Candidate& c : search.candidates) offered.push_back({c.format.depth, c.alphaBits});
  const int alphaIndex = ChooseAlphaFormat(offered), keyIndex = ChooseKeyFormat(offered);
  const Candidate* alpha = alphaIndex >= 0 ? &search.candidates[size_t(alphaIndex)] : nullptr;
  const Candidate* key = keyIndex >= 0 ? &search.candidates[size_t(keyIndex)] : nullptr;
  if (alpha) {
    sub->alphaFormat = alpha->format;
    sub->header.flags |= CAP_ALPHA_FORMAT;
  }
  if (key) sub->keyFormat = key->format;
  sub->alphaFormat.next = &sub->keyFormat;
  sub->header.modes = &sub->alphaFormat;
}

std::vector<pelSurface*> TileRecords(pelSurface* first) {
  std::vector<pelSurface*> set;
  for (pelSurface* s = first; s && set.size() < 256 * 256; s = reinterpret_cast<pelSurface*>(State(s)[NEXT_RECORD]))
    set.push_back(s);
  return set;
}

pelSurface* devGetTexture(pelDeviceRecord* d, void* block) {
  if (!block) return nullptr;
  const Library lib = Of(d);
  const auto type = lib.Call<uint32_t (*)(const void*)>(PEL_SLOT_MEM_TYPE);
  uint32_t kind = type(block);
  if (kind > 0xFF) {
    if (pelSurface* record = RecordOfHandle(kind)) return record;
    // A handle that names nothing any more: the block starts afresh.
    lib.Call<void (*)(void*, uint32_t)>(PEL_SLOT_MEM_SET_TYPE)(block, 0);
    kind = 0;
  }
  const char* blockName = lib.Call<const char* (*)(const void*)>(PEL_SLOT_MEM_NAME)(block);
  const std::string name = TextureName(blockName);
  if (name != "NONE#.T32")
    for (pelSurface* s = d->hardwareTextures; s; s = s->next)
      if (s->header.name && name == s->header.name) {
        LinkTexture(s, block);
        return s;
      }
  pelSurface* frame = FrameSurfaceOf(d);
  pelSurface* first = NewTextureRecord(d, DEV_SURFACE_TEXTURE | TEXTURE_HARDWARE, name);
  if (!first) return nullptr;
  State(first)[BLOCK_VALUE] = kind;
  dev::LinkSurface(d, first);
  LinkTexture(first, block);
  if (soft::FullScreen(d) && frame) {
    if (!MakeHardwareTexture(d, SubDeviceOf(frame), first, kind)) {
      // Given up: the polygons of this texture are drawn without one.
      first->header.release(first);
      return nullptr;
    }
    return first;
  }
  // In a window: the software device's texture over the block itself.
  const bool eightBit = NameHas(blockName, '@');
  if (eightBit) first->header.flags |= DEV_SURFACE_TEXTURE8;
  first->header.modes = dev::CopyMode(lib.table, nullptr, eightBit ? &dev::pixelFormat8 : soft::CurrentPixelFormat());
  first->pixels = static_cast<uint8_t*>(block);
  return first;
}

pelSurface* TextureOfBlock(pelDeviceRecord* d, const void* block) {
  if (!block) return nullptr;
  return RecordOfHandle(Of(d).Call<uint32_t (*)(const void*)>(PEL_SLOT_MEM_TYPE)(block));
}

pelSurface* TextureForDrawing(pelDeviceRecord* d, void* block) {
  if (!block) return nullptr;
  if (pelSurface* record = TextureOfBlock(d, block)) return record;
  return devGetTexture(d, block);
}

int32_t ReleaseTexture(void* record) {
  auto* s = static_cast<pelSurface*>(record);
  soft::EndAndUnlock(s);
  if (g_pixelSurface == s) g_pixelSurface = nullptr;
  const uintptr_t* state = State(s);
  // The rest of a tile set goes with its first record.
  if (!(s->header.flags & TEXTURE_MANAGED) && s->header.ownedCount && s->header.ownedBlocks[0]) {
    const std::vector<pelSurface*> set = TileRecords(s);
    for (pelSurface* tile : set) State(tile)[NEXT_RECORD] = 0;
    for (size_t i = 1; i < set.size(); ++i) set[i]->header.release(set[i]);
  }
  if (auto* twin = reinterpret_cast<pelSurface*>(state[TWIN])) twin->texturePartner = nullptr;
  if (s->header.flags & TEXTURE_TWIN) {
    if (pelSurface* of = s->texturePartner) State(of)[TWIN] = 0;
    s->texturePartner = nullptr;
  }
  UnlinkTexture(s);
  if (pelSurface* partner = s->texturePartner; partner && partner->texturePartner == s) partner->texturePartner = nullptr;
  s->texturePartner = nullptr;
  if (auto* texture = static_cast<IDirect3DTexture*>(s->textureInterface)) texture->Release();
  s->textureInterface = nullptr;
  // A windowed texture's pixels are the block, not the record's to free.
  if (!s->header.systemObject && !(s->header.flags & TEXTURE_TWIN)) s->pixels = nullptr;
  return soft::ReleaseSurface(s);
}

void DrawConversionPicture(pelSurface* frame, pelSurface* picture) {
  if (!frame || !picture || !picture->pixels || !picture->header.modes || frame->surfLock(frame) != 0) return;
  const pelDisplayMode& f = soft::Format(frame);
  const pelDisplayMode& p = *picture->header.modes;
  if (frame->pixels && f.width && f.height && p.width && p.height) {
    const double stepX = double(p.width) / f.width, stepY = double(p.height) / f.height;
    for (uint32_t y = 0; y < f.height; ++y) {
      const auto sy = std::min<uint32_t>(static_cast<uint32_t>(y * stepY + 0.5), p.height - 1);
      const uint8_t* from = picture->pixels + size_t{sy} * static_cast<size_t>(p.pitch);
      uint8_t* to = frame->pixels + size_t{y} * static_cast<size_t>(f.pitch);
      for (uint32_t x = 0; x < f.width; ++x) {
        const auto sx = std::min<uint32_t>(static_cast<uint32_t>(x * stepX + 0.5), p.width - 1);
        uint32_t texel;
        std::memcpy(&texel, from + size_t{sx} * 4, 4);
        if (f.depth == 32) {
          std::memcpy(to + size_t{x} * 4, &texel, 4);
        } else if (f.depth == 24) {
          // Three bytes, blue first when blue is the low byte.
          const uint8_t bytes[3] = {uint8_t(texel), uint8_t(texel >> 8), uint8_t(texel >> 16)};
          uint8_t* at = to + size_t{x} * 3;
          if (f.blueMask == 0xFF) std::memcpy(at, bytes, 3);
          else at[0] = bytes[2], at[1] = bytes[1], at[2] = bytes[0];
        } else if (f.depth == 16) {
          const auto pixel = static_cast<uint16_t>(ConvertTexel(texel | 0xFF000000u, f));
          std::memcpy(to + size_t{x} * 2, &pixel, 2);
        }
      }
    }
  }
  frame->surfUnlock(frame);
}

}  // namespace accel
