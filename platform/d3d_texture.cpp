// Textures of the 3D layer: texture surfaces (system memory, or the driver's
// texture memory, which they count against), mip chains, the texture
// interface with its handles and Load, the formats a device takes, and the
// GL textures the replay draws with.
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>

#include "platform/d3d_internal.h"
#include "platform/gl_context.h"

namespace plat::dd {

namespace {

// Creates texture surfaces, gives them numeric handles and turns their texels into GL textures
// when drawing asks for them. A texture is a chain of surfaces linked through mip, largest first,
// and the first one stands for the whole chain. GetHandle enters that surface in a shared map, and
// GlTextureOf later finds it there and uploads the chain if its version sum differs from the one
// last uploaded. Load therefore only copies pixels and raises versions, leaving the GL work to the
// next lookup.
constexpr uint32_t kLargestTexture = 2048;

// The handle stays 0 until GetHandle is first called. Two interfaces on one surface get separate
// handles that lead to the same surface.
struct Texture3D : IDirect3DTexture {
  ULONG references = 1;
  Surface* surface = nullptr;  // holds a reference
  D3DTEXTUREHANDLE handle = 0;
};

Texture3D* Impl(IDirect3DTexture* t) { return static_cast<Texture3D*>(t); }

// The entries hold no reference. They are removed when the interface that registered them goes
// away, or by ForgetTexture, so that no handle leads to a deleted surface.
std::map<D3DTEXTUREHANDLE, Surface*> g_handles;
D3DTEXTUREHANDLE g_lastHandle = 0;

DDPIXELFORMAT Format(DWORD flags, DWORD bits, DWORD r, DWORD g, DWORD b, DWORD a) {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof f;
  f.dwFlags = flags;
  f.dwRGBBitCount = bits;
  f.dwRBitMask = r;
  f.dwGBitMask = g;
  f.dwBBitMask = b;
  f.dwRGBAlphaBitMask = a;
  return f;
}

const DDPIXELFORMAT kTextureFormats[] = {
    Format(DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x7C00, 0x3E0, 0x1F, 0x8000),
    Format(DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF00, 0xF0, 0xF, 0xF000),
    Format(DDPF_RGB, 16, 0xF800, 0x7E0, 0x1F, 0),
    Format(DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u),
};

// A channel of a texel widened to 8 bits.
uint32_t Channel(uint32_t texel, uint32_t mask, uint32_t missing) {
  // A format without this channel yields the caller's default: 0 for colours, 255 for alpha, which
  // makes the texel opaque.
  if (!mask) return missing;
  const uint32_t bits = static_cast<uint32_t>(std::popcount(mask));
  const uint32_t value = (texel & mask) >> std::countr_zero(mask);
  // The largest value the mask can hold, which maps to 255. With mask 0x7C00, texel 0x4000 gives
  // value 16 and top 31, so 16 * 255 / 31 = 131. A 32-bit mask is treated apart because shifting
  // by the full width is undefined.
  const uint32_t top = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  return static_cast<uint32_t>(uint64_t{value} * 255 / top);
}

// The level's texels as red, green, blue, alpha bytes; keyed texels get
// alpha 0.
std::vector<uint8_t> Rgba(const Surface* s) {
  std::vector<uint8_t> out(size_t{s->width} * s->height * 4);
  const DDPIXELFORMAT& f = s->format;
  const uint32_t bytes = s->PixelBytes();
  for (uint32_t y = 0; y < s->height; ++y)
    for (uint32_t x = 0; x < s->width; ++x) {
      uint32_t texel = 0;
      // Rows are found by the pitch, which may exceed the width in bytes. A 16-bit texel fills the
      // low half of the zeroed variable on a little-endian machine.
      std::memcpy(&texel, &s->pixels[size_t{y} * static_cast<size_t>(s->pitch) + size_t{x} * bytes], bytes);
      uint8_t* o = &out[(size_t{y} * s->width + x) * 4];
      o[0] = static_cast<uint8_t>(Channel(texel, f.dwRBitMask, 0));
      o[1] = static_cast<uint8_t>(Channel(texel, f.dwGBitMask, 0));
      o[2] = static_cast<uint8_t>(Channel(texel, f.dwBBitMask, 0));
      // The key is compared with the raw texel, before any widening, so all its bits must match,
      // alpha included.
      o[3] = static_cast<uint8_t>(s->keyed && texel == s->colourKey ? 0 : Channel(texel, f.dwRGBAlphaBitMask, 255));
    }
  return out;
}

uint64_t VersionOf(const Surface* s) {
  uint64_t v = 0;
  // The 1 added per level makes the chain's length count, and the 1 added to the key tells a key
  // of 0 from no key. Two levels at versions 3 and 1 give 4 + 2 = 6, or 7 with key 0.
  for (const Surface* level = s; level; level = level->mip) v += level->version + 1;
  return v + (s->keyed ? s->colourKey + 1 : 0);
}

}  // namespace

HRESULT CreateTexture(DirectDraw* owner, const DDSURFACEDESC* desc, DWORD caps, IDirectDrawSurface** out) {
  const DWORD needed = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  if ((desc->dwFlags & needed) != needed || desc->dwWidth == 0 || desc->dwHeight == 0 ||
      desc->dwWidth > kLargestTexture || desc->dwHeight > kLargestTexture)
    return DDERR_INVALIDPARAMS;
  const DDPIXELFORMAT& f = desc->ddpfPixelFormat;
  if ((f.dwFlags & DDPF_FOURCC) || !(f.dwFlags & DDPF_RGB) || (f.dwRGBBitCount != 16 && f.dwRGBBitCount != 32))
    return DDERR_INVALIDPIXELFORMAT;
  uint32_t levels = 1;
  if (caps & DDSCAPS_MIPMAP) {
    // The chain ends where the shorter side reaches 1: for 256x64 the width of 64 in bits is 7, so
    // at most 7 levels, down to 4x1. A requested count of 10 becomes 7, and 0 becomes 1.
    const uint32_t most = static_cast<uint32_t>(std::bit_width(std::min(desc->dwWidth, desc->dwHeight)));
    levels = (desc->dwFlags & DDSD_MIPMAPCOUNT) ? std::clamp<uint32_t>(desc->dwMipMapCount, 1, most) : most;
  }
  uint64_t bytes = 0;
  for (uint32_t l = 0, w = desc->dwWidth, h = desc->dwHeight; l < levels; ++l, w = std::max(w / 2, 1u), h = std::max(h / 2, 1u))
    bytes += uint64_t(PitchOf(w, f.dwRGBBitCount)) * h;
  Display& d = TheDisplay();
  const Driver* driver = DriverOf(owner->driver);
  const bool video = !(caps & DDSCAPS_SYSTEMMEMORY);
  // Only a driver with texture memory of its own has a separate count; other video textures draw
  // on the display's shared memory.
  const bool ownPool = video && driver && driver->textureMemory;
  if (video) {
    caps = (caps & ~DDSCAPS_SYSTEMMEMORY) | DDSCAPS_VIDEOMEMORY;
    const uint64_t used = ownPool ? d.textureMemoryUsed : d.videoMemoryUsed;
    const uint64_t pool = ownPool ? driver->textureMemory : d.freeVideoMemory;
    // The whole chain is weighed before any surface is made, so a refusal leaves nothing to undo.
    if (used + bytes > pool) return DDERR_OUTOFVIDEOMEMORY;
  }
  caps &= ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER | DDSCAPS_FLIP);
  Surface* first = nullptr;
  Surface* previous = nullptr;
  for (uint32_t l = 0, w = desc->dwWidth, h = desc->dwHeight; l < levels; ++l, w = std::max(w / 2, 1u), h = std::max(h / 2, 1u)) {
    Surface* s = NewSurface(owner, w, h, f.dwRGBBitCount, caps);
    s->format = f;
    s->format.dwSize = sizeof s->format;
    // Remembers which of the two counts took this surface's bytes.
    s->countedAsTexture = ownPool;
    if (ownPool) d.textureMemoryUsed += s->Bytes();
    else if (video) d.videoMemoryUsed += s->Bytes();
    if (previous) previous->mip = s;
    else first = s;
    previous = s;
  }
  *out = first;
  return DD_OK;
}

