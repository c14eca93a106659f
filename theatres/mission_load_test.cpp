#include <gtest/gtest.h>
#include "theatres/mission_test_fixture.h"
#include "pel/core/memory.h"
namespace {
class Probe : public missiontest::MissionTest {};
TEST_F(Probe, FreeArea6) {
  for (int a = 0; a < 20; ++a) printf("area %d blocks %d\n", a, qortest::BlockCount(a));
  _pelMemFreeArea(6);
}
TEST_F(Probe, Clean) {
  _missionClean();
}
}
