// The frame's camera, the draw list and the light and sound lists, and the
// outer loop of drawing.
#include <cstring>

#include "pel/core/memory.h"
#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/scene/draw_list.h"
#include "pel/scene/fixed_point.h"
#include "pel/scene/maths.h"
#include "pel/scene/object_internal.h"
#include "pel/scene/shape_services.h"
#include "pel/shape/lighting.h"
#include "pel/shape/polygon.h"

namespace pel {
namespace {

constexpr uint16_t kDrawPasses = PEL_OBJECT_MAIN_PASS | PEL_OBJECT_OUTLINE_PASS;

pelObject* g_camera;     // the selected camera, or null
pelObject* g_lastDrawn;  // the last object of the draw list
int32_t g_drawnCount;    // main-pass draws of the current or last _pelDrawObjects
// Identifies the draw list since it was last emptied: an object appended to it
// carries the serial, so that it is never appended to the same list twice.
uint32_t g_listSerial = 1;

void EmptyDrawList() {
  pelState.drawList = nullptr;
  g_lastDrawn = nullptr;
  if (++g_listSerial == 0) g_listSerial = 1;  // 0 is the serial of a fresh internal record
}

void AppendToDrawList(pelObject* object) {
  pelObjectInternal* in = object->internal;
  if (in->drawListSerial == g_listSerial) return;
  in->drawListSerial = g_listSerial;
  object->nextDrawn = nullptr;
  object->previousDrawn = g_lastDrawn;
  if (g_lastDrawn) g_lastDrawn->nextDrawn = object;
  else pelState.drawList = object;
  g_lastDrawn = object;
}

// Adds the object to a list array of the frame, growing the array by the entry
// it needs; the array stays at its largest size from frame to frame.
void AppendToList(pelObject**& list, uint32_t& count, pelObject* object) {
  const uint32_t n = count + 1;
  if (!list) PELMEMSETAREA(PEL_AREA_SCENE);
  list = static_cast<pelObject**>(_pelMemReAlloc(list, n * sizeof(pelObject*)));
  list[n - 1] = object;
  count = n;
}

// The camera position and matrix of a camera object, or of the default view
// from the origin along +z.
void SetUpCamera(pelObject* object) {
  if (!object) {
    static constexpr int32_t kIdentity[9] = {PEL_UNIT, 0, 0, 0, PEL_UNIT, 0, 0, 0, PEL_UNIT};
    std::memset(pelState.cameraPosition, 0, sizeof pelState.cameraPosition);
    std::memcpy(pelState.cameraMatrix, kIdentity, sizeof kIdentity);
    return;
  }
  AdvanceFrameStamp();
  RefreshObject(object);
  const pelObjectInternal* in = object->internal;
  std::memcpy(pelState.cameraPosition, in->worldPosition, sizeof pelState.cameraPosition);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) pelState.cameraMatrix[r * 3 + c] = in->worldMatrix[c * 3 + r];
}

void SetRange(int32_t range) {
  pelState.range = range;
  pelState.negativeRange = Neg32(range);
}

// Signed 32-bit division truncating toward zero. A zero divisor (a zoom the
// caller left at 0) gives 0 instead of stopping the program.
int32_t Divide(int32_t dividend, int32_t divisor) {
  if (divisor == 0) return 0;
  if (divisor == -1) return Neg32(dividend);
  return dividend / divisor;
}

int32_t ScreenWidth() { return static_cast<int32_t>(pelScreen.width); }
int32_t ScreenHeight() { return static_cast<int32_t>(pelScreen.height); }

void SetParallelFocalScales() {
  pelState.focalScaleX = Divide(Mul32(ScreenWidth(), 256), 320);
  pelState.focalScaleY = Divide(Mul32(ScreenHeight(), 256), 240);
}

// The main pass (counted) and, where asked, the outline pass of an object,
// each with its polygon routine and the object's method bits.
void DrawPasses(pelObject* object, void (*draw)(pelObject*), bool withOutline) {
  pelPolyRoutine savedRoutine = pelCurrentPolyRoutine;
  const uint32_t savedBits = pelState.methodBits;
  if (object->flags & PEL_OBJECT_MAIN_PASS) {
    pelCurrentPolyRoutine = pelMainPolyRoutine();
    pelState.methodBits = object->flags & PEL_OBJECT_METHOD_BITS;
    ++g_drawnCount;
    draw(object);
  }
  if (withOutline && (object->flags & PEL_OBJECT_OUTLINE_PASS)) {
    pelCurrentPolyRoutine = pelOutlinePolyRoutine();
    pelState.methodBits = object->flags & PEL_OBJECT_METHOD_BITS;
    draw(object);
  }
  pelCurrentPolyRoutine = savedRoutine;
  pelState.methodBits = savedBits;
}

void Insert(pelObject* object) {
  // A record the library never created (a scenery entry whose class set
  // nothing up) has nothing to draw.
  if (!object->internal || !RefreshObject(object)) return;
  if (object->flags & kDrawPasses) AppendToDrawList(object);
  if (pelKindObjectFn insert = KindRow(object).insert) insert(object);
  for (pelObject* child = object->firstChild; child; child = child->nextSibling) Insert(child);
}

}  // namespace