void ForgetTexture(Surface* s) {
  // Searches by surface because several interfaces may each have registered a handle for it.
  for (auto it = g_handles.begin(); it != g_handles.end();) it = it->second == s ? g_handles.erase(it) : std::next(it);
  if (!s->glTexture) return;
  gl::Scope scope;
  if (scope) glDeleteTextures(1, &s->glTexture);
  s->glTexture = 0;
}

HRESULT TextureInterface(Surface* s, void** object) {
  if (!s->IsTexture()) return DDERR_UNSUPPORTED;
  auto* t = new Texture3D;
  t->surface = s;
  s->AddRef();
  *object = static_cast<IDirect3DTexture*>(t);
  return DD_OK;
}

// Makes GL calls without taking a scope, so the caller must have the context current. An unknown
// handle or a lost surface yields name 0.
GlTextureInfo GlTextureOf(D3DTEXTUREHANDLE handle) {
  const auto it = g_handles.find(handle);
  if (handle == 0 || it == g_handles.end()) return {};
  Surface* s = it->second;
  if (s->lost) return {};
  GlTextureInfo info;
  info.alpha = s->format.dwRGBAlphaBitMask != 0;
  info.colourKey = s->keyed;
  info.mipmapped = s->mip != nullptr;
  const uint64_t version = VersionOf(s);
  if (!s->glTexture || s->glVersion != version) {
    // The storage of every level is made once; a changed surface is written
    // into it again.
    GLsizei levels = 0;
    for (const Surface* l = s; l; l = l->mip) ++levels;
    const bool fresh = !s->glTexture;
    if (fresh) glGenTextures(1, &s->glTexture);
    glBindTexture(GL_TEXTURE_2D, s->glTexture);
    if (fresh) {
      // This storage is immutable: it cannot be specified again for the same name, so later
      // changes go through glTexSubImage2D.
      glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, static_cast<GLsizei>(s->width), static_cast<GLsizei>(s->height));
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
      // Limits sampling to the levels that exist; a chain of three sets 2.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    }
    // Rows are packed at four bytes per texel. An alignment of 8 left by other code would misread
    // odd widths.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint level = 0;
    for (const Surface* l = s; l; l = l->mip, ++level) {
      const std::vector<uint8_t> rgba = Rgba(l);
      glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, static_cast<GLsizei>(l->width), static_cast<GLsizei>(l->height),
                      GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    s->glVersion = version;
  }
  info.name = s->glTexture;
  return info;
}

}  // namespace plat::dd

