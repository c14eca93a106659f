#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/sound/sound_test_support.h"

namespace soundtest {
namespace {

// The speed every mover answers through MySpeed.
int32_t moverSpeed = 0;

ObjectClass moverClass = {.name = "SoundMover",
                          .size = sizeof(omtest::RecorderData),
                          .flags = 0,
                          .init = [] {
                            OM_InitFunctionTable_(&moverClass);
                            moverClass.handlers[OMSlot::MySpeed] = [](OM_Word, OM_Word, OM_Word, OM_Word) {
                              return static_cast<OM_Word>(moverSpeed);
                            };
                          }};

constexpr uint8_t kGun = 2;    // a plain 3D class
constexpr uint8_t kFlyBy = 8;  // a class with the fly-by flag

// Sound started with 3D on, the listener camera at the origin looking along
// +z, and movers heading along +z.
class ThreeDTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    moverSpeed = 0;
    mover_ = OM_CreateClass_(&moverClass);
    Start();
    smLoadSoundClasses_();
    smAttachMike_(&camera_);
    ASSERT_EQ(smProcess3D_(1), 1);
  }

  ObjectId Mover(int32_t z, bool player = false) {
    const ObjectId id = _OM_idCreateObject(mover_);
    MoveTo(id, 0, 0, z);
    if (player) OM_Object3DOf(DataOf(id))->kind |= OBJ_KIND_PLAYER;
    return id;
  }
  SoundChannel* Playing(ObjectId owner, uint8_t soundClass) {
    SoundChannel* c = Channel(owner, soundClass, true, true);
    EXPECT_NE(c, nullptr);
    smPlaySound_(c);
    return c;
  }
  // Frames of the owner flying from z = from to z = to in steps.
  static void Fly(ObjectId owner, int32_t from, int32_t to, int32_t step) {
    for (int32_t z = from; step > 0 ? z <= to : z >= to; z += step) {
      MoveTo(owner, 0, 0, z);
      smUpdateSounds_();
    }
  }
  static int PlayingCount(const SoundPoolEntry* pool, int size) {
    int n = 0;
    for (int i = 0; i < size; ++i) n += (Status(pool[i].buffer) & DSBSTATUS_PLAYING) ? 1 : 0;
    return n;
  }
  static D3DVECTOR PositionOf(IDirectSound3DBuffer* b) {
    D3DVECTOR v{};
    b->GetPosition(&v);
    return v;
  }

  uint16_t mover_ = 0;
};

TEST_F(ThreeDTest, ASupersonicPassBoomsOnceWithTheConeSetAndGivenBack) {
  const ObjectId owner = Mover(-5000, true);
  SoundChannel* c = Playing(owner, kGun);
  moverSpeed = 400000;
  DWORD inside = 0, outside = 0;
  Fly(owner, -5000, -1000, 1000);
  EXPECT_EQ(PlayingCount(smBoomPool, SM_BOOM_POOL_SIZE), 0);
  ASSERT_EQ(c->buffer3D->GetConeAngles(&inside, &outside), DS_OK);
  EXPECT_EQ(inside, 30u);  // heard only inside the backward cone
  EXPECT_EQ(outside, 40u);
  LONG outsideVolume = 0;
  c->buffer3D->GetConeOutsideVolume(&outsideVolume);
  EXPECT_EQ(outsideVolume, DSBVOLUME_MIN);

  // The listener falls behind between z = -1000 and z = 1000: one boom, at
  // the player's exact position.
  Fly(owner, 1000, 9000, 1000);
  EXPECT_EQ(smBoomCursor, 1);
  EXPECT_EQ(PlayingCount(smBoomPool, SM_BOOM_POOL_SIZE), 1);
  EXPECT_EQ(Status(smBoomPool[0].buffer), DSBSTATUS_PLAYING);
  EXPECT_EQ(PositionOf(smBoomPool[0].buffer3D).z, 1000.0f);

  // Slowing to the speed of sound gives the class's cone back.
  moverSpeed = 331000;
  smUpdateSounds_();
  ASSERT_EQ(c->buffer3D->GetConeAngles(&inside, &outside), DS_OK);
  EXPECT_EQ(inside, 360u);
  EXPECT_EQ(outside, 360u);
  EXPECT_EQ(c->coneSwitched, 0);

  // Booming again takes the pass value negative first.
  moverSpeed = 400000;
  Fly(owner, 10000, 12000, 1000);
  EXPECT_EQ(smBoomCursor, 1);
}

