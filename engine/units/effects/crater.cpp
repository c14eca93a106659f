// The crater class: a randomly turned textured square whose corners rest one
// unit above the terrain.
#include "engine/units/effects/crater.h"

#include <cstring>

#include "engine/units/effects/effect_drawing.h"
#include "engine/units/unit_neighbours.h"
#include "engine/view/render/renderer_links.h"
#include "pel/fill/terrain.h"
#include "pel/io/resources.h"
#include "pel/shape/polygon.h"
#include "pel/shape/vertex.h"

namespace {

void* craterTexture;

// craterSetup_ keeps the radius in the hit points. The cast relies on the pelObject lying at the
// start of its GameObject3D.
int32_t Radius(pelObject* object) { return reinterpret_cast<GameObject3D*>(object)->hitPoints; }

pelKindFunctions craterRow = {effects::Created, nullptr, effects::Created, nullptr,
                              craterDraw_,      Radius,  effects::NoInfo,  nullptr};

CraterData* Me() { return static_cast<CraterData*>(OM_MyData); }

void InitCraterClass() {
  OM_InitFunctionTable_(&craterClass);
  OM_Handler* h = craterClass.handlers;
  h[OMSlot::Setup] = craterSetup_;
  h[OMSlot::PostCreate] = craterPostCreate_;
  craterTexture = PELTEXTURELOAD("alpha@.tm");
}

}  // namespace

extern "C" {

ObjectClass craterClass = {
    .name = "crater", .size = sizeof(CraterData), .flags = OCF_GRID_TRACKED, .init = InitCraterClass};
uint16_t craterClassId = 0xFFFF;

OM_Word craterSetup_(OM_Word blockWord, OM_Word, OM_Word, OM_Word) {
  CraterData* c = Me();
  CraterBlock block;
  std::memcpy(&block, reinterpret_cast<const void*>(blockWord), sizeof block);
  GameObject3D* o = c->object;
  o->kind = 0x0A;
  // Only the low 16 bits of the radius count, and r is read back from the field, so the corners
  // match the extent that Radius reports.
  o->hitPoints = static_cast<int16_t>(block.radius);
  const int32_t r = o->hitPoints;
  const int32_t a = static_cast<int32_t>(PELRND() & 0x7FFF);
  const int64_t s = PELSIN(a), cs = PELCOS(a);
  // The corners go round the square in order; craterDraw_ pairs them with its texels by index and
  // passes them on as one polygon.
  static const int32_t kLocal[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  for (int i = 0; i < 4; ++i) {
    const int64_t u = int64_t{kLocal[i][0]} * r, v = int64_t{kLocal[i][1]} * r;
    // A turn by the random angle, where the shift by 15 takes off the sine's scale of 32768. With
    // r 100, sine 0 and cosine 32768, corner 0 lands at x - 100, z - 100.
    const auto x = static_cast<int32_t>(block.x + ((u * cs - v * s) >> 15));
    const auto z = static_cast<int32_t>(block.z + ((u * s + v * cs) >> 15));
    c->corners[i][0] = x;
    // y grows downward, so taking 1 off lifts the corner above the ground. Each corner asks for
    // its own height, which lets the square lean with a slope.
    c->corners[i][1] = HeightAt(x, z) - 1;
    c->corners[i][2] = z;
  }
  effects::MakeCustomObject(o, &craterRow);
  _pelMoveTo(&o->object, block.x, HeightAt(block.x, block.z) - 1, block.z);
  return 0;
}

OM_Word craterPostCreate_(OM_Word, OM_Word, OM_Word, OM_Word) {
  const CraterData* c = Me();
  // The corners come from craterSetup_, which has to run first. One corner over the sea is enough,
  // and the loop stops there so that the removal is asked for once.
  for (const auto& corner : c->corners)
    if (rendererIsSea_(corner[0], corner[2])) {
      OM_DelayKillMe_(OM_MyId, 0);
      break;
    }
  return 0;
}

void craterDraw_(pelObject* object) {
  CraterData* c = effects::DataOf<CraterData>(object);
  if (!c || !craterTexture) return;
  effects::ShadeOffsetKept kept;
  effects::SelectColourTable(rendererEffectColourTables.puff[1]);
  pelShadeOffset = 0;
  static const int32_t kTexels[4][2] = {{51, 194}, {109, 194}, {109, 252}, {51, 252}};
  pelVertex v[4] = {};
  for (int i = 0; i < 4; ++i) {
    int32_t camera[3];
    effects::ToCamera(c->corners[i], camera);
    v[i].x = camera[0];
    v[i].y = camera[1];
    v[i].z = camera[2];
    v[i].attributes[0] = kTexels[i][0] << 16;
    v[i].attributes[1] = kTexels[i][1] << 16;
  }
  _pelDrawPoly(0x200600, reinterpret_cast<uintptr_t>(craterTexture), 4, &v[0], &v[1], &v[2], &v[3]);
}

}  // extern "C"
