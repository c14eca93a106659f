// The check of a shape file before it is located. Shape files come from
// outside (loose files or a mission file); a file that breaks the layout is
// refused here, so that locating, the colour passes and drawing never read or
// write outside the image, its tables or the shared vertex buffers.
#include "pel/shape/shape_check.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "pel/shape/shape_image.h"

namespace pel {

namespace {

// The shared vertex buffers grow to the vertex count: a count that the file
// could not give coordinates for is refused before anything grows.
constexpr uint32_t kMaxSlots = 1u << 20;
// Each level gets a vertex and a face normal table. A sound file may give a
// level more slots than its own stream uses (face slots numbered across the
// whole model, say), so the tables of all levels are bounded together.
constexpr uint64_t kMaxTableSlots = uint64_t{1} << 22;

constexpr uint32_t kMinPolygonVertices = 3;  // the face normal takes the first three
constexpr uint32_t kVariableOperators = 15;  // 0-6 and 8-14
constexpr uint32_t kDepthOperators = 7;      // 0-6
constexpr uint32_t kInvalidOperator = 7;
constexpr uint32_t kStipplePatternKind = 1;
constexpr uint32_t kStipplePatterns = 6;  // built-in patterns 1-6
constexpr uint32_t kStippleGenerators = 32;

struct Region {
  uint64_t begin, end;
};

class Checker {
 public:
  Checker(const uint8_t* image, uint32_t bytes) : image_(image), bytes_(bytes) {}

  ShapeCheck Run() {
    if (bytes_ < PEL_SHAPE_HEADER_BYTES) return {"the file is shorter than a shape header", 0};
    vertexCount_ = Word(PEL_SHAPE_VERTEX_COUNT);
    const char* fault = CheckItems();
    if (!fault) fault = vertexCount_ ? CheckLevels() : Claim(0, PEL_SHAPE_HEADER_BYTES);
    if (!fault) fault = CheckOverlaps();
    return {fault, fault ? 0 : slots_};
  }

 private:
  struct Level {
    uint32_t vertexSlots;
    uint32_t faceSlots;
    std::vector<uint64_t> starts;   // chunk starts, ascending
    std::vector<uint64_t> targets;  // Jump and Call targets
    std::vector<size_t> tests;      // indices of test chunks in `starts`
  };

  bool Inside(uint64_t offset, uint64_t length) const {
    return offset <= bytes_ && length <= bytes_ - offset;
  }
  uint32_t Word(uint64_t offset) const { return pelGet32(image_ + offset); }
  uint64_t Relative(uint64_t at) const { return at + static_cast<int32_t>(Word(at)); }

  const char* Claim(uint64_t begin, uint64_t end) {
    regions_.push_back({begin, end});
    return nullptr;
  }

  const char* CheckItems() {
    const uint32_t start = Word(PEL_SHAPE_ITEM_LIST);
    ShapeItem item;
    for (uint32_t at = start;; at += item.size) {
      if (const char* fault = ReadShapeItem(image_, bytes_, at, &item)) return fault;
      if (item.type == PEL_SHAPE_END) return Claim(start, uint64_t{at} + 4);
      if (item.type == PEL_ITEM_TEXTURE) {
        textureFields_.push_back(uint64_t{at} + PEL_TEXTURE_REF8);
        // An empty shape loads no textures.
        if (vertexCount_) slots_ += 2;
      } else if (item.type == PEL_ITEM_CHILD) {
        slots_ += 1;
      }
    }
  }

  const char* CheckLevels() {
    if (vertexCount_ > bytes_ / 4 || vertexCount_ > kMaxSlots)
      return "the vertex count is larger than the file can hold";
    defined_.assign(vertexCount_, false);
    uint64_t entry = PEL_SHAPE_LEVEL_LIST;
    for (;; entry += PEL_SHAPE_LEVEL_ENTRY_BYTES) {
      if (!Inside(entry, 4)) return "the level list runs past the image";
      if (Word(entry) == PEL_SHAPE_END) break;
      if (!Inside(entry, PEL_SHAPE_LEVEL_ENTRY_BYTES)) return "the level list runs past the image";
      const uint64_t block = Relative(entry + 4) - 4;
      if (const char* fault = CheckLevel(block)) return fault;
      slots_ += 2;
    }
    return Claim(0, entry + 4);
  }

