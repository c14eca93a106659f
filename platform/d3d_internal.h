// What the parts of the 3D layer share: the display drivers with their
// capabilities.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d.h"
#include "platform/ddraw_internal.h"

namespace plat::dd {

struct Driver {
  std::string description;
  std::string name;
  DDCAPS caps{};
  D3DDEVICEDESC hal{};
  D3DDEVICEDESC hel{};
  uint32_t textureMemory = 0;  // a pool of its own; 0: shared with the video memory
  bool gl = false;             // renders through the GL context
};

// Whether the display object's driver renders through GL.
bool RendersWithGl(uintptr_t driver);

// A back buffer's GL framebuffer (gl_target.cpp). GL names are kept as
// plain numbers here.
struct GlTarget {
  uint32_t framebuffer = 0;
  uint32_t colour = 0;  // the texture holding the frame
  uint32_t width = 0, height = 0, bits = 0;
  std::vector<uint8_t> snapshot;  // the pixels as read at lock
};
// Null without a GL context, or for depths other than 16 and 32.
GlTarget* NewGlTarget(uint32_t width, uint32_t height, uint32_t bits);
void DeleteGlTarget(GlTarget* target);
// Binds the framebuffer for drawing, its whole size as the viewport (with
// the context current).
void BindGlTarget(const GlTarget* target);
// The frame into the surface's pixels; the changed rows back into GL.
void ReadBack(Surface* s);
void WriteBack(Surface* s);
// Fills the rectangle with a pixel value of the surface's format.
void ClearGl(Surface* s, const RECT& r, uint32_t pixel);

// What a 3D device keeps between executes: its render states and the
// vertices processed so far.
struct DeviceState {
  DWORD renderStates[D3DRENDERSTATE_COUNT]{};
  std::vector<D3DTLVERTEX> vertices;
};
void ResetRenderStates(DeviceState& state);
// Replays an execute buffer's instructions, bounds-checked against the
// buffer; draws into the target when it has a GL framebuffer, else only
// keeps the state.
void Replay(DeviceState& state, GlTarget* target, const uint8_t* bytes, size_t size, const D3DEXECUTEDATA& data);
// The GL texture of a texture handle and what its texels hold; 0 for none.
struct GlTextureInfo {
  uint32_t name = 0;
  bool alpha = false;      // the format has alpha
  bool colourKey = false;  // texels of alpha 0 are keyed out
  bool mipmapped = false;
};
GlTextureInfo GlTextureOf(D3DTEXTUREHANDLE handle);

// Texture surfaces (d3d_texture.cpp): made in system memory, or in the
// driver's texture memory, which they count against; a surface going away
// takes its handles and GL texture with it.
HRESULT CreateTexture(DirectDraw* owner, const DDSURFACEDESC* description, DWORD caps, IDirectDrawSurface** out);
void ForgetTexture(Surface* s);
// The texture interface of a texture surface.
HRESULT TextureInterface(Surface* s, void** object);

// The drivers, the primary display's first; empty when none renders in 3D
// and no test gave drivers.
const std::vector<Driver>& Drivers();
// The driver of a display object's identifier; null for the primary display
// when it has no 3D driver.
const Driver* DriverOf(uintptr_t id);

}  // namespace plat::dd
