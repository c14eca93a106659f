// A fixture of the player's jet built the way a theatre library builds it: a
// Player_Plane object created, then sent its set-up block, with the demo jet
// shape and the Qor's flight model in the working folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "engine/net/lobby_fixture.h"
#include "engine/net/lockstep.h"
#include "engine/objects/class_registry.h"
#include "engine/objects/object_refs.h"
#include "engine/objects/objects_fixture.h"
#include "engine/player/player_common.h"
#include "engine/player/player_plane.h"
#include "testing/temp_dir.h"
#include "tools/flightmodel/qor_flightmodel.h"
#include "tools/formats/cockpit_shape.h"
#include "tools/formats/demo_shapes.h"

namespace playerplane {

constexpr int32_t kShapeRef = 7;
constexpr int32_t kStart[3] = {0x1000000, -400000, 0x1200000};
constexpr uint32_t kStartTime = 52200000;  // 14:30

class PlayerPlaneTest : public omtest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_TRUE(fmw::WriteFiles(dir_.path(), fmw::DescriptionFiles(fmw::kQorBase, fmw::QorDescription(),
                                                                    fmw::QorInitialConditions())));
    dir_.Write(qorfmt::kDemoJetFile, [] {
      const qorfmt::Bytes b = qorfmt::DemoJet();
      return std::string(b.begin(), b.end());
    }());
    work_ = std::make_unique<omtest::WorkIn>(dir_.path());
    ASSERT_EQ(OM_bCreateStringRef_(kShapeRef, qorfmt::kDemoJetFile), 1);
    jetClass_ = OM_CreateClass_(&playerPlaneClass);
    missionGetGlobals_()->missionStartTime = &startTime_;
  }
  // The generated cockpit beside the jet, so that the jet gets a cockpit record.
  void GiveCockpit() {
    for (const auto& [name, bytes] : qorfmt::CockpitFiles()) dir_.Write(name, std::string(bytes.begin(), bytes.end()));
  }
  void TearDown() override {
    OM_CleanStringRefs_();
    ObjectsTest::TearDown();
    missionGetGlobals_()->missionStartTime = nullptr;
    nettest::ClearLobbyPlayers();
    work_.reset();
  }

  // A block for player 1 at the start position, flying north at a speed
  // (0: on the ground).
  static PlayerSetupBlock Block(int32_t speed, uint32_t player = 1) {
    PlayerSetupBlock b{};
    b.playerNumber = player;
    b.side = 3;
    std::memcpy(b.position, kStart, sizeof b.position);
    b.initialSpeed = speed;
    b.shape = kShapeRef;
    b.reportObject = OM_NO_OBJECT;
    return b;
  }

  // Creates a jet, fills its instance data (all but the 3D object's address)
  // with a byte pattern, as memory handed out again would hold, and sets it
  // up from the block.
  ObjectId NewJet(const PlayerSetupBlock& b, uint8_t fill = 0xA5) {
    const ObjectId id = _OM_idCreateObject(jetClass_);
    _OM_MakeActive(id);
    auto* bytes = static_cast<uint8_t*>(DataOf(id));
    std::memset(bytes + sizeof(void*), fill, sizeof(PlayerData) - sizeof(void*));
    OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(&b), 0);
    return id;
  }
  static PlayerData* Data(ObjectId id) { return static_cast<PlayerData*>(DataOf(id)); }

  qortest::TempDir dir_;
  std::unique_ptr<omtest::WorkIn> work_;
  uint16_t jetClass_ = 0;
  uint32_t startTime_ = kStartTime;
};

}  // namespace playerplane
