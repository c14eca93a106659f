// The glass displays' drawing context: placing a display in the scene,
// converting between the scene, the display plane, the eye and the screen,
// the draw list and its renderer, the line, outline, polygon and stroke-text
// primitives, and the double-precision helpers the cockpit's gauges use.
#include "engine/player/glass/display_context.h"

#include <cmath>
#include <cstring>

#include "engine/player/flightmodel/fm_maths.h"
#include "pel/core/memory.h"
#include "pel/display/screen.h"
#include "pel/fill/lines.h"
#include "pel/scene/object.h"
#include "pel/shape/polygon.h"

namespace {

constexpr double kTwoPi = 6.28318530718;

// A double to the nearest 32-bit integer in the current rounding mode; NaN
// and values outside the 32-bit range give 0x80000000, as the processor's
// conversion does.
int32_t NearestInt(double v) {
  // A negated range test, so that NaN, which fails both comparisons, takes this exit too.
  if (!(v >= -2147483648.0 && v < 2147483648.0)) return INT32_MIN;
  const double r = std::nearbyint(v);
  // Rounding can leave the range: 2147483647.6 passes the first test and rounds to 2147483648,
  // which an int32_t cannot hold.
  if (!(r >= -2147483648.0 && r < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(r);
}

// The draw list is a byte stream whose fields go in and out through memcpy in the machine's byte
// order. Commands are written as 32-bit words but recognised by their first byte, which needs a
// little-endian machine and codes below 256.
void Put32(uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); }
uint32_t Get32(const uint8_t* at) {
  uint32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

dVector Sub(const dVector& a, const dVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
dVector Scale(const dVector& v, double s) { return {v.x * s, v.y * s, v.z * s}; }
double Length(const dVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
dVector Mul(const dMatrix& m, const dVector& v) {
  dVector out;
  dMatrixMulVector_(&v, &m, &out);
  return out;
}

// A rotation about one axis (0 x, 1 y, 2 z).
dMatrix AxisRotation(int axis, double angle) {
  double angles[3] = {0, 0, 0};
  angles[axis] = angle;
  dMatrix m;
  dMatrixRotation_(&m, angles, 0x3C | static_cast<uint32_t>(axis));
  return m;
}

// The right factor acts first: a later rotation is put on the left, as dDirectionAngles_ does.
dMatrix Times(const dMatrix& a, const dMatrix& b) {
  dMatrix out;
  dMatrixMultiply_(&a, &b, &out);
  return out;
}

// Glyph grid points: x from 0 (left) to 1, y from -0.5 (top) to 0.5.
constexpr double kGridX[16] = {0, 0, 0, 1, 1, 1, 0.5, 0.5, 0.3, 0.5, 0.25, 0.75, 0.6, 0.6, 0.2, 0.2};
constexpr double kGridY[16] = {-0.5, 0, 0.5, -0.5, 0, 0.5, -0.5, 0.5, -0.3, 0, 0, 0, -0.5, 0, -0.5, 0.5};

struct Glyph {
  int code;
  const char* strokes;  // pairs of grid points as hex digits
};

// The characters with glyphs, as pairs of grid-point numbers (hex digits).
constexpr Glyph kGlyphs[] = {
    {'0', "03355220"}, {'1', "256768"},     {'2', "0334411225"}, {'3', "03355249"},   {'4', "011435"},
    {'5', "3001144552"}, {'6', "3002255441"}, {'7', "0332"},     {'8', "0314250235"}, {'9', "03140135"},
    {'.', "99"},       {'-', "14"},         {'A', "2665ab"},     {'B', "022554410ccd"}, {'C', "300225"},
    {'D', "033552ef"}, {'E', "30022519"},   {'F', "300219"},     {'G', "3002255449"}, {'H', "023514"},
    {'I', "032567"},   {'J', "122553"},     {'K', "021315"},     {'L', "0225"},       {'M', "20099335"},
    {'N', "200553"},   {'O', "03355220"},   {'P', "20033441"},   {'Q', "0335522095"}, {'R', "2003344115"},
    {'S', "3001144552"}, {'T', "0367"},     {'U', "022553"},     {'V', "0773"},       {'W', "02299553"},
    {'X', "0523"},     {'Y', "093997"},     {'Z', "033225"},     {':', "6677"},       {'*', "67140523"},
    {'(', "7aa6"},     {')', "7bb6"},       {1, "69"},           {2, "06699110"},
};

// The stroke table (pairs, a negative first member ends a glyph) and the
// character index into it (-1: no glyph), built by the first dispInit_.
int8_t strokeTable[512];
int16_t characterIndex[256];
bool fontIndexBuilt = false;

void BuildFontIndex() {
  for (int16_t& entry : characterIndex) entry = -1;
  int at = 0;
  for (const Glyph& g : kGlyphs) {
    // The index counts pairs, not entries, and StrokeText doubles it again. '0' takes four pairs
    // and the closing pair, so '1' starts at pair 5, which is entry 10. The glyphs with their
    // closing pairs must together fit the 512 entries of strokeTable.
    characterIndex[g.code] = static_cast<int16_t>(at / 2);
    for (const char* s = g.strokes; *s; ++s) {
      const char ch = *s;
      // '0' to '9' give 0 to 9 and 'a' to 'f' give 10 to 15, the subscripts of kGridX and kGridY.
      // Upper-case digits would come out negative and end the glyph early.
      strokeTable[at++] = static_cast<int8_t>(ch <= '9' ? ch - '0' : ch - 'a' + 10);
    }
    strokeTable[at++] = -1;
    strokeTable[at++] = -1;
  }
  fontIndexBuilt = true;
}

// A context without a font draws and measures with the default one, so both uses agree.
const StrokeFont* FontOf(const DisplayContext* c) { return c->font ? c->font : &dispDefaultFont; }

// Outcode of a point against the window.
uint32_t Outcode(const DisplayContext* c, const DispPoint2& p) {
  // The bits are 1 left, 2 right, 4 below and 8 above. A point exactly on an edge counts as
  // inside, which lets bDispClipSegment_ finish once it has set a coordinate to the edge value.
  uint32_t code = 0;
  if (p.x < c->windowXMin) code |= 1;
  else if (p.x > c->windowXMax) code |= 2;
  if (p.y < c->windowYMin) code |= 4;
  else if (p.y > c->windowYMax) code |= 8;
  return code;
}

// Stores one polygon vertex after the last, when the record has room.
void StoreVertex(DisplayContext* c, const DispScreenPoint& s) {
  // The record under construction starts at listWrite, with its vertex count at byte 4. Nothing is
  // checked here: dispPolyVertex_ must have made sure that the vertices it stores fit.
  uint8_t* head = c->listWrite;
  const uint32_t count = Get32(head + 4);
  int32_t* vertex = reinterpret_cast<int32_t*>(head + DL_POLYGON_HEAD_BYTES + DL_VERTEX_BYTES * count);
  std::memcpy(vertex, &s.x, 4);
  std::memcpy(vertex + 1, &s.y, 4);
  Put32(head + 4, count + 1);
  c->polyLastVertex = vertex;
}

// Stroke text along the direction (cos a, sin a).
void StrokeText(DisplayContext* c, int32_t mode, double x, double y, const char* text, size_t length, double angle) {
  if (!text || length == 0) return;
  if (!fontIndexBuilt) BuildFontIndex();
  const StrokeFont* font = FontOf(c);
  const double cosA = std::cos(angle), sinA = std::sin(angle);
  // Mode 1 ends the text at x, mode 2 centres it there and other modes start it there. With a
  // character width of 2 and a spacing of 1, three plain characters span 3 * 2 + 2 * 1 = 8, so
  // mode 2 moves the start back by 4 along the text direction.
  if (mode == 1 || mode == 2) {
    double width = 0;
    for (size_t i = 0; i < length; ++i) width += dDispCharWidth_(c, text[i], font->charWidth);
    width += static_cast<double>(length - 1) * font->charSpacing;
    if (mode == 2) width *= 0.5;
    x -= width * cosA;
    y -= width * sinA;
  }
  for (size_t i = 0; i < length; ++i) {
    // Through uint8_t, because a plain char above 127 may be negative and would index before
    // characterIndex.
    const auto code = static_cast<uint8_t>(text[i]);
    const double w = dDispCharWidth_(c, static_cast<char>(code), font->charWidth);
    const double h = font->charHeight;
    const int16_t first = characterIndex[code];
    // A character without a glyph draws nothing but still advances the position, which is how a
    // space works.
    if (first >= 0) {
      for (int s = first * 2; strokeTable[s] >= 0; s += 2) {
        const int p = strokeTable[s], q = strokeTable[s + 1];
        // Grid y grows downward and plane y upward, hence the minus before the cosine term. At
        // angle 0 the top of a glyph lies half a character height above y and the bottom half
        // below, so y is the middle of the text line. A positive angle turns the text
        // anticlockwise.
        const DispPoint2 a{x + kGridX[p] * w * cosA + kGridY[p] * h * sinA, y + kGridX[p] * w * sinA - kGridY[p] * h * cosA};
        const DispPoint2 b{x + kGridX[q] * w * cosA + kGridY[q] * h * sinA, y + kGridX[q] * w * sinA - kGridY[q] * h * cosA};
        // Strokes are separate clipped lines, so text over the window's border is cut rather than
        // dropped whole, and each stroke is charged to the list.
        dispLine_(c, 1, &a, &b);
      }
    }
    x += (w + font->charSpacing) * cosA;
    y += (w + font->charSpacing) * sinA;
  }
}

}  // namespace

extern "C" {

const StrokeFont dispDefaultFont = {0.018, 0.035, 0.008, 0.008};

void dispInit_(DisplayContext* c) {
  // Any list pointer is wiped without being freed, so a context that holds a list must go through
  // dispFreeList_ first. Until dispSetPlane_ runs, display points map to eye depth 0, which is
  // nearer than nearZ, and dispLine_ stores nothing.
  std::memset(static_cast<void*>(c), 0, sizeof *c);
  c->primaryColour[0] = 100;
  c->primaryColour[1] = 255;
  c->primaryColour[2] = 100;
  c->secondaryColour[0] = 180;
  c->secondaryColour[1] = 180;
  c->secondaryColour[2] = 255;
  c->nearZ = 1.0;
  c->font = &dispDefaultFont;
  if (!fontIndexBuilt) BuildFontIndex();
}

// Derives the cached plane, window and projection values from the current eye and viewpoint.
// dispSetEye_ and dispSetViewpoint_ must therefore come first, and this call has to be repeated
// after either changes, since they do not refresh the cache.
void dispSetPlane_(DisplayContext* c, const dVector* corner, const dVector* edgeU, const dVector* edgeV,
                   double distance) {
  const dVector u = *edgeU, v = *edgeV;
  c->edgeU = u;
  c->edgeV = v;
  c->displayCentre = {corner->x + u.x / 2 + v.x / 2, corner->y + u.y / 2 + v.y / 2, corner->z + u.z / 2 + v.z / 2};
  c->edgeUEye = Mul(c->eyeMatrix, u);
  c->edgeVEye = Mul(c->eyeMatrix, v);
  c->centreEye = Mul(c->eyeMatrix, Sub(c->displayCentre, c->eyePosition));
  dVector normal;
  dVectorCross_(&u, &v, &normal);
  dDirectionAngles_(&u, &normal, &c->displayMatrix);
  const double lu = Length(u), lv = Length(v);
  // The shorter edge becomes one display unit, and the longer edge's eye vector is shortened to
  // match, so a unit has the same length on both axes. With lu = 2 and lv = 4, unitScale is 0.5,
  // edgeVEye is halved, and the window runs from -0.5 to 0.5 in x and from -1 to 1 in y.
  if (lu < lv) {
    c->unitScale = 1.0 / lu;
    c->edgeVEye = Scale(c->edgeVEye, lu / lv);
  } else {
    c->unitScale = 1.0 / lv;
    c->edgeUEye = Scale(c->edgeUEye, lv / lu);
  }
  c->planeDistance = distance;
  c->planeDistanceCopy = distance;
  // Points nearer to the viewpoint than half the plane's distance are refused by the projection,
  // which also keeps its divisor away from zero for a positive distance.
  c->projectNear = distance * 0.5;
  c->windowXMax = 0.5 * lu * c->unitScale;
  c->windowYMax = 0.5 * lv * c->unitScale;
  c->windowXMin = -c->windowXMax;
  c->windowYMin = -c->windowYMax;
  // The viewpoint's place relative to the display centre, in display units. Projection measures
  // from the viewpoint, so this offset moves its results back to the centre's coordinates.
  const dVector o = Mul(c->displayMatrix, Sub(c->viewpoint, c->displayCentre));
  c->viewpointOffsetX = o.x * c->unitScale;
  c->viewpointOffsetY = o.y * c->unitScale;
  c->projectScale = c->unitScale * distance;
}

// The angles are negated because the matrix carries cockpit vectors into the eye's axes, the
// reverse of turning the eye itself.
void dispSetEye_(DisplayContext* c, const dVector* position, double pitch, double heading, double roll) {
  c->eyePosition = *position;
  const double angles[3] = {-pitch, -heading, -roll};
  dMatrixRotation_(&c->eyeMatrix, angles, DMATRIX_YXZ);
}

void dispSetScreen_(DisplayContext* c, int32_t centreX, int32_t centreY, int32_t scaleX, int32_t scaleY) {
  // Screen positions carry 8 fraction bits. The shift goes through uint32_t so that a negative
  // centre is shifted without undefined behaviour.
  c->screenCentreX = static_cast<int32_t>(static_cast<uint32_t>(centreX) << 8);
  c->screenCentreY = static_cast<int32_t>(static_cast<uint32_t>(centreY) << 8);
  c->screenScaleX = static_cast<double>(scaleX) * 256.0;
  c->screenScaleY = static_cast<double>(scaleY) * 256.0;
  // The largest x/z that still falls on the screen, provided the centre is the middle of it. With
  // centre 320 and scale 400 the limit is 0.8, and a point there lands at 320 + 0.8 * 400 = 640.
  c->tanLimitX = static_cast<double>(centreX) / static_cast<double>(scaleX);
  c->tanLimitY = static_cast<double>(centreY) / static_cast<double>(scaleY);
}

void dispSetViewpoint_(DisplayContext* c, const dVector* viewpoint) { c->viewpoint = *viewpoint; }

// Walks the window's outline in order, so that each pair of neighbouring corners is one edge, and
// succeeds at the first edge that bDispEdgeInView_ accepts.
int32_t bDispVisible_(const DisplayContext* c) {
  const DispPoint2 corners[4] = {{c->windowXMin, c->windowYMin},
                                 {c->windowXMax, c->windowYMin},
                                 {c->windowXMax, c->windowYMax},
                                 {c->windowXMin, c->windowYMax}};
  dVector eye[4];
  for (int i = 0; i < 4; ++i) dispToEye_(c, &corners[i], &eye[i]);
  for (int i = 0; i < 4; ++i)
    if (bDispEdgeInView_(c, &eye[i], &eye[(i + 1) % 4])) return 1;
  return 0;
}

int32_t bDispAllocList_(DisplayContext* c, uint32_t size) {
  // A size of 0 leaves the present list as it is. Any other size gives it up first, so after a
  // later failure the context has no list and the drawing calls do nothing.
  if (size == 0) return 0;
  dispFreeList_(c);
  if (size == UINT32_MAX) return 0;
  // The extra byte lies beyond listCapacity and takes the end mark or the mark of a refused
  // polygon when the list is full. It is also why UINT32_MAX is refused above: the sum would wrap
  // to 0.
  auto* block = static_cast<uint8_t*>(PELMEMALLOC(size + 1));
  if (!block) return 0;
  c->listCapacity = size;
  c->listUsed = 0;
  c->listBuffer = block;
  c->listWrite = block;
  c->polyLastVertex = nullptr;
  return 1;
}

void dispFreeList_(DisplayContext* c) {
  if (!c->listBuffer || c->listCapacity == 0) return;
  PELMEMFREE(c->listBuffer);
  c->listCapacity = 0;
  c->listUsed = 0;
  c->listBuffer = nullptr;
  c->listWrite = nullptr;
  c->polyLastVertex = nullptr;
}

// Plays the commands from the start up to listWrite. The end mark is written without moving
// listWrite, so the list is not emptied: another call draws the same again, and the next command
// appended overwrites the mark. A polygon must be ended before rendering, since the mark falls on
// its head.
void dispRenderList_(DisplayContext* c) {
  if (!c->listBuffer || c->listCapacity == 0 || c->listUsed == 0) return;
  *c->listWrite = DL_END;
  uint32_t colour = 0;
  const uint8_t* at = c->listBuffer;
  while (at < c->listWrite) {
    switch (at[0]) {
      case DL_COLOUR:
        // The top byte is forced to full, so whatever the caller had there is lost.
        colour = Get32(at + 4) | 0xFF000000u;
        at += DL_COLOUR_BYTES;
        break;
      case DL_POINT:
        PELPLOT(colour, static_cast<int32_t>(Get32(at + 4)), static_cast<int32_t>(Get32(at + 8)));
        at += 12;
        break;
      case DL_LINE: {
        const int32_t a[3] = {static_cast<int32_t>(Get32(at + 4)), static_cast<int32_t>(Get32(at + 8)), 0};
        const int32_t b[3] = {static_cast<int32_t>(Get32(at + 12)), static_cast<int32_t>(Get32(at + 16)), 0};
        const pelLineRecord line{0, a, b, colour, 0xFFFFFFFFu};
        PELDRAWLINE(&line);
        at += DL_LINE_BYTES;
        break;
      }
      case DL_POLYGON: {
        const uint32_t n = Get32(at + 4);
        // A vertex count outside the limits skips the drawing only. The step below still uses the
        // stored count, because that is the record's length.
        if (n >= 1 && n <= DL_POLYGON_MAX_VERTICES) {
          pelVertex v[DL_POLYGON_MAX_VERTICES]{};
          for (uint32_t i = 0; i < n; ++i) {
            // The fraction bits are dropped here, rounding down: 82000 is 320.3 pixels and becomes
            // 320. Lines hand their coordinates on with the fraction.
            v[i].screenX = static_cast<int32_t>(Get32(at + 8 + 8 * i)) >> 8;
            v[i].screenY = static_cast<int32_t>(Get32(at + 12 + 8 * i)) >> 8;
          }
          // Ten vertex addresses are passed whatever n is, so the array needs at least ten
          // elements; unused ones are zero.
          _pelDrawPoly(0, colour, static_cast<int32_t>(n), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7],
                       &v[8], &v[9]);
        }
        at += DL_POLYGON_HEAD_BYTES + DL_VERTEX_BYTES * n;
        break;
      }
      default:
        // The length of an unknown record cannot be told, so nothing after it can be read.
        return;  // DL_END, or nothing this context writes
    }
  }
}

void dispToDisplayFrame_(const DisplayContext* c, const dVector* point, dVector* out) {
  *out = Mul(c->displayMatrix, Sub(*point, c->viewpoint));
}

int32_t bDispProjectFrame_(const DisplayContext* c, const dVector* q, DispPoint2* out) {
  if (q->z < c->projectNear) return 0;
  // A similar-triangles projection. With unitScale 0.5 and distance 10, projectScale is 5: at
  // depth 10 an offset of 4 gives 2 display units, at depth 20 it gives 1, before the viewpoint
  // offset is added. On refusal the output stays untouched.
  const double k = c->projectScale / q->z;
  *out = {q->x * k + c->viewpointOffsetX, q->y * k + c->viewpointOffsetY};
  return 1;
}

int32_t bDispProjectPoint_(const DisplayContext* c, const dVector* point, DispPoint2* out) {
  dVector q;
  dispToDisplayFrame_(c, point, &q);
  return bDispProjectFrame_(c, &q, out);
}

int32_t bDispInFront_(const DisplayContext* c, const dVector* q) { return q->z >= c->projectNear ? 1 : 0; }

void dispToCockpit_(const DisplayContext* c, const DispPoint2* p, dVector* out) {
  *out = {c->edgeU.x * p->x + c->edgeV.x * p->y + c->displayCentre.x,
          c->edgeU.y * p->x + c->edgeV.y * p->y + c->displayCentre.y,
          c->edgeU.z * p->x + c->edgeV.z * p->y + c->displayCentre.z};
}

void dispCockpitToEye_(const DisplayContext* c, const dVector* point, dVector* out) {
  *out = Mul(c->eyeMatrix, Sub(*point, c->eyePosition));
}

// Works from the vectors cached by dispSetPlane_, with no matrix product per point. The point (0,
// 0) gives the display centre.
void dispToEye_(const DisplayContext* c, const DispPoint2* p, dVector* out) {
  *out = {c->edgeUEye.x * p->x + c->edgeVEye.x * p->y + c->centreEye.x,
          c->edgeUEye.y * p->x + c->edgeVEye.y * p->y + c->centreEye.y,
          c->edgeUEye.z * p->x + c->edgeVEye.z * p->y + c->centreEye.z};
}

void dispEyeToScreen_(const DisplayContext* c, const dVector* e, DispScreenPoint* out) {
  // The depth must not be zero; dispLine_ ensures that with bDispEdgeInView_ first. With centre
  // 320 and scale 400, x/z = 0.5 gives 51200 + 81920 = 133120, which is pixel 520 with 8 fraction
  // bits.
  const auto px = static_cast<float>(c->screenScaleX * e->x / e->z);
  const auto py = static_cast<float>(c->screenScaleY * e->y / e->z);
  // Sums wrap as the 32-bit registers they stand for.
  out->x = static_cast<int32_t>(static_cast<uint32_t>(c->screenCentreX) + static_cast<uint32_t>(NearestInt(px)));
  // Subtracted because eye y points up while screen rows count downward.
  out->y = static_cast<int32_t>(static_cast<uint32_t>(c->screenCentreY) - static_cast<uint32_t>(NearestInt(py)));
}

void dispToScreen_(const DisplayContext* c, const DispPoint2* p, DispScreenPoint* out) {
  dVector e;
  dispToEye_(c, p, &e);
  dispEyeToScreen_(c, &e, out);
}

int32_t bDispEdgeInView_(const DisplayContext* c, const dVector* a, const dVector* b) {
  // This must precede the divisions: with a positive nearZ it keeps out zero depth and points
  // behind the eye, whose quotients would have the wrong sign.
  if (a->z < c->nearZ || b->z < c->nearZ) return 0;
  // One end within the view is enough. With both ends outside the answer is 0, even when the
  // middle of the segment crosses the view.
  if (std::fabs(a->x / a->z) <= c->tanLimitX && std::fabs(a->y / a->z) <= c->tanLimitY) return 1;
  if (std::fabs(b->x / b->z) <= c->tanLimitX && std::fabs(b->y / b->z) <= c->tanLimitY) return 1;
  return 0;
}

void dispSetColour_(DisplayContext* c, uint32_t colour) {
  // A colour that does not fit is dropped, and later commands are then drawn in the colour set
  // before it.
  if (!c->listWrite || c->listUsed + DL_COLOUR_BYTES > c->listCapacity) return;
  Put32(c->listWrite, DL_COLOUR);
  Put32(c->listWrite + 4, colour);
  c->listWrite += DL_COLOUR_BYTES;
  c->listUsed += DL_COLOUR_BYTES;
}

int32_t bDispClipSegment_(const DisplayContext* c, DispPoint2* a, DispPoint2* b) {
  for (;;) {
    const uint32_t codeA = Outcode(c, *a), codeB = Outcode(c, *b);
    if ((codeA | codeB) == 0) return 1;
    // A shared bit means both ends lie beyond the same side, so no part can be inside. The points
    // may already have been moved by an earlier pass when 0 is returned.
    if (codeA & codeB) return 0;
    DispPoint2* end = codeA ? a : b;
    const uint32_t code = codeA ? codeA : codeB;
    if (code & 3) {
      const double edge = (code & 1) ? c->windowXMin : c->windowXMax;
      // The other end lacks this side's bit, so the x values differ and the divisor is not zero.
      // In a window from -1 to 1, the segment (-3, 0) to (1, 1) gives y = 0 + 2 * 1 / 4 = 0.5 at x
      // = -1. y is computed before x is overwritten, because the end may be the very point the
      // formula reads.
      end->y = a->y + (edge - a->x) * (b->y - a->y) / (b->x - a->x);
      end->x = edge;
    } else {
      const double edge = (code & 4) ? c->windowYMin : c->windowYMax;
      end->x = a->x + (edge - a->y) * (b->x - a->x) / (b->y - a->y);
      end->y = edge;
    }
  }
}

void dispLine_(DisplayContext* c, int32_t clip, const DispPoint2* a, const DispPoint2* b) {
  // listUsed is a budget and may run ahead of the bytes really written, never behind them. Room is
  // therefore judged by listUsed, while rendering stops at listWrite.
  if (!c->listWrite || c->listUsed + DL_LINE_BYTES > c->listCapacity) return;
  c->listUsed += DL_LINE_BYTES;  // charged even when the line is dropped below
  DispPoint2 p = *a, q = *b;
  if (clip && !bDispClipSegment_(c, &p, &q)) return;
  dVector ep, eq;
  dispToEye_(c, &p, &ep);
  dispToEye_(c, &q, &eq);
  // Tested after clipping, so it is the visible part of the line that must have an end on the
  // screen.
  if (!bDispEdgeInView_(c, &ep, &eq)) return;
  DispScreenPoint sp, sq;
  dispEyeToScreen_(c, &ep, &sp);
  dispEyeToScreen_(c, &eq, &sq);
  Put32(c->listWrite, DL_LINE);
  Put32(c->listWrite + 4, static_cast<uint32_t>(sp.x));
  Put32(c->listWrite + 8, static_cast<uint32_t>(sp.y));
  Put32(c->listWrite + 12, static_cast<uint32_t>(sq.x));
  Put32(c->listWrite + 16, static_cast<uint32_t>(sq.y));
  c->listWrite += DL_LINE_BYTES;
}

// Also sets the point dispClosePath_ returns to. Ellipses and polygons use the same pen and start,
// so drawing one in the middle of a path changes where that path continues.
void dispMoveTo_(DisplayContext* c, const DispPoint2* p) {
  c->penPosition[0] = c->pathStart[0] = p->x;
  c->penPosition[1] = c->pathStart[1] = p->y;
}

void dispLineTo_(DisplayContext* c, const DispPoint2* p) {
  c->penPrevious[0] = c->penPosition[0];
  c->penPrevious[1] = c->penPosition[1];
  // The pen takes the unclipped point even when the line is cut or dropped, so the next segment
  // starts from the true position.
  c->penPosition[0] = p->x;
  c->penPosition[1] = p->y;
  const DispPoint2 from{c->penPrevious[0], c->penPrevious[1]};
  dispLine_(c, 1, &from, p);
}

// Draws the closing line but leaves the pen where it was.
void dispClosePath_(DisplayContext* c) {
  const DispPoint2 from{c->penPosition[0], c->penPosition[1]}, to{c->pathStart[0], c->pathStart[1]};
  dispLine_(c, 1, &from, &to);
}

void dispEllipse_(DisplayContext* c, const DispPoint2* centre, double rx, double ry, int32_t n) {
  if (n < 3) return;
  const DispPoint2 first{centre->x, centre->y + ry};
  dispMoveTo_(c, &first);
  // Angles start at the top and run clockwise, since sine goes with x and cosine with y: n = 4
  // visits top, right, bottom and left. The loop stops one short and dispClosePath_ draws the last
  // side back to the exact first point.
  const double step = kTwoPi / n;
  for (int32_t k = 1; k < n; ++k) {
    const double a = k * step;
    const DispPoint2 p{centre->x + std::sin(a) * rx, centre->y + std::cos(a) * ry};
    dispLineTo_(c, &p);
  }
  dispClosePath_(c);
}

void dispArc_(DisplayContext* c, const DispPoint2* centre, double rx, double ry, double a0, double a1, int32_t n) {
  if (n < 1) return;
  // Only an end beyond a full turn is reduced, so 0 to kTwoPi still draws the whole outline.
  if (a1 > kTwoPi) a1 -= kTwoPi;
  const double step = (a1 - a0) / n;
  DispPoint2 from{centre->x + std::sin(a0) * rx, centre->y + std::cos(a0) * ry};
  // Here n counts segments, which need n + 1 points. The pen and path start are not touched,
  // unlike in dispEllipse_.
  for (int32_t k = 1; k <= n; ++k) {
    const double a = a0 + k * step;
    const DispPoint2 to{centre->x + std::sin(a) * rx, centre->y + std::cos(a) * ry};
    dispLine_(c, 1, &from, &to);
    from = to;
  }
}

void dispRect_(DisplayContext* c, int32_t clip, const DispPoint2* a, const DispPoint2* b) {
  const DispPoint2 p1{b->x, a->y}, p3{a->x, b->y};
  dispLine_(c, clip, a, &p1);
  dispLine_(c, clip, &p1, b);
  dispLine_(c, clip, b, &p3);
  dispLine_(c, clip, &p3, a);
}

void dispRectCentred_(DisplayContext* c, int32_t clip, const DispPoint2* centre, double width, double height) {
  const double l = centre->x - width / 2, r = centre->x + width / 2;
  const double t = centre->y + height / 2, b = centre->y - height / 2;
  const DispPoint2 tl{l, t}, tr{r, t}, br{r, b}, bl{l, b};
  dispLine_(c, clip, &tl, &tr);
  dispLine_(c, clip, &tr, &br);
  dispLine_(c, clip, &br, &bl);
  dispLine_(c, clip, &bl, &tl);
}

void dispFillRect_(DisplayContext* c, const DispPoint2* a, const DispPoint2* b) {
  // The corners are passed around the outline; swapping two of them would make the sides cross.
  const DispPoint2 p1{a->x, b->y}, p3{b->x, a->y};
  dispPolyBegin_(c, a);
  dispPolyVertex_(c, &p1);
  dispPolyVertex_(c, b);
  dispPolyVertex_(c, &p3);
  dispPolyEnd_(c);
}

void dispFillRectCentred_(DisplayContext* c, const DispPoint2* centre, double width, double height) {
  const double l = centre->x - width / 2, r = centre->x + width / 2;
  const double t = centre->y + height / 2, b = centre->y - height / 2;
  const DispPoint2 p0{l, t}, p1{r, t}, p2{r, b}, p3{l, b};
  dispPolyBegin_(c, &p0);
  dispPolyVertex_(c, &p1);
  dispPolyVertex_(c, &p2);
  dispPolyVertex_(c, &p3);
  dispPolyEnd_(c);
}

// A polygon is built in place at listWrite; listWrite moves past it only
// when dispPolyEnd_ commits it. A polygon that would outgrow the list's
// remaining capacity is dropped, so its record never passes the block.
void dispPolyBegin_(DisplayContext* c, const DispPoint2* p) {
  c->penPosition[0] = c->pathStart[0] = p->x;
  c->penPosition[1] = c->pathStart[1] = p->y;
  c->polyLastVertex = nullptr;
  if (!c->listWrite) return;
  if (c->listUsed + DL_POLYGON_HEAD_BYTES > c->listCapacity) {
    // No room for even the head: mark the spot (it lies within the block,
    // which has a byte beyond the capacity) so that no vertex is added.
    *c->listWrite = 0xFF;
    return;
  }
  // The head is not charged to listUsed yet and listWrite stays on it. A colour or line added
  // before dispPolyEnd_ would overwrite it, so the colour has to be set before the polygon begins.
  Put32(c->listWrite, DL_POLYGON);
  Put32(c->listWrite + 4, 0);
}

// Adds the edge from the pen to the point rather than the point alone, which is why dispPolyBegin_
// stores no vertex and the first visible edge stores two.
void dispPolyVertex_(DisplayContext* c, const DispPoint2* p) {
  if (!c->listWrite) return;
  const uint32_t room = c->listCapacity - c->listUsed;
  if (room < DL_POLYGON_HEAD_BYTES || c->listWrite[0] != DL_POLYGON) return;  // no head was written
  const uint32_t count = Get32(c->listWrite + 4);
  if (count >= DL_POLYGON_MAX_VERTICES) return;
  // The pen moves before clipping, so an edge wholly outside the window adds nothing but the next
  // one still starts from the right corner.
  c->penPrevious[0] = c->penPosition[0];
  c->penPrevious[1] = c->penPosition[1];
  c->penPosition[0] = p->x;
  c->penPosition[1] = p->y;
  DispPoint2 a{c->penPrevious[0], c->penPrevious[1]}, b = *p;
  if (!bDispClipSegment_(c, &a, &b)) return;
  DispScreenPoint sa, sb;
  // Polygons are clipped to the display window only; the near-distance and screen test of
  // dispLine_ is not made here.
  dispToScreen_(c, &a, &sa);
  dispToScreen_(c, &b, &sb);
  // Up to two more vertices must fit the remaining capacity; otherwise the
  // polygon is dropped (its head is marked so that nothing more is added).
  if (DL_POLYGON_HEAD_BYTES + DL_VERTEX_BYTES * (count + 2) > room) {
    Put32(c->listWrite, 0xFF);
    c->polyLastVertex = nullptr;
    return;
  }
  if (!c->polyLastVertex) {
    StoreVertex(c, sa);
    StoreVertex(c, sb);
    return;
  }
  // Where edges join, the start is already stored and only the end is added. After a clipped
  // stretch the outline re-enters elsewhere, and both ends are needed to bridge the gap along the
  // window.
  if (c->polyLastVertex[0] != sa.x || c->polyLastVertex[1] != sa.y) StoreVertex(c, sa);
  StoreVertex(c, sb);
}

void dispPolyEnd_(DisplayContext* c) {
  if (!c->listWrite || c->listWrite[0] != DL_POLYGON) return;
  const DispPoint2 start{c->pathStart[0], c->pathStart[1]};
  // The closing edge goes through the same clipping and room check and may itself drop the
  // polygon, hence the second look at the head.
  dispPolyVertex_(c, &start);
  if (c->listWrite[0] != DL_POLYGON || !c->polyLastVertex) {
    c->polyLastVertex = nullptr;
    return;
  }
  uint32_t count = Get32(c->listWrite + 4);
  const int32_t* first = reinterpret_cast<const int32_t*>(c->listWrite + DL_POLYGON_HEAD_BYTES);
  // An unclipped outline ends where it began. A rectangle has stored five vertices by now and
  // keeps four; its closing edge needed room for six, so a list sized to the exact result is too
  // small.
  if (count > 1 && c->polyLastVertex[0] == first[0] && c->polyLastVertex[1] == first[1]) {
    --count;
    Put32(c->listWrite + 4, count);
  }
  const uint32_t bytes = DL_POLYGON_HEAD_BYTES + DL_VERTEX_BYTES * count;
  // Only here does the record become part of the list. A polygon with no visible edge returned
  // earlier, and the next command reuses its space.
  c->listWrite += bytes;
  c->listUsed += bytes;
  c->polyLastVertex = nullptr;
}

const StrokeFont* p_dispGetFont_(const DisplayContext* c) { return c->font; }

// The context keeps the pointer, not a copy, so the font must outlive its use here. Null selects
// the default font.
void dispSetFont_(DisplayContext* c, const StrokeFont* font) { c->font = font ? font : &dispDefaultFont; }

void dispText_(DisplayContext* c, int32_t mode, double x, double y, const char* text) {
  if (text) StrokeText(c, mode, x, y, text, std::strlen(text), 0.0);
}

void dispTextRotated_(DisplayContext* c, int32_t mode, double x, double y, const char* text, double angle) {
  if (text) StrokeText(c, mode, x, y, text, std::strlen(text), angle);
}

void dispChar_(DisplayContext* c, int32_t mode, double x, double y, char character) {
  StrokeText(c, mode, x, y, &character, 1, 0.0);
}

double dDispTextWidth_(const DisplayContext* c, const char* text) {
  // Besides null, the empty text must leave here: length - 1 would wrap to a huge number of gaps.
  if (!text || !*text) return 0.0;
  const StrokeFont* font = FontOf(c);
  double width = 0;
  size_t length = 0;
  for (const char* s = text; *s; ++s, ++length) width += dDispCharWidth_(c, *s, font->charWidth);
  return width + static_cast<double>(length - 1) * font->charSpacing;
}

double dDispCharWidth_(const DisplayContext*, char character, double width) {
  // The wide letters take 1.4 times the width, 14 for a width of 10. Drawing and measuring both
  // ask here, so alignment matches what is drawn.
  return (character == 'G' || character == 'M' || character == 'W') ? width * 1.4 : width;
}

// Turns about x and y with angles taken from n, then about z with an angle taken from u. Each
// angle is measured on a vector already turned by the earlier steps, so the order is fixed.
// dispSetPlane_ relies on the result: display x is read along u and depth along the normal.
void dDirectionAngles_(const dVector* u, const dVector* n, dMatrix* out) {
  dMatrix m = AxisRotation(0, dAtan2_(n->z, n->y));
  const dVector n1 = Mul(m, *n);
  m = Times(AxisRotation(1, -dAtan2_(n1.z, n1.x)), m);
  const dVector u1 = Mul(m, *u);
  *out = Times(AxisRotation(2, -dAtan2_(u1.x, u1.y)), m);
}

void dVectorToLookFrame_(const dVector* a, const dVector* b, const dVector* c, dVector* out) {
  const dVector d = Sub(*b, *a);
  // The second angle is taken from the direction after the first turn. Both turns come from the
  // line a to b alone, and the result is c measured from a in the turned axes.
  const dMatrix r1 = AxisRotation(1, -dAtan2_(d.z, d.x));
  const dVector d1 = Mul(r1, d);
  const dMatrix r2 = AxisRotation(0, dAtan2_(d1.z, d1.y));
  *out = Mul(Times(r2, r1), Sub(*c, *a));
}

double dPointLineDistance_(const DispPoint2* p, const DispLine* line, LineQuery* query) {
  const double dx = line->bx - line->ax, dy = line->by - line->ay;
  const double lengthSq = dx * dx + dy * dy;
  // A line whose ends coincide measures to that point.
  const double t = lengthSq > 0 ? ((p->x - line->ax) * dx + (p->y - line->ay) * dy) / lengthSq : 0.0;
  // t is 0 at the first end and 1 at the second and is not limited, so the distance is to the
  // endless line. For the line (0, 0) to (10, 0) and the point (15, 3), t is 1.5, the foot (15, 0)
  // and the distance 3.
  const double fx = line->ax + t * dx, fy = line->ay + t * dy;
  if (query) {
    if (query->flags & 1) {
      query->foot[0] = fx;
      query->foot[1] = fy;
    }
    if (query->flags & 2) query->parameter = t;
    if (query->flags & 4) {
      // Negative to the left of the line's direction and positive to the right: the point (15, 3)
      // over a line running along +x gives -30, so side is -1.
      const double s = (line->ay - p->y) * dx - (line->ax - p->x) * dy;
      query->side = s > 0 ? 1 : s < 0 ? -1 : 0;
    }
  }
  return std::sqrt((fx - p->x) * (fx - p->x) + (fy - p->y) * (fy - p->y));
}

int32_t iLineCircleIntersect_(const DispPoint2* centre, double radius, const DispLine* line, CircleQuery* query) {
  const double ax = line->ax - centre->x, ay = line->ay - centre->y;
  const double dx = line->bx - line->ax, dy = line->by - line->ay;
  const double qa = dx * dx + dy * dy;
  if (qa == 0) return 0;  // a line whose ends coincide crosses nothing
  const double qb = 2 * (ax * dx + ay * dy);
  const double qc = ax * ax + ay * ay - radius * radius;
  // Puts the line's equation into the circle's and solves for t. For radius 5 around the origin
  // and the line (-10, 0) to (10, 0), qa = 400, qb = -400 and qc = 75, so the root is 200 and t is
  // 0.25 and 0.75, the points x = -5 and x = 5.
  const double disc = qb * qb - 4 * qa * qc;
  if (disc < 0) return 0;
  // A tangent fills only the first point and t1; the second set keeps its old contents, so the
  // returned count must be checked before reading it.
  if (disc == 0) {
    const double t = -qb / (2 * qa);
    if (query) {
      if (query->flags & 1) {
        query->first[0] = line->ax + t * dx;
        query->first[1] = line->ay + t * dy;
      }
      if (query->flags & 2) query->t1 = t;
    }
    return 1;
  }
  const double root = std::sqrt(disc);
  // qa is positive, so t1 is the smaller and the first point comes first along the line. Values
  // outside 0 to 1 lie beyond the line's ends and are still counted.
  const double t1 = -(qb + root) / (2 * qa), t2 = (root - qb) / (2 * qa);
  if (query) {
    if (query->flags & 1) {
      query->first[0] = line->ax + t1 * dx;
      query->first[1] = line->ay + t1 * dy;
      query->second[0] = line->ax + t2 * dx;
      query->second[1] = line->ay + t2 * dy;
    }
    if (query->flags & 2) {
      query->t1 = t1;
      query->t2 = t2;
    }
  }
  return 2;
}

void dLinePoint_(const DispLine* line, double t, DispPoint2* out) {
  *out = {line->ax + t * (line->bx - line->ax), line->ay + t * (line->by - line->ay)};
}

namespace {

int16_t NeedleAngle(const NeedleRecord* needle, float value) {
  // A negative maxValue means no upper limit. The lower limit is applied last and wins if the two
  // conflict.
  if (needle->maxValue >= 0 && value > needle->maxValue) value = needle->maxValue;
  if (value < needle->minValue) value = needle->minValue;
  // Out-of-range products keep the processor's 0x80000000, then the 16-bit cut.
  const int32_t units = fmTrunc_(static_cast<double>(value) * static_cast<double>(needle->scale));
  // The sum is cut to 16 bits, so angles wrap around: 40000 becomes -25536.
  return static_cast<int16_t>(static_cast<uint16_t>(needle->angleOffset + static_cast<uint32_t>(units)));
}

}  // namespace

void needleSetAngle3_(const NeedleRecord* needle, float value) {
  if (!needle->object) return;
  // Widened before the negation, because -32768 has no positive counterpart in 16 bits.
  PELROTATETO(needle->object, 0, 0, -static_cast<int32_t>(NeedleAngle(needle, value)));
}

void needleSetAngle2_(const NeedleRecord* needle, float value) {
  if (!needle->object) return;
  PELROTATETO(needle->object, 0, NeedleAngle(needle, value), 0);
}

}  // extern "C"
