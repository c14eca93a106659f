// The hardware device's software surfaces: memory and window surfaces and
// texture records, which work as the software device's system-memory
// surfaces (devices/software) but for these differences:
// - a 16-bit surface is drawn through a 32-bit twin of its size, so the
//   library draws in 32 bits, and the twin's pixels go back into it at
//   present;
// - a surface with a display surface (a texture in full screen) is locked
//   for its pixels, and memory surfaces and textures get the lock's pixel
//   routines with the library's own drawing routines;
// - a texture's present only marks it for upload; nothing is shown in full
//   screen;
// - colours become pixels without a palette, 0 becoming 1 only where the
//   format has no alpha; projected clip codes start from 0x40000000.
#include <cstring>

#include "devices/accel/accel.h"
#include "devices/software/surfaces.h"

namespace accel {

pelSurface* g_pixelSurface;

namespace {

constexpr int kRetries = 4;
constexpr uint32_t kTwinFlags = TEXTURE_TWIN | DEV_SURFACE_WINDOW | DEV_SURFACE_TEXTURE;

// The software device's own operations of system-memory surfaces.
struct SoftOperations {
  surfBracketFn lock, unlock;
  surfPresentFn present;
  surfProjectVertexFn project;
};

const SoftOperations& Soft() {
  static const SoftOperations ops = [] {
    pelSurface probe{};
    soft::SetMemoryOperations(&probe);
    return SoftOperations{probe.surfLock, probe.surfUnlock, probe.surfPresent, probe.surfProjectVertex};
  }();
  return ops;
}

IDirectDrawSurface* DisplaySurfaceOf(pelSurface* s) { return static_cast<IDirectDrawSurface*>(s->header.systemObject); }

int32_t Lock(pelSurface* s) {
  const Library lib = Of(s);
  if (!(s->state & DEV_STATE_LOCKED)) {
    if (IDirectDrawSurface* dds = DisplaySurfaceOf(s)) {
      DDSURFACEDESC desc{};
      HRESULT result = DDERR_SURFACELOST;
      for (int attempt = 0; attempt < kRetries && result == DDERR_SURFACELOST; ++attempt) {
        result = dds->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
        if (result == DDERR_SURFACELOST) s->header.restore(s);
      }
      if (result != DD_OK) return 1;
      s->pixels = static_cast<uint8_t*>(desc.lpSurface);
      if (s->header.modes) s->header.modes->pitch = desc.lPitch;
    }
    soft::SaveRenderFunctions(lib, State(s) + soft::SURFACE_FUNCTIONS);
    const bool memory = (s->header.flags & DEV_SURFACE_MEMORY) == DEV_SURFACE_MEMORY;
    if (DisplaySurfaceOf(s) || memory || (s->header.flags & DEV_SURFACE_TEXTURE)) {
      // The library's own routines, as they were when the device opened, also
      // while the frame's scene has the device's installed.
      soft::PutBackRenderFunctions(lib, State(s->owner) + soft::DEVICE_FUNCTIONS);
      if (DisplaySurfaceOf(s) || memory) {
        lib.Render().getPixel = GetLockedPixel;
        lib.Render().plot = PlotLockedPixel;
      }
    }
  }
  soft::SelectAsScreen(s);
  s->state |= DEV_STATE_LOCKED;
  g_pixelSurface = s;
  return 0;
}

int32_t Unlock(pelSurface* s) {
  if (s->state & DEV_STATE_LOCKED) {
    if (IDirectDrawSurface* dds = DisplaySurfaceOf(s)) dds->Unlock(nullptr);
    soft::PutBackRenderFunctions(Of(s), State(s) + soft::SURFACE_FUNCTIONS);
  }
  s->state &= ~DEV_STATE_LOCKED;
  if (g_pixelSurface == s)
    g_pixelSurface = g_currentFrame && (g_currentFrame->state & DEV_STATE_LOCKED) ? g_currentFrame : nullptr;
  return 0;
}

// The 32-bit twin of a 16-bit surface, made on first use: its size, its
// pixels filled from the texture's image file when it has a name.
pelSurface* TwinOf(pelSurface* s) {
  if (auto* twin = reinterpret_cast<pelSurface*>(State(s)[TWIN])) return twin;
  pelDeviceRecord* d = s->owner;
  const pelDisplayMode& f = soft::Format(s);
  pelSurface* twin = soft::NewRecord(d, kTwinFlags, nullptr, false);
  if (!twin) return nullptr;
  pelDisplayMode format = dev::pixelFormat32;
  format.width = f.width;
  format.height = f.height;
  twin->header.modes = dev::CopyMode(d->header.libraryTable, nullptr, &format);
  const uint32_t bytes = f.width * f.height * 4;
  twin->pixels = twin->header.modes ? static_cast<uint8_t*>(dev::Alloc(d->header.libraryTable, bytes)) : nullptr;
  soft::SetMemoryOperations(twin);
  twin->header.release = ReleaseTexture;
  dev::LinkSurface(d, twin);
  if (!twin->pixels) {
    twin->header.release(twin);
    return nullptr;
  }
  const std::vector<uint32_t> image = LoadTextureImage(d, s->header.name);
  for (uint32_t y = 0; y < f.height && !image.empty(); ++y)
    for (uint32_t x = 0; x < f.width; ++x) {
      const size_t at = size_t{y * 256 / f.height} * 256 + x * 256 / f.width;
      const uint32_t texel = at < image.size() ? image[at] : 0;
      std::memcpy(twin->pixels + (size_t{y} * f.width + x) * 4, &texel, 4);
    }
  twin->texturePartner = s;
  State(s)[TWIN] = reinterpret_cast<uintptr_t>(twin);
  return twin;
}

bool HasTwin(const pelSurface* s) { return soft::Format(s).depth == 16 && s->header.systemObject; }

int32_t Begin(pelSurface* s) {
  if (HasTwin(s))
    if (pelSurface* twin = TwinOf(s)) return twin->surfLock(twin);
  return Lock(s);
}

int32_t End(pelSurface* s) {
  if (auto* twin = reinterpret_cast<pelSurface*>(State(s)[TWIN]); twin && (twin->state & DEV_STATE_LOCKED))
    return twin->surfUnlock(twin);
  return Unlock(s);
}

int32_t ClearRect(pelSurface* s, const RECT* rectangle, uint32_t colour) {
  soft::EndAndUnlock(s);
  const RECT r = soft::ConvertRect(s, rectangle);
  const uint32_t pixel = s->surfColourToPixel(s, colour);
  if (IDirectDrawSurface* dds = DisplaySurfaceOf(s)) {
    if (r.left >= r.right || r.top >= r.bottom) return 0;
    DDBLTFX fx{sizeof fx, 0, pixel};
    for (int attempt = 0; attempt < kRetries; ++attempt) {
      if (dds->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx) != DDERR_SURFACELOST) return 0;
      s->header.restore(s);
    }
    return 1;
  }
  if (s->pixels) soft::FillRect(s, r, pixel);
  return 0;
}

// The surface's pixels for a copy, without making it the library's screen:
// a surface with a display surface is locked for them (and unlocked by
// Release); false when it cannot be.
bool TakePixels(pelSurface* s) {
  soft::EndAndUnlock(s);
  IDirectDrawSurface* dds = DisplaySurfaceOf(s);
  if (!dds) return s->pixels != nullptr;
  DDSURFACEDESC desc{};
  HRESULT result = DDERR_SURFACELOST;
  for (int attempt = 0; attempt < kRetries && result == DDERR_SURFACELOST; ++attempt) {
    result = dds->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    if (result == DDERR_SURFACELOST) s->header.restore(s);
  }
  if (result != DD_OK) return false;
  s->pixels = static_cast<uint8_t*>(desc.lpSurface);
  if (s->header.modes) s->header.modes->pitch = desc.lPitch;
  return true;
}

void GivePixelsBack(pelSurface* s) {
  if (IDirectDrawSurface* dds = DisplaySurfaceOf(s)) dds->Unlock(nullptr);
}

// The twin's 32-bit pixels back into its 16-bit surface.
void TwinBack(pelSurface* s, pelSurface* twin) {
  soft::EndAndUnlock(twin);
  if (!TakePixels(s)) return;
  const pelDisplayMode& f = soft::Format(s);
  for (uint32_t y = 0; y < f.height; ++y)
    for (uint32_t x = 0; x < f.width; ++x) {
      uint32_t colour;
      std::memcpy(&colour, twin->pixels + (size_t{y} * f.width + x) * 4, 4);
      const auto texel = static_cast<uint16_t>(ConvertTexel(colour, f));
      std::memcpy(s->pixels + size_t{y} * static_cast<size_t>(f.pitch) + size_t{x} * 2, &texel, 2);
    }
  GivePixelsBack(s);
}

int32_t Present(pelSurface* s, int32_t value) {
  if (auto* twin = reinterpret_cast<pelSurface*>(State(s)[TWIN])) TwinBack(s, twin);
  if (s->header.flags & DEV_SURFACE_TEXTURE) {
    soft::EndAndUnlock(s);
    s->header.flags |= TEXTURE_PENDING;
    return 0;
  }
  if (soft::FullScreen(s->owner)) {
    soft::EndAndUnlock(s);
    return 0;
  }
  return Soft().present(s, value);
}

uint32_t ColourToPixel(pelSurface* s, uint32_t colour) {
  const pelDisplayMode& f = soft::Format(s);
  if (f.depth == 8) return (s->header.flags & DEV_SURFACE_TEXTURE8) ? colour >> 28 : colour & 0xFF;
  const auto channel = [colour](uint32_t shift, uint32_t mask) { return shift < 32 ? (colour >> shift) & mask : 0u; };
  uint32_t pixel = channel(f.redShift, f.redMask) | channel(f.greenShift, f.greenMask) | channel(f.blueShift, f.blueMask);
  if (pixel == 0 && !f.alphaMask) pixel = 1;
  return pixel | channel(f.alphaShift, f.alphaMask);
}

void* SetFillColour(pelSurface* s, uint32_t colour) {
  return soft::FillRoutine(soft::Format(s).depth, ColourToPixel(s, colour));
}

uint32_t ProjectVertex(pelSurface* s, void* vertex) {
  if (!vertex) return 0;
  const uint32_t codes = Soft().project(s, vertex) | 0x40000000u;
  static_cast<devVertex*>(vertex)->clipCodes = codes;
  return codes;
}

int32_t CopyRect(pelSurface* destination, const RECT* destinationRect, pelSurface* source, const RECT* sourceRect) {
  soft::EndAndUnlock(destination);
  soft::EndAndUnlock(source);
  if (soft::Format(destination).depth != soft::Format(source).depth)
    return static_cast<int32_t>(soft::Format(destination).depth);
  const RECT d = soft::ConvertRect(destination, destinationRect), r = soft::ConvertRect(source, sourceRect);
  // The pixels of both, without changing the library's screen; the frame
  // surface gives its pixels through its own lock.
  const bool frameSource = source->subDevice != nullptr;
  if (!TakePixels(destination)) return 1;
  const bool fromTaken = frameSource ? source->surfLock(source) == 0 : TakePixels(source);
  if (fromTaken) soft::CopySoftware(destination, d, source, r);
  if (fromTaken) frameSource ? static_cast<void>(source->surfUnlock(source)) : GivePixelsBack(source);
  GivePixelsBack(destination);
  return fromTaken ? 0 : 1;
}

pelSurface* Finish(pelSurface* s) {
  if (!s) return nullptr;
  SetSoftwareSurfaceOperations(s);
  State(s)[soft::CLEAR_COLOUR] = 0xC0C0C0;
  return s;
}

}  // namespace

void SetSoftwareSurfaceOperations(pelSurface* s) {
  soft::SetMemoryOperations(s);
  s->surfBegin = Begin;
  s->surfEnd = End;
  s->surfLock = Lock;
  s->surfUnlock = Unlock;
  s->surfClearRect = ClearRect;
  s->surfPresent = Present;
  s->surfColourToPixel = ColourToPixel;
  s->surfSetFillColour = SetFillColour;
  s->surfProjectVertex = ProjectVertex;
  s->surfCopyRect = CopyRect;
  if (s->header.flags & DEV_SURFACE_TEXTURE) {
    s->header.release = ReleaseTexture;
    s->header.restore = LoadTexture;
  }
}

pelSurface* NewMemorySurface(pelDeviceRecord* d, void* target) { return Finish(soft::NewMemorySurface(d, target)); }

pelSurface* NewWindowSurface(pelDeviceRecord* d, HWND window) {
  pelSurface* s = Finish(soft::NewWindowSurface(d, window));
  if (s) s->surfClearRect(s, nullptr, 0);
  return s;
}

}  // namespace accel
