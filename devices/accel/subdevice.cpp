// The frame surface's Direct3D sub-device: its set-up, the staging of
// vertices and instructions, and the flush that writes a batch into the
// execute buffer and executes it.
//
// A batch's stream: the vertices at offset 0; at the vertex size rounded up
// to 8, PROCESSVERTICES; the block of 21 render states; the staged
// instructions; four EXITs. Empty TRIANGLE instructions keep the entries of
// the state block and of the staged instructions 8-aligned.
#include <algorithm>
#include <cstring>
#include <vector>

#include "devices/accel/accel.h"
#include "platform/window.h"

namespace accel {

namespace {

// Gathers vertices and instructions in two staging areas and turns them into one execute per
// flush. Drawing code asks ensureSpace for room, writes vertices and stages instructions; the
// distance between a staging pointer and its write pointer is the sole record of how much is
// staged. Flush wraps that content into a stream, executes it, empties both areas and forgets mode
// and texture, so the next primitive states them again. The pointers, filters and interfaces live
// in the words of the sub-device's private state, which SetUpSubDevice fills and ReleaseSubDevice
// gives back, also when set-up stopped halfway.
constexpr int kRetries = 4;
// Must equal the number of rows in WriteStateBlock: the instruction's count and the step past the
// block both use it, and a missing row would silently become a zeroed state.
constexpr uint32_t kStates = 21;

uintptr_t* Words(SubDevice* sub) { return sub->header.privateState; }

uint8_t* Pointer(SubDevice* sub, SubDeviceWord word) { return reinterpret_cast<uint8_t*>(Words(sub)[word]); }

// Takes the pointer by reference, so consecutive calls write one after the other; copying bytes
// makes any address acceptable.
void Put(uint8_t*& at, const void* bytes, size_t n) {
  std::memcpy(at, bytes, n);
  at += n;
}

void PutInstruction(uint8_t*& at, uint8_t opcode, uint8_t size, uint16_t count) {
  const D3DINSTRUCTION op{opcode, size, count};
  Put(at, &op, sizeof op);
}

// An empty TRIANGLE when the entries of an instruction written next would
// not start 8-aligned.
void Align(uint8_t*& at, const uint8_t* base) {
  // Counts the header still to come: at offset 0 the entries would start at 4, so four bytes of
  // padding move them to 8; at offset 4 they start at 8 already. One padding header is enough
  // because offsets are multiples of 4.
  if (((at - base) + sizeof(D3DINSTRUCTION)) % 8 != 0) PutInstruction(at, D3DOP_TRIANGLE, sizeof(D3DTRIANGLE), 0);
}

// An empty TRIANGLE when the write pointer is not 8-aligned: the state block
// and the staged instructions start on 8 bytes, so the staged instructions
// keep the alignment they were staged with.
void AlignPointer(uint8_t*& at, const uint8_t* base) {
  // Unlike Align this looks at the pointer itself. PROCESSVERTICES takes 4 + 16 = 20 bytes, so
  // padding brings the block to 24; its 4 + 168 bytes end at 196, and padding brings the staged
  // instructions to 200.
  if ((at - base) % 8 != 0) PutInstruction(at, D3DOP_TRIANGLE, sizeof(D3DTRIANGLE), 0);
}

// A render state's argument is a DWORD, so float states travel as their bit pattern: 0.5 is
// 0x3F000000.
DWORD FloatBits(float f) {
  DWORD bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Both go back together, since staged primitives refer to vertices by their index in the same
// batch.
void ResetWritePointers(SubDevice* sub) {
  Words(sub)[VERTEX_WRITE] = Words(sub)[VERTEX_STAGING];
  Words(sub)[INSTRUCTION_WRITE] = Words(sub)[INSTRUCTION_STAGING];
}

// The execute buffer's memory, locked; null when it stays refused after
// restoring the frame between tries. A buffer locked already counts as
// granted where its memory is known (vertices written straight into it).
uint8_t* LockExecuteBuffer(SubDevice* sub) {
  auto* buffer = reinterpret_cast<IDirect3DExecuteBuffer*>(Words(sub)[EXECUTE_BUFFER]);
  // Without a vertex block of its own the sub-device stages vertices in the execute buffer itself.
  const bool direct = !sub->header.ownedBlocks[VERTEX_BLOCK];
  for (int attempt = 0; attempt < kRetries; ++attempt) {
    D3DEXECUTEBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    const HRESULT result = buffer->Lock(&desc);
    if (result == DD_OK) return static_cast<uint8_t*>(desc.lpData);
    // This lock returned no address. Staging straight into the buffer has the address from set-up;
    // otherwise there is nowhere to write, and the caller drops the batch.
    if (result == D3DERR_EXECUTE_LOCKED) return direct ? Pointer(sub, VERTEX_STAGING) : nullptr;
    // Any other refusal is treated as a lost surface: restore the frame and try again.
    if (g_currentFrame) RestoreLostSurfaces(g_currentFrame);
  }
  return nullptr;
}

int32_t Flush(SubDevice* sub) {
  uintptr_t* w = Words(sub);
  const uint32_t vertices = VertexCount(sub);
  const uint32_t instructions = InstructionBytes(sub);
  const bool direct = !sub->header.ownedBlocks[VERTEX_BLOCK];
  if (vertices || instructions) {
    uint8_t* buffer = LockExecuteBuffer(sub);
    if (!buffer) {
      // Refused for good: the batch is dropped rather than waited for.
      ResetWritePointers(sub);
      // A filter change staged in the dropped batch never reaches the device, so it is taken over
      // here and the next state block carries it.
      w[FLUSHED_MAG_FILTER] = w[MAG_FILTER];
      return 0;
    }
    const uint32_t vertexBytes = vertices * static_cast<uint32_t>(sizeof(D3DTLVERTEX));
    // Vertices staged directly already stand at the start of the buffer.
    if (!direct) std::memcpy(buffer, Pointer(sub, VERTEX_STAGING), vertexBytes);
    uint8_t* at = buffer + ((vertexBytes + 7) & ~7u);
    // Offset and length given to Direct3D cover the instructions alone, so the start is noted
    // before the first of them.
    const uint32_t start = static_cast<uint32_t>(at - buffer);
    PutInstruction(at, D3DOP_PROCESSVERTICES, sizeof(D3DPROCESSVERTICES), 1);
    const D3DPROCESSVERTICES process{D3DPROCESSVERTICES_COPY, 0, 0, vertices, 0};
    Put(at, &process, sizeof process);
    AlignPointer(at, buffer);
    PutInstruction(at, D3DOP_STATERENDER, sizeof(D3DSTATE), kStates);
    WriteStateBlock(sub, at);
    at += kStates * sizeof(D3DSTATE);
    AlignPointer(at, buffer);
    Put(at, Pointer(sub, INSTRUCTION_STAGING), instructions);
    for (int i = 0; i < 4; ++i) PutInstruction(at, D3DOP_EXIT, 0, 0);
    const uint32_t length = static_cast<uint32_t>(at - buffer) - start;
    auto* executeBuffer = reinterpret_cast<IDirect3DExecuteBuffer*>(w[EXECUTE_BUFFER]);
    // The buffer has to be unlocked before it can be executed.
    executeBuffer->Unlock();
    ResetWritePointers(sub);
    // The next batch begins with a fresh state block, so what the last primitive set must not be
    // taken as still in force. These values make the next primitive stage its states and texture
    // again.
    w[PRIMITIVE_MODE] = kNoPrimitive;
    w[CURRENT_TEXTURE] = kNoTexture;
    ++w[FLUSH_COUNTER];
    D3DEXECUTEDATA data{};
    data.dwSize = sizeof data;
    data.dwVertexCount = vertices;
    data.dwInstructionOffset = start;
    data.dwInstructionLength = length;
    executeBuffer->SetExecuteData(&data);
    // Unclipped promises Direct3D that the primitives lie inside the viewport, so drawing code has
    // to clip before it stages.
    DeviceOf(sub)->Execute(executeBuffer, reinterpret_cast<IDirect3DViewport*>(w[VIEWPORT]), D3DEXECUTE_UNCLIPPED);
  } else {
    ResetWritePointers(sub);
  }
  // Comes after the block was written: that block holds the filter from the start of the batch, a
  // change during the batch is staged at its own place, and the following block starts with the
  // latest value.
  w[FLUSHED_MAG_FILTER] = w[MAG_FILTER];
  return 0;
}

// Returns the index the caller's first vertex will have: the present count, or 0 after a flush.
// After flushing it does not check again, so a single request must fit an empty buffer, and the
// caller must treat mode and texture as unset.
uint32_t EnsureSpace(SubDevice* sub, uint32_t bytes) {
  const uint32_t vertexBytes = VertexCount(sub) * static_cast<uint32_t>(sizeof(D3DTLVERTEX));
  // The vertex limit tests what is staged already, not the vertices to come. The sum is taken in
  // 64 bits so that a large request cannot wrap round and seem to fit.
  if (vertexBytes <= kMostVertexBytes &&
      uint64_t{InstructionBytes(sub)} + vertexBytes + bytes + kStreamReserve < kExecuteBufferBytes)
    return VertexCount(sub);
  sub->flush(sub);
  return 0;
}

// An 8-byte aligned block of library memory in area 10.
void* AlignedBlock(const Library& lib, uint32_t bytes) {
  // The alignment is library state that the allocation goes by, so it has to be set first.
  lib.State().alignment = 8;
  return dev::Alloc(lib.table, bytes);
}

// Whether the driver takes a 2 x 2 PowerVR compressed texture: made,
// locked, written, and its second word still set after unlocking.
bool TakesPowerVrTextures(IDirectDraw* dd) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.dwWidth = desc.dwHeight = 2;
  desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
  desc.ddpfPixelFormat.dwSize = sizeof desc.ddpfPixelFormat;
  desc.ddpfPixelFormat.dwFlags = DDPF_FOURCC;
  desc.ddpfPixelFormat.dwFourCC = 'P' | 'V' << 8 | 'R' << 16 | uint32_t{'C'} << 24;
  IDirectDrawSurface* texture = nullptr;
  // A driver that does not know the format refuses here, and there is no texture to release yet.
  if (dd->CreateSurface(&desc, &texture, nullptr) != DD_OK) return false;
  bool takes = false;
  DDSURFACEDESC locked{};
  if (texture->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr) == DD_OK) {
    auto* words = static_cast<uint32_t*>(locked.lpSurface);
    words[1] = 1;
    texture->Unlock(nullptr);
    takes = words[1] != 0;
  }
  texture->Release();
  return takes;
}

}  // namespace

