/*
 * Checks that a drawing device takes over some of the render-function slots while it is begun and
 * that the same values are back once it ends. Slot values are compared before, during and after.
 * In between, rings and direct calls must show up in the device's call counts and leave the memory
 * screen untouched.
 */
#include <gtest/gtest.h>

#include "pel/raster/recording_device.h"
#include "testing/screen_fixture.h"

namespace {

using DeviceTest = qortest::ScreenTest;

// The slots a device takes and the ones it leaves, as pointers.
std::vector<const void*> Slots(const pelRenderFunctions& f) {
  // The test goes by index, so the order matters: 3 is the line clipper, 7 the spare slot, 8 the
  // method table and 9 the pixel shift, widened to a pointer to fit the list.
  return {reinterpret_cast<const void*>(f.getPixel),
          reinterpret_cast<const void*>(f.plot),
          reinterpret_cast<const void*>(f.drawLine),
          reinterpret_cast<const void*>(f.drawClippedLine),
          reinterpret_cast<const void*>(f.rasterisePoly),
          reinterpret_cast<const void*>(f.drawPoly),
          reinterpret_cast<const void*>(f.rasteriseKindPoly),
          reinterpret_cast<const void*>(f.spare),
          f.methodTable,
          reinterpret_cast<const void*>(uintptr_t{f.pixelShift}),
          reinterpret_cast<const void*>(f.vertexBlockHook)};
}

TEST_F(DeviceTest, TheDeviceDrawsBetweenBeginAndEndAndGivesTheSlotsBack) {
  const auto before = Slots(_pelrender_function);
  rastertest::RecordingDevice device;
  device.SurfBegin();
  const auto during = Slots(_pelrender_function);
  for (int slot = 0; slot < 11; ++slot) {
    const bool replaced = slot <= 2 || (slot >= 4 && slot <= 6) || slot == 10;
    EXPECT_EQ(during[slot] != before[slot], replaced) << "slot " << slot;
  }

  // Everything drawn goes to the device; the library's clippers stay.
  auto triangle = qortest::ScreenRing({{0, 0}, {10, 0}, {0, 10}});
  qortest::DrawRing(0x40, 7, triangle);
  auto line = qortest::ScreenRing({{0, 0}, {10, 0}});
  qortest::DrawRing(0, 7, line);
  auto point = qortest::ScreenRing({{3, 3}});
  qortest::DrawRing(0, 7, point);
  _pelPlot(7, 4, 4);
  _pelGetPixel(4, 4);
  EXPECT_EQ(device.calls().poly, 1);
  EXPECT_EQ(device.calls().lastHead, &triangle[0]);
  EXPECT_EQ(device.calls().lastFlags, 0x40u);
  EXPECT_EQ(device.calls().line, 1) << "through the library's line clipper";
  // One plot comes from the one-vertex ring, the other from the direct call.
  EXPECT_EQ(device.calls().plot, 2);
  EXPECT_EQ(device.calls().getPixel, 1);
  EXPECT_EQ(Count(7), 0) << "nothing reaches the memory screen";

  device.SurfBegin();  // already drawing there: the kept slots stay
  device.SurfEnd();
  EXPECT_EQ(Slots(_pelrender_function), before);
  qortest::DrawRing(0, 7, triangle);
  // Rows of 10, 9 and so on down to 1 pixel make 55, so the triangle is drawn into the memory
  // screen again.
  EXPECT_EQ(Count(7), 55);
}

}  // namespace
