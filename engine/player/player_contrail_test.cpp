// The jet's contrails: created from the shape's contrail points at load, set
// up at the reset, and fed each tick with the contrail point's world position
// and an intensity from the load factor.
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

TEST_F(ContrailTest, ContrailsAreMadeSetUpAndFedFromTheLoadFactor) {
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

  // Intensity (|g| - 1) × 64, at most 255; the point is the contrail point
  // turned with the view object and placed at it.
  const struct {
    float g;
    OM_Word intensity;
  } cases[] = {{3.0f, 128}, {-2.0f, 64}, {9.0f, 255}, {0.5f, -32}};
  for (const auto& c : cases) {
    g_calls.clear();
    d->state.normalLoadFactor = c.g;
    PlayerCommon_UpdateContrails_(d);
    ASSERT_EQ(g_calls.size(), 2u) << c.g;
    EXPECT_EQ(g_calls[0].slot, OMSlot::ContrailPoint);
    EXPECT_EQ(g_calls[0].value, c.intensity) << c.g;
    const pelObject& v = d->view.object;
    EXPECT_EQ(g_calls[0].point[0], v.x + kLeft[0]) << c.g;
    EXPECT_EQ(g_calls[0].point[1], v.y + kLeft[1]) << c.g;
    EXPECT_EQ(g_calls[0].point[2], v.z + kLeft[2]) << c.g;
  }
  // A dead contrail is passed over.
  OM_DestroyObject_(d->contrails[1]);
  g_calls.clear();
  PlayerCommon_UpdateContrails_(d);
  EXPECT_EQ(g_calls.size(), 1u);
}

}  // namespace
