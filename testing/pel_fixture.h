// Test fixture that sets the 3D library up as the engine does (system entry
// points, host memory functions, default callbacks) and restores it after
// each test, so that every test starts from a freshly loaded library.
#pragma once

#include <gtest/gtest.h>

#include "pel/pel.h"
#include "tools/library_setup.h"

namespace qortest {

// Hands the platform layer's entry points to the library in their fixed order.
using qortool::InstallSystemFunctions;

// The number of blocks in a tracked-memory area.
int BlockCount(int32_t area);

class PelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace qortest
