// Test helpers of the jet's flying: a fixture with the Qor's description set
// (the game's standing initial conditions) in a temporary current folder, a
// jet's PlayerData loaded through the jet's own operations and started in the
// air or on the ground, and a height map that a test can shape.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/flightmodel/fm_test_support.h"
#include "engine/player/player_flight.h"
#include "pel/fill/terrain.h"
#include "tools/flightmodel/qor_flightmodel.h"

namespace playertest {

// A world position over the middle of the map.
constexpr int32_t kMapMiddle = 1 << 24;

class JetTest : public fmtest::FlightModelTest {
 protected:
  void SetUp() override {
    FlightModelTest::SetUp();
    // The Qor's description also stands in for the propeller types.
    for (const char* base : {fmw::kQorBase, "FlightModels\\P51\\P51"})
      folder_.Write(fmw::DescriptionFiles(base, fmw::QorDescription(), fmw::QorStandingConditions()));
    for (FlightModelType& t : flightModelTypes) t.loaded = 0, t.restHeight = 0;
  }

  void Load(int8_t type) {
    std::memset(d_, 0, sizeof *d_);
    PlayerCommon_LoadFlightModel_(d_, OM_NO_OBJECT, type, nullptr);
  }

  // 10000 ft at 400 kt, the nose 3.05 degrees up (level flight), heading north.
  void StartInAir() {
    Load(0);
    int32_t position[3] = {kMapMiddle, -304800, kMapMiddle};
    const int16_t angles[3] = {static_cast<int16_t>(fmTrunc_(-10430.06004 * 3.05 * 0.017453292519943295)), 0, 0};
    PlayerCommon_ResetFlightModel_(d_, position, angles, 400.0f);
  }

  // At rest on its wheels, brakes set, engine started.
  void StartOnGround() {
    Load(0);
    int32_t position[3] = {kMapMiddle, 0, kMapMiddle};
    const int16_t angles[3] = {0, 0, 0};
    PlayerCommon_ResetFlightModel_(d_, position, angles, 0.0f);
  }

  void Fly(float seconds, int32_t tick = 40) {
    for (int32_t t = 0; t < static_cast<int32_t>(seconds * 1000.0f); t += tick) PlayerCommon_StepFlightModel_(d_, tick);
  }

  // A height map installed while the object lives: every cell at table
  // entry 0 until a test sets it.
  struct Terrain {
    explicit Terrain(int32_t height) : data(PEL_HEIGHT_GRID * PEL_HEIGHT_GRID, 0) {
      for (int32_t& h : table) h = height;
      _HeightData = data.data();
      _HeightTable = table;
    }
    ~Terrain() {
      _HeightData = nullptr;
      _HeightTable = nullptr;
    }
    void Set(int column, int row, uint8_t level) { data[row * PEL_HEIGHT_GRID + column] = level; }
    std::vector<uint8_t> data;
    int32_t table[PEL_HEIGHT_LEVELS];
  };

  fmtest::DescriptionFolder folder_;
  std::unique_ptr<PlayerData> data_ = std::make_unique<PlayerData>();
  PlayerData* d_ = data_.get();
};

}  // namespace playertest
