// Writer of .3DW shapes: models described in C++ as levels of detail built
// from boxes, wedges and prisms (or chunk by chunk), with textures, child
// shapes and named points in the item list. The tests make their shape
// fixtures with it and the content generators the demo shapes.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorfmt {

// A colour word: byte 0 the palette index used at 8 bits per pixel, bytes 1-3
// blue, green and red, so that the word shifted right by 8 is 0x00RRGGBB.
constexpr uint32_t ShapeColour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  return uint32_t{index} | uint32_t{blue} << 8 | uint32_t{green} << 16 | uint32_t{red} << 24;
}

// Render methods (byte offsets of records in the method table). The object's
// own method bits are added when drawn: the depth test (0x20) that a new shape
// object has, or the lit variant (0x40 flat, 0x80 gouraud) of the render
// method that the game gives its shapes (0x8080). A face of a game shape
// therefore names the unlit method and leaves the light to the object, or to
// a MethodVariant chunk of its own.
constexpr uint32_t kMethodFlat = 0x000;         // plain colour
constexpr uint32_t kMethodFlatLit = 0x040;      // colour shaded by the face's light
constexpr uint32_t kMethodGouraud = 0x080;      // colour shaded per vertex
constexpr uint32_t kMethodTextured = 0xC00;     // affine texture; takes attribute set 3
constexpr uint32_t kMethodTexturedLit = 0xC40;  // affine texture, shaded; takes attribute set 3

struct Vec3 {
  int32_t x, y, z;
};
struct Placement {
  Vec3 position;
  int32_t pitch = 0, yaw = 0, roll = 0;  // 16-bit angle units
};

// How a face is drawn: its render method, its colour word, and the texture
// item whose texture it shows (textured methods only).
struct Face {
  uint32_t method = kMethodFlatLit;
  uint32_t colour = 0;
  std::optional<size_t> texture;
};

enum class Axis { kX, kY, kZ };

// One level of detail: a chunk stream. Geometry helpers give each solid its
// own vertex slots (a Vertices chunk) and one face-normal slot per face; the
// chunk calls write single chunks as given. Indices are vertex slots of the
// level; chunk positions (`Here`) serve as Jump and Call targets.
class ShapeLevel {
 public:
  explicit ShapeLevel(int32_t threshold) : threshold_(threshold) {}

  int32_t threshold() const { return threshold_; }
  // Slots used so far; the level block carries these counts unless set.
  uint32_t vertexSlots() const { return vertexCount_.value_or(nextVertex_); }
  uint32_t faceSlots() const { return faceCount_.value_or(nextFace_); }
  void SetCounts(uint32_t vertexSlots, uint32_t faceSlots) {
    vertexCount_ = vertexSlots;
    faceCount_ = faceSlots;
  }
  // The stream is closed with an End chunk unless it already ends with one.
  void SetClosingEnd(bool close) { closingEnd_ = close; }

  // Solids whose polygons face outwards (their corners run clockwise seen
  // from outside; the face normal points inwards). Models have +z forward,
  // -y up and +x right, in world units (centimetres).
  // A box spans lo to hi. A wedge is a ramp inside the box lo to hi: its
  // bottom (y = hi.y) and back (z = lo.z) are rectangles and its top slopes
  // from the back's top edge down to the bottom's front edge. A prism
  // extrudes a convex section, given in order around it in the two
  // coordinates across the axis ((y, z) for x, (x, z) for y, (x, y) for z),
  // from `from` to `to` along the axis, scaling it about its centre to
  // endPercent at `to` (0: a pyramid).
  void Box(Vec3 lo, Vec3 hi, const Face& face);
  void Wedge(Vec3 lo, Vec3 hi, const Face& face);
  void Prism(Axis axis, const std::vector<std::pair<int32_t, int32_t>>& section, int32_t from, int32_t to,
             const Face& face, int32_t endPercent = 100);

