/*
 * Builds a shape in memory as chunks of 32-bit words and turns it into one relocated byte image.
 * The solid helpers reduce to Prism, which hands points and faces to Solid; that writes a Vertices
 * chunk and then a polygon per face through FacePolygon. ShapeLevel counts the vertex and face
 * slots as chunks are added. Links between chunks and to textures are kept as indices until
 * ShapeFile::Write has fixed the position of every part, so a jump may name a chunk that is added
 * later.
 */
#include "tools/formats/shape_writer.h"

#include <algorithm>
#include <cmath>

namespace qorfmt {

namespace {

// Ends the level list, the item list, each chunk stream and the list of collision boxes.
constexpr uint32_t kEnd = 0xFFFFFFFFu;
// Must equal the bytes Write emits before the level list, as the offsets are computed from it.
constexpr uint32_t kHeaderBytes = 0x40;

enum : uint32_t {
  kChunkEnd = 0,
  kChunkVertices = 1,
  kChunkAttributeSet = 2,
  kChunkPolygon = 3,
  kChunkVariableTest = 8,
  kChunkFacingTest = 9,
  kChunkDepthTest = 10,
  kChunkJump = 11,
  kChunkCall = 12,
  kChunkStipple = 16,
  kChunkSprite = 17,
  kChunkMappedPolygon = 18,
  kChunkLine = 19,
  kChunkLitLine = 20,
  kChunkPoint = 21,
  kChunkSpanParameters = 22,
  kChunkMethodVariant = 23,
  kChunkSubObject = 24,
  kChunkShadeTable = 25,
  kChunkFixedSprite = 26,
  kChunkOscillator = 27,
  kChunkModulationSwitch = 28,
};

// A string with its terminator, padded with zeros to whole words.
std::vector<uint32_t> TextWords(const std::string& text) {
  // Adding 4 before the division leaves room for the terminator: 3 characters take one word, 4
  // take two. The first character goes into the lowest byte.
  std::vector<uint32_t> words((text.size() + 4) / 4, 0);
  for (size_t i = 0; i < text.size(); ++i)
    words[i / 4] |= uint32_t{static_cast<uint8_t>(text[i])} << (8 * (i % 4));
  return words;
}

uint32_t Bytes32(size_t words) { return static_cast<uint32_t>(words * 4); }

// The difference of two 32-bit coordinates can need 33 bits, so vectors are held in 64.
struct Wide {
  int64_t x, y, z;
};
Wide Minus(Vec3 a, Vec3 b) { return {int64_t{a.x} - b.x, int64_t{a.y} - b.y, int64_t{a.z} - b.z}; }
Wide Cross(Wide a, Wide b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
int64_t Dot(Wide a, Wide b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The mean of the chosen points, truncated towards zero. The index list must not be empty, since
// its size is the divisor.
Vec3 Centroid(const std::vector<Vec3>& points, const std::vector<uint32_t>& which) {
  int64_t s[3] = {};
  for (uint32_t i : which) {
    s[0] += points[i].x;
    s[1] += points[i].y;
    s[2] += points[i].z;
  }
  const auto n = static_cast<int64_t>(which.size());
  return {static_cast<int32_t>(s[0] / n), static_cast<int32_t>(s[1] / n), static_cast<int32_t>(s[2] / n)};
}

// Puts a section's two coordinates back into x, y, z order around the position along the axis.
Vec3 OnAxis(Axis axis, int32_t along, int32_t a, int32_t b) {
  switch (axis) {
    case Axis::kX:
      return {along, a, b};
    case Axis::kY:
      return {a, along, b};
    default:
      return {a, b, along};
  }
}

}  // namespace

// The reference is good only until the next Add, which may move the vector's storage; callers fill
// in the link fields at once.
ShapeLevel::Chunk& ShapeLevel::Add(std::vector<uint32_t> words) {
  chunks_.push_back(Chunk{std::move(words)});
  return chunks_.back();
}

// Faces are turned so that the normal of their first three corners, (b - a) x
// (c - a), points into the solid. That is the library's convention: a light
// lights a face whose normal runs along its rays, and a face is seen when its
// corners run clockwise on the screen, where that normal points away from the
// viewer.
void ShapeLevel::Solid(const std::vector<Vec3>& points, const std::vector<std::vector<uint32_t>>& faces,
                       const Face& face) {
  // The corners in faces count from 0 within this solid; adding first turns them into slots of the
  // level.
  const uint32_t first = Vertices(points);
  std::vector<uint32_t> all(points.size());
  for (uint32_t i = 0; i < all.size(); ++i) all[i] = i;
  // For a convex solid the mean of its corners lies inside, which gives the test below a point to
  // measure outwards from.
  const Vec3 centre = Centroid(points, all);
  // Taken by value, because the corner order may be reversed.
  for (std::vector<uint32_t> corners : faces) {
    const Wide normal =
        Cross(Minus(points[corners[1]], points[corners[0]]), Minus(points[corners[2]], points[corners[0]]));
    // A positive product means the normal points outwards, so the order is reversed. In a cube
    // from 0 to 100, the corners (0,0,0), (100,0,0), (100,0,100) of the side y = 0 give the normal
    // (0,-10000,0); the side's centre lies (0,-50,0) from the cube's, the product is 500000 and
    // the side is turned.
    if (Dot(normal, Minus(Centroid(points, corners), centre)) > 0)
      std::reverse(corners.begin(), corners.end());
    FacePolygon(points, first, corners, face);
  }
}

// A textured face maps the texture onto the face's bounding rectangle in the
// plane it is most nearly parallel to: texel coordinates 0-255 in 16.16.
void ShapeLevel::FacePolygon(const std::vector<Vec3>& points, uint32_t first,
                             const std::vector<uint32_t>& corners, const Face& face) {
  std::vector<uint32_t> indices;
  for (uint32_t c : corners) indices.push_back(first + c);
  if (face.texture) {
    const Wide n =
        Cross(Minus(points[corners[1]], points[corners[0]]), Minus(points[corners[2]], points[corners[0]]));
    const int64_t ax = std::llabs(n.x), ay = std::llabs(n.y), az = std::llabs(n.z);
    // The largest part of the normal names the axis to drop: x leaves (z, y), y leaves (x, z) and
    // z leaves (x, y). On a tie both functions still settle on one of these pairs, so u and v
    // never use the same coordinate.
    auto u = [&](const Vec3& p) { return ax >= ay && ax >= az ? p.z : p.x; };
    auto v = [&](const Vec3& p) { return az >= ax && az >= ay ? p.y : (ax >= ay ? p.y : p.z); };
    int32_t u0 = INT32_MAX, u1 = INT32_MIN, v0 = INT32_MAX, v1 = INT32_MIN;
    for (uint32_t c : corners) {
      u0 = std::min(u0, u(points[c]));
      u1 = std::max(u1, u(points[c]));
      v0 = std::min(v0, v(points[c]));
      v1 = std::max(v1, v(points[c]));
    }
    // The low edge maps to 0 and the high edge to 255 << 16: 50 on an edge of 200 gives 4177920,
    // which is 63.75 in 16.16. The product needs 64 bits, and an edge of no length gives 0 instead
    // of dividing by zero.
    auto scale = [](int32_t value, int32_t lo, int32_t hi) {
      return hi == lo ? 0 : static_cast<int32_t>((int64_t{value} - lo) * (255 << 16) / (int64_t{hi} - lo));
    };
    // One u, v pair per corner, in the same order as the polygon's indices.
    std::vector<int32_t> values;
    for (uint32_t c : corners) {
      values.push_back(scale(u(points[c]), u0, u1));
      values.push_back(scale(v(points[c]), v0, v1));
    }
    // The set number comes from the method: 0xC00 >> 10 and 0xC40 >> 10 are both 3. The set goes
    // into the stream ahead of the polygon that uses it.
    AttributeSet(face.method >> 10, *face.texture, values);
  }
  Polygon(face.method, face.colour, indices);
}

void ShapeLevel::Box(Vec3 lo, Vec3 hi, const Face& face) {
  // The rectangle in x and z is extruded along y, from the top (lo.y) to the bottom (hi.y).
  Prism(Axis::kY, {{lo.x, lo.z}, {hi.x, lo.z}, {hi.x, hi.z}, {lo.x, hi.z}}, lo.y, hi.y, face);
}

void ShapeLevel::Wedge(Vec3 lo, Vec3 hi, const Face& face) {
  // The section in (y, z) is a triangle of bottom back, bottom front and top back, as hi.y is the
  // lower side.
  Prism(Axis::kX, {{hi.y, lo.z}, {hi.y, hi.z}, {lo.y, lo.z}}, lo.x, hi.x, face);
}

void ShapeLevel::Prism(Axis axis, const std::vector<std::pair<int32_t, int32_t>>& section, int32_t from,
                       int32_t to, const Face& face, int32_t endPercent) {
  // The section needs at least three corners: n is a divisor here, and Solid takes a normal from
  // the first three corners of the caps.
  const auto n = static_cast<uint32_t>(section.size());
  int64_t ca = 0, cb = 0;
  for (const auto& [a, b] : section) {
    ca += a;
    cb += b;
  }
  ca /= n;
  cb /= n;
  std::vector<Vec3> points;
  // Points 0 to n - 1 form the near cap; the far cap follows as n to 2n - 1, or the apex alone as
  // n.
  for (const auto& [a, b] : section) points.push_back(OnAxis(axis, from, a, b));
  std::vector<std::vector<uint32_t>> faces;
  std::vector<uint32_t> nearCap;
  for (uint32_t i = 0; i < n; ++i) nearCap.push_back(i);
  faces.push_back(nearCap);
  if (endPercent == 0) {
    points.push_back(OnAxis(axis, to, static_cast<int32_t>(ca), static_cast<int32_t>(cb)));
    // A triangle from each section edge to the apex. The order of corners does not matter here,
    // since Solid turns the faces itself.
    for (uint32_t i = 0; i < n; ++i) faces.push_back({i, (i + 1) % n, n});
  } else {
    std::vector<uint32_t> farCap;
    for (uint32_t i = 0; i < n; ++i) {
      const auto [a, b] = section[i];
      // Scales about the centre: with ca = 20, a = 100 and endPercent = 50 the result is 20 + 80 x
      // 50 / 100 = 60.
      points.push_back(OnAxis(axis, to, static_cast<int32_t>(ca + (a - ca) * endPercent / 100),
                              static_cast<int32_t>(cb + (b - cb) * endPercent / 100)));
      farCap.push_back(n + i);
      // The remainder joins the last side to the first: for n = 4 and i = 3 the corners are 3, 0,
      // 4, 7.
      faces.push_back({i, (i + 1) % n, n + (i + 1) % n, n + i});
    }
    faces.push_back(farCap);
  }
  Solid(points, faces, face);
}

uint32_t ShapeLevel::Vertices(const std::vector<Vec3>& points) {
  const uint32_t first = nextVertex_;
  VerticesAt(first, points);
  return first;
}

// The chunk holds its type, the first slot, the number of points and then x, y, z for each of
// them.
void ShapeLevel::VerticesAt(uint32_t first, const std::vector<Vec3>& points) {
  std::vector<uint32_t> words = {kChunkVertices, first, static_cast<uint32_t>(points.size())};
  for (const Vec3& p : points) {
    words.push_back(static_cast<uint32_t>(p.x));
    words.push_back(static_cast<uint32_t>(p.y));
    words.push_back(static_cast<uint32_t>(p.z));
    // Recorded even when the slot was written before, so a replaced vertex still counts towards
    // the extent and the information box.
    points_.push_back(p);
  }
  Add(std::move(words));
  // The maximum keeps the counter from going back when lower slots are rewritten. Three points at
  // slot 10 move it to at least 13.
  nextVertex_ = std::max(nextVertex_, first + static_cast<uint32_t>(points.size()));
}

uint32_t ShapeLevel::Polygon(uint32_t method, uint32_t colour, const std::vector<uint32_t>& indices) {
  const uint32_t normal = nextFace_;
  PolygonAt(normal, method, colour, indices);
  return normal;
}

void ShapeLevel::PolygonAt(uint32_t normal, uint32_t method, uint32_t colour,
                           const std::vector<uint32_t>& indices) {
  std::vector<uint32_t> words = {kChunkPolygon, normal, method, colour,
                                 static_cast<uint32_t>(indices.size())};
  words.insert(words.end(), indices.begin(), indices.end());
  Add(std::move(words));
  // As with vertices, reusing an earlier face slot leaves the counter where it was.
  nextFace_ = std::max(nextFace_, normal + 1);
}

void ShapeLevel::AttributeSet(uint32_t set, size_t textureItem, const std::vector<int32_t>& values) {
  // The count covers the texture word as well as the values, hence the + 1. The 0 is the texture
  // word itself, filled in by Write.
  std::vector<uint32_t> words = {kChunkAttributeSet, set, static_cast<uint32_t>(values.size() + 1), 0};
  for (int32_t v : values) words.push_back(static_cast<uint32_t>(v));
  Chunk& chunk = Add(std::move(words));
  chunk.link = Chunk::Link::kTexture;
  chunk.linkWord = 3;
  chunk.linkTarget = textureItem;
}

uint32_t ShapeLevel::MappedPolygon(const std::vector<uint32_t>& indices) {
  const uint32_t normal = nextFace_++;
  // Unlike in a Polygon chunk, the corner count comes before the face slot.
  std::vector<uint32_t> words = {kChunkMappedPolygon, static_cast<uint32_t>(indices.size()), normal};
  words.insert(words.end(), indices.begin(), indices.end());
  Add(std::move(words));
  return normal;
}

void ShapeLevel::VariableTest(uint32_t op, uint32_t operand) { Add({kChunkVariableTest, op, operand}); }
void ShapeLevel::DepthTest(uint32_t op, uint32_t operand) { Add({kChunkDepthTest, op, operand}); }
void ShapeLevel::FacingTest(uint32_t a, uint32_t b, uint32_t c) { Add({kChunkFacingTest, a, b, c}); }

// The target is a chunk index as Here returns it; Write replaces the 0 by a byte offset.
void ShapeLevel::Jump(size_t target) {
  Chunk& chunk = Add({kChunkJump, 0});
  chunk.link = Chunk::Link::kChunk;
  chunk.linkWord = 1;
  chunk.linkTarget = target;
}

void ShapeLevel::Call(size_t target) {
  Jump(target);
  // A call has the layout and link of a jump, so only the type word changes.
  chunks_.back().words[0] = kChunkCall;
}

void ShapeLevel::End() { Add({kChunkEnd}); }
void ShapeLevel::Stipple(uint32_t kind, uint32_t first, uint32_t second) {
  Add({kChunkStipple, kind, first, second});
}

void ShapeLevel::Sprite(uint32_t index, int32_t halfWidth, int32_t halfHeight, bool fixed) {
  Add({fixed ? kChunkFixedSprite : kChunkSprite, index, static_cast<uint32_t>(halfWidth),
       static_cast<uint32_t>(halfHeight)});
}

void ShapeLevel::Line(uint32_t colour, uint32_t a, uint32_t b) { Add({kChunkLine, colour, a, b}); }

uint32_t ShapeLevel::LitLine(uint32_t colour, uint32_t a, uint32_t b, uint32_t c) {
  const uint32_t normal = nextFace_++;
  Add({kChunkLitLine, colour, normal, a, b, c});
  return normal;
}

void ShapeLevel::Point(uint32_t colour, uint32_t index) { Add({kChunkPoint, colour, index}); }
void ShapeLevel::SpanParameters(uint32_t a, uint32_t b, uint32_t c) { Add({kChunkSpanParameters, a, b, c}); }
void ShapeLevel::MethodVariant(uint32_t value) { Add({kChunkMethodVariant, value}); }
void ShapeLevel::ShadeTable(uint32_t value) { Add({kChunkShadeTable, value}); }
void ShapeLevel::ModulationSwitch(uint32_t value) { Add({kChunkModulationSwitch, value}); }

void ShapeLevel::SubObject(const std::string& child) {
  std::vector<uint32_t> name = TextWords(child);
  // The size counts the whole chunk, with its type and size words: a 5-letter name takes 2 words,
  // so the chunk is 16 bytes.
  std::vector<uint32_t> words = {kChunkSubObject, Bytes32(2 + name.size())};
  words.insert(words.end(), name.begin(), name.end());
  Add(std::move(words));
}

void ShapeLevel::Oscillator(const std::string& child, uint32_t field, int32_t minimum, int32_t maximum,
                            int32_t step) {
  std::vector<uint32_t> name = TextWords(child);
  // The size also covers the four parameter words after the name.
  std::vector<uint32_t> words = {kChunkOscillator, Bytes32(2 + name.size() + 4)};
  words.insert(words.end(), name.begin(), name.end());
  for (int32_t v : {static_cast<int32_t>(field), minimum, maximum, step})
    words.push_back(static_cast<uint32_t>(v));
  Add(std::move(words));
}

// Item types are 0 for a texture, 1 for a child and 2 for a point. The result is the position in
// the whole item list, not among textures alone, because Write looks it up in the offsets of all
// items.
size_t ShapeFile::Texture(const std::string& file) {
  items_.push_back({0, file, "", {}});
  return items_.size() - 1;
}
void ShapeFile::Child(const std::string& file, const std::string& point, const Placement& at) {
  items_.push_back({1, file, point, at});
}
void ShapeFile::Point(const std::string& name, const Placement& at) { items_.push_back({2, "", name, at}); }

ShapeLevel& ShapeFile::Level(int32_t threshold) { return levels_.emplace_back(threshold); }

// Works in two passes: the first builds the item words and assigns every offset, the second emits
// the parts in that same order. A change to the size of a part must be made in both, or the
// offsets no longer match the bytes.
Bytes ShapeFile::Write(ShapeLayout* layout) const {
  // Item words, then the offsets of every part.
  std::vector<std::vector<uint32_t>> items;
  for (const Item& item : items_) {
    std::vector<uint32_t> words = {item.type, 0};
    auto append = [&](const std::vector<uint32_t>& more) {
      words.insert(words.end(), more.begin(), more.end());
    };
    if (item.type == 0) {
      // Two zero words before the name; the first, 8 bytes into the item, is where the links of
      // attribute sets point.
      append({0, 0});
      append(TextWords(item.file));
    } else {
      if (item.type == 1) {
        append({0});
        append(TextWords(item.file));
      }
      append(TextWords(item.point));
      const Placement& p = item.at;
      for (int32_t v : {p.position.x, p.position.y, p.position.z, p.pitch, p.yaw, p.roll})
        words.push_back(static_cast<uint32_t>(v));
    }
    // Set last, when the length is known; it includes the type word and the size word itself.
    words[1] = Bytes32(words.size());
    items.push_back(std::move(words));
  }

  ShapeLayout out;
  out.levelList = kHeaderBytes;
  // Two words per level and one end word: with two levels the items start at 0x40 + 20 = 0x54.
  out.itemList = out.levelList + Bytes32(2 * levels_.size() + 1);
  uint32_t at = out.itemList;
  for (const auto& item : items) {
    out.items.push_back(at);
    at += Bytes32(item.size());
  }
  // Room for the end word of the item list.
  at += 4;
  std::vector<bool> closing;
  for (const ShapeLevel& level : levels_) {
    out.levels.push_back(at);
    // The three count words ahead of the chunks.
    at += 12;
    auto& chunks = out.chunks.emplace_back();
    for (const auto& chunk : level.chunks()) {
      chunks.push_back(at);
      at += Bytes32(chunk.words.size());
    }
    const auto& last = level.chunks();
    // Written only if wanted and if the stream does not end in an End chunk already; remembered so
    // that the second pass decides alike.
    closing.push_back(level.closingEnd() &&
                      (last.empty() || last.back().words != std::vector<uint32_t>{kChunkEnd}));
    // This extra entry also makes one past the last chunk a valid target, so a jump can lead to
    // the end of the level.
    chunks.push_back(at);  // the closing End, or the word that ends the stream
    at += closing.back() ? 8 : 4;
  }
  out.info = at;

  // Extent and information block from every vertex of every level.
  std::vector<Vec3> points;
  for (const ShapeLevel& level : levels_)
    points.insert(points.end(), level.points().begin(), level.points().end());
  int32_t extent = maxExtent;
  // The distances are summed in double, as squares of 32-bit coordinates soon exceed 32 bits.
  // Without vertices the extent stays 0.
  if (extent == 0) {
    double largest = 0;
    for (const Vec3& p : points)
      largest = std::max(largest, std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z));
    extent = static_cast<int32_t>(std::ceil(largest));
  }
  std::vector<CollisionBox> boxes;
  // A list that is set but empty is kept as it is, and no box is written.
  if (info) {
    boxes = *info;
  } else {
    Vec3 lo{}, hi{};
    for (size_t i = 0; i < points.size(); ++i) {
      const Vec3& p = points[i];
      // The first vertex starts both corners; starting from zero would stretch the box to the
      // origin.
      lo = i ? Vec3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)} : p;
      hi = i ? Vec3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)} : p;
    }
    auto mid = [](int32_t a, int32_t b) { return static_cast<int32_t>((int64_t{a} + b) / 2); };
    // Rounded up so that the box still covers both ends when the middle is truncated: 0 to 5 gives
    // middle 2 and half 3, which spans -1 to 5.
    auto half = [](int32_t a, int32_t b) { return static_cast<int32_t>((int64_t{b} - a + 1) / 2); };
    boxes.push_back({1,
                     {mid(lo.x, hi.x), mid(lo.y, hi.y), mid(lo.z, hi.z)},
                     {half(lo.x, hi.x), half(lo.y, hi.y), half(lo.z, hi.z)}});
  }
  uint32_t slots = 0;
  for (const ShapeLevel& level : levels_) slots = std::max(slots, level.vertexSlots());

  ByteWriter w;
  // The header puts the extent at 0x20, the vertex slots at 0x24, the item list at 0x30 and the
  // information block at 0x34. These two offsets count from the start of the file.
  w.Zeros(0x20);
  w.U32(static_cast<uint32_t>(extent));
  w.U32(vertexCount.value_or(slots));
  w.Zeros(8);
  w.U32(out.itemList);
  w.U32(out.info);
  w.Zeros(8);
  for (size_t i = 0; i < levels_.size(); ++i) {
    w.U32(static_cast<uint32_t>(levels_[i].threshold()));
    // Relative to the entry's threshold word, which was just written, hence the - 4. With one
    // level and no items the entry is at 0x40 and the level at 0x50, so the offset is 0x10.
    w.U32(out.levels[i] - static_cast<uint32_t>(w.data().size() - 4));
  }
  w.U32(kEnd);
  for (const auto& item : items)
    for (uint32_t word : item) w.U32(word);
  w.U32(kEnd);
  for (size_t l = 0; l < levels_.size(); ++l) {
    const ShapeLevel& level = levels_[l];
    w.U32(level.vertexSlots());
    w.U32(0);
    w.U32(level.faceSlots());
    const auto& chunks = level.chunks();
    for (size_t c = 0; c < chunks.size(); ++c) {
      // Links are resolved in a copy, so the stored chunks stay unchanged and Write can be called
      // again.
      std::vector<uint32_t> words = chunks[c].words;
      // The file position of the link word, from which its offset is counted. A backward jump
      // wraps round in unsigned arithmetic: from 104 to 84 gives 0xFFFFFFEC, which is -20.
      const uint32_t linkAt = out.chunks[l][c] + Bytes32(chunks[c].linkWord);
      if (chunks[c].link == ShapeLevel::Chunk::Link::kChunk)
        words[chunks[c].linkWord] = out.chunks[l][chunks[c].linkTarget] - linkAt;
      else if (chunks[c].link == ShapeLevel::Chunk::Link::kTexture)
        words[chunks[c].linkWord] = out.items[chunks[c].linkTarget] + 8 - linkAt;
      for (uint32_t word : words) w.U32(word);
    }
    if (closing[l]) w.U32(kChunkEnd);
    w.U32(kEnd);
  }
  // Seven words per box: the type, the centre and the half sizes.
  for (const CollisionBox& box : boxes) {
    for (int32_t v : {box.type, box.centre.x, box.centre.y, box.centre.z, box.half.x, box.half.y, box.half.z})
      w.U32(static_cast<uint32_t>(v));
  }
  w.U32(kEnd);
  // Together with the end word this makes 28 bytes, the length of one box record.
  w.Zeros(24);

  // Moved out only here, since the offsets are in use until the last chunk is written.
  if (layout) *layout = std::move(out);
  return w.Take();
}

}  // namespace qorfmt
