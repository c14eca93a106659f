// Test helpers of the sound manager: the tests' own sound libraries made the
// program's folder, the sound layer on its test sink, an owner class that
// records its SoundEvent calls, and a listener camera.
#pragma once

#include <utility>
#include <vector>

#include "engine/objects/objects_fixture.h"
#include "engine/sound/sound.h"
#include "engine/sound/sound_neighbours.h"
#include "engine/view/game_view.h"
#include "platform/dynlib.h"
#include "testing/test_window.h"

namespace soundtest {

// (owner, channel) of every SoundEvent the owners received.
inline std::vector<std::pair<ObjectId, SoundChannel*>> soundEvents;

inline OM_Word RecordSoundEvent(OM_Word a, OM_Word, OM_Word, OM_Word) {
  soundEvents.emplace_back(OM_MyId, reinterpret_cast<SoundChannel*>(a));
  return a;
}

inline ObjectClass ownerClass = {.name = "SoundOwner",
                                 .size = sizeof(omtest::RecorderData),
                                 .flags = 0,
                                 .init = [] {
                                   OM_InitFunctionTable_(&ownerClass);
                                   ownerClass.handlers[OMSlot::SoundEvent] = RecordSoundEvent;
                                 }};

class SoundTest : public omtest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    soundEvents.clear();
    programDir_ = plat::ProgramDir();
    plat::SetProgramDirForTesting(programDir_ + "/sound_tests");
    plat::UseSoundSinkForTesting(true);
    owner_ = OM_CreateClass_(&ownerClass);
    camera_.pelCamera = PELINITOBJECT(&cameraObject_);
  }
  void TearDown() override {
    smSoundClose_();
    smClearSoundClasses_();
    smFreeSoundLibrary_();
    smSetQuality_(0);
    smEnableAll3D_();
    sm3DEnabled = 0;
    plat::SetSoundFailureForTesting(plat::SoundFailure::None);
    plat::UseSoundSinkForTesting(false);
    plat::SetProgramDirForTesting(programDir_);
    ObjectsTest::TearDown();
  }

  // Starts sound as the engine's start-up does and sets the flight's
  // output format.
  void Start() {
    ASSERT_EQ(smSoundInit_(), SM_INIT_OK);
    ASSERT_EQ(smSelectWindow_(window_.handle()), 1);
    smGotoRenderQuality_(window_.handle());
  }

  // An owner object at the position.
  ObjectId Owner(int32_t x = 0, int32_t y = 0, int32_t z = 0) {
    const ObjectId id = _OM_idCreateObject(owner_);
    MoveTo(id, x, y, z);
    return id;
  }
  static void MoveTo(ObjectId id, int32_t x, int32_t y, int32_t z) {
    pelObject& o = OM_Object3DOf(DataOf(id))->object;
    o.x = x;
    o.y = y;
    o.z = z;
  }

  static SoundChannel* Channel(ObjectId owner, uint8_t soundClass, bool looping = false, bool threeD = false) {
    const SoundRequest request{owner, soundClass, looping ? 1u : 0u, threeD ? 1u : 0u};
    return smCreateSound_(&request);
  }

  static DWORD Status(IDirectSoundBuffer* buffer) {
    DWORD status = 0;
    buffer->GetStatus(&status);
    return status;
  }
  static LONG Volume(IDirectSoundBuffer* buffer) {
    LONG volume = 0;
    buffer->GetVolume(&volume);
    return volume;
  }
  static DWORD PlayCursor(IDirectSoundBuffer* buffer) {
    DWORD play = 0;
    buffer->GetCurrentPosition(&play, nullptr);
    return play;
  }

  std::string programDir_;
  qortest::TestWindow window_;
  uint16_t owner_ = 0;
  pelObject cameraObject_{};
  Camera camera_{};
};

}  // namespace soundtest
