// The RoadPiece class: strips of road laid over the terrain, drawn by the
// piece itself.
#include <algorithm>
#include <cstring>

#include "engine/objects/class_registry.h"
#include "engine/units/effects/effect_drawing.h"
#include "engine/units/ground/roads.h"
#include "engine/units/ground/static_pool.h"
#include "engine/view/render/renderer.h"
#include "pel/core/memory.h"
#include "pel/fill/colour_tables.h"
#include "pel/fill/generic_filler.h"
#include "pel/fill/landscape.h"
#include "pel/fill/lines.h"
#include "pel/raster/render_functions.h"
#include "pel/shape/polygon.h"
#include "pel/shape/projection.h"
#include "pel/shape/vertex.h"

namespace {

constexpr int32_t kExtent = 65536;
constexpr uint32_t kRingKind = 0x1B;
constexpr uint32_t kCameraSpace = 0x200000;
constexpr int32_t kW = 0xFF0000;
// The texel whose colour a far line takes.
constexpr size_t kMiddleTexel = 128 * 256 + 128;
// Strips longer than this are not drawn (the vertex records live on the
// stack); a mission's strips have a few dozen points.
constexpr int32_t kMostPoints = 256;

struct RoadPieceClassData {
  ObjectId shared;
};
RoadPieceClassData classData = {OM_NO_OBJECT};

RoadPieceData* Me() { return static_cast<RoadPieceData*>(OM_MyData); }

// The strips live in the 3D library's scene memory, with the records' own
// parts: the mission's end frees them with the rest of the scene.
void* Allocate(size_t bytes) {
  if (bytes == 0 || bytes > 0x7FFFFFFF) return nullptr;
  PELMEMSETAREA(PEL_AREA_SCENE);
  void* block = PELMEMALLOC(static_cast<uint32_t>(bytes));
  if (block) std::memset(block, 0, bytes);
  return block;
}
void Free(void* block) {
  if (block) PELMEMFREE(block);
}

int32_t Create(pelObject* object, va_list* arguments) {
  object->shape = va_arg(*arguments, RoadStrips*);
  return 1;
}

void FreeStrips(pelObject* object) {
  auto* strips = static_cast<RoadStrips*>(object->shape);
  if (!strips) return;
  Free(strips->points1);
  Free(strips->points2);
  Free(strips);
  object->shape = nullptr;
}

int32_t Extent(pelObject*) { return kExtent; }

pelKindFunctions roadRow = {Create, FreeStrips, Create, nullptr, roadPieceDraw_, Extent, effects::NoInfo, nullptr};

void InitRoadPieceClass() {
  OM_InitFunctionTable_(&roadPieceClass);
  OM_Handler* h = roadPieceClass.handlers;
  h[OMSlot::CreateEx] = roadPieceCreateEx_;
  h[OMSlot::Setup] = roadPieceSetup_;
  h[OMSlot::Kill] = roadPieceKill_;
  h[OMSlot::Save] = roadPieceSave_;
  classData.shared = OM_NO_OBJECT;
  roadPieceClass.classData = &classData;
  // The 8-bit render method of the bits 0xC00, whatever depth is selected.
  pelRenderMethod* const selected = _pelrender_function.methodTable;
  _pelrender_function.methodTable = pelRenderMethods8;
  PELSETRENDERMETHODENTRY(0xC00, 2, nullptr, nullptr, nullptr, nullptr, nullptr, pelFill8_1840, 0);
  _pelrender_function.methodTable = selected;
}

int32_t* UsersOf(void* data) { return &static_cast<RoadPieceData*>(data)->users; }

ObjectId MakeShared() { return _OM_idCreateObject(roadPieceClass.id); }

// A copy of count points from the block, null for none.
RoadPoint* CopyPoints(const uint8_t* from, int32_t count) {
  if (count <= 0) return nullptr;
  auto* points = static_cast<RoadPoint*>(Allocate(size_t(count) * sizeof(RoadPoint)));
  if (points) std::memcpy(points, from, size_t(count) * sizeof(RoadPoint));
  return points;
}

// The strips of a block: none when a count is negative or the points run
// past the parameter bytes the loader read.
RoadStrips* MakeStrips(const uint8_t* parameters, uint32_t parameterBytes) {
  auto* s = static_cast<RoadStrips*>(Allocate(sizeof(RoadStrips)));
  if (!s) return nullptr;
  RoadPieceHead head;
  std::memcpy(&head, parameters, sizeof head);
  if (const MissionGlobals* g = missionGetGlobals_(); g && g->getLTMRecord) {
    if (const LTMRecord* ltm = g->getLTMRecord(head.landTextureMap)) {
      s->texture8 = ltm->texture8[0];
      s->texture32 = ltm->texture32[0];
    }
  }
  const int64_t points = int64_t{head.strip1Count} + head.strip2Count;
  if (head.strip1Count < 0 || head.strip2Count < 0 ||
      int64_t{sizeof head} + points * int64_t{sizeof(RoadPoint)} > int64_t{parameterBytes})
    return s;
  const uint8_t* at = parameters + sizeof head;
  s->points1 = CopyPoints(at, head.strip1Count);
  s->points2 = CopyPoints(at + size_t(head.strip1Count) * sizeof(RoadPoint), head.strip2Count);
  s->strip1Count = s->points1 ? head.strip1Count : 0;
  s->strip2Count = s->points2 ? head.strip2Count : 0;
  return s;
}

void SetVertex(pelVertex& v, const RoadPoint& p) {
  v = {};
  int32_t camera[3];
  effects::ToCamera(&p.x, camera);
  // The ring takes camera space with 8 fraction bits.
  v.x = camera[0] * 256;
  v.y = camera[1] * 256;
  v.z = camera[2] * 256;
  v.attributes[0] = p.u << 16;
  v.attributes[1] = p.v << 16;
  v.attributes[2] = kW;
  // The ring takes vertices wholly in front of the near limit as projected.
  pelProjectVertex(&v);
}

void DrawStrip(const RoadStrips& s, int32_t count, const RoadPoint* points) {
  if (count <= 0 || !points) return;
  int32_t first[3];
  effects::ToCamera(&points[0].x, first);
  const int32_t depth = first[2];
  if (depth > ROAD_DRAW_LIMIT) return;
  // Without the land texture map (an index the mission does not have) the
  // piece draws nothing.
  const bool eightBit = pelPixelDepthIndex == 0;
  void* texture = eightBit ? s.texture8 : s.texture32;
  if (!texture) return;
  if (pelPixelDepthIndex != 2 && depth > ROAD_LINE_LIMIT) {
    if (count < 2) return;
    int32_t second[3];
    effects::ToCamera(&points[1].x, second);
    const pelLineRecord line = {kCameraSpace, first, second, roadPieceLineColour_(&s, points[0].light, depth), 0};
    PELDRAWLINE(&line);
    return;
  }
  if (count > kMostPoints) return;
  pelVertex ring[kMostPoints];
  for (int32_t i = 0; i < count; ++i) SetVertex(ring[i], points[i]);
  // The texture window of the fillers: the whole texture (u and v masks
  // 0xFFFFFF, origin 0).
  pelPolygon.spanB = 0xFFFFFF;
  pelPolygon.spanC = 0xFFFFFF;
  pelPolygon.spanA = 0;
  PELDRAWPOLYGONRING(count, kCameraSpace, eightBit ? pelFill8_2880 : pelFillWide_2880,
                     reinterpret_cast<uintptr_t>(texture), kRingKind, ring);
}

}  // namespace