  // Single chunks.
  size_t Here() const { return chunks_.size(); }
  uint32_t Vertices(const std::vector<Vec3>& points);  // the next free slots; returns the first
  void VerticesAt(uint32_t first, const std::vector<Vec3>& points);
  uint32_t Polygon(uint32_t method, uint32_t colour,
                   const std::vector<uint32_t>& indices);  // returns its face slot
  void PolygonAt(uint32_t normal, uint32_t method, uint32_t colour, const std::vector<uint32_t>& indices);
  void AttributeSet(uint32_t set, size_t textureItem, const std::vector<int32_t>& values);
  uint32_t MappedPolygon(const std::vector<uint32_t>& indices);
  void VariableTest(uint32_t op, uint32_t operand);
  void DepthTest(uint32_t op, uint32_t operand);
  void FacingTest(uint32_t a, uint32_t b, uint32_t c);
  void Jump(size_t target);
  void Call(size_t target);
  void End();
  void Stipple(uint32_t kind, uint32_t first, uint32_t second);
  void Sprite(uint32_t index, int32_t halfWidth, int32_t halfHeight, bool fixed = false);
  void Line(uint32_t colour, uint32_t a, uint32_t b);
  uint32_t LitLine(uint32_t colour, uint32_t a, uint32_t b, uint32_t c);
  void Point(uint32_t colour, uint32_t index);
  void SpanParameters(uint32_t a, uint32_t b, uint32_t c);
  void MethodVariant(uint32_t value);
  void ShadeTable(uint32_t value);
  void ModulationSwitch(uint32_t value);
  void SubObject(const std::string& child);
  void Oscillator(const std::string& child, uint32_t field, int32_t minimum, int32_t maximum, int32_t step);

  // Bytes of the level block: counts, chunks and the closing words.
  struct Chunk {
    std::vector<uint32_t> words;  // the type word first
    enum class Link { kNone, kChunk, kTexture } link = Link::kNone;
    size_t linkWord = 0;    // the word that holds the self-relative offset
    size_t linkTarget = 0;  // chunk index, or texture item index
  };
  const std::vector<Chunk>& chunks() const { return chunks_; }
  bool closingEnd() const { return closingEnd_; }
  // Model coordinates of every vertex written, for the extent and info box.
  const std::vector<Vec3>& points() const { return points_; }

 private:
  Chunk& Add(std::vector<uint32_t> words);
  void Solid(const std::vector<Vec3>& points, const std::vector<std::vector<uint32_t>>& faces,
             const Face& face);
  void FacePolygon(const std::vector<Vec3>& points, uint32_t first, const std::vector<uint32_t>& corners,
                   const Face& face);

  int32_t threshold_;
  uint32_t nextVertex_ = 0;
  uint32_t nextFace_ = 0;
  std::optional<uint32_t> vertexCount_, faceCount_;
  bool closingEnd_ = true;
  std::vector<Chunk> chunks_;
  std::vector<Vec3> points_;
};

// A collision box of the information block: a type (1 = oriented box), the
// centre and the half sizes, in the model's frame.
struct CollisionBox {
  int32_t type = 1;
  Vec3 centre{};
  Vec3 half{};
};

// Where the writer put the parts of a file, for tests that alter them.
struct ShapeLayout {
  uint32_t levelList = 0;
  std::vector<uint32_t> levels;               // level blocks
  std::vector<std::vector<uint32_t>> chunks;  // per level, chunk offsets
  uint32_t itemList = 0;
  std::vector<uint32_t> items;
  uint32_t info = 0;
};

class ShapeFile {
 public:
  // Items in list order; the results number the texture items for
  // AttributeSet chunks and faces.
  size_t Texture(const std::string& file);
  void Child(const std::string& file, const std::string& point, const Placement& at);
  void Point(const std::string& name, const Placement& at);
  // Levels, finest first.
  ShapeLevel& Level(int32_t threshold);

  // 0 (the default): the largest vertex distance from the origin, rounded up.
  int32_t maxExtent = 0;
  // Unset: the most slots any level uses.
  std::optional<uint32_t> vertexCount;
  // Unset: one box around every vertex.
  std::optional<std::vector<CollisionBox>> info;

  Bytes Write(ShapeLayout* layout = nullptr) const;

 private:
  struct Item {
    uint32_t type;
    std::string file, point;
    Placement at;
  };
  std::vector<Item> items_;
  std::deque<ShapeLevel> levels_;  // references to levels stay valid
};

}  // namespace qorfmt
