#include "engine/player/cockpit/cockpit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/objects/objects_fixture.h"
#include "engine/view/render/renderer_links.h"
#include "pel/core/state.h"
#include "pel/io/io_test_fixture.h"
#include "tools/formats/cockpit_shape.h"

namespace {

uint32_t LiveBlocks() { return pelState.allocCount - pelState.freeCount; }

class CockpitTest : public iotest::IoTest {
 protected:
  void PutCockpit() {
    for (const auto& [name, bytes] : qorfmt::CockpitFiles()) Put(name, bytes);
  }
};

TEST_F(CockpitTest, WithoutThePanelModelNothingIsBuiltAndNothingIsKept) {
  Put(qorfmt::kCockpitGlowFile, qorfmt::CockpitFiles().back().second);
  const uint32_t before = LiveBlocks();
  EXPECT_EQ(cockpitCreate_(), nullptr);
  EXPECT_EQ(LiveBlocks(), before);
  cockpitDestroy_(nullptr);
}

TEST_F(CockpitTest, BuildsFromThePanelModelAndReleasesEverything) {
  PutCockpit();
  // The theatre's map values (degrees), kept as 60 x each (minutes),
  // truncated.
  renderer_mapValue1 = 3.0196f;
  renderer_mapValue2 = -0.99f;
  CockpitRecord* c = cockpitCreate_();
  renderer_mapValue1 = renderer_mapValue2 = 0.0f;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->display.mapScale[0], 181);
  EXPECT_EQ(c->display.mapScale[1], -59);
  for (int i = 0; i < COCKPIT_PARTS; ++i) EXPECT_NE(c->parts[i], nullptr) << "part " << i;
  EXPECT_EQ(c->parts[CKP_HSI_BAR]->parent, c->parts[CKP_HSI_NEEDLE]);
  EXPECT_EQ(c->parts[CKP_SAI_SPHERE]->parent, c->parts[CKP_SAI_INDICATOR]);
  for (int i = 0; i < COCKPIT_LAMPS; ++i) {
    EXPECT_NE(c->lamps[i].glow, nullptr);
    EXPECT_EQ(c->lamps[i].alwaysShown, i == 2 ? 1 : 0);
  }
  EXPECT_EQ(c->left.page, 2);
  EXPECT_EQ(c->right.page, 1);
  EXPECT_EQ(c->cockpitFlags, CKP_LAYOUT_REQUESTED | CKP_HUD_SHOWN | CKP_DISPLAYS_ENABLED);
  EXPECT_EQ(c->hud.mode, HUD_LND);
  EXPECT_EQ(c->hud.navRecord, &c->display);
  EXPECT_EQ(c->hud.ilsRecord, &c->navigation);
  EXPECT_EQ(c->left.contacts, c->contacts);
  EXPECT_EQ(c->right.navRecord, &c->display);
  EXPECT_EQ(c->light->z, -1500);
  EXPECT_DOUBLE_EQ(c->display.mapScaleUnits[0], 7.599592208862305e-06);

  // Anchors are turned by the panel's 9.5 degrees about x (y down): LMFD_O
  // (-4520, 2380, 8744) comes to (-4520, 3790, 8231). The HUD's glass, tilted
  // back by as much in the model, stands upright before the eye: its bottom
  // corners at one height, its top corner straight above the first, all
  // 2600 ahead.
  EXPECT_EQ(c->mfdAnchors[0][0], -4520);
  EXPECT_EQ(c->mfdAnchors[0][1], 3790);
  EXPECT_EQ(c->mfdAnchors[0][2], 8231);
  const int32_t(&hud)[3][3] = c->hudAnchors;
  EXPECT_EQ(hud[0][1], hud[1][1]);
  EXPECT_EQ(hud[0][0], hud[2][0]);
  EXPECT_LT(hud[2][1], hud[0][1]);  // the top corner above the bottom ones
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(hud[i][2], 2600, 1) << i;

  // The attitude spheres are balls about their pivots that fit inside their
  // square cases, so that they stay on their faces however they turn.
  const pelObject* saiCase = _pelFindObject(c->display.shape, "SAI");
  ASSERT_NE(saiCase, nullptr);
  for (const auto& [sphere, box] : {std::pair{c->parts[CKP_ADI_SPHERE], c->parts[CKP_ADI]},
                                    std::pair{c->parts[CKP_SAI_SPHERE], const_cast<pelObject*>(saiCase)}})
    EXPECT_LE(PELGETMAXEXTENT(sphere) * 1.4143, PELGETMAXEXTENT(box));

