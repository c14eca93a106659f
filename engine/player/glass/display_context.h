// The glass displays' drawing context: every symbol the cockpit shows on the
// head-up display, the multi-function displays, the threat display and the
// message display is drawn through one DisplayContext per surface. A surface
// is a rectangle placed in the scene; pages draw on it in display units (the
// shorter edge is one unit, the centre is the origin, +y up), and each line
// is carried into the camera's view and projected to the screen when it is
// added, so the displays move with the cockpit as the pilot looks around.
// What a page draws collects in a draw list of small records, which the
// cockpit renders through the 3D library once the frame's pages are drawn.
//
// Draw-list records (a 32-bit head whose first byte is the kind):
//   DL_END      end of the list, written by the renderer
//   DL_COLOUR   8 bytes: colour for every later record
//   DL_POINT    12 bytes: x, y in whole pixels
//   DL_LINE     20 bytes: x1, y1, x2, y2 in 24.8 pixels
//   DL_POLYGON  8 + 8n bytes: count n, then n times x, y in 24.8 pixels
#pragma once

#include <cstdint>

#include "engine/objects/dvector_maths.h"
#include "pel/pel_api.h"

struct pelObject;

extern "C" {

enum : uint8_t { DL_END = 0, DL_COLOUR = 1, DL_POINT = 2, DL_LINE = 3, DL_POLYGON = 4 };

// Sizes of the records a page writes.
constexpr uint32_t DL_COLOUR_BYTES = 8;
constexpr uint32_t DL_LINE_BYTES = 20;
constexpr uint32_t DL_POLYGON_HEAD_BYTES = 8;
constexpr uint32_t DL_VERTEX_BYTES = 8;
// The renderer draws polygons of at most this many vertices.
constexpr uint32_t DL_POLYGON_MAX_VERTICES = 10;

struct DispPoint2 {
  double x, y;
};

// A screen point in 24.8 pixels, +y down.
struct DispScreenPoint {
  int32_t x, y;
};

// Stroke-font measures in display units; the primitives read the first
// three, pages step between lines by lineSpacing.
struct StrokeFont {
  double charWidth;
  double charHeight;
  double charSpacing;
  double lineSpacing;
};

// The default font: 0.018 wide, 0.035 high, 0.008 between characters and lines.
PEL_API const StrokeFont dispDefaultFont;

struct DisplayContext {
  uint32_t listCapacity;   // bytes records may occupy; 0 without a list
  uint32_t listUsed;       // bytes charged against the capacity
  uint8_t* listBuffer;     // the list's block, null when none
  uint8_t* listWrite;      // where the next record goes
  int32_t* polyLastVertex; // last stored vertex of the polygon being built
  uint8_t primaryColour[3];
  uint8_t secondaryColour[3];
  double pathStart[2];     // where the current outline or polygon began
  double penPrevious[2];
  double penPosition[2];
  dVector edgeU;           // the display's horizontal edge, scene frame
  dVector edgeV;           // its vertical edge
  dVector edgeUEye;        // edges in the eye frame, scaled to the shorter edge's length
  dVector edgeVEye;
  dVector centreEye;       // display centre relative to the camera, eye frame
  dVector displayCentre;   // scene frame
  dVector viewpoint;       // the design eye, scene frame
  dVector eyePosition;     // the camera, scene frame
  double planeDistance;    // design eye to display plane
  double planeDistanceCopy;
  double nearZ;            // eye-frame depth below which a line is dropped
  dMatrix eyeMatrix;       // scene frame into eye frame
  double tanLimitY;        // view tangents
  double tanLimitX;
  double projectNear;      // display-frame depth below which nothing projects
  dMatrix displayMatrix;   // scene frame into display frame
  double unitScale;        // 1 / the shorter edge's length
  double projectScale;
  double windowXMin, windowXMax, windowYMin, windowYMax;
  double viewpointOffsetX, viewpointOffsetY;
  int32_t screenCentreX, screenCentreY;  // 24.8
  double screenScaleX, screenScaleY;     // 256 x pixels per unit of view tangent
  const StrokeFont* font;
};

// A gauge needle: a 3D object turned by a value.
struct NeedleRecord {
  pelObject* object;
  float maxValue;      // negative: no upper clamp
  float minValue;
  uint16_t angleOffset;  // 65536 to a turn
  float scale;           // angle units per value unit
};

// A 2D line through a and b.
struct DispLine {
  double ax, ay, bx, by;
};

// What dPointLineDistance_ reports; flags bit 0 foot, bit 1 parameter, bit 2 side.
struct LineQuery {
  uint8_t flags;
  double foot[2];
  double parameter;
  int32_t side;
};

// What iLineCircleIntersect_ reports; flags bit 0 points, bit 1 parameters.
struct CircleQuery {
  uint8_t flags;
  double first[2];
  double second[2];
  double t1;
  double t2;
};

// Set-up and the draw list.
PEL_API void dispInit_(DisplayContext* c);
PEL_API void dispSetPlane_(DisplayContext* c, const dVector* corner, const dVector* edgeU, const dVector* edgeV,
                           double distance);
PEL_API void dispSetEye_(DisplayContext* c, const dVector* position, double pitch, double heading, double roll);
PEL_API void dispSetScreen_(DisplayContext* c, int32_t centreX, int32_t centreY, int32_t scaleX, int32_t scaleY);
PEL_API void dispSetViewpoint_(DisplayContext* c, const dVector* viewpoint);
PEL_API int32_t bDispVisible_(const DisplayContext* c);
PEL_API int32_t bDispAllocList_(DisplayContext* c, uint32_t size);
PEL_API void dispFreeList_(DisplayContext* c);
PEL_API void dispRenderList_(DisplayContext* c);

// Conversions.
PEL_API void dispToDisplayFrame_(const DisplayContext* c, const dVector* point, dVector* out);
PEL_API int32_t bDispProjectFrame_(const DisplayContext* c, const dVector* q, DispPoint2* out);
PEL_API int32_t bDispProjectPoint_(const DisplayContext* c, const dVector* point, DispPoint2* out);
PEL_API int32_t bDispInFront_(const DisplayContext* c, const dVector* q);
PEL_API void dispToCockpit_(const DisplayContext* c, const DispPoint2* p, dVector* out);
PEL_API void dispCockpitToEye_(const DisplayContext* c, const dVector* point, dVector* out);
PEL_API void dispToEye_(const DisplayContext* c, const DispPoint2* p, dVector* out);
PEL_API void dispEyeToScreen_(const DisplayContext* c, const dVector* e, DispScreenPoint* out);
PEL_API void dispToScreen_(const DisplayContext* c, const DispPoint2* p, DispScreenPoint* out);
PEL_API int32_t bDispEdgeInView_(const DisplayContext* c, const dVector* a, const dVector* b);

// Drawing: each adds records to the list.
PEL_API void dispSetColour_(DisplayContext* c, uint32_t colour);
PEL_API void dispLine_(DisplayContext* c, int32_t clip, const DispPoint2* a, const DispPoint2* b);
PEL_API void dispMoveTo_(DisplayContext* c, const DispPoint2* p);
PEL_API void dispLineTo_(DisplayContext* c, const DispPoint2* p);
PEL_API void dispClosePath_(DisplayContext* c);
PEL_API void dispEllipse_(DisplayContext* c, const DispPoint2* centre, double rx, double ry, int32_t n);
PEL_API void dispArc_(DisplayContext* c, const DispPoint2* centre, double rx, double ry, double a0, double a1,
                      int32_t n);
PEL_API void dispRect_(DisplayContext* c, int32_t clip, const DispPoint2* a, const DispPoint2* b);
PEL_API void dispRectCentred_(DisplayContext* c, int32_t clip, const DispPoint2* centre, double width, double height);
PEL_API void dispFillRect_(DisplayContext* c, const DispPoint2* a, const DispPoint2* b);
PEL_API void dispFillRectCentred_(DisplayContext* c, const DispPoint2* centre, double width, double height);
PEL_API void dispPolyBegin_(DisplayContext* c, const DispPoint2* p);
PEL_API void dispPolyVertex_(DisplayContext* c, const DispPoint2* p);
PEL_API void dispPolyEnd_(DisplayContext* c);
PEL_API int32_t bDispClipSegment_(const DisplayContext* c, DispPoint2* a, DispPoint2* b);
PEL_API const StrokeFont* p_dispGetFont_(const DisplayContext* c);
PEL_API void dispSetFont_(DisplayContext* c, const StrokeFont* font);
// Text modes: 0 starts at x, 1 ends at x, 2 is centred on x.
PEL_API void dispText_(DisplayContext* c, int32_t mode, double x, double y, const char* text);
PEL_API void dispTextRotated_(DisplayContext* c, int32_t mode, double x, double y, const char* text, double angle);
PEL_API void dispChar_(DisplayContext* c, int32_t mode, double x, double y, char character);
PEL_API double dDispTextWidth_(const DisplayContext* c, const char* text);
PEL_API double dDispCharWidth_(const DisplayContext* c, char character, double width);

// Geometry helpers (dAtan2_ is the vector helpers').
PEL_API void dDirectionAngles_(const dVector* u, const dVector* n, dMatrix* out);
PEL_API void dVectorToLookFrame_(const dVector* a, const dVector* b, const dVector* c, dVector* out);
PEL_API double dPointLineDistance_(const DispPoint2* p, const DispLine* line, LineQuery* query);
PEL_API int32_t iLineCircleIntersect_(const DispPoint2* centre, double radius, const DispLine* line,
                                      CircleQuery* query);
PEL_API void dLinePoint_(const DispLine* line, double t, DispPoint2* out);
PEL_API void needleSetAngle3_(const NeedleRecord* needle, float value);
PEL_API void needleSetAngle2_(const NeedleRecord* needle, float value);

}  // extern "C"
