/*
 * Runs the hardware device's tests against a simulated display, drivers and registry folder, which
 * SetUp installs and TearDown removes. Describe hands the devaccel records it finds to the caller,
 * who must close them. Open keeps the first in device_, opened for the test window, and Mode
 * searches that device's list, so it needs Open first.
 */
#include "devices/accel/accel_fixture.h"

#include "platform/ddraw.h"
#include "platform/registry.h"
#include "platform/resources.h"

namespace acceltest {

void AccelTest::SetUp() {
  PelTest::SetUp();
  plat::SetRegistryFolderForTesting(registry_.path().c_str());
  UseDisplay(8u << 20);
  UseDrivers({plat::Direct3DDriverForTesting{}});
}

void AccelTest::TearDown() {
  // Closed while the test's display and drivers are still installed; device_ is null when the test
  // opened none.
  if (device_) pelCloseDevice(device_);
  plat::ResetDirect3DDriversForTesting();
  plat::ResetDisplayForTesting();
  plat::SetRegistryFolderForTesting("");
  plat::SetLanguageForTesting(0);
  PelTest::TearDown();
}

void AccelTest::UseDisplay(uint32_t freeVideoMemory) {
  plat::SetDisplayForTesting(kModes, {800, 600, 32}, freeVideoMemory);
}

void AccelTest::UseDrivers(const std::vector<plat::Direct3DDriverForTesting>& drivers) {
  plat::SetDirect3DDriversForTesting(drivers);
}

std::vector<pelDeviceRecord*> AccelTest::Describe() {
  std::vector<pelDeviceRecord*> found;
  _pelResetGetNextDevice();
  while (pelDeviceRecord* r = _pelGetNextDevice(nullptr)) {
    if (std::string(r->fileName) == "devaccel.so") found.push_back(r);
    else pelCloseDevice(r);
  }
  return found;
}

std::vector<std::string> AccelTest::ModeNames(const pelDisplayMode* m) {
  std::vector<std::string> names;
  for (; m; m = m->next) names.push_back(m->name);
  return names;
}

void AccelTest::Open() {
  std::vector<pelDeviceRecord*> records = Describe();
  ASSERT_FALSE(records.empty());
  for (size_t i = 1; i < records.size(); ++i) pelCloseDevice(records[i]);
  // Stored before the open, so that TearDown closes the record even when pelOpenDevice reports an
  // error.
  device_ = records[0];
  ASSERT_EQ(pelOpenDevice(device_, window_.handle()), nullptr);
}

pelDisplayMode* AccelTest::Mode(const std::string& name) const {
  for (pelDisplayMode* m = device_->header.modes; m; m = m->next)
    if (name == m->name) return m;
  return nullptr;
}

}  // namespace acceltest