  // The shapes stay in the library's shape store; a second jet's cockpit
  // adds nothing once both are gone.
  cockpitDestroy_(c);
  const uint32_t before = LiveBlocks();
  cockpitDestroy_(cockpitCreate_());
  EXPECT_EQ(LiveBlocks(), before);
}

TEST(CockpitSelectors, PagesNeverMatchAndRangesWrap) {
  auto c = std::make_unique<CockpitRecord>();
  struct Case {
    void (*step)(CockpitRecord*);
    int left, right;
    int wantLeft, wantRight;
  };
  const Case cases[] = {
      {cockpitNextPageLeft_, 6, 0, 1, 0},  {cockpitPrevPageRight_, 6, 0, 6, 5},
      {cockpitNextPageRight_, 3, 2, 3, 4}, {cockpitPrevPageLeft_, 0, 6, 5, 6},
      {cockpitPrevPageLeft_, 2, 1, 0, 1},  {cockpitNextPageLeft_, 5, 6, 0, 6},
  };
  for (const Case& k : cases) {
    c->left.page = static_cast<uint8_t>(k.left);
    c->right.page = static_cast<uint8_t>(k.right);
    k.step(c.get());
    EXPECT_EQ(c->left.page, k.wantLeft) << k.left << " " << k.right;
    EXPECT_EQ(c->right.page, k.wantRight) << k.left << " " << k.right;
  }
  c->display.rangeIndex = 4;
  cockpitMapRangeUp_(c.get());
  EXPECT_EQ(c->display.rangeIndex, 0);
  cockpitMapRangeDown_(c.get());
  EXPECT_EQ(c->display.rangeIndex, 4);
  cockpitMapRangeDown_(c.get());
  EXPECT_EQ(c->display.rangeIndex, 3);
  // A null record is ignored.
  cockpitNextPageLeft_(nullptr);
  cockpitMapRangeUp_(nullptr);
  EXPECT_EQ(cockpitDrawView_(nullptr, nullptr, nullptr), 0);
}

TEST(CockpitDispatch, OnlyTheJetsCockpitTypeDraws) {
  auto c = std::make_unique<CockpitRecord>();
  auto d = std::make_unique<PlayerData>();
  c->type = 1;
  EXPECT_EQ(cockpitDrawView_(c.get(), d.get(), reinterpret_cast<Camera*>(d.get())), 0);
}

TEST(CockpitMap, TheMapPictureIsNamedByTheTheatresFirstThreeCharacters) {
  struct Case {
    const char* name;
    const char* want;
  };
  const Case cases[] = {{"SARN-MAP", "SARMFD#&"}, {"gu", "GUMFD#&"}, {nullptr, "GUMFD#&"}, {"", "MFD#&"}};
  for (const Case& k : cases) {
    _MapView_SetDllFile(k.name);
    EXPECT_STREQ(MapView_MapFile, k.want) << (k.name ? k.name : "null");
  }
}

// Live contacts for the tick's target track and the contact list.
struct ContactData {
  GameObject3D* object;
};
ObjectClass contactClass = {.name = "CkContact", .size = sizeof(ContactData), .flags = 0, .init = [] {
                              OM_InitFunctionTable_(&contactClass);
                              contactClass.handlers[OMSlot::Get3DObject] = classGetObject3D_;
                              contactClass.handlers[OMSlot::GetMain3DObject] = classGetMainObject_;
                            }};

class CockpitObjectsTest : public omtest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    class_ = OM_CreateClass_(&contactClass);
    own_.side = 1;
    d_->object = &own_;
    for (int u = 0; u < 2; ++u) {
      d_->sensors.units[u].trackArray = tracks_[u];
      d_->sensors.units[u].targetId = 0xFFFF;
    }
    c_->hud.trailTarget = 0xFFFF;
  }
  ObjectId Contact(int32_t x, int32_t z, uint8_t side = 1, uint8_t kind = 2, uint16_t yaw = 0) {
    const ObjectId id = Spawn(class_);
    GameObject3D* o = static_cast<ContactData*>(DataOf(id))->object;
    o->side = side;
    o->kind = kind;
    o->object.x = x;
    o->object.z = z;
    o->object.yaw = yaw;
    return id;
  }
  void Track(int unit, ObjectId id) {
    SensorUnit& u = d_->sensors.units[unit];
    tracks_[unit][u.trackCount++].id = id;
  }

  uint16_t class_ = 0;
  GameObject3D own_{};
  std::unique_ptr<CockpitRecord> c_ = std::make_unique<CockpitRecord>();
  std::unique_ptr<PlayerData> d_ = std::make_unique<PlayerData>();
  TrackEntry tracks_[2][TARGET_TRACKS]{};
};

