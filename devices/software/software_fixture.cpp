/*
 * Gives the software device tests a display with known modes, an opened device and surfaces whose
 * pixels they can inspect. SetUp has to run before Open, and Open before FullScreen or
 * MemorySurface, because both of these work through device_, which stays null until Open finds the
 * plug-in. Describe hands its caller records that still have to be opened or closed.
 */
#include "devices/software/software_fixture.h"

#include <cstring>

#include "platform/resources.h"
#include "testing/surface_format.h"

namespace softtest {

void SoftwareDevice::SetUp() {
  PelTest::SetUp();
  plat::SetDisplayForTesting(kModes, {800, 600, 32}, kFreeVideoMemory);
  for (int i = 0; i < 256; ++i)
    palette_.entries[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2), 0};
}

void SoftwareDevice::TearDown() {
  // The device is closed while the test display is still in place. device_ is null when a test
  // never opened one.
  if (device_) pelCloseDevice(device_);
  plat::ResetDisplayForTesting();
  plat::SetLanguageForTesting(0);
  PelTest::TearDown();
}

std::vector<pelDeviceRecord*> SoftwareDevice::Describe() {
  std::vector<pelDeviceRecord*> found(2, nullptr);
  _pelResetGetNextDevice();
  while (pelDeviceRecord* r = _pelGetNextDevice(nullptr)) {
    const std::string file = r->fileName;
    if (file == "devsoft.so") found[0] = r;
    else if (file == "devsofthalf.so") found[1] = r;
    else pelCloseDevice(r);
  }
  return found;
}

void SoftwareDevice::Open(const std::string& file) {
  std::vector<pelDeviceRecord*> records = Describe();
  for (pelDeviceRecord* r : records) {
    if (r && std::string(r->fileName) == file) device_ = r;
    else if (r) pelCloseDevice(r);
  }
  ASSERT_NE(device_, nullptr) << file;
  ASSERT_EQ(pelOpenDevice(device_, window_.handle()), nullptr);
}

pelSurface* SoftwareDevice::FullScreen(const std::string& modeName) {
  for (pelDisplayMode* m = device_->header.modes; m; m = m->next) {
    if (modeName != m->name) continue;
    EXPECT_EQ(device_->setDisplayMode(device_, m, &palette_), &palette_);
    return device_->getScreenSurface(device_, nullptr);
  }
  ADD_FAILURE() << "no mode " << modeName;
  return nullptr;
}

std::vector<std::string> SoftwareDevice::ModeNames(const pelDisplayMode* m) {
  std::vector<std::string> names;
  for (; m; m = m->next) names.push_back(m->name);
  return names;
}

pelSurface* SoftwareDevice::MemorySurface(uint32_t width, uint32_t height, uint32_t depth,
                                          std::vector<uint8_t>& pixels, uintptr_t target) {
  pelSurface* s = device_->getScreenSurface(device_, reinterpret_cast<void*>(target));
  pelDisplayMode& f = *s->header.modes;
  qortest::SetMemoryFormat(f, width, height, depth);
  pixels.assign(size_t(f.pitch) * height, 0);
  // The surface only borrows the vector's storage, so the vector must not be resized or destroyed
  // while the surface is drawn on.
  s->pixels = pixels.data();
  return s;
}

// The pitch counts bytes, hence 4 * x for the column. The copy avoids alignment and aliasing
// trouble; coordinates are not checked against the surface.
uint32_t Pixel32(const pelSurface* s, uint32_t x, uint32_t y) {
  uint32_t p;
  std::memcpy(&p, s->pixels + size_t(y) * size_t(s->header.modes->pitch) + 4 * x, 4);
  return p;
}

void SetPixel32(pelSurface* s, uint32_t x, uint32_t y, uint32_t value) {
  std::memcpy(s->pixels + size_t(y) * size_t(s->header.modes->pitch) + 4 * x, &value, 4);
}

}  // namespace softtest
