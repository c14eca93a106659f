// Test fixture that sets the 3D library up through the engine's own set-up
// (system entry points, memory functions, default callbacks) at 32 bits and
// restores it after each test, so that every test starts from a freshly
// loaded library.
#pragma once

#include <gtest/gtest.h>

#include "pel/pel.h"

namespace qortest {

// The number of blocks in a tracked-memory area.
int BlockCount(int32_t area);

class PelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace qortest
