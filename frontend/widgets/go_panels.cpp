// The seven panel styles: strips of the background set's pictures with
// colour factors, drawn in a fixed order so that later strips lie on top.
#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_screens.h"

namespace {

// A strip in terms of the panel's l, t, r, b: each edge is one of them plus
// an offset.
enum Edge : uint8_t { L, T, R, B };
// The edges are half-open, right and bottom excluded, and both ends of an axis may hang on the
// same side. On a panel from (10, 20) to (110, 70), {L, 0, T, 0, R, 0, T, 1} is the single pixel
// row from (10, 20) to (110, 21).
struct Strip {
  Edge left;
  int8_t dl;
  Edge top;
  int8_t dt;
  Edge right;
  int8_t dr;
  Edge bottom;
  int8_t db;
  uint32_t factor;
  bool plain = false;  // from the plain picture instead of the blended one
};

constexpr uint32_t kCopy = GO_COPY, k207 = GO_DARKEN_207, k159 = GO_DARKEN_159, k95 = GO_DARKEN_95;
constexpr uint32_t kX15 = GO_BRIGHTEN_3_2, kX76 = GO_BRIGHTEN_76_64, kX3 = GO_BRIGHTEN_3;

// Raised: a lit top and left edge, a shaded bottom and right edge.
constexpr Strip kRaised[] = {
    {L, 2, T, 2, R, -2, B, -2, kCopy}, {L, 0, T, 0, R, 0, T, 1, kX15},   {L, 1, T, 1, R, -1, T, 2, kX76},
    {L, 0, T, 0, L, 1, B, 0, kX15},    {L, 1, T, 1, L, 2, B, -1, kX76},  {L, 2, B, -2, R, -1, B, -1, k207},
    {L, 1, B, -1, R, 0, B, 0, k159},   {R, -2, T, 2, R, -1, B, -1, k207}, {R, -1, T, 1, R, 0, B, 0, k159},
    {L, 0, T, 0, L, 2, T, 1, kX3},
};
// The same strips as kRaised in the same order, each factor one step darker, except that the outer
// bottom and right edges stay at k159.
constexpr Strip kRaisedShaded[] = {
    {L, 2, T, 2, R, -2, B, -2, k207},  {L, 0, T, 0, R, 0, T, 1, kX76},   {L, 1, T, 1, R, -1, T, 2, kCopy},
    {L, 0, T, 0, L, 1, B, 0, kX76},    {L, 1, T, 1, L, 2, B, -1, kCopy}, {L, 2, B, -2, R, -1, B, -1, k159},
    {L, 1, B, -1, R, 0, B, 0, k159},   {R, -2, T, 2, R, -1, B, -1, k159}, {R, -1, T, 1, R, 0, B, 0, k159},
    {L, 0, T, 0, L, 2, T, 1, kX15},
};
// A bevel one pixel wide. The corner pixel comes last because the top and the left strip both
// cover it.
constexpr Strip kThinRaised[] = {
    {L, 1, T, 1, R, -1, B, -1, kCopy}, {L, 0, T, 0, R, 0, T, 1, kX15}, {L, 0, T, 0, L, 1, B, 0, kX15},
    {L, 1, B, -1, R, 0, B, 0, k159},   {R, -1, T, 1, R, 0, B, 0, k159}, {L, 0, T, 0, L, 1, T, 1, kX3},
};
// The geometry and shading of kThinRaised with weaker light: kX76 on the lit edges and kX15 on the
// corner.
constexpr Strip kThinSoft[] = {
    {L, 1, T, 1, R, -1, B, -1, kCopy}, {L, 0, T, 0, R, 0, T, 1, kX76}, {L, 0, T, 0, L, 1, B, 0, kX76},
    {L, 1, B, -1, R, 0, B, 0, k159},   {R, -1, T, 1, R, 0, B, 0, k159}, {L, 0, T, 0, L, 1, T, 1, kX15},
};
// The light is reversed: top and left are dark, bottom and right bright. The last strip is a glint
// two pixels wide in the inner bottom right corner, so it has to follow both inner edges it lies
// on.
constexpr Strip kSunkenDark[] = {
    {L, 2, T, 2, R, -2, B, -2, k95, true}, {L, 1, T, 1, R, -1, T, 2, k159},  {L, 0, T, 0, R, 0, T, 1, k207},
    {L, 1, T, 1, L, 2, B, -1, k159},       {L, 0, T, 0, L, 1, B, 0, k207},   {L, 1, B, -1, R, 0, B, 0, kX76},
    {L, 2, B, -2, R, -1, B, -1, kX15},     {R, -1, T, 1, R, 0, B, 0, kX76},  {R, -2, T, 2, R, -1, B, -1, kX15},
    {R, -3, B, -2, R, -1, B, -1, kX3},
};
// Differs from kSunkenDark only in its body, which is the blended picture at kCopy.
constexpr Strip kSunken[] = {
    {L, 2, T, 2, R, -2, B, -2, kCopy},  {L, 1, T, 1, R, -1, T, 2, k159}, {L, 0, T, 0, R, 0, T, 1, k207},
    {L, 1, T, 1, L, 2, B, -1, k159},    {L, 0, T, 0, L, 1, B, 0, k207},  {L, 1, B, -1, R, 0, B, 0, kX76},
    {L, 2, B, -2, R, -1, B, -1, kX15},  {R, -1, T, 1, R, 0, B, 0, kX76}, {R, -2, T, 2, R, -1, B, -1, kX15},
    {R, -3, B, -2, R, -1, B, -1, kX3},
};
// There is no bottom edge: the body and the inner side strips run down to B. The outer side strips
// stop a row earlier, so the outermost pixels of the last row keep what was there.
constexpr Strip kOpenBottom[] = {
    {L, 2, T, 2, R, -2, B, 0, kCopy}, {L, 0, T, 0, R, 0, T, 1, kX15},  {L, 1, T, 1, R, -1, T, 2, kX76},
    {L, 0, T, 0, L, 1, B, -1, kX15},  {L, 1, T, 1, L, 2, B, 0, kX76},  {R, -2, T, 2, R, -1, B, 0, k207},
    {R, -1, T, 1, R, 0, B, -1, k159}, {L, 0, T, 0, L, 2, T, 1, kX3},
};

template <size_t N>
void DrawStrips(const GoBackground* background, const RECT& panel, const Strip (&strips)[N]) {
  // Indexed by Edge, so the order here must match the enum.
  const LONG edges[4] = {panel.left, panel.top, panel.right, panel.bottom};
  for (const Strip& s : strips) {
    RECT r{edges[s.left] + s.dl, edges[s.top] + s.dt, edges[s.right] + s.dr, edges[s.bottom] + s.db};
    // During an area redraw this keeps the panels from painting over parts of the work surface
    // that are not being rebuilt.
    if (goRedrawClip) goClipRect(&r, goRedrawClip);
    // Strips stay on the display and skip when empty.
    const RECT display{0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT};
    goClipRect(&r, &display);
    // Clipping can turn a strip inside out: one ending at x = 50 against an area starting at 60
    // gets left 60 and right 50, hence >= and not ==.
    if (r.left >= r.right || r.top >= r.bottom) continue;
    const uint32_t* picture = s.plain ? background->plain : background->blended;
    // The picture position is the clipped corner itself, so a partly clipped strip shows the same
    // piece of the picture as it would when drawn whole.
    goBlitPicture(goWorkSurface, picture, nullptr, &r, r.left, r.top, s.factor);
  }
}

}  // namespace

// Paints the work surface only; the caller copies the result to its target. The style is compared
// as a whole value, not as a set of bits, so 3 or 12 draws nothing.
void goDrawPanelStyle(const GoBackground* background, const RECT* rectangle, int32_t style) {
  if (!background || !rectangle) return;
  const RECT& r = *rectangle;
  switch (style) {
    case GO_PANEL_RAISED: return DrawStrips(background, r, kRaised);
    case GO_PANEL_RAISED_SHADED: return DrawStrips(background, r, kRaisedShaded);
    case GO_PANEL_THIN_RAISED: return DrawStrips(background, r, kThinRaised);
    case GO_PANEL_THIN_SOFT: return DrawStrips(background, r, kThinSoft);
    case GO_PANEL_SUNKEN_DARK: return DrawStrips(background, r, kSunkenDark);
    case GO_PANEL_SUNKEN: return DrawStrips(background, r, kSunken);
    case GO_PANEL_OPEN_BOTTOM: return DrawStrips(background, r, kOpenBottom);
    default: return;  // other values draw nothing
  }
}
