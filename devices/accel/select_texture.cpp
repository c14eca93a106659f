// Selecting a texture on the frame's sub-device, and the textures resident
// in the driver's texture memory.
//
// Managed textures ("&" in the name) get a resident copy in texture memory
// when they are made; when memory runs out a copy of the most numerous class
// (equal format and size) makes room. A texture without a copy of its own
// takes over the least recently used copy of its class when it is selected;
// copies are kept in the device's texture list, the most recently used
// first. Uploads wait for the present when the driver allows no 2D work
// during a scene.
#include <map>
#include <tuple>

#include "devices/accel/accel.h"
#include "devices/software/surfaces.h"

namespace accel {

namespace {

using Class = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>;

Class ClassOf(const pelSurface* s) {
  const pelDisplayMode& f = soft::Format(s);
  return {f.depth, f.width, f.height, f.redMask, f.greenMask, f.blueMask, f.alphaMask};
}

void MoveToFront(pelDeviceRecord* d, pelSurface* s) {
  if (!s || d->textures == s) return;
  dev::UnlinkSurface(s);
  dev::LinkSurface(d, s);
}

void Upload(pelSurface* source, pelSurface* resident) {
  auto* to = static_cast<IDirect3DTexture*>(resident->textureInterface);
  auto* from = static_cast<IDirect3DTexture*>(source->textureInterface);
  if (to && from) to->Load(from);
  source->header.flags &= ~TEXTURE_PENDING;
}

bool UsedInThisBatch(SubDevice* sub, pelSurface* s) {
  return State(s)[LAST_USE] == sub->header.privateState[FLUSH_COUNTER];
}

// The resident copy of one record, in the driver's texture memory; null
// when the memory is full.
pelSurface* NewResidentCopy(pelDeviceRecord* d, pelSurface* source) {
  auto* from = static_cast<IDirectDrawSurface*>(source->header.systemObject);
  DDSURFACEDESC desc{};
  from->GetSurfaceDesc(&desc);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.ddsCaps.dwCaps = (desc.ddsCaps.dwCaps & (DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX)) |
                        DDSCAPS_VIDEOMEMORY;
  pelSurface* frame = FrameSurfaceOf(d);
  IDirectDraw* dd = soft::DirectDrawOf(d);
  IDirectDraw* made = dd;
  // Textures in non-local video memory come through the second interface.
  if (frame && (DescriptionOf(SubDeviceOf(frame)).dwDevCaps & D3DDEVCAPS_TEXTURENONLOCALVIDMEM)) {
    desc.ddsCaps.dwCaps |= DDSCAPS_NONLOCALVIDMEM;
    dd->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&made));
  }
  IDirectDrawSurface* surface = nullptr;
  const HRESULT result = made->CreateSurface(&desc, &surface, nullptr);
  if (made != dd) made->Release();
  if (result != DD_OK) return nullptr;
  pelSurface* copy = soft::NewRecord(d, DEV_SURFACE_TEXTURE | TEXTURE_MANAGED, nullptr, true);
  if (!copy) {
    surface->Release();
    return nullptr;
  }
  copy->header.systemObject = surface;
  State(copy)[LAST_USE] = kNeverUsed;
  const dev::SurfaceDesc described = soft::Describe(desc);
  copy->header.modes = dev::ModeFromSurfaceDesc(d->header.libraryTable, nullptr, &described);
  SetSoftwareSurfaceOperations(copy);
  dev::LinkSurface(d, copy);
  copy->texturePartner = source;
  source->texturePartner = copy;
  copy->header.restore(copy);
  return copy;
}

}  // namespace

bool MakeResidentCopies(pelDeviceRecord* d, pelSurface* first) {
  for (pelSurface* source : TileRecords(first)) {
    for (;;) {
      if (NewResidentCopy(d, source)) break;
      // Texture memory is full: the copies are grouped by class (at most
      // eight classes). One of the new texture's class will serve it at
      // selection; otherwise the most numerous class gives up a copy.
      std::map<Class, std::vector<pelSurface*>> classes;
      for (pelSurface* t = d->textures; t; t = t->next)
        if ((t->header.flags & TEXTURE_MANAGED) && (classes.size() < 8 || classes.count(ClassOf(t))))
          classes[ClassOf(t)].push_back(t);
      if (classes.count(ClassOf(source))) break;
      const std::vector<pelSurface*>* most = nullptr;
      for (const auto& [c, members] : classes)
        if (!most || members.size() > most->size()) most = &members;
      if (!most || most->size() < 2) return false;
      pelSurface* victim = most->front();
      victim->header.release(victim);
    }
  }
  return true;
}

int32_t SelectTexture(SubDevice* sub, void* block) {
  uintptr_t* w = sub->header.privateState;
  auto* d = reinterpret_cast<pelDeviceRecord*>(w[OWNER]);
  pelSurface* record = block ? TextureForDrawing(d, block) : nullptr;
  if (!record) {
    if (w[CURRENT_TEXTURE] != 0) {
      StageStates(sub, {{D3DRENDERSTATE_TEXTUREHANDLE, 0}});
      w[CURRENT_TEXTURE] = 0;
    }
    return 0;
  }
  // A tile set draws the tile the polygon writer chose.
  if (State(record)[TILES] > 1) {
    const std::vector<pelSurface*> set = TileRecords(record);
    if (record->selectedTile < set.size()) record = set[record->selectedTile];
  }
  int32_t flushed = 0;
  const bool twoD = !(sub->header.flags & CAP_NO_2D_IN_SCENE);
  pelSurface* resident = record;
  if (pelSurface* partner = record->texturePartner) {
    if ((record->header.flags & TEXTURE_PENDING) && twoD) {
      if (UsedInThisBatch(sub, partner)) flushed = (sub->flush(sub), 1);
      Upload(record, partner);
    }
    resident = partner;
  } else if (record->header.systemObject) {
    // The least recently used copy of the class, at the end of the list.
    pelSurface* victim = nullptr;
    for (pelSurface* t = d->textures; t; t = t->next)
      if ((t->header.flags & TEXTURE_MANAGED) && ClassOf(t) == ClassOf(record)) victim = t;
    if (victim) {
      if (UsedInThisBatch(sub, victim)) flushed = (sub->flush(sub), 1);
      if (pelSurface* before = victim->texturePartner) before->texturePartner = nullptr;
      victim->texturePartner = record;
      record->texturePartner = victim;
      if (twoD) Upload(record, victim);
      else record->header.flags |= TEXTURE_PENDING;
      resident = victim;
    }
  }
  if (resident != record) MoveToFront(d, resident);
  if (w[CURRENT_TEXTURE] != reinterpret_cast<uintptr_t>(resident)) {
    StageStates(sub, {{D3DRENDERSTATE_TEXTUREHANDLE, resident->textureHandle}});
    w[CURRENT_TEXTURE] = reinterpret_cast<uintptr_t>(resident);
    State(resident)[LAST_USE] = w[FLUSH_COUNTER];
  }
  return flushed;
}

void UploadPendingTextures(pelDeviceRecord* d) {
  for (pelSurface* t = d->hardwareTextures; t; t = t->next)
    for (pelSurface* r : TileRecords(t))
      if (r->header.flags & TEXTURE_PENDING) {
        if (r->texturePartner) {
          Upload(r, r->texturePartner);
          MoveToFront(d, r->texturePartner);
        }
        r->header.flags &= ~TEXTURE_PENDING;
      }
}

}  // namespace accel