uint32_t VertexCount(SubDevice* sub) {
  return static_cast<uint32_t>((Words(sub)[VERTEX_WRITE] - Words(sub)[VERTEX_STAGING]) / sizeof(D3DTLVERTEX));
}

// Moves the write pointer alone: it can take in vertices already written through VertexAt, or drop
// the last ones again.
void SetVertexCount(SubDevice* sub, uint32_t count) {
  Words(sub)[VERTEX_WRITE] = Words(sub)[VERTEX_STAGING] + count * sizeof(D3DTLVERTEX);
}

// No range check: an index at or past the count addresses room not yet claimed, which is how new
// vertices are filled in. The pointer holds until the next flush, after which the same memory is
// reused.
D3DTLVERTEX* VertexAt(SubDevice* sub, uint32_t index) {
  return reinterpret_cast<D3DTLVERTEX*>(Pointer(sub, VERTEX_STAGING)) + index;
}

// Headers and padding count as well, so even a lone padding instruction makes a flush execute.
uint32_t InstructionBytes(SubDevice* sub) {
  return static_cast<uint32_t>(Words(sub)[INSTRUCTION_WRITE] - Words(sub)[INSTRUCTION_STAGING]);
}

// Claims the header and the room for its entries at once, then returns where the entries go; three
// states move the pointer by 4 + 3 x 8 = 28 bytes. The caller must fill all of them before the
// next flush, and must have made sure of the room, which is not checked here.
uint8_t* StageInstruction(SubDevice* sub, uint8_t opcode, uint8_t size, uint16_t count) {
  uint8_t* at = Pointer(sub, INSTRUCTION_WRITE);
  PutInstruction(at, opcode, size, count);
  uint8_t* entries = at;
  Words(sub)[INSTRUCTION_WRITE] = reinterpret_cast<uintptr_t>(at + size_t{size} * count);
  return entries;
}

