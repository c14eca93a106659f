/*
 * Builds a cockpit with its displays placed on flat planes straight ahead, draws them into display
 * lists, and turns those lists back into lines, polygons and colours that tests can search. Reset
 * makes the object manager, jet and cockpit anew, so objects and the jet's place must be set after
 * it. The drawing methods fill a display's list and decode it; the search functions draw the
 * expected text or symbol on a scratch copy of the same context and look for its strokes in the
 * decoded result. Compare renders a list to pixels and matches them with a reference picture.
 */
#include "engine/player/cockpit/pages_fixture.h"

#include <cmath>
#include <cstring>

#include "engine/view/overlay/notify.h"
#include "testing/reference_image.h"

namespace pagestest {

namespace {

uint32_t Word(const uint8_t* at) {
  uint32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

// Undoes the screen placement: subtracts the centre and divides by the scale, with y flipped
// because screen rows grow downwards. Results are therefore independent of the picture's size in
// pixels.
DispPoint2 Unit(const DisplayContext& c, int32_t sx, int32_t sy) {
  return {(sx - static_cast<double>(c.screenCentreX)) / c.screenScaleX,
          (static_cast<double>(c.screenCentreY) - sy) / c.screenScaleY};
}

bool Near(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

// Class of the objects that Object creates. Reset registers it again after each start of the
// object manager.
ObjectClass targetClass = {
    .name = "PageTarget", .size = sizeof(void*), .flags = 0, .init = [] { OM_InitFunctionTable_(&targetClass); }};

// Opaque green becomes 7 and any other colour 9, the two entries Compare fills in its palette.
uint32_t ToPixel(pelSurface*, uint32_t colour) { return colour == 0xFF00FF00u ? 7 : 9; }

}  // namespace

// Top-left, top-right and bottom-left corners of a plane at distance 1000. Flat(3000, 1000) gives
// (-1500, 500), (1500, 500) and (-1500, -500).
Corners Flat(int32_t width, int32_t height) {
  const int32_t w = width / 2, h = height / 2;
  return {{-w, h, 1000}, {w, h, 1000}, {-w, -h, 1000}};
}

void LookAhead(DisplayContext* c) {
  const dVector origin{0, 0, 0};
  dispSetEye_(c, &origin, 0, 0, 0);
  dispSetViewpoint_(c, &origin);
}

// Walks the list from its start to the write position. Each case must advance by its record's full
// size, or the next type byte is read from the middle of a record. A null buffer gives an empty
// result.
Drawn Decode(const DisplayContext& c) {
  Drawn d;
  const uint8_t* at = c.listBuffer;
  while (at && at < c.listWrite) {
    ++d.records;
    switch (at[0]) {
      case DL_COLOUR:
        d.colours.push_back(Word(at + 4));
        at += DL_COLOUR_BYTES;
        break;
      case DL_LINE: {
        const DispPoint2 a = Unit(c, static_cast<int32_t>(Word(at + 4)), static_cast<int32_t>(Word(at + 8)));
        const DispPoint2 b = Unit(c, static_cast<int32_t>(Word(at + 12)), static_cast<int32_t>(Word(at + 16)));
        d.lines.push_back({a.x, a.y, b.x, b.y});
        at += DL_LINE_BYTES;
        break;
      }
      case DL_POLYGON: {
        // The vertex count sets the record's length. Vertex i has x at byte 8 + 8i and y at 12 +
        // 8i, so the third of a triangle is at 24 and 28.
        const uint32_t n = Word(at + 4);
        std::vector<DispPoint2> points;
        for (uint32_t i = 0; i < n; ++i)
          points.push_back(Unit(c, static_cast<int32_t>(Word(at + 8 + 8 * i)), static_cast<int32_t>(Word(at + 12 + 8 * i))));
        d.polygons.push_back(points);
        at += DL_POLYGON_HEAD_BYTES + DL_VERTEX_BYTES * n;
        break;
      }
      default:
        // The length of an unknown record is not known either, so the walk cannot go on; the test
        // fails and what was decoded so far is returned.
        ADD_FAILURE() << "unknown record " << int{at[0]};
        return d;
    }
  }
  return d;
}

// A segment matches in either direction, with the tolerance applied to each coordinate separately.
bool HasSegment(const Drawn& d, double x1, double y1, double x2, double y2, double tolerance) {
  for (const Segment& s : d.lines) {
    if (Near(s.x1, x1, tolerance) && Near(s.y1, y1, tolerance) && Near(s.x2, x2, tolerance) &&
        Near(s.y2, y2, tolerance))
      return true;
    if (Near(s.x1, x2, tolerance) && Near(s.y1, y2, tolerance) && Near(s.x2, x1, tolerance) &&
        Near(s.y2, y1, tolerance))
      return true;
  }
  return false;
}

namespace {

// Draws on a copy of the placed context and reads the copy's list back.
template <typename Draw>
Drawn OnCopy(const DisplayContext& placed, Draw draw) {
  // The copy still points at the placed context's list. Clearing the pointer and capacity gives it
  // a list of its own, so drawing and freeing here leave the original list alone.
  DisplayContext scratch = placed;
  scratch.listBuffer = nullptr;
  scratch.listCapacity = 0;
  // A failed allocation yields no strokes, which the callers report as a count of 0 or as not
  // found.
  if (!bDispAllocList_(&scratch, 16384)) return {};
  draw(&scratch);
  // Decoded before the list is freed; the result holds its own copies.
  Drawn strokes = Decode(scratch);
  dispFreeList_(&scratch);
  return strokes;
}

}  // namespace

int TextStrokes(const DisplayContext& placed, const StrokeFont& font, int32_t mode, double x, double y,
                const std::string& text) {
  return static_cast<int>(OnCopy(placed, [&](DisplayContext* c) {
                            dispSetFont_(c, &font);
                            dispText_(c, mode, x, y, text.c_str());
                          }).lines.size());
}

// Each stroke of the symbol must be found in d; further lines in d do not matter, and colours are
// not compared. The context must be placed as it was when d was drawn.
bool HasSymbol(const DisplayContext& placed, const Drawn& d, SymbolRoutine symbol, double x, double y) {
  const DispPoint2 centre{x, y};
  const Drawn strokes = OnCopy(placed, [&](DisplayContext* c) { symbol(c, &centre); });
  if (strokes.lines.empty()) return false;
  // A symbol's place comes through 16-bit angles: a few hundred-thousandths.
  for (const Segment& s : strokes.lines)
    if (!HasSegment(d, s.x1, s.y1, s.x2, s.y2, 2e-4)) return false;
  return true;
}

bool HasText(const DisplayContext& placed, const Drawn& d, const StrokeFont& font, int32_t mode, double x, double y,
             const std::string& text) {
  const Drawn strokes = OnCopy(placed, [&](DisplayContext* c) {
    dispSetFont_(c, &font);
    dispText_(c, mode, x, y, text.c_str());
  });
  // Without this, text that draws no lines would count as found, as the loop below would have
  // nothing to miss.
  if (strokes.lines.empty()) return false;
  for (const Segment& s : strokes.lines)
    if (!HasSegment(d, s.x1, s.y1, s.x2, s.y2, 5e-5)) return false;
  return true;
}

// Counts lines with both ends inside the circle; one that merely crosses it is left out.
int LinesNear(const Drawn& d, double x, double y, double radius) {
  int n = 0;
  for (const Segment& s : d.lines)
    if (std::hypot(s.x1 - x, s.y1 - y) <= radius && std::hypot(s.x2 - x, s.y2 - y) <= radius) ++n;
  return n;
}

void PagesTest::SetUp() {
  FillerTest::SetUp();
  Reset(4);
}

void PagesTest::TearDown() {
  // The cockpit is null if Reset stopped at its assertion on the first call.
  if (cockpit_)
    for (DisplayContext* c : {&cockpit_->left.context, &cockpit_->right.context, &cockpit_->twi.context,
                              &cockpit_->lcd.context})
      dispFreeList_(c);
  _OM_CleanUp(1);
  usernotify::ResetForTesting();
  FillerTest::TearDown();
}

// Takes bytes per pixel, 1 or 4, and can be called again within a test to change depth. Pointers
// and object ids obtained earlier must then be fetched anew.
void PagesTest::Reset(int bytes) {
  bytes_ = bytes;
  UseScreen(kSquareSide, kSquareSide, bytes);
  // The old cockpit's lists are released here, while their contexts still exist; the record itself
  // is replaced further down.
  if (cockpit_)
    for (DisplayContext* c : {&cockpit_->left.context, &cockpit_->right.context, &cockpit_->twi.context,
                              &cockpit_->lcd.context})
      dispFreeList_(c);
  // The first call has no running object manager to clean up.
  if (started_) _OM_CleanUp(1);
  started_ = true;
  ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
  targetClass_ = OM_CreateClass_(&targetClass);
  usernotify::ResetForTesting();

  jet_ = std::make_unique<PlayerData>();
  jet_->selectedStore = 30;
  jet_->jettisonSelection = 9;
  for (ArmamentPylon& p : jet_->armament.configuration.pylons) p.store = 30;
  jet_->stations[0].rounds = 510;
  jet_->flares = jet_->chaff = 25;
  targetUnitSetTrackArray_(&jet_->sensors, SENSOR_ANTI_RADIATION, TARGET_TRACKS,
                           jet_->sensorTracks[SENSOR_ANTI_RADIATION]);

  cockpit_ = std::make_unique<CockpitRecord>();
  CockpitRecord& c = *cockpit_;
  for (MfdRecord* m : {&c.left, &c.right}) {
    mfdInit_(m);
    // Both displays share the navigation record and contacts of this one cockpit, so a test sets
    // them once for left and right.
    m->navRecord = &c.display;
    m->contacts = c.contacts;
    LookAhead(&m->context);
    const Corners k = Flat(1000, 1000);
    mfdSetPlane_(m, k.corner, k.cornerU, k.cornerV);
    dispSetScreen_(&m->context, kSquareSide / 2, kSquareSide / 2, kSquareScale, kSquareScale);
  }
  threatDisplayInit_(&c.twi);
  LookAhead(&c.twi.context);
  const Corners t = Flat(1000, 1000);
  threatDisplaySetPlane_(&c.twi, t.corner, t.cornerU, t.cornerV);
  dispSetScreen_(&c.twi.context, kSquareSide / 2, kSquareSide / 2, kSquareScale, kSquareScale);
  messageDisplayInit_(&c.lcd);
  LookAhead(&c.lcd.context);
  const Corners s = Flat(3000, 1000);
  messageDisplaySetPlane_(&c.lcd, s.corner, s.cornerU, s.cornerV);
  dispSetScreen_(&c.lcd.context, kStripWidth / 2, kStripHeight / 2, kStripScale, kStripScale);

  format_ = {};
  format_.depth = static_cast<uint32_t>(bytes * 8);
  // The camera leads to the surface and the surface to the format, all members of the fixture, so
  // the stored pointers hold as long as the test runs.
  surface_ = {};
  surface_.header.modes = &format_;
  surface_.surfColourToPixel = ToPixel;
  camera_ = {};
  camera_.surface = &surface_;
}

// The list stays in the context after decoding, so the same drawing can be passed to Compare.
Drawn PagesTest::DrawPage(uint8_t page) {
  mfd().page = page;
  EXPECT_TRUE(bDispAllocList_(&mfd().context, 8192));
  EXPECT_EQ(mfdDraw_(cockpit_.get(), &mfd(), jet_.get(), &camera_), 1);
  return Decode(mfd().context);
}

Drawn PagesTest::DrawThreats() {
  EXPECT_TRUE(bDispAllocList_(&cockpit_->twi.context, 8192));
  EXPECT_EQ(threatDisplayDraw_(cockpit_.get(), &cockpit_->twi, jet_.get()), 1);
  return Decode(cockpit_->twi.context);
}

Drawn PagesTest::DrawMessage() {
  EXPECT_TRUE(bDispAllocList_(&cockpit_->lcd.context, 8192));
  EXPECT_EQ(messageDisplayDraw_(cockpit_.get(), &cockpit_->lcd, jet_.get()), 1);
  return Decode(cockpit_->lcd.context);
}

// The object is made active before its record is looked up and filled in.
ObjectId PagesTest::Object(int32_t x, int32_t y, int32_t z, uint8_t kind) {
  const ObjectId id = _OM_idCreateObject(targetClass_);
  _OM_MakeActive(id);
  GameObject3D* o = Object3D(id);
  o->object.x = x;
  o->object.y = y;
  o->object.z = z;
  o->kind = kind;
  return id;
}

GameObject3D* PagesTest::Object3D(ObjectId id) { return OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }

void PagesTest::PlaceJet(int32_t x, int32_t y, int32_t z) { jet_->object = Object3D(Object(x, y, z, 0)); }

void PagesTest::Compare(const DisplayContext& c, const std::string& name, int bytes) {
  // The centre lies at half the picture, in 256ths of a pixel; shifting by 7 instead of 8 gives
  // the full size. A centre of 25600, pixel 100, means a width of 200.
  const int width = c.screenCentreX >> 7, height = c.screenCentreY >> 7;
  UseScreen(static_cast<uint16_t>(width), static_cast<uint16_t>(height), bytes);
  // Rendering takes a context it may change, so the caller's stays as it was.
  DisplayContext copy = c;
  dispRenderList_(&copy);
  const std::string reference = "engine/player/cockpit/testdata/" + name + (bytes == 1 ? "8" : "32") + ".png";
  if (bytes == 1) {
    qortest::Palette palette{};
    palette[7] = {0, 255, 0};
    palette[9] = {255, 200, 60};
    EXPECT_TRUE(qortest::MatchesReference(qortest::CaptureScreen(palette), reference));
  } else {
    EXPECT_TRUE(qortest::MatchesReference(qortest::CaptureScreen32(), reference));
  }
}

}  // namespace pagestest