extern "C" {

ObjectClass roadPieceClass = {.name = "RoadPiece",
                              .size = sizeof(RoadPieceData),
                              .flags = OCF_ZERO_DATA | OCF_POOLED,
                              .init = InitRoadPieceClass};

ObjectId roadPieceSharedObject_(void) { return classData.shared; }

OM_Word roadPieceCreateEx_(OM_Word classId, OM_Word notInMission, OM_Word, OM_Word) {
  if (notInMission == 0) return _OM_idCreateObject(static_cast<uint16_t>(classId));
  return staticSharedCreate_(&roadPieceClass, &classData.shared, MakeShared, UsersOf);
}

OM_Word roadPieceSetup_(OM_Word blockWord, OM_Word, OM_Word parameterBytes, OM_Word) {
  const auto* block = reinterpret_cast<const uint8_t*>(blockWord);
  uint32_t handle;
  std::memcpy(&handle, block, sizeof handle);
  GameObject3D* record = staticRecord_(handle);
  if (!record) return 0;
  if (OM_MyId != classData.shared) staticTakeRecord_(record);

  if (record->object.internal) _pelDestroyObject(&record->object);
  std::memset(record, 0, sizeof *record);
  const uint32_t bytes = static_cast<uint32_t>(parameterBytes);
  RoadStrips* strips = bytes >= sizeof(RoadPieceHead) ? MakeStrips(block + 4, bytes) : nullptr;
  pelObject& o = record->object;
  if (!_pelCreateObject(&o, PEL_KIND_CALLER, &roadRow, strips)) {
    if (strips) {
      Free(strips->points1);
      Free(strips->points2);
      Free(strips);
    }
    _pelCreateObject(&o, PEL_KIND_DUMMY);
  }
  _pelSetRenderMethod(&o, 0x8000);
  record->owner = OM_MyId;
  RoadPieceHead head = {};
  if (bytes >= sizeof head) std::memcpy(&head, block + 4, sizeof head);
  _pelMoveTo(&o, head.x, head.y, head.z);
  _pelRotateTo(&o, static_cast<uint16_t>(head.pitch), static_cast<uint16_t>(head.yaw),
               static_cast<uint16_t>(head.roll));
  record->kind = ROAD_KIND;
  return 0;
}

OM_Word roadPieceKill_(OM_Word argument, OM_Word, OM_Word, OM_Word) {
  const auto arg = static_cast<int32_t>(argument);
  const int32_t shared = staticPoolKill_(&classData.shared, &Me()->users, arg);
  GameObject3D* record = staticFromKillArgument_(arg);
  if (shared && record) record->owner = OM_NO_OBJECT;
  return 0;
}

// A piece's parameters start with its position, which the saved words would
// overwrite on reload: the record carries no words.
OM_Word roadPieceSave_(OM_Word, OM_Word file, OM_Word, OM_Word) {
  staticWriteSave_(file, nullptr, 0);
  return 0;
}

// At 8 bits the shade of the texel's colour by the light; at 16 bits each
// channel of the true-colour texel lit and fogged by the depth.
uint32_t roadPieceLineColour_(const RoadStrips* s, int32_t light, int32_t depth) {
  if (pelPixelDepthIndex == 0) {
    if (!s->texture8) return 0;
    const uint8_t texel = static_cast<const uint8_t*>(s->texture8)[kMiddleTexel];
    return pelShadeTable8[texel][(light >> 6) & 63];
  }
  if (!s->texture32) return 0;
  const uint8_t* texel = static_cast<const uint8_t*>(s->texture32) + kMiddleTexel * 4;
  const uint32_t shade = (static_cast<uint32_t>(light) >> 8) & 255;
  const int64_t fog = std::clamp<int64_t>((int64_t{depth} - _g_lDepthCueDistance) * 32, 0x8000, 0xFF7F01);
  const uint32_t cue = static_cast<uint32_t>(fog >> 16) & 255;
  auto channel = [&](int byte) { return uint32_t{pelDepthCueTable32[cue][pelBlendTable[shade][texel[byte]]]}; };
  return channel(2) << 16 | channel(1) << 8 | channel(0);
}

void roadPieceDraw_(pelObject* object) {
  const auto* strips = static_cast<const RoadStrips*>(object->shape);
  if (!strips) return;
  DrawStrip(*strips, strips->strip1Count, strips->points1);
  DrawStrip(*strips, strips->strip2Count, strips->points2);
}

}  // extern "C"