void StageStates(SubDevice* sub, std::initializer_list<D3DSTATE> states) {
  uint8_t* at = StageInstruction(sub, D3DOP_STATERENDER, sizeof(D3DSTATE), static_cast<uint16_t>(states.size()));
  for (const D3DSTATE& s : states) Put(at, &s, sizeof s);
}

// Call directly before staging an instruction whose entries need 8-byte alignment. Offsets count
// from the staging area's start, which Flush copies to an 8-aligned place, so the alignment
// survives the copy.
void AlignForEntries(SubDevice* sub) {
  uint8_t* at = Pointer(sub, INSTRUCTION_WRITE);
  Align(at, Pointer(sub, INSTRUCTION_STAGING));
  Words(sub)[INSTRUCTION_WRITE] = reinterpret_cast<uintptr_t>(at);
}

// Selects a texture while the instructions from byte mark onwards are kept for the new batch. They
// are copied out first, because a flush during selection empties the staging area. On success
// everything then staged is taken as the selection's own, so a non-zero answer has to mean that
// the stream was started afresh.
bool SelectCarrying(SubDevice* sub, void* block, uint32_t mark, uintptr_t mode) {
  uint8_t* staging = Pointer(sub, INSTRUCTION_STAGING);
  const std::vector<uint8_t> carried(staging + mark, staging + InstructionBytes(sub));
  if (!sub->selectTexture(sub, block)) return false;
  const uint32_t selected = InstructionBytes(sub);
  // The carried bytes go in front: with 28 carried and 12 staged by the selection, the 12 move to
  // offset 28 and the write pointer ends at 40. The ranges may overlap, hence memmove.
  std::memmove(staging + carried.size(), staging, selected);
  if (!carried.empty()) std::memcpy(staging, carried.data(), carried.size());
  Words(sub)[INSTRUCTION_WRITE] += carried.size();
  // A flush has cleared the mode, but the carried instructions set its states again, so it is put
  // back.
  Words(sub)[PRIMITIVE_MODE] = mode;
  return true;
}

