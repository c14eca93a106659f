// The 3D device of a back buffer, its viewports and execute buffers: scenes,
// buffers locked and filled by the caller, and executes replayed on the
// render target (gl_replay.cpp), kept as bytes while tests record them.
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/d3d_internal.h"

namespace plat::dd {

namespace {

// Keeps the reference-counted objects behind the 3D interfaces and carries the caller's
// instruction bytes to the renderer. Querying a 3D-capable surface makes a device, which in turn
// makes execute buffers. The caller fills a buffer between Lock and Unlock, describes its contents
// with SetExecuteData and passes it to Execute, which hands the bytes, the device's lasting state
// and the target to Replay. Objects start with one reference, owned by whoever asked for them, and
// the Impl casts lead from the public interfaces to their fields.
struct Viewport : IDirect3DViewport {
  ULONG references = 1;
  D3DVIEWPORT viewport{};
};

// The byte vector gets its size at creation and is not resized afterwards, so the pointer Lock
// hands out stays good for the buffer's life. Without data set, Execute refuses the buffer.
struct ExecuteBuffer : IDirect3DExecuteBuffer {
  ULONG references = 1;
  std::vector<uint8_t> bytes;
  bool locked = false;
  std::optional<D3DEXECUTEDATA> data;
};

// The driver is kept as an identifier and looked up at each use, so replacing the driver list
// leaves no stale pointer here.
struct Device3D : IDirect3DDevice {
  ULONG references = 1;
  Surface* target = nullptr;  // holds a reference
  uintptr_t driver = 0;
  bool inScene = false;
  std::vector<Viewport*> viewports;  // each holds a reference
  DeviceState state;
};

Viewport* Impl(IDirect3DViewport* v) { return static_cast<Viewport*>(v); }
ExecuteBuffer* Impl(IDirect3DExecuteBuffer* b) { return static_cast<ExecuteBuffer*>(b); }
Device3D* Impl(IDirect3DDevice* d) { return static_cast<Device3D*>(d); }

// Guards the four test settings below, not the buffers or the devices.
std::mutex g_testMutex;
bool g_recording = false;
std::vector<RecordedExecute> g_recorded;
int g_failingLocks = 0;
HRESULT g_lockFailure = DD_OK;

D3DDEVICEDESC EmptyDescription() {
  D3DDEVICEDESC d{};
  d.dwSize = sizeof d;
  return d;
}

}  // namespace

bool RendersWithGl(uintptr_t driver) {
  const Driver* d = DriverOf(driver);
  return d && d->gl;
}

}  // namespace plat::dd

using namespace plat::dd;

HRESULT IDirect3D::CreateViewport(IDirect3DViewport** viewport, void*) {
  if (!viewport) return DDERR_INVALIDPARAMS;
  *viewport = new Viewport;
  return DD_OK;
}

HRESULT IDirectDrawSurface::QueryInterface(const IID& iid, void** object) {
  if (!object) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  Surface* s = Impl(this);
  if (iid.id == IID_IDirect3DTexture.id) return TextureInterface(s, object);
  // A device needs both a surface created with DDSCAPS_3DDEVICE and, below, a driver that reports
  // DDCAPS_3D.
  if (iid.id != IID_IDirect3DHALDevice.id || !(s->caps & DDSCAPS_3DDEVICE)) return DDERR_UNSUPPORTED;
  const Driver* driver = DriverOf(s->owner->driver);
  if (!driver || !(driver->caps.dwCaps & DDCAPS_3D)) return DDERR_UNSUPPORTED;
  auto* device = new Device3D;
  device->target = s;
  device->driver = s->owner->driver;
  ResetRenderStates(device->state);
  // Keeps the target alive for as long as the device uses it; the device's last Release gives this
  // reference back.
  s->AddRef();
  *object = static_cast<IDirect3DDevice*>(device);
  return DD_OK;
}

// Viewports.

ULONG IDirect3DViewport::AddRef() { return ++Impl(this)->references; }

ULONG IDirect3DViewport::Release() {
  Viewport* v = Impl(this);
  if (--v->references) return v->references;
  delete v;
  return 0;
}

HRESULT IDirect3DViewport::SetViewport(const D3DVIEWPORT* viewport) {
  if (!viewport) return DDERR_INVALIDPARAMS;
  Impl(this)->viewport = *viewport;
  return DD_OK;
}

// Execute buffers.

ULONG IDirect3DExecuteBuffer::AddRef() { return ++Impl(this)->references; }

ULONG IDirect3DExecuteBuffer::Release() {
  ExecuteBuffer* b = Impl(this);
  if (--b->references) return b->references;
  delete b;
  return 0;
}

HRESULT IDirect3DExecuteBuffer::Lock(D3DEXECUTEBUFFERDESC* description) {
  ExecuteBuffer* b = Impl(this);
  if (!description) return DDERR_INVALIDPARAMS;
  {
    std::lock_guard<std::mutex> lock(g_testMutex);
    // Injected failures come before the locked check and leave the buffer untouched. With a count
    // of 2, the next two Locks fail, whichever buffers they are on, and the third proceeds.
    if (g_failingLocks > 0) {
      --g_failingLocks;
      return g_lockFailure;
    }
  }
  if (b->locked) return D3DERR_EXECUTE_LOCKED;
  b->locked = true;
  description->dwFlags = D3DDEB_BUFSIZE | D3DDEB_CAPS | D3DDEB_LPDATA;
  description->dwCaps = D3DDEBCAPS_SYSTEMMEMORY;
  description->dwBufferSize = static_cast<DWORD>(b->bytes.size());
  // The caller writes straight into the buffer's own bytes, so Unlock has nothing to copy back.
  description->lpData = b->bytes.data();
  return DD_OK;
}