  const char* CheckLevel(uint64_t block) {
    // A negative offset wraps to a huge block offset, which is outside too.
    if (!Inside(block, PEL_LEVEL_CHUNKS)) return "a level block lies outside the image";
    Level level{Word(block + PEL_LEVEL_VERTEX_COUNT), Word(block + PEL_LEVEL_FACE_NORMALS), {}, {}, {}};
    if (level.vertexSlots > vertexCount_) return "a level uses more vertex slots than the shape has";
    if (level.faceSlots > kMaxSlots) return "a level has more face slots than a shape can hold";
    tableSlots_ += uint64_t{level.vertexSlots} + level.faceSlots;
    if (tableSlots_ > kMaxTableSlots) return "the levels' normal tables are larger than a shape can hold";

    uint64_t at = block + PEL_LEVEL_CHUNKS;
    for (;;) {
      if (!Inside(at, 4)) return "a chunk stream runs past the image";
      const uint32_t type = Word(at);
      if (type == PEL_SHAPE_END) break;
      if (type >= PEL_CHUNK_TYPE_COUNT || kChunkLayouts[type].length == ChunkLength::kMissing)
        return "a chunk type is unknown";
      const ChunkLayout& layout = kChunkLayouts[type];
      if (!Inside(at, layout.bytes)) return "a chunk runs past the image";
      const uint64_t length = ChunkBytes64(layout, image_ + at);
      if (length < layout.bytes) return "a chunk's size word is too small";
      if (!Inside(at, length)) return "a chunk runs past the image";
      if (const char* fault = CheckFields(type, at, length, level)) return fault;
      level.starts.push_back(at);
      at += length;
    }
    const uint64_t end = at + 4;

    for (uint64_t target : level.targets)
      if (!std::binary_search(level.starts.begin(), level.starts.end(), target))
        return "a Jump or Call does not lead to a chunk of its level";
    for (size_t test : level.tests) {
      const size_t next = test + 1;
      if (next >= level.starts.size()) return "a test chunk is not followed by a chunk";
      const uint64_t nextEnd = next + 1 < level.starts.size() ? level.starts[next + 1] : at;
      if (nextEnd - level.starts[next] != kSkippedChunkBytes)
        return "a test chunk is not followed by an 8-byte chunk";
    }
    return Claim(block, end);
  }

  const char* CheckIndices(uint64_t at, uint64_t count, const Level& level) const {
    for (uint64_t i = 0; i < count; ++i)
      if (Word(at + 4 * i) >= level.vertexSlots) return "a vertex index is not below its level's count";
    return nullptr;
  }

  // The vertices whose model coordinates a face normal reads.
  const char* CheckDefined(uint64_t at, uint64_t count) const {
    for (uint64_t i = 0; i < count; ++i)
      if (!defined_[Word(at + 4 * i)]) return "a face names a vertex before any coordinates for it";
    return nullptr;
  }

  const char* CheckFace(uint32_t normal, uint32_t count, uint64_t indices, const Level& level) const {
    if (normal >= level.faceSlots) return "a normal index is not below its level's count";
    if (count < kMinPolygonVertices) return "a polygon has fewer than three vertices";
    if (const char* fault = CheckIndices(indices, count, level)) return fault;
    return CheckDefined(indices, kMinPolygonVertices);
  }

  // A string that starts at `from` and ends before `limit`.
  bool Terminated(uint64_t from, uint64_t limit) const {
    return from < limit && std::memchr(image_ + from, 0, limit - from) != nullptr;
  }

