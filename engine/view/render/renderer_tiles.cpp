// The tiles of a frame: a far tile on its own, the nearest four together
// (their objects after all of their ground), a tile's ground (roads, the
// leading ground-hugging statics and their sun shadows) and its objects
// depth-sorted within the tile; and the claim that draws each moving object
// with the nearest tile it is filed under.
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/objects/spatial_grid.h"
#include "engine/view/render/renderer.h"
#include "pel/pel.h"

namespace {

// The static entries of a tile still to draw: slot 0 for every far tile,
// slots 0-3 for the nearest four.
struct ObjectSlot {
  // The next static still to draw. It is stale whenever count is 0, so test count first.
  GameObject3D* entry;
  int32_t count;
};
ObjectSlot g_slots[4];

// Objects of one tile by depth, entry 0 a sentinel below every key.
struct DepthEntry {
  int32_t key;
  pelObject* object;
};
DepthEntry g_sorted[RENDERER_TILE_OBJECTS + 1];
// Includes the sentinel, so 1 means that no object has been added.
int32_t g_sortedCount;

constexpr int32_t kRoadKind = 13;  // road pieces and soft ground objects

int32_t FineCell(int32_t x, int32_t z) { return (z - regionMinZ) * GRID_FINE_SIDE + (x - regionMinX); }

void AddSorted(pelObject* object) {
  // With the sentinel counted, the array is full at RENDERER_TILE_OBJECTS + 1.
  if (g_sortedCount > RENDERER_TILE_OBJECTS) {
    // Past the tile's limit the object is not drawn this frame; it gives up
    // its claim so that a later frame draws it.
    object->flags &= static_cast<uint16_t>(~RENDERER_CLAIMED);
    return;
  }
  const int32_t* m = _p_longViewerMatrix;
  // The key is the camera-relative position projected on the viewer matrix's third row.
  const int32_t key = _pelDot16(m[6], m[7], m[8], object->x - rendererCameraObject->x,
                                object->y - rendererCameraObject->y, object->z - rendererCameraObject->z);
  int32_t i = g_sortedCount++;
  // Insertion from the back, with no test for i > 0 because the sentinel stops the loop. With 10
  // and 30 stored, 20 moves 30 up one place and lands between them; an equal key goes after those
  // already there.
  while (key < g_sorted[i - 1].key) {
    g_sorted[i] = g_sorted[i - 1];
    --i;
  }
  g_sorted[i] = {key, object};
}

// Keeps the low 32 bits, so 2147483648 becomes -2147483648 instead of overflowing a signed type.
int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// (d x trig, a 32-bit product) x k, truncated, >> 16.
int32_t ShadowOffset(int32_t d, int32_t trig, double k) {
  const double v = static_cast<double>(Wrap32(int64_t{d} * trig)) * k;
  // Converting a double outside the int32_t range is undefined, so the value is limited before the
  // cast.
  const double limited = std::clamp(v, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
  return static_cast<int32_t>(limited) >> 16;
}

void DrawTerrainAndGround(pelSurface* surface, int32_t x, int32_t z, int32_t slot) {
  rendererDrawTerrainTile_(surface, x, z);
  rendererDrawTileGround_(x, z, slot);
}

}  // namespace

extern "C" {

void rendererDrawFarTile_(pelSurface* surface, int32_t x, int32_t z) {
  const int32_t dx = x - rendererCameraTileX, dz = z - rendererCameraTileZ;
  // Must be set before the passes below, which compare it with their detail distances. A tile 3
  // across and 4 along from the camera's is at distance 5.
  tileDistance = static_cast<int32_t>(_pelSqrt(static_cast<uint32_t>(dx * dx + dz * dz)));
  DrawTerrainAndGround(surface, x, z, 0);
  if (tileDistance < rendererDetail.shadowsDistance) rendererDrawTileShadows_(surface, x, z);
  if (cloudDrawTile) cloudDrawTile(surface, x, z);
  rendererDrawTileObjects_(x, z, 0);
}

// Each pass covers all four tiles before the next one starts, so the ground of one tile cannot
// paint over an object reaching in from its neighbour. Both arrays must hold four coordinates.
void rendererDrawNearTiles_(pelSurface* surface, const int32_t* x, const int32_t* z) {
  tileDistance = 0;
  // Each tile needs its own slot, because the statics left over here are not drawn until the last
  // loop.
  for (int i = 0; i < 4; ++i) DrawTerrainAndGround(surface, x[i], z[i], i);
  if (rendererDetail.shadowsDistance)
    for (int i = 0; i < 4; ++i) rendererDrawTileShadows_(surface, x[i], z[i]);
  if (cloudDrawTile)
    for (int i = 0; i < 4; ++i) cloudDrawTile(surface, x[i], z[i]);
  for (int i = 0; i < 4; ++i) rendererDrawTileObjects_(x[i], z[i], i);
}

void rendererDrawTileGround_(int32_t x, int32_t z, int32_t slot) {
  if (tileDistance < rendererDetail.roadsDistance && rendererPatchMarked(renderer_roadPatchBits, x, z) &&
      renderer_roadItems) {
    const uint32_t roads = GetRoadsOnPatch_(x, z);
    // The low half is the first item and the high half the count: 0x00030010 means three items
    // from index 16. The count is read as signed, so a negative one draws nothing.
    const uint32_t first = roads & 0xFFFF;
    const int32_t count = static_cast<int16_t>(roads >> 16);
    for (int32_t i = 0; i < count; ++i)
      rendererDrawRoadArc_(static_cast<uint32_t>(renderer_roadItems[first + static_cast<uint32_t>(i)]),
                           static_cast<int16_t>(x), static_cast<int16_t>(z), rendererRoadCache);
  }

  ObjectSlot& s = g_slots[slot];
  if (!rendererPatchMarked(renderer_staticPatchBits, x, z) || !renderer_staticObjects) {
    // The slot still holds what an earlier tile left in it, so it must be emptied for the object
    // pass.
    s.count = 0;
    return;
  }
  const uint32_t value = GetObjsOnPatchEx_(x, z)->value;
  s.entry = renderer_staticObjects + (value & 0xFFFF);
  s.count = static_cast<int32_t>(value >> 16);

  // The leading run of ground-hugging objects is drawn with the ground.
  PELCLEARDRAWLIST();
  // Stops at the first other kind. Of the kinds 13, 13, 2, 13 two are drawn here, and the last 13
  // is left to be depth-sorted with the objects.
  while (s.count > 0 && (s.entry->kind & OBJ_KIND_MASK) == kRoadKind) {
    PELINSERTOBJECT(&s.entry->object);
    ++s.entry;
    --s.count;
  }
  PELDRAWOBJECTS();

  if (_renderer_lHasShadows && rendererDetail.staticShadowsDistance > tileDistance)
    for (int32_t i = 0; i < s.count; ++i) {
      // Indexes from s.entry without advancing it, since rendererDrawTileObjects_ still has to
      // draw these statics.
      GameObject3D* e = s.entry + i;
      rendererDrawStaticShadow_(e, renderer_sunLight, HeightAt(e->object.x, e->object.z));
    }
}

// The first tile to reach an object keeps it, and tiles claimed later unlink their own entries for
// it, so the order of the calls decides which tile draws it. The claim lasts until AddSorted or
// rendererDrawTileObjects_ clears the flag.
void rendererClaimTileObjects_(int32_t x, int32_t z) {
  // Here x and z index the fine grid directly, while FineCell subtracts the region's origin first.
  // Nothing checks the range.
  const int32_t cell = z * GRID_FINE_SIDE + x;
  // The last entry kept, or GRID_NONE while the head itself may still be replaced.
  uint16_t previous = GRID_NONE;
  for (uint16_t i = gridFineHead(cell); i != GRID_NONE;) {
    const GridEntry& e = gridEntry(i);
    const uint16_t next = e.next;
    if (!(e.object->flags & RENDERER_CLAIMED)) {
      e.object->flags |= RENDERER_CLAIMED;
      previous = i;
    } else if (previous == GRID_NONE) {
      gridSetFineHead(cell, next);
    } else {
      gridSetEntryNext(previous, next);
    }
    i = next;
  }
}

void rendererDrawTileObjects_(int32_t x, int32_t z, int32_t slot) {
  g_sorted[0] = {static_cast<int32_t>(0x80017FFFu), nullptr};
  g_sortedCount = 1;
  if (!_p_longViewerMatrix || !rendererCameraObject) return;
  ObjectSlot& s = g_slots[slot];
  // Statics are used up as they are added, leaving the slot empty. Moving objects are added
  // whatever the distance.
  if (tileDistance < rendererDetail.staticObjectsDistance) {
    for (; s.count > 0; --s.count, ++s.entry) AddSorted(&s.entry->object);
  }
  const int32_t cell = FineCell(x, z);
  if (cell >= 0 && cell < GRID_FINE_SIDE * GRID_FINE_SIDE)
    for (uint16_t i = gridFineHead(cell); i != GRID_NONE; i = gridEntry(i).next) AddSorted(gridEntry(i).object);
  if (g_sortedCount == 1) return;
  PELCLEARDRAWLIST();
  // Goes from the greatest key down and stops before the sentinel, whose object is null.
  for (int32_t i = g_sortedCount - 1; i > 0; --i) {
    pelObject* object = g_sorted[i].object;
    // Gives up the claim so that the object can be claimed again for the next frame.
    object->flags &= static_cast<uint16_t>(~RENDERER_CLAIMED);
    PELINSERTOBJECT(object);
  }
  PELDRAWOBJECTS();
}

// Projects each box of the shape along the sunlight onto a flat plane at groundHeight and draws
// the six-cornered outline. Only the object's yaw is applied.
void rendererDrawStaticShadow_(GameObject3D* entry, pelObject* light, int32_t groundHeight) {
  pelObject* object = &entry->object;
  if ((object->flags & PEL_OBJECT_KIND_MASK) != PEL_KIND_SHAPE || !object->shape || !light || !rendererCameraObject)
    return;
  uint16_t angles[3];
  PELGETWORLDANGLES(light, angles);
  // The floor of 1000 keeps a low sun from stretching shadows without limit; a pitch of 200 gives
  // -1000.
  const int32_t elevation = -std::max<int32_t>(static_cast<int16_t>(angles[0]), 1000);
  const int32_t sine = _pelSin(elevation);
  if (sine == 0) return;
  // Horizontal shift per unit of height; the scale of the two trigonometric values cancels out.
  const double k = static_cast<double>(_pelCos(elevation)) / sine;
  // The light's yaw as seen from the object, wrapped to 16 bits: 0x1000 less 0xF000 gives 0x2000.
  // Corners can then be offset in the object's own axes.
  const auto heading = static_cast<int16_t>(angles[1] - object->yaw);
  const int quadrant = heading >= 0 ? (heading < 0x4000 ? 0 : 1) : (heading < -0x4000 ? 2 : 3);
  const int32_t sinR = _pelSin(heading), cosR = _pelCos(heading);
  const int32_t turnSin = _pelSin(-int32_t{object->yaw}), turnCos = _pelCos(-int32_t{object->yaw});
  // Corners 0-3 come from the box's cy + ey face and 4-7 from its cy - ey face. Each row lists the
  // outline in ring order and leaves out the two corners that fall inside it, 1 and 7 for quadrant
  // 0.
  static constexpr int kOrder[4][6] = {{4, 5, 6, 2, 3, 0}, {5, 6, 7, 3, 0, 1}, {6, 7, 4, 0, 1, 2}, {7, 4, 5, 1, 2, 3}};

  const auto* box = static_cast<const int32_t*>(PELGETSHAPEINFO(object));
  // Boxes are seven words each, ended by a first word of -1; the guard bounds the walk at 256.
  for (int32_t guard = 0; box && box[0] != -1 && guard < 256; ++guard, box += 7) {
    const int32_t cx = box[1], cy = box[2], cz = box[3], ex = box[4], ey = box[5], ez = box[6];
    const int32_t d[2] = {Wrap32(int64_t{object->y} + cy + ey - groundHeight),
                          Wrap32(int64_t{object->y} + cy - ey - groundHeight)};
    int32_t point[8][2];
    for (int j = 0; j < 2; ++j) {
      const int32_t a = ShadowOffset(d[j], sinR, k), b = ShadowOffset(d[j], cosR, k);
      point[4 * j + 0][0] = cx + a - ex, point[4 * j + 0][1] = cz + b + ez;
      point[4 * j + 1][0] = cx + a + ex, point[4 * j + 1][1] = cz + b + ez;
      point[4 * j + 2][0] = cx + a + ex, point[4 * j + 2][1] = cz + b - ez;
      point[4 * j + 3][0] = cx + a - ex, point[4 * j + 3][1] = cz + b - ez;
    }
    pelVertex vertices[6] = {};
    for (int i = 0; i < 6; ++i) {
      const int32_t* p = point[kOrder[quadrant][i]];
      // Turns the corner from the object's axes to the world's. The products need 64 bits before
      // the shift.
      const int32_t px = Wrap32((int64_t{p[0]} * turnCos - int64_t{p[1]} * turnSin) >> 15);
      const int32_t pz = Wrap32((int64_t{p[0]} * turnSin + int64_t{p[1]} * turnCos) >> 15);
      // Relative to the camera, with every corner at the same ground height.
      int32_t v[3] = {Wrap32(int64_t{px} + object->x - rendererCameraObject->x),
                      Wrap32(int64_t{groundHeight} - rendererCameraObject->y),
                      Wrap32(int64_t{pz} + object->z - rendererCameraObject->z)};
      _pelRotateVector(v, nullptr);
      vertices[i].x = v[0];
      vertices[i].y = v[1];
      vertices[i].z = v[2];
    }
    _pelDrawPoly(0x200140, rendererShadowColour, 6, &vertices[0], &vertices[1], &vertices[2], &vertices[3],
                 &vertices[4], &vertices[5]);
  }
}

}  // extern "C"