HRESULT IDirect3DExecuteBuffer::Unlock() {
  ExecuteBuffer* b = Impl(this);
  if (!b->locked) return D3DERR_EXECUTE_NOT_LOCKED;
  b->locked = false;
  return DD_OK;
}

HRESULT IDirect3DExecuteBuffer::SetExecuteData(const D3DEXECUTEDATA* data) {
  if (!data) return DDERR_INVALIDPARAMS;
  Impl(this)->data = *data;
  return DD_OK;
}

// Devices.

ULONG IDirect3DDevice::AddRef() { return ++Impl(this)->references; }

ULONG IDirect3DDevice::Release() {
  Device3D* d = Impl(this);
  if (--d->references) return d->references;
  // Gives back one reference per AddViewport call, so a viewport added twice is released twice.
  for (Viewport* v : d->viewports) v->Release();
  d->target->Release();
  delete d;
  return 0;
}

HRESULT IDirect3DDevice::GetCaps(D3DDEVICEDESC* hal, D3DDEVICEDESC* hel) {
  const Driver* driver = DriverOf(Impl(this)->driver);
  if (hal) *hal = driver ? driver->hal : EmptyDescription();
  if (hel) *hel = driver ? driver->hel : EmptyDescription();
  return DD_OK;
}

HRESULT IDirect3DDevice::AddViewport(IDirect3DViewport* viewport) {
  if (!viewport) return DDERR_INVALIDPARAMS;
  viewport->AddRef();
  Impl(this)->viewports.push_back(Impl(viewport));
  return DD_OK;
}

HRESULT IDirect3DDevice::BeginScene() {
  Device3D* d = Impl(this);
  // Tested before the scene flag: a lost target is reported as lost even while a scene is open.
  // EndScene has no such test, so an open scene can still be closed.
  if (d->target->lost) return DDERR_SURFACELOST;
  if (d->inScene) return D3DERR_SCENE_IN_SCENE;
  d->inScene = true;
  return DD_OK;
}

HRESULT IDirect3DDevice::EndScene() {
  Device3D* d = Impl(this);
  if (!d->inScene) return D3DERR_SCENE_NOT_IN_SCENE;
  d->inScene = false;
  return DD_OK;
}

HRESULT IDirect3DDevice::CreateExecuteBuffer(const D3DEXECUTEBUFFERDESC* description, IDirect3DExecuteBuffer** buffer,
                                             void*) {
  // The size counts only when its flag is set, and must lie between 1 and 16777216 bytes.
  if (!description || !buffer || !(description->dwFlags & D3DDEB_BUFSIZE) || description->dwBufferSize == 0 ||
      description->dwBufferSize > (1u << 24))
    return DDERR_INVALIDPARAMS;
  auto* b = new ExecuteBuffer;
  b->bytes.assign(description->dwBufferSize, 0);
  *buffer = b;
  return DD_OK;
}

HRESULT IDirect3DDevice::Execute(IDirect3DExecuteBuffer* buffer, IDirect3DViewport* viewport, DWORD) {
  Device3D* d = Impl(this);
  if (!buffer || !viewport) return DDERR_INVALIDPARAMS;
  ExecuteBuffer* b = Impl(buffer);
  if (b->locked) return D3DERR_EXECUTE_LOCKED;
  if (!b->data) return DDERR_INVALIDPARAMS;
  if (d->target->lost) return DDERR_SURFACELOST;
  const D3DEXECUTEDATA& data = *b->data;
  // Added in 64 bits because the sum can pass 32: offset 0xFFFFFFF0 plus length 0x20 gives
  // 0x100000010 instead of wrapping to 0x10.
  const uint64_t end = uint64_t{data.dwInstructionOffset} + data.dwInstructionLength;
  {
    std::lock_guard<std::mutex> lock(g_testMutex);
    if (g_recording) {
      // Copies from byte 0 rather than from the instruction offset, so the offsets in the data
      // still fit the copy. An end of 5000 in a 4096-byte buffer keeps 4096 bytes.
      const size_t kept = static_cast<size_t>(std::min<uint64_t>(end, b->bytes.size()));
      g_recorded.push_back({std::vector<uint8_t>(b->bytes.begin(), b->bytes.begin() + static_cast<ptrdiff_t>(kept)),
                            data});
    }
  }
  Replay(d->state, d->target->gl, b->bytes.data(), b->bytes.size(), data);
  return DD_OK;
}

void plat::SetExecuteRecordingForTesting(bool on) {
  std::lock_guard<std::mutex> lock(g_testMutex);
  g_recording = on;
  // Cleared when switching off as well as on, so tests must fetch the records before they stop
  // recording.
  g_recorded.clear();
}

std::vector<plat::RecordedExecute> plat::RecordedExecutes() {
  std::lock_guard<std::mutex> lock(g_testMutex);
  return g_recorded;
}

void plat::FailExecuteBufferLocksForTesting(int count, HRESULT result) {
  std::lock_guard<std::mutex> lock(g_testMutex);
  g_failingLocks = count;
  g_lockFailure = result;
}
