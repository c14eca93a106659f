// A fixture for the data library's tests: the library loaded through the
// engine's loader for each test and released after it, the language set back
// to the machine's.
#pragma once

#include <gtest/gtest.h>

#include "engine/loader/loader.h"
#include "platform/resources.h"
#include "testing/pel_fixture.h"

namespace datatest {

class DataLibrary : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    record_ = _pelGetDataFile("datafile_qor.dll");
    ASSERT_NE(record_, nullptr);
  }
  void TearDown() override {
    if (record_) record_->release(record_);
    plat::SetLanguageForTesting(0);
    PelTest::TearDown();
  }
  pelDataFileRecord* record_ = nullptr;
};

}  // namespace datatest
