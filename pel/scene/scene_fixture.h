// Test helpers for scene objects: shape blocks built in memory, shape objects
// that show them, and a 320 x 240 screen for the projection.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "testing/pel_fixture.h"

namespace scenetest {

// Little-endian words and padded strings of a shape image.
class ShapeBytes {
 public:
  ShapeBytes& Word(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  ShapeBytes& Text(const std::string& s) {
    for (char c : s) bytes_.push_back(static_cast<uint8_t>(c));
    do bytes_.push_back(0);
    while (bytes_.size() % 4);
    return *this;
  }
  size_t Size() const { return bytes_.size(); }
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

struct Placement {
  int32_t x, y, z;
  int32_t pitch, yaw, roll;
};

// A named point (type 2) or child (type 1) item.
inline ShapeBytes PointItem(const std::string& name, Placement p) {
  ShapeBytes item;
  item.Word(2).Word(0).Text(name);
  item.Word(p.x).Word(p.y).Word(p.z).Word(p.pitch).Word(p.yaw).Word(p.roll);
  uint32_t size = static_cast<uint32_t>(item.Size());
  std::memcpy(item.Bytes().data() + 4, &size, 4);
  return item;
}
inline ShapeBytes ChildItem(const std::string& file, const std::string& name, Placement p) {
  ShapeBytes item;
  item.Word(1).Word(0).Word(0).Text(file).Text(name);
  item.Word(p.x).Word(p.y).Word(p.z).Word(p.pitch).Word(p.yaw).Word(p.roll);
  uint32_t size = static_cast<uint32_t>(item.Size());
  std::memcpy(item.Bytes().data() + 4, &size, 4);
  return item;
}

// A shape image with no vertices (drawing it draws nothing): the header, an
// empty level list, the items, then a 4-byte information block.
inline std::vector<uint8_t> ShapeImage(int32_t maxExtent, const std::vector<ShapeBytes>& items = {}) {
  ShapeBytes image;
  for (int i = 0; i < 8; ++i) image.Word(0);
  image.Word(static_cast<uint32_t>(maxExtent)).Word(0).Word(0).Word(0);
  size_t itemsAt = 0x48;
  size_t itemsSize = 4;
  for (const auto& item : items) itemsSize += item.Size();
  image.Word(static_cast<uint32_t>(itemsAt)).Word(static_cast<uint32_t>(itemsAt + itemsSize));
  image.Word(0).Word(0);
  image.Word(0xFFFFFFFFu).Word(0);  // level list: no levels
  for (auto item : items) image.Bytes().insert(image.Bytes().end(), item.Bytes().begin(), item.Bytes().end());
  image.Word(0xFFFFFFFFu);
  image.Word(0x1F0);  // information block
  return image.Bytes();
}

// The same image in a tracked block.
inline void* ShapeBlock(int32_t maxExtent, const std::vector<ShapeBytes>& items = {}) {
  std::vector<uint8_t> image = ShapeImage(maxExtent, items);
  void* block = _pelMemAlloc(static_cast<uint32_t>(image.size()));
  std::memcpy(block, image.data(), image.size());
  return block;
}

// A library-owned shape object showing the block, with the given draw bits.
inline pelObject* ShapeObject(void* block, uint32_t renderBits = 0) {
  pelObject* object = _pelCreateObject(nullptr, PEL_KIND_SHAPE | PEL_KIND_BARE);
  object->shape = block;
  if (renderBits) _pelSetRenderMethod(object, renderBits);
  return object;
}

// The library with a 320 x 240 screen, and the kind table put back after each
// test.
class SceneTest : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    std::memcpy(savedKinds_, pelKindTable, sizeof savedKinds_);
    savedWidth_ = pelScreen.width;
    savedHeight_ = pelScreen.height;
    SetScreen(320, 240);
  }
  void TearDown() override {
    std::memcpy(pelKindTable, savedKinds_, sizeof savedKinds_);
    pelScreen.width = savedWidth_;
    pelScreen.height = savedHeight_;
    PelTest::TearDown();
  }
  static void SetScreen(uint32_t width, uint32_t height) {
    pelScreen.width = width;
    pelScreen.height = height;
  }

 private:
  pelKindFunctions savedKinds_[PEL_KIND_COUNT];
  uint32_t savedWidth_ = 0, savedHeight_ = 0;
};

}  // namespace scenetest
