// Test fixture of the file and resource tests: a set-up library working in a
// temporary folder, so that the names the tests load are plain relative names.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "testing/pel_fixture.h"
#include "testing/temp_dir.h"
#include "tools/formats/pel_formats.h"

namespace iotest {

class IoTest : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override {
    PelTest::TearDown();
    std::filesystem::current_path(previous_);
  }

  void Put(const std::string& rel, const qorfmt::Bytes& bytes) {
    dir_.Write(rel, std::string(bytes.begin(), bytes.end()));
  }

  qortest::TempDir dir_;

 private:
  std::filesystem::path previous_;
};

// The blocks of an area, oldest first.
inline std::vector<void*> Blocks(int area) {
  std::vector<void*> blocks;
  for (void* b = _pelMemGetArea(static_cast<uintptr_t>(area)); b; b = _pelMemGetArea(reinterpret_cast<uintptr_t>(b)))
    blocks.push_back(b);
  return blocks;
}

inline uint32_t SizeOf(const void* block) { return pelHeaderOf(block)->requestedSize; }
inline uint16_t Locks(const void* block) { return pelHeaderOf(block)->lockCount; }

}  // namespace iotest
