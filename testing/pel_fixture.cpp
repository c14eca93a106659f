#include "testing/pel_fixture.h"

#include <cstdlib>

#include "platform/files.h"

namespace qortest {

void InstallSystemFunctions() {
  pelSetSystemFunctions(21, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        reinterpret_cast<void*>(&_lopen), reinterpret_cast<void*>(&_lclose),
                        reinterpret_cast<void*>(&_lcreat), reinterpret_cast<void*>(&_lread),
                        reinterpret_cast<void*>(&_lwrite), reinterpret_cast<void*>(&_llseek));
}

void PelTest::SetUp() {
  _pelRestoreAll();
  InstallSystemFunctions();
  _pelInitSystem(std::malloc, std::free, PELLOADFILE);
  _pelSetBitsPerPixel(32);
  _pelInitRenderer();
}

void PelTest::TearDown() {
  _pelDebugOff();
  _pelRestoreAll();
}

}  // namespace qortest
