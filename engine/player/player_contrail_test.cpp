// The jet's contrails: created from the shape's contrail points at load, set
// up at the reset, and fed each tick with the contrail point's world position
// and an intensity from the load factor, both of the tick the jet published.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/objects/collision.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/object_refs.h"
#include "engine/objects/objects_fixture.h"
#include "engine/player/player_flight.h"
#include "testing/temp_dir.h"
#include "tools/flightmodel/qor_flightmodel.h"
#include "tools/formats/demo_shapes.h"

namespace {

struct ContrailCall {
  ObjectId id;
  int slot;
  int32_t point[3];
  OM_Word value;
};
std::vector<ContrailCall> g_calls;

template <int Slot>
OM_Word Note(OM_Word a, OM_Word b, OM_Word, OM_Word) {
  ContrailCall c{OM_MyId, Slot, {}, b};
  if (Slot == OMSlot::ContrailPoint) std::memcpy(c.point, reinterpret_cast<const int32_t*>(a), sizeof c.point);
  g_calls.push_back(c);
  return 0;
}

ObjectClass recordingContrailClass = {.name = "RecordingContrail", .size = 16, .flags = 0, .init = [] {
                                        OM_InitFunctionTable_(&recordingContrailClass);
                                        recordingContrailClass.handlers[OMSlot::Setup] = Note<OMSlot::Setup>;
                                        recordingContrailClass.handlers[OMSlot::ContrailPoint] =
                                            Note<OMSlot::ContrailPoint>;
                                      }};

// Where the demo jet carries its contrail points.
constexpr int32_t kLeft[3] = {-520, 0, -300};

class ContrailTest : public omtest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    ASSERT_TRUE(fmw::WriteFiles(dir_.path(), fmw::DescriptionFiles(fmw::kQorBase, fmw::QorDescription(),
                                                                    fmw::QorStandingConditions())));
    const qorfmt::Bytes shape = qorfmt::DemoJet();
    dir_.Write(qorfmt::kDemoJetFile, std::string(shape.begin(), shape.end()));
    work_ = std::make_unique<omtest::WorkIn>(dir_.path());
    for (FlightModelType& t : flightModelTypes) t.loaded = 0;
    savedClassId_ = contrailClassId;
    contrailClassId = OM_CreateClass_(&recordingContrailClass);
    g_calls.clear();
  }
  void TearDown() override {
    contrailClassId = savedClassId_;
    ObjectsTest::TearDown();
    work_.reset();
  }

  qortest::TempDir dir_;
  std::unique_ptr<omtest::WorkIn> work_;
  uint16_t savedClassId_ = 0xFFFF;
  CollisionObject jet_{};  // the jet's object is its class's collidable kind
};

TEST_F(ContrailTest, ContrailsAreMadeSetUpAndFedFromThePublishedTick) {
  auto data = std::make_unique<PlayerData>();
  PlayerData* d = data.get();
  std::memset(d, 0, sizeof *d);
  d->object = &jet_.game;
  PlayerCommon_LoadFlightModel_(d, OM_NO_OBJECT, 0, qorfmt::kDemoJetFile);
  ASSERT_NE(d->contrails[0], OM_NO_OBJECT);
  ASSERT_NE(d->contrails[1], OM_NO_OBJECT);
  EXPECT_EQ(std::vector<int32_t>(d->contrailPoints[0], d->contrailPoints[0] + 3), std::vector<int32_t>(kLeft, kLeft + 3));

  int32_t position[3] = {1 << 24, -300000, 1 << 24};
  const int16_t level[3] = {0, 0, 0};
  PlayerCommon_ResetFlightModel_(d, position, level, 400.0f);
  ASSERT_EQ(g_calls.size(), 2u) << "each contrail gets the jet's position as its set-up block";
  EXPECT_EQ(g_calls[0].id, d->contrails[0]);
  EXPECT_EQ(g_calls[0].slot, OMSlot::Setup);

  // Intensity (|g| - 1) × 64, at most 255, of the published tick's load
  // factor; the point is the contrail point turned with the published
  // attitude and placed at the published position. The flight model and the
  // view object have run further (as a jet ahead of the world has) and are
  // not read.
  d->view.object.x += 50000;
  d->view.object.yaw = 0x2000;
  d->state.normalLoadFactor = 6.0f;
  const int32_t at[3] = {position[0] + 1000, position[1] - 2000, position[2] + 3000};
  std::memcpy(d->publishedPose.position, at, sizeof at);
  const struct {
    float g;
    uint16_t yaw;
    OM_Word intensity;
    int32_t left[3];  // the left point, from the published position
  } cases[] = {{3.0f, 0, 128, {kLeft[0], kLeft[1], kLeft[2]}},
               {-2.0f, 0, 64, {kLeft[0], kLeft[1], kLeft[2]}},
               {9.0f, 0, 255, {kLeft[0], kLeft[1], kLeft[2]}},
               {0.5f, 0, -32, {kLeft[0], kLeft[1], kLeft[2]}},
               {3.0f, 0x8000, 128, {-kLeft[0], kLeft[1], -kLeft[2]}}};  // turned about: the point goes round
  for (const auto& c : cases) {
    g_calls.clear();
    d->publishedLoadFactor = c.g;
    d->publishedPose.angles[1] = c.yaw;
    PlayerCommon_UpdateContrails_(d);
    ASSERT_EQ(g_calls.size(), 2u) << c.g;
    EXPECT_EQ(g_calls[0].slot, OMSlot::ContrailPoint);
    EXPECT_EQ(g_calls[0].value, c.intensity) << c.g;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(g_calls[0].point[i], at[i] + c.left[i], 1) << c.g << " " << i;
  }
  // A dead contrail is passed over.
  OM_DestroyObject_(d->contrails[1]);
  g_calls.clear();
  PlayerCommon_UpdateContrails_(d);
  EXPECT_EQ(g_calls.size(), 1u);
}

}  // namespace