TEST_F(ThreeDTest, SubsonicPassesAndThreeDOffPlayNoBoomOrWhoosh) {
  const ObjectId slow = Mover(-5000);
  SoundChannel* c = Playing(slow, kGun);
  moverSpeed = 300000;
  Fly(slow, -5000, 5000, 1000);
  EXPECT_EQ(smBoomCursor, 0);
  DWORD inside = 0, outside = 0;
  c->buffer3D->GetConeAngles(&inside, &outside);
  EXPECT_EQ(inside, 360u);

  // 3D off: neither effect, and the channel's volume falls with distance.
  ASSERT_EQ(smProcess3D_(0), 1);
  moverSpeed = 400000;
  const ObjectId fast = Mover(-5000);
  Playing(fast, kGun);
  const ObjectId whoosher = Mover(-5000);
  Playing(whoosher, kFlyBy);
  Fly(fast, -5000, 5000, 1000);
  Fly(whoosher, -5000, 5000, 1000);
  EXPECT_EQ(PlayingCount(smBoomPool, SM_BOOM_POOL_SIZE), 0);
  EXPECT_EQ(PlayingCount(smFlyByPool, SM_FLYBY_POOL_SIZE), 0);
  MoveTo(slow, 0, 0, 3000);
  smUpdateSounds_();
  EXPECT_EQ(Volume(c->buffer), c->baseVolume - 200);  // two minimum distances beyond the first
  DWORD mode = 0;
  c->buffer3D->GetMode(&mode);
  EXPECT_EQ(mode, DS3DMODE_DISABLE);

  // With all 3D off the switch does nothing.
  smDisableAll3D_();
  EXPECT_EQ(smProcess3D_(1), 0);
  EXPECT_EQ(sm3DEnabled, 0u);
}

TEST_F(ThreeDTest, OwnersBoomUpToTheirLimitEachFrame) {
  // Several channels of one owner pass in the same frame.
  struct Case {
    bool player;
    int channels;
    int booms;
  };
  for (const Case& k : {Case{true, 3, 1}, Case{false, 6, 4}}) {
    SCOPED_TRACE(k.player ? "player" : "other");
    smProcess3D_(0);
    smProcess3D_(1);  // cursors back to 0
    moverSpeed = 400000;
    const ObjectId owner = Mover(-1000, k.player);
    for (int i = 0; i < k.channels; ++i) Playing(owner, kGun);
    smUpdateSounds_();
    MoveTo(owner, 0, 0, 1000);
    smUpdateSounds_();
    EXPECT_EQ(smBoomCursor, k.booms);
    EXPECT_EQ(smBoomCounters[OM_SlotOf(owner)], k.booms);
    for (int i = 0; i < k.booms; ++i) {
      const D3DVECTOR at = PositionOf(smBoomPool[i].buffer3D);
      if (k.player) {
        EXPECT_EQ(at.x, 0.0f);
        EXPECT_EQ(at.z, 1000.0f);
      }
      EXPECT_LE(std::abs(at.x), 4096.0f);
      EXPECT_LE(std::abs(at.z - 1000.0f), 4096.0f);
    }
    // The counters start again at the next frame.
    smClearBoomCounters_();
    EXPECT_EQ(smBoomCounters[OM_SlotOf(owner)], 0);
    OM_DestroyObject_(owner);
    smUpdateSounds_();
  }
}

TEST_F(ThreeDTest, FlyByVolumeFollowsTheSpeed) {
  struct Case {
    int32_t speed;
    LONG volume;
  };
  int expectedCursor = 0;
  for (const Case& k : {Case{0, -100}, Case{165500, -50}, Case{662000, 0}}) {
    SCOPED_TRACE(k.speed);
    moverSpeed = k.speed;
    const ObjectId owner = Mover(-3000);
    SoundChannel* c = Playing(owner, kFlyBy);
    Fly(owner, -3000, 3000, 1000);
    ++expectedCursor;
    EXPECT_EQ(smFlyByCursor, expectedCursor);
    SoundPoolEntry& whoosh = smFlyByPool[expectedCursor - 1];
    EXPECT_EQ(Volume(whoosh.buffer), k.volume);
    EXPECT_EQ(Status(whoosh.buffer), DSBSTATUS_PLAYING);
    EXPECT_EQ(PositionOf(whoosh.buffer3D).z, 0.0f);  // where it crossed the threshold
    EXPECT_EQ(smBoomCursor, 0);                       // a fly-by class never booms
    smStopSound_(c);
  }
  // An inactive channel does not whoosh.
  const ObjectId quiet = Mover(-3000);
  Channel(quiet, kFlyBy, true, true);
  Fly(quiet, -3000, 3000, 1000);
  EXPECT_EQ(smFlyByCursor, expectedCursor);
}