TEST_F(CockpitObjectsTest, TheTickSamplesTheMuzzleEvery16MsAndTheTargetEvery200Ms) {
  d_->view.object.x = 100;
  d_->view.object.y = 200;
  d_->view.object.z = 300;
  d_->view.object.yaw = 16384;  // a quarter turn: +z turns onto +x
  d_->stations[0].position[2] = 50;
  cockpitTick_(c_.get(), d_.get(), 10);
  EXPECT_EQ(c_->hud.historyIndex, 0);
  cockpitTick_(c_.get(), d_.get(), 10);
  EXPECT_EQ(c_->hud.historyIndex, 1);
  EXPECT_EQ(c_->hud.history[1].step, 20);
  EXPECT_EQ(c_->hud.historyAge, 0);
  EXPECT_NEAR(c_->hud.history[1].position[0], 150, 1);
  EXPECT_NEAR(c_->hud.history[1].position[2], 300, 1);
  EXPECT_EQ(c_->hud.history[1].angles[1], 16384);

  const ObjectId a = Contact(1000, 2000);
  const ObjectId b = Contact(-500, 700);
  d_->sensors.units[0].targetId = a;
  for (int i = 0; i < 40; ++i) cockpitTick_(c_.get(), d_.get(), 200);
  EXPECT_EQ(c_->hud.trailCount, 32);
  EXPECT_EQ(c_->hud.trailIndex, 39 % 32);
  EXPECT_EQ(c_->hud.trail[7][0], 1000);
  d_->sensors.units[0].targetId = b;
  cockpitTick_(c_.get(), d_.get(), 200);
  EXPECT_EQ(c_->hud.trailTarget, b);
  EXPECT_EQ(c_->hud.trailCount, 1);
  EXPECT_EQ(c_->hud.trailIndex, 0);
  EXPECT_EQ(c_->hud.trail[0][2], 700);
  OM_DestroyObject_(b);
  cockpitTick_(c_.get(), d_.get(), 199);
  EXPECT_EQ(c_->hud.trailCount, 1);
  cockpitTick_(c_.get(), d_.get(), 1);
  EXPECT_EQ(c_->hud.trailCount, 0);
  EXPECT_EQ(c_->hud.trailTarget, 0xFFFFu);
}

TEST_F(CockpitObjectsTest, ContactsAreTurnedHeadingUpAndScaledToTheRange) {
  constexpr int32_t kNm = 185200;
  c_->display.rangeIndex = 0;  // 5 NM
  const ObjectId ahead = Contact(0, 10 * kNm);
  const ObjectId hidden = Contact(0, kNm, 1, 11);
  const ObjectId dead = Contact(0, kNm);
  const ObjectId foe = Contact(kNm, 0, 2, 2, 16384);
  Track(0, ahead);
  Track(0, hidden);
  Track(0, dead);
  Track(1, foe);
  d_->sensors.units[1].targetId = foe;
  OM_DestroyObject_(dead);
  cockpitBuildContactList_(c_.get(), d_.get());
  ASSERT_EQ(c_->contactCount, 3u);
  EXPECT_EQ(c_->left.contactCount, 3);
  EXPECT_EQ(c_->right.contactCount, 3);
  EXPECT_NEAR(c_->contacts[0].z, 0.9, 1e-9);
  EXPECT_EQ(c_->contacts[0].flags, 0x3u);  // on the radar picture, own side
  EXPECT_EQ(c_->contacts[1].flags, 0x2u);  // kind 11 stays off the radar picture
  EXPECT_EQ(c_->contacts[2].flags & 0xEu, 0xCu);  // second list, its target, other side
  // The foe heads along +x: its heading point lies a tenth of the range to its right.
  EXPECT_NEAR(c_->contacts[2].headingX - c_->contacts[2].x, 0.045, 1e-3);

  // Heading pi/2: a contact to the east shows straight ahead.
  c_->display.rangeIndex = 4;  // 80 NM
  d_->state.heading = static_cast<float>(3.14159265358979 / 2);
  GameObject3D* o = static_cast<ContactData*>(DataOf(ahead))->object;
  o->object.x = 50 * kNm;
  o->object.z = 0;
  cockpitBuildContactList_(c_.get(), d_.get());
  EXPECT_NEAR(c_->contacts[0].x, 0.0, 1e-6);
  EXPECT_NEAR(c_->contacts[0].z, 50.0 * 0.45 / 80, 1e-6);
  EXPECT_EQ(c_->contacts[0].flags & 1u, 0u);  // beyond 40 NM
}

}  // namespace