void SoundInsert(pelObject* object) { AppendToList(pelState.soundList, pelState.soundCount, object); }
void LightInsert(pelObject* object) { AppendToList(pelState.lightList, pelState.lightCount, object); }
void PositionalLightInsert(pelObject* object) {
  LightInsert(object);
  pelState.lightsPresent = 1;
}

void ShapeDraw(pelObject* object) { DrawPasses(object, pelDrawShape, true); }
void NodeShapeDraw(pelObject* object) { DrawPasses(object, pelDrawNodeShape, true); }
void CameraDraw(pelObject* object) { DrawPasses(object, pelDrawShape, false); }
void DrawNothing(pelObject*) {}

}  // namespace pel

extern "C" {

void PELCLEAROBJECTS(void) {
  pel::EmptyDrawList();
  pel::g_camera = nullptr;
  pel::AdvanceFrameStamp();
  pelState.lightCount = 0;
  pelState.soundCount = 0;
  pelState.lightsPresent = 0;
}
void _pelClearObjects(void) { PELCLEAROBJECTS(); }

void PELCLEARDRAWLIST(void) {
  pel::EmptyDrawList();
  pel::AdvanceFrameStamp();
}
void _pelClearDrawList(void) { PELCLEARDRAWLIST(); }

int32_t* PELSELECTCAMERA(pelObject* camera) {
  pel::g_camera = camera;
  pel::SetUpCamera(camera);
  pelState.parallelDivisor = 0;
  int32_t range = 200000, zoomX = 100, zoomY = 100;
  if (const pelCameraParams* p = pel::CameraOf(camera)) {
    range = p->range;
    zoomX = p->zoomX;
    zoomY = p->zoomY;
  }
  pel::SetRange(range);
  if (zoomX & 0xFFFF) {
    pelState.focalScaleX = pel::Divide(pel::Mul32(pel::ScreenWidth(), 25600), pel::Mul32(zoomX, 320));
    pelState.focalScaleY = pel::Divide(pel::Mul32(pel::ScreenHeight(), 25600), pel::Mul32(zoomY, 240));
  } else {
    pelState.parallelDivisor = pel::Mul32(zoomY, 256);
    pel::SetParallelFocalScales();
  }
  return pelState.cameraMatrix;
}
int32_t* _pelSelectCamera(pelObject* camera) { return PELSELECTCAMERA(camera); }

void PELINSERTOBJECT(pelObject* object) { pel::Insert(object); }
void _pelInsertObject(pelObject* object) { PELINSERTOBJECT(object); }

int32_t PELDRAWOBJECTS(void) {
  if (!pel::g_camera) {
    pel::SetUpCamera(nullptr);
    pel::SetRange(100000);
    pelState.parallelDivisor = 0;
    pel::SetParallelFocalScales();
  }
  pel::AdvanceFrameStamp();
  pel::g_drawnCount = 0;
  if (pelState.drawList) {
    pelPlaceLightsInCameraSpace();
    // A draw function may take objects ahead of it out of the list, so the
    // next link is read only after it has returned.
    for (pelObject* object = pelState.drawList; object; object = object->nextDrawn)
      if (pelKindObjectFn draw = pel::KindRow(object).draw) draw(object);
  }
  pel::AdvanceFrameStamp();
  return pel::g_drawnCount;
}
int32_t _pelDrawObjects(void) { return PELDRAWOBJECTS(); }

void pelTakeOutOfDrawList(pelObject* object) {
  pelObjectInternal* in = object->internal;
  if (!in || in->drawListSerial != pel::g_listSerial) return;
  in->drawListSerial = 0;
  pelObject* before = object->previousDrawn;
  pelObject* after = object->nextDrawn;
  if (before) before->nextDrawn = after;
  else pelState.drawList = after;
  if (after) after->previousDrawn = before;
  else pel::g_lastDrawn = before;
}

void pelResetScene(void) {
  pel::EmptyDrawList();
  pel::g_camera = nullptr;
  pel::g_drawnCount = 0;
  pelFrameStamp = 0;
}

}  // extern "C"