void WriteStateBlock(SubDevice* sub, uint8_t* at) {
  const uintptr_t* w = Words(sub);
  const D3DDEVICEDESC& desc = DescriptionOf(sub);
  const DWORD raster = desc.dpcTriCaps.dwRasterCaps;
  // Vertex fog needs no table. For table fog the range 0.5 to 1.0 below matches the vertices' z:
  // fog 0x40 gives z 0.625, a quarter of the way. The PowerVR flag comes first and overrides the
  // capabilities.
  DWORD fogMode = D3DFOG_NONE;
  if (w[SUB_FLAGS] & SUB_FLAG_POWERVR) fogMode = D3DFOG_EXP;
  else if (raster & D3DPRASTERCAPS_FOGVERTEX) fogMode = D3DFOG_NONE;
  else if (raster & D3DPRASTERCAPS_FOGTABLE) fogMode = D3DFOG_LINEAR;
  const DWORD shade = desc.dpcTriCaps.dwShadeCaps;
  // Stippling stands in for blending where the driver offers nothing better.
  const bool onlyStippled =
      (shade & D3DPSHADECAPS_ALPHAGOURAUDSTIPPLED) && !(shade & D3DPSHADECAPS_ALPHAGOURAUDBLEND);
  const bool modulateAlpha = desc.dpcTriCaps.dwTextureBlendCaps & D3DPTBLENDCAPS_MODULATEALPHA;
  // The order is fixed by the stream test. The magnification filter is the flushed one, since a
  // newer value is staged within the batch itself.
  const D3DSTATE states[kStates] = {
      {D3DRENDERSTATE_ZENABLE, 0},
      {D3DRENDERSTATE_ZWRITEENABLE, 0},
      {D3DRENDERSTATE_CULLMODE, D3DCULL_NONE},
      {D3DRENDERSTATE_LASTPIXEL, 1},
      {D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD},
      {D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA},
      {D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA},
      {D3DRENDERSTATE_SPECULARENABLE, 0},
      {D3DRENDERSTATE_FOGCOLOR, static_cast<DWORD>(w[FOG_COLOUR]) | 0xFF000000u},
      {D3DRENDERSTATE_FOGTABLESTART, FloatBits(0.5f)},
      {D3DRENDERSTATE_FOGTABLEEND, FloatBits(1.0f)},
      {D3DRENDERSTATE_FOGTABLEDENSITY, FloatBits(1.0f)},
      {D3DRENDERSTATE_TEXTUREADDRESS, D3DTADDRESS_CLAMP},
      {D3DRENDERSTATE_FOGTABLEMODE, fogMode},
      {D3DRENDERSTATE_STIPPLEDALPHA, onlyStippled ? 1u : 0u},
      {D3DRENDERSTATE_DITHERENABLE, (raster & D3DPRASTERCAPS_DITHER) ? 1u : 0u},
      {D3DRENDERSTATE_TEXTUREMAPBLEND, modulateAlpha ? D3DTBLEND_MODULATEALPHA : D3DTBLEND_MODULATE},
      {D3DRENDERSTATE_TEXTUREMAG, static_cast<DWORD>(w[FLUSHED_MAG_FILTER])},
      {D3DRENDERSTATE_TEXTUREMIN, static_cast<DWORD>(w[MIN_FILTER])},
      {D3DRENDERSTATE_SUBPIXEL, (raster & D3DPRASTERCAPS_SUBPIXEL) ? 1u : 0u},
      {D3DRENDERSTATE_ANTIALIAS, 0},
  };
  std::memcpy(at, states, sizeof states);
}

