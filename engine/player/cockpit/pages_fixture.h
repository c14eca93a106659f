// Test helpers of the glass pages: displays placed flat straight ahead of a
// camera at the origin on a memory screen, the draw list read back in display
// units, and the strokes a text leaves, to find a text among a page's lines.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "engine/objects/objects.h"
#include "engine/player/cockpit/mfd.h"
#include "engine/view/game_view.h"
#include "pel/fill/filler_fixture.h"

namespace pagestest {

struct Segment {
  double x1, y1, x2, y2;
};

// What a list holds, in display units.
struct Drawn {
  std::vector<uint32_t> colours;
  std::vector<Segment> lines;
  std::vector<std::vector<DispPoint2>> polygons;
  size_t records = 0;
};

// The square displays are 1000 x 1000 scene units at 1000 ahead; the message
// strip 3000 x 1000. Screens (widths a multiple of 16): 208 x 208 at 190 pixels per unit of view
// tangent for the squares, 320 x 120 at 100 for the strip.
constexpr int kSquareSide = 208, kSquareScale = 190;
constexpr int kStripWidth = 320, kStripHeight = 120, kStripScale = 100;

// The three corners of a rectangle of width x height scene units centred on
// the view axis, 1000 ahead (world y grows downward).
struct Corners {
  int32_t corner[3], cornerU[3], cornerV[3];
};
Corners Flat(int32_t width, int32_t height);
// Puts the context's eye at the origin looking along +z; set it before the
// plane.
void LookAhead(DisplayContext* c);
// Reads a context's list back, for a context placed as above (the shorter
// edge 1000 at a distance of 1000, so one display unit is one unit of view
// tangent).
Drawn Decode(const DisplayContext& c);

// Whether the lines hold a segment from a to b (either way round).
bool HasSegment(const Drawn& d, double x1, double y1, double x2, double y2, double tolerance = 2e-4);
// Whether the lines hold every stroke of the text drawn in the font at the
// point with the alignment.
// The text is drawn on a copy of the placed context, so it is clipped alike.
bool HasText(const DisplayContext& placed, const Drawn& d, const StrokeFont& font, int32_t mode, double x, double y,
             const std::string& text);
// The number of lines the text leaves on a copy of the placed context.
int TextStrokes(const DisplayContext& placed, const StrokeFont& font, int32_t mode, double x, double y,
                const std::string& text);
// Whether the lines hold every line a symbol routine draws at a centre on a
// copy of the placed context.
using SymbolRoutine = void (*)(DisplayContext*, const DispPoint2*);
bool HasSymbol(const DisplayContext& placed, const Drawn& d, SymbolRoutine symbol, double x, double y);
// The number of lines with both ends within radius of a centre.
int LinesNear(const Drawn& d, double x, double y, double radius);

// Fixture: a screen, a player's jet, a navigation record, two MFDs, the
// threat display and the message display placed flat; a camera whose surface
// has the screen's depth; and the object manager with a class for targets
// and emitters.
class PagesTest : public filltest::FillerTest {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:

  // Selects a square screen of 1 or 4 bytes a pixel and sets everything up again.
  void Reset(int bytes = 4);
  // Draws an MFD page and reads its list back.
  Drawn DrawPage(uint8_t page);
  Drawn DrawThreats();
  Drawn DrawMessage();
  // A live object of the target class at a world point, with its kind byte.
  ObjectId Object(int32_t x, int32_t y, int32_t z, uint8_t kind = 4);
  GameObject3D* Object3D(ObjectId id);
  // The jet as a live object at a world point.
  void PlaceJet(int32_t x, int32_t y, int32_t z);

  // Renders the list and compares the screen with testdata/<name>8.png or
  // <name>32.png (8 bits: green, the MFD colour, is index 7).
  void Compare(const DisplayContext& c, const std::string& name, int bytes);

  std::unique_ptr<PlayerData> jet_;
  std::unique_ptr<CockpitRecord> cockpit_;
  CockpitDisplayState& nav() { return cockpit_->display; }
  MfdRecord& mfd() { return cockpit_->left; }
  Camera camera_{};
  pelSurface surface_{};
  pelDisplayMode format_{};
  OM_ModuleLinks links_{};
  uint16_t targetClass_ = 0;
  int bytes_ = 4;
  bool started_ = false;
};

}  // namespace pagestest
