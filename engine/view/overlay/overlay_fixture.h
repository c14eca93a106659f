// Test fixture of the overlay's drawing: the library set up as the engine
// does, the headless test device opened, and memory surfaces of the device
// over pixels of the test's own, at 8 or 32 bits.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "engine/loader/loader.h"
#include "pel/io/resources.h"
#include "testing/pel_fixture.h"
#include "testing/test_device.h"
#include "testing/surface_format.h"

namespace overlaytest {

// Where the ink of one colour lies; empty when top > bottom.
struct Extent {
  int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int32_t count = 0;
};

class OverlayTest : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    device_ = qortest::OpenTestDevice();
    ASSERT_NE(device_, nullptr);
    // A grey ramp, so that the nearest entry of a grey is its level.
    for (int i = 0; i < 256; ++i)
      palette_.entries[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0};
    device_->setPalette(device_, &palette_);
  }
  void TearDown() override {
    if (device_) pelCloseDevice(device_);
    PelTest::TearDown();
  }

  // A memory surface of the test device, its pixels all 0.
  pelSurface* Surface(uint32_t width, uint32_t height, uint32_t depth) {
    pixels_.emplace_back(size_t(width) * height * depth / 8, 0);
    const auto target = reinterpret_cast<void*>(uintptr_t{0xAAAA0000} + pixels_.size());
    pelSurface* s = device_->getScreenSurface(device_, target);
    qortest::SetMemoryFormat(*s->header.modes, width, height, depth);
    s->pixels = pixels_.back().data();
    return s;
  }

  static uint32_t Pixel(const pelSurface* s, int32_t x, int32_t y) {
    const pelDisplayMode& f = *s->header.modes;
    const uint8_t* p = s->pixels + size_t(y) * size_t(f.pitch) + size_t(x) * (f.depth / 8);
    if (f.depth == 8) return *p;
    uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
  }
  static void Fill(pelSurface* s, uint32_t value) {
    const pelDisplayMode& f = *s->header.modes;
    for (uint32_t y = 0; y < f.height; ++y)
      for (uint32_t x = 0; x < f.width; ++x) {
        uint8_t* p = s->pixels + size_t(y) * size_t(f.pitch) + size_t(x) * (f.depth / 8);
        if (f.depth == 8) *p = static_cast<uint8_t>(value);
        else std::memcpy(p, &value, 4);
      }
  }
  static Extent Ink(const pelSurface* s, uint32_t value) {
    Extent e;
    const pelDisplayMode& f = *s->header.modes;
    for (int32_t y = 0; y < static_cast<int32_t>(f.height); ++y)
      for (int32_t x = 0; x < static_cast<int32_t>(f.width); ++x) {
        if (Pixel(s, x, y) != value) continue;
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
        ++e.count;
      }
    return e;
  }
  // Rows top..bottom, columns left..right as text: '#' for the value, '.' else.
  static std::vector<std::string> Picture(const pelSurface* s, uint32_t value, int32_t left, int32_t top,
                                          int32_t right, int32_t bottom) {
    std::vector<std::string> rows;
    for (int32_t y = top; y <= bottom; ++y) {
      std::string row;
      for (int32_t x = left; x <= right; ++x) row += Pixel(s, x, y) == value ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }

  pelDeviceRecord* device_ = nullptr;
  pelPalette palette_{};
  std::deque<std::vector<uint8_t>> pixels_;
};

// Tests run at both pixel depths: the pixel value that the test draws with.
inline uint32_t InkFor(uint32_t depth) { return depth == 8 ? 0x37 : 0x123456; }

}  // namespace overlaytest