using namespace plat::dd;

ULONG IDirect3DTexture::AddRef() { return ++Impl(this)->references; }

ULONG IDirect3DTexture::Release() {
  Texture3D* t = Impl(this);
  if (--t->references) return t->references;
  // The map entry goes first, since releasing the surface may destroy it.
  if (t->handle) g_handles.erase(t->handle);
  t->surface->Release();
  delete t;
  return 0;
}

HRESULT IDirect3DTexture::GetHandle(IDirect3DDevice* device, D3DTEXTUREHANDLE* handle) {
  Texture3D* t = Impl(this);
  if (!device || !handle) return DDERR_INVALIDPARAMS;
  if (t->surface->lost) return DDERR_SURFACELOST;
  // Later calls return the same handle. Numbers start at 1 and are not tied to the device, so 0
  // can mean no texture.
  if (!t->handle) {
    t->handle = ++g_lastHandle;
    g_handles[t->handle] = t->surface;
  }
  *handle = t->handle;
  return DD_OK;
}

HRESULT IDirect3DTexture::Load(IDirect3DTexture* source) {
  if (!source) return DDERR_INVALIDPARAMS;
  Surface* to = Impl(this)->surface;
  const Surface* from = Impl(source)->surface;
  if (to->lost || from->lost) return DDERR_SURFACELOST;
  // Stops at the end of the shorter chain: a single-level source replaces only the first level of
  // a longer target.
  for (; to && from; to = to->mip, from = from->mip) {
    if (to->width != from->width || to->height != from->height ||
        to->format.dwRGBBitCount != from->format.dwRGBBitCount)
      return DDERR_INVALIDPARAMS;
    to->pixels = from->pixels;
    // Makes the next GlTextureOf see a new version sum and upload the texels again.
    ++to->version;
  }
  return DD_OK;
}

HRESULT IDirect3DDevice::EnumTextureFormats(LPD3DENUMTEXTUREFORMATSCALLBACK callback, void* context) {
  if (!callback) return DDERR_INVALIDPARAMS;
  for (const DDPIXELFORMAT& f : kTextureFormats) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    desc.ddpfPixelFormat = f;
    // Cancelling ends the list early and still returns success. The description is built anew each
    // time, so a callback's changes do not reach the next format.
    if (callback(&desc, context) == D3DENUMRET_CANCEL) break;
  }
  return DD_OK;
}

void plat::LoseTexturesForTesting() {
  for (Surface* s : TheDisplay().surfaces)
    if (s->IsTexture()) s->lost = true;
}