// Takes over the device reference: after a failure it has been released and the caller must not
// release it again. The error text is written on failure only.
SubDevice* SetUpSubDevice(pelDeviceRecord* d, IDirect3DDevice* device, const char** error) {
  const Library lib = Of(d);
  if (!device) {
    *error = "SubDevice has not been created";
    return nullptr;
  }
  auto* sub = lib.table ? static_cast<SubDevice*>(dev::Alloc(lib.table, sizeof(SubDevice))) : nullptr;
  if (!sub) {
    // There is no record yet for ReleaseSubDevice to work on, so the device is released directly.
    device->Release();
    *error = lib.table ? "Out of memory" : DEV_NO_TABLE_TEXT;
    return nullptr;
  }
  sub->header.libraryTable = lib.table;
  dev::AllocPrivateState(&sub->header, SUB_DEVICE_WORDS, SUB_DEVICE_BLOCKS, nullptr, nullptr, dev::RestoreNothing);
  sub->header.systemObject = device;
  sub->flush = Flush;
  sub->ensureSpace = EnsureSpace;
  sub->selectTexture = SelectTexture;
  uintptr_t* w = Words(sub);
  // The allocation reports nothing itself; missing arrays are the sign that it failed.
  if (!w || !sub->header.ownedBlocks) {
    ReleaseSubDevice(sub);
    *error = "Out of memory";
    return nullptr;
  }
  w[MODULATION] = soft::kNoTint;
  // Not 0, which stands for a known absence of texture: this value makes the first primitive stage
  // the texture handle.
  w[CURRENT_TEXTURE] = kNoTexture;
  w[PRIMITIVE_MODE] = kNoPrimitive;
  w[OWNER] = reinterpret_cast<uintptr_t>(d);

  D3DDEVICEDESC hal{}, hel{};
  hal.dwSize = hel.dwSize = sizeof(D3DDEVICEDESC);
  device->GetCaps(&hal, &hel);
  // A hardware description without flags means there is no hardware device, and the software one
  // applies.
  const D3DDEVICEDESC& chosen = hal.dwFlags ? hal : hel;
  auto* copy = static_cast<D3DDEVICEDESC*>(dev::Alloc(lib.table, sizeof(D3DDEVICEDESC)));
  if (copy) *copy = chosen;
  sub->header.ownedBlocks[DESCRIPTION_BLOCK] = copy;
  sub->header.flags = CapabilityBits(chosen);
  FindTextureFormats(sub);

  IDirectDraw* dd = soft::DirectDrawOf(d);
  IDirect3D* direct3D = nullptr;
  IDirect3DViewport* viewport = nullptr;
  if (dd->QueryInterface(IID_IDirect3D, reinterpret_cast<void**>(&direct3D)) == DD_OK) {
    direct3D->CreateViewport(&viewport, nullptr);
    // The interface was needed for creating the viewport alone. If the query fails the viewport
    // stays null, which the check further down catches.
    direct3D->Release();
  }
  if (viewport) {
    device->AddViewport(viewport);
    D3DVIEWPORT v{};
    v.dwSize = sizeof v;
    v.dwWidth = v.dwHeight = 2048;
    viewport->SetViewport(&v);
  }
  w[VIEWPORT] = reinterpret_cast<uintptr_t>(viewport);
  if (TakesPowerVrTextures(dd)) w[SUB_FLAGS] |= SUB_FLAG_POWERVR;

  D3DEXECUTEBUFFERDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = D3DDEB_BUFSIZE | D3DDEB_CAPS;
  desc.dwCaps = D3DDEBCAPS_SYSTEMMEMORY;
  desc.dwBufferSize = kExecuteBufferBytes;
  IDirect3DExecuteBuffer* buffer = nullptr;
  device->CreateExecuteBuffer(&desc, &buffer, nullptr);
  w[EXECUTE_BUFFER] = reinterpret_cast<uintptr_t>(buffer);
  // The three are checked together, after their words are stored, so ReleaseSubDevice can give
  // back whichever were made.
  if (!viewport || !buffer || !copy) {
    ReleaseSubDevice(sub);
    *error = "SubDevice has not been created";
    return nullptr;
  }
  if (chosen.dwDevCaps & D3DDEVCAPS_EXECUTESYSTEMMEMORY) {
    // The buffer lives in system memory: vertices are written straight into
    // it, at the address one lock tells.
    if (buffer->Lock(&desc) == DD_OK) {
      // The vertex block stays null here, and that is how Flush and LockExecuteBuffer recognise
      // direct writing. The address is kept after the unlock, so later locks are expected to give
      // the same memory.
      w[VERTEX_STAGING] = reinterpret_cast<uintptr_t>(desc.lpData);
      buffer->Unlock();
    }
  } else {
    sub->header.ownedBlocks[VERTEX_BLOCK] = AlignedBlock(lib, kStagingBytes);
    w[VERTEX_STAGING] = reinterpret_cast<uintptr_t>(sub->header.ownedBlocks[VERTEX_BLOCK]);
  }
  sub->header.ownedBlocks[INSTRUCTION_BLOCK] = AlignedBlock(lib, kStagingBytes);
  w[INSTRUCTION_STAGING] = reinterpret_cast<uintptr_t>(sub->header.ownedBlocks[INSTRUCTION_BLOCK]);
  // Catches a failed allocation as well as a refused lock, which leaves the vertex address unset.
  if (!w[VERTEX_STAGING] || !w[INSTRUCTION_STAGING]) {
    ReleaseSubDevice(sub);
    *error = "Out of memory";
    return nullptr;
  }
  ResetWritePointers(sub);
  return sub;
}