TEST_F(ThreeDTest, SwitchingOnRestartsThreeDChannelsAndResetsTheCursors) {
  ASSERT_EQ(smProcess3D_(0), 1);
  const ObjectId owner = Mover(1000);
  SoundChannel* wanted = Playing(owner, kGun);
  SoundChannel* flat = Channel(owner, kGun, true, false);
  smPlaySound_(flat);
  plat::AdvanceSoundSink(500);
  const DWORD cursor = PlayCursor(wanted->buffer);
  ASSERT_GT(cursor, 0u);
  wanted->buffer->SetFrequency(11000);
  smBoomCursor = 7;
  smFlyByCursor = 3;

  ASSERT_EQ(smProcess3D_(1), 1);
  EXPECT_EQ(smBoomCursor, 0);
  EXPECT_EQ(smFlyByCursor, 0);
  DWORD mode = 0, frequency = 0;
  wanted->buffer3D->GetMode(&mode);
  EXPECT_EQ(mode, DS3DMODE_NORMAL);
  flat->buffer3D->GetMode(&mode);
  EXPECT_EQ(mode, DS3DMODE_DISABLE);  // it does not want 3D
  EXPECT_EQ(Status(wanted->buffer), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  EXPECT_EQ(PlayCursor(wanted->buffer), cursor);  // stopped and played again from where it was
  wanted->buffer->GetFrequency(&frequency);
  EXPECT_EQ(frequency, smClasses[kGun].format.nSamplesPerSec);
  EXPECT_EQ(Volume(wanted->buffer), wanted->baseVolume);

  // Switching on again changes nothing; switching off centres and disables
  // (deferred until the listener's commit).
  smBoomCursor = 5;
  ASSERT_EQ(smProcess3D_(1), 1);
  EXPECT_EQ(smBoomCursor, 5);
  wanted->buffer->SetPan(300);
  ASSERT_EQ(smProcess3D_(0), 1);
  LONG pan = 1;
  wanted->buffer->GetPan(&pan);
  EXPECT_EQ(pan, 0);
  wanted->buffer3D->GetMode(&mode);
  EXPECT_EQ(mode, DS3DMODE_NORMAL);
  smUpdateSounds_();
  wanted->buffer3D->GetMode(&mode);
  EXPECT_EQ(mode, DS3DMODE_DISABLE);
}

TEST_F(ThreeDTest, TheListenerFollowsTheCameraAndWhatItLooksAt) {
  // A free camera looking along +x at speed 1000.
  cameraObject_.x = 100;
  cameraObject_.y = -200;
  cameraObject_.z = 300;
  cameraObject_.yaw = 16384;
  camera_.mode = CAMERA_FREE;
  camera_.freeCameraSpeed = 10.0;
  smUpdateSounds_();
  DS3DLISTENER l{};
  ASSERT_EQ(smListener->GetAllParameters(&l), DS_OK);
  EXPECT_EQ(l.vPosition.x, 100.0f);
  EXPECT_EQ(l.vPosition.y, -200.0f);
  EXPECT_EQ(l.vPosition.z, 300.0f);
  EXPECT_NEAR(l.vOrientFront.x, 1.0f, 1e-4);
  EXPECT_NEAR(l.vOrientFront.z, 0.0f, 1e-4);
  EXPECT_NEAR(l.vOrientTop.y, -1.0f, 1e-4);  // up, in a world whose y grows downward
  // 0.1 of the speed: the matrix counts 65536 here, less the 1/32768 of the
  // library's generated matrix.
  EXPECT_NEAR(l.vVelocity.x, 50.0f, 1e-2);
  EXPECT_EQ(l.vVelocity.z, 0.0f);

  // A view following an object that is gone gives the listener no velocity.
  camera_.mode = CAMERA_ORBIT;
  camera_.targetId = OM_NO_OBJECT;
  smAttachMike_(&camera_);
  ASSERT_EQ(smListener->GetAllParameters(&l), DS_OK);
  EXPECT_EQ(l.vVelocity.x, 0.0f);
  EXPECT_EQ(l.vVelocity.y, 0.0f);
  EXPECT_EQ(l.vVelocity.z, 0.0f);

  // All 3D off, or no camera: the listener stays.
  cameraObject_.x = 5000;
  smDisableAll3D_();
  smUpdateSounds_();
  smEnableAll3D_();
  smAttachMike_(nullptr);
  ASSERT_EQ(smListener->GetAllParameters(&l), DS_OK);
  EXPECT_EQ(l.vPosition.x, 100.0f);
}

// What reaches the ears: a 3D channel on the listener's right is louder in
// the right channel, and on the left in the left one.
TEST_F(ThreeDTest, ASourceOnTheRightIsHeardOnTheRight) {
  struct Case {
    int32_t x;
    bool rightLouder;
  };
  for (const Case& k : {Case{2000, true}, Case{-2000, false}}) {
    SCOPED_TRACE(k.x);
    const ObjectId owner = Mover(0);
    MoveTo(owner, k.x, 0, 0);
    SoundChannel* c = Playing(owner, kGun);
    smUpdateSounds_();
    const std::vector<uint8_t> out = plat::AdvanceSoundSink(2000);
    double left = 0, right = 0;
    for (size_t i = 0; i + 3 < out.size(); i += 4) {
      left += std::abs(static_cast<int16_t>(out[i] | out[i + 1] << 8));
      right += std::abs(static_cast<int16_t>(out[i + 2] | out[i + 3] << 8));
    }
    ASSERT_GT(left + right, 0.0);
    EXPECT_GT(k.rightLouder ? right : left, 3 * (k.rightLouder ? left : right));
    smStopSound_(c);
    OM_DestroyObject_(owner);
    smUpdateSounds_();
  }
}

}  // namespace
}  // namespace soundtest