  const char* CheckFields(uint32_t type, uint64_t at, uint64_t length, Level& level) {
    switch (type) {
      case PEL_CHUNK_VERTICES: {
        const uint64_t first = Word(at + 4), count = Word(at + 8);
        if (first + count > level.vertexSlots) return "a Vertices chunk fills slots beyond its level's count";
        std::fill(defined_.begin() + static_cast<ptrdiff_t>(first),
                  defined_.begin() + static_cast<ptrdiff_t>(first + count), true);
        return nullptr;
      }
      case PEL_CHUNK_ATTRIBUTE_SET:
        if (Word(at + 4) >= PEL_ATTRIBUTE_SET_COUNT) return "an attribute set number is out of range";
        if (Word(at + 8) == 0) return "an attribute set has no texture word";
        if (std::find(textureFields_.begin(), textureFields_.end(), Relative(at + 12)) ==
            textureFields_.end())
          return "an attribute set does not lead to a texture item";
        return nullptr;
      case PEL_CHUNK_POLYGON: {
        const uint32_t method = Word(at + 8);
        if (method % PEL_METHOD_RECORD_BYTES || method / PEL_METHOD_RECORD_BYTES >= PEL_METHOD_RECORD_COUNT)
          return "a polygon's render method is not a record of the method table";
        return CheckFace(Word(at + 4), Word(at + 16), at + 20, level);
      }
      case PEL_CHUNK_MAPPED_POLYGON:
        return CheckFace(Word(at + 8), Word(at + 4), at + 12, level);
      case PEL_CHUNK_LIT_LINE:
        if (Word(at + 8) >= level.faceSlots) return "a normal index is not below its level's count";
        if (const char* fault = CheckIndices(at + 12, 3, level)) return fault;
        return CheckDefined(at + 12, 3);
      case PEL_CHUNK_VARIABLE_TEST:
      case PEL_CHUNK_DEPTH_TEST: {
        const uint32_t op = Word(at + 4);
        const uint32_t limit = type == PEL_CHUNK_DEPTH_TEST ? kDepthOperators : kVariableOperators;
        if (op >= limit || op == kInvalidOperator) return "a test operator is unknown";
        level.tests.push_back(level.starts.size());
        return nullptr;
      }
      case PEL_CHUNK_FACING_TEST:
        level.tests.push_back(level.starts.size());
        return CheckIndices(at + 4, 3, level);
      case PEL_CHUNK_JUMP:
      case PEL_CHUNK_CALL:
        level.targets.push_back(Relative(at + 4));
        return nullptr;
      case PEL_CHUNK_STIPPLE: {
        const uint32_t kind = Word(at + 4), number = Word(at + 8);
        if (kind == kStipplePatternKind ? number - 1 >= kStipplePatterns
                                        : kind > 1 && number >= kStippleGenerators)
          return "a stipple pattern or generator number is out of range";
        return nullptr;
      }
      case PEL_CHUNK_SPRITE:
      case PEL_CHUNK_FIXED_SPRITE:
        return CheckIndices(at + 4, 1, level);
      case PEL_CHUNK_LINE:
        return CheckIndices(at + 8, 2, level);
      case PEL_CHUNK_POINT:
        return CheckIndices(at + 8, 1, level);
      case PEL_CHUNK_SUB_OBJECT:
        return Terminated(at + 8, at + length) ? nullptr : "a sub-object name is not ended inside its chunk";
      case PEL_CHUNK_OSCILLATOR:
        if (length < 8 + kOscillatorTail || !Terminated(at + 8, at + length - kOscillatorTail))
          return "an oscillator name is not ended inside its chunk";
        // A field other than a position or an angle is passed over when the
        // chunk is drawn; the file stays usable.
        return nullptr;
      default:
        return nullptr;
    }
  }

  // The header with its level list, the item list and the level streams are
  // the parts that locating rewrites or reads: none may lie in another.
  const char* CheckOverlaps() {
    std::sort(regions_.begin(), regions_.end(),
              [](const Region& a, const Region& b) { return a.begin < b.begin; });
    for (size_t i = 1; i < regions_.size(); ++i)
      if (regions_[i].begin < regions_[i - 1].end) return "parts of the file overlap";
    return nullptr;
  }

  const uint8_t* image_;
  uint32_t bytes_;
  uint32_t vertexCount_ = 0;
  uint32_t slots_ = 0;
  uint64_t tableSlots_ = 0;  // normal-table entries of the levels so far
  std::vector<Region> regions_;
  std::vector<uint64_t> textureFields_;  // image offsets of the texture items' +8 fields
  std::vector<bool> defined_;            // per vertex slot: coordinates given so far
};

}  // namespace

ShapeCheck CheckShape(const uint8_t* image, uint32_t imageBytes) { return Checker(image, imageBytes).Run(); }

}  // namespace pel