// Accepts null and half-made records, so every error path of set-up can use it. The interfaces go
// before the record, which holds the pointers to them.
void ReleaseSubDevice(SubDevice* sub) {
  if (!sub) return;
  if (uintptr_t* w = Words(sub)) {
    if (auto* buffer = reinterpret_cast<IDirect3DExecuteBuffer*>(w[EXECUTE_BUFFER])) buffer->Release();
    if (auto* viewport = reinterpret_cast<IDirect3DViewport*>(w[VIEWPORT])) viewport->Release();
  }
  if (IDirect3DDevice* device = DeviceOf(sub)) device->Release();
  // The texture formats are the record's own fields, not a list of blocks.
  sub->header.modes = nullptr;
  dev::FreeRecord(&sub->header);
}

uint32_t Modulate(uint32_t colour, uint32_t tint) {
  // White must leave colours exact, while the shift would take one off: 255 x 255 >> 8 is 254. The
  // tint's top byte is ignored, and the colour keeps its own alpha.
  if ((tint & 0xFFFFFF) == 0xFFFFFF) return colour;
  const uint32_t r = ((colour >> 16) & 0xFF) * ((tint >> 16) & 0xFF) >> 8;
  const uint32_t g = ((colour >> 8) & 0xFF) * ((tint >> 8) & 0xFF) >> 8;
  const uint32_t b = (colour & 0xFF) * (tint & 0xFF) >> 8;
  return (colour & 0xFF000000u) | r << 16 | g << 8 | b;
}

}  // namespace accel
