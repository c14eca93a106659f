#include "engine/ai/ejector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/units/effects_fixture.h"
#include "engine/units/spawn.h"
#include "engine/view/game_view.h"
#include "engine/view/input/input_handler.h"
#include "pel/scene/maths.h"
#include "tools/ai/ai_content.h"

namespace {

constexpr int32_t kTick = 32;
constexpr int32_t kLaunchSpeed = 160000;

// The ejection from an aircraft (an owner of the units fixture), flat ground
// far below, the seat's shapes in the folder, and a game view with a camera
// that the local player's ejection takes over.
class EjectorTest : public unittest::EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    for (const auto& [name, bytes] : qorai::AiContentFiles()) Put(name, bytes);
    // The owner's Command ejects: the seat is created from inside the
    // aircraft's handler, so that the aircraft is the sender of its Setup.
    unittest::ownerClass.handlers[OMSlot::Command] = [](OM_Word, OM_Word block, OM_Word, OM_Word) -> OM_Word {
      return units::SpawnActive(ejectorClassId, *reinterpret_cast<const EjectorBlock*>(block));
    };
    OM_TickLength = kTick;
    GameView_LocalPlayerId = OM_NO_OBJECT;
    GameView_ExitStatus = {};
    camera_ = p_Camera_Create_(nullptr, 0x240000, 100, 100);
    ASSERT_NE(camera_, nullptr);
    std::memset(static_cast<void*>(&view_), 0, sizeof view_);
    view_.camera = camera_;
    GameView_FlightView = &view_;
    _p_GVInputHandler_ActivateGameView(&view_);
  }
  void TearDown() override {
    _p_GVInputHandler_ActivateGameView(nullptr);
    GameView_FlightView = nullptr;
    Camera_Destroy_(camera_);
    GameView_LocalPlayerId = OM_NO_OBJECT;
    EffectsTest::TearDown();
  }

  // A level aircraft high above the ground ejects with a code.
  ObjectId Eject(ObjectId jet, uint32_t code, uint16_t pitch = 0) {
    const pelObject& o = Object(jet)->object;
    const EjectorBlock block = {o.x, o.y, o.z, pitch, o.yaw, 0, EP_SEAT_START, kLaunchSpeed, code, jet};
    return static_cast<ObjectId>(OM_Send(jet, OMSlot::Command, 0, reinterpret_cast<OM_Word>(&block)));
  }
  static EjectorData* E(ObjectId id) { return static_cast<EjectorData*>(_OM_HandlerHeap[OM_HeapIndexOf(id)].data); }
  // The live pieces of the ejection in a phase.
  static std::vector<EjectorData*> InPhase(uint8_t phase) {
    std::vector<EjectorData*> found;
    for (EjectorData* e : unittest::ObjectsOf<EjectorData>(ejectorClass))
      if (e->phase == phase) found.push_back(e);
    return found;
  }
  static ObjectId IdOf(const EjectorData* e) { return e->object->game.owner; }
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) _OM_DoAI(kTick);
  }

  Camera* camera_ = nullptr;
  GameView view_;
};

// A seat from a level jet climbs on its rocket alone at 4993 per 1024 ms
// (no gravity) with the jet's launch speed forward, beside a canopy that
// tumbles for 2048 ms; at 2048 ms it separates into the chair, which falls
// up to 5000, and the pilot, who sinks at most 500. An AI ejection moves no
// camera and never hands over a flight state.
TEST_F(EjectorTest, AnAiEjectionSeatCanopySeparationAndFall) {
  const ObjectId jet = NewOwner(0, -2000000, 0, 0, 9000);
  const uint16_t cameraTarget = static_cast<uint16_t>(Camera_idGetTarget_(camera_));
  const uint32_t cameraDistance = camera_->distance;
  const ObjectId seatId = Eject(jet, 12);
  ASSERT_NE(seatId, OM_NO_OBJECT);
  EjectorData* seat = E(seatId);
  EXPECT_EQ(seat->phase, EP_SEAT_CLIMB);
  EXPECT_EQ(seat->forwardSpeed, kLaunchSpeed);
  EXPECT_EQ(seat->verticalSpeed, -4993);
  EXPECT_EQ(seat->timer, 2048);
  EXPECT_EQ(seat->terminalSpeed, 5000);
  EXPECT_EQ(seat->owner, jet);
  EXPECT_EQ(seat->object->game.kind, EJECTOR_KIND);
  ASSERT_EQ(InPhase(EP_CANOPY).size(), 1u);
  const EjectorData* canopy = InPhase(EP_CANOPY)[0];
  EXPECT_EQ(canopy->forwardSpeed, kLaunchSpeed);
  EXPECT_EQ(canopy->verticalSpeed, 0);
  EXPECT_EQ(canopy->travelHeading, 9000);

  const int32_t y0 = seat->object->game.object.y;
  Ticks(1);
  EXPECT_EQ(seat->object->game.object.y, y0 - 4993 * kTick / 1024);
  EXPECT_EQ(seat->verticalSpeed, -4993);
  EXPECT_EQ(canopy->forwardSpeed, kLaunchSpeed * 255 / 256);
  Ticks(2048 / kTick - 2);
  EXPECT_EQ(InPhase(EP_CHAIR).size(), 0u);
  EXPECT_EQ(seat->verticalSpeed, -4993) << "the seat keeps its climb until separation";
  Ticks(1);
  ASSERT_EQ(InPhase(EP_CHAIR).size(), 1u);
  ASSERT_EQ(InPhase(EP_PILOT).size(), 1u);
  Ticks(1);  // the seat and the canopy are gone at the end of the tick
  EXPECT_FALSE(OM_IsLive(seatId));
  EXPECT_EQ(InPhase(EP_CANOPY).size(), 0u);
  EjectorData* chair = InPhase(EP_CHAIR)[0];
  EjectorData* pilot = InPhase(EP_PILOT)[0];
  EXPECT_EQ(pilot->forwardSpeed, 0);
  EXPECT_EQ(pilot->flightStateCode, 12);
  for (int i = 0; i < 300; ++i) {
    Ticks(1);
    if (!OM_IsLive(IdOf(chair))) break;
    EXPECT_LE(chair->verticalSpeed, 5000 + kTick);
  }
  EXPECT_LE(pilot->verticalSpeed, 500 + kTick / 4);
  EXPECT_GE(pilot->verticalSpeed, 500 - kTick);  // above it falls back by a whole tick
  EXPECT_EQ(pilot->terminalSpeed, 500);

  EXPECT_EQ(Camera_idGetTarget_(camera_), cameraTarget);
  EXPECT_EQ(camera_->distance, cameraDistance);
  EXPECT_EQ(view_.state, 0);
  EXPECT_EQ(GameView_ExitStatus.done, 0);
}

// The local player's ejection: the camera follows the seat in mode 5 from
// 4096, closes in and flips to the far side; after separation it follows
// the pilot in mode 4 from 3000; 5120 ms later the view's state takes the
// code. The shake draws nothing from the library's generator.
TEST_F(EjectorTest, TheLocalPlayersCameraAndFlightState) {
  const ObjectId jet = NewOwner(0, -2000000, 0);
  GameView_LocalPlayerId = jet;
  const uint32_t seed = PELGETRNDSEED();
  const ObjectId seatId = Eject(jet, 13);
  ASSERT_NE(seatId, OM_NO_OBJECT);
  EXPECT_EQ(Camera_idGetTarget_(camera_), seatId);
  EXPECT_EQ(camera_->mode, 5);
  EXPECT_EQ(camera_->distance, 4096u);
  EXPECT_EQ(camera_->viewAngles[0], 16383);
  EXPECT_EQ(camera_->cameraFlags & 0x80, 0);

  const int32_t step = kTick * 50000 / 10240;
  int ticks = 0;
  while (E(seatId)->phase == EP_SEAT_CLIMB && ticks < 64) {
    Ticks(1);
    ++ticks;
  }
  EXPECT_EQ(ticks, 4096 / step + 1);
  EXPECT_EQ(camera_->viewAngles[0], static_cast<uint16_t>(-16383));
  EXPECT_EQ(camera_->distance, static_cast<uint32_t>(step - 4096 % step));
  Ticks(1);
  EXPECT_EQ(camera_->distance, static_cast<uint32_t>(step - 4096 % step + step / 2));
  EXPECT_EQ(PELGETRNDSEED(), seed);

  Ticks(2048 / kTick - ticks - 1);
  ASSERT_EQ(InPhase(EP_PILOT).size(), 1u);
  const ObjectId pilot = IdOf(InPhase(EP_PILOT)[0]);
  EXPECT_EQ(Camera_idGetTarget_(camera_), pilot);
  EXPECT_EQ(camera_->mode, 4);
  EXPECT_EQ(camera_->distance, 3000u);
  Ticks(5120 / kTick - 1);
  EXPECT_EQ(view_.state, 0);
  Ticks(1);
  EXPECT_EQ(view_.state, 13);
  EXPECT_EQ(GameView_ExitStatus.done, 1);
}

// A pilot who lands hands over the code at touch-down and goes; contact with
// another object does nothing; an AI pilot's landing changes no state. With
// its aircraft gone, the pilot's camera looks down at (6000, 0, 0).
TEST_F(EjectorTest, TouchDownAndALostOwner) {
  const ObjectId jet = NewOwner(0, -2000000, 0);
  GameView_LocalPlayerId = jet;
  Eject(jet, 12);
  OM_DestroyObject_(jet);
  Ticks(2048 / kTick);
  ASSERT_EQ(InPhase(EP_PILOT).size(), 1u);
  const ObjectId pilot = IdOf(InPhase(EP_PILOT)[0]);
  EXPECT_EQ(camera_->viewAngles[0], 6000);
  EXPECT_EQ(camera_->viewAngles[1], 0);
  GameObject3D other{};
  OM_Send(pilot, OMSlot::Collision, reinterpret_cast<OM_Word>(&other));
  Ticks(1);
  EXPECT_TRUE(OM_IsLive(pilot));
  EXPECT_EQ(view_.state, 0);
  OM_Send(pilot, OMSlot::Collision, 0);
  EXPECT_EQ(view_.state, 12);
  Ticks(1);
  EXPECT_FALSE(OM_IsLive(pilot));

  // Someone else's pilot.
  view_.state = 0;
  const ObjectId ai = NewOwner(0, -2000000, 0);
  Eject(ai, 0);
  Ticks(2048 / kTick);
  ASSERT_EQ(InPhase(EP_PILOT).size(), 1u);
  OM_Send(IdOf(InPhase(EP_PILOT)[0]), OMSlot::Collision, 0);
  EXPECT_EQ(view_.state, 0);
}

// The local pilot's landing ends the flight of its own view whether or not
// the window has the input: with it in the background (no view active) the
// view's state still takes the code, at touch-down and by the timer alike.
TEST_F(EjectorTest, ALandingInTheBackgroundHandsOverTheCode) {
  const ObjectId jet = NewOwner(0, -2000000, 0);
  GameView_LocalPlayerId = jet;
  _p_GVInputHandler_ActivateGameView(nullptr);
  Eject(jet, 13);
  Ticks(2048 / kTick);
  ASSERT_EQ(InPhase(EP_PILOT).size(), 1u);
  Ticks(5120 / kTick);
  EXPECT_EQ(view_.state, 13);
  EXPECT_EQ(GameView_ExitStatus.done, 1);

  view_.state = 0;
  OM_Send(IdOf(InPhase(EP_PILOT)[0]), OMSlot::Collision, 0);
  EXPECT_EQ(view_.state, 13);
}

// Set-up starts from zero behind the 3D object: a piece in a phase that
// sets no timer or speed of its own has none, and a phase beyond the table
// reads nothing past it.
TEST_F(EjectorTest, SetUpStartsFromZero) {
  CollisionObject object{};
  for (uint32_t phase : {2u, 9u}) {
    EjectorData data;
    std::memset(static_cast<void*>(&data), 0xA5, sizeof data);
    data.object = &object;
    void* savedData = OM_MyData;
    OM_MyData = &data;
    const EjectorBlock block = {100, -5000, 200, 0, 0, 0, phase, 0, 0, OM_NO_OBJECT};
    ejector_Setup(reinterpret_cast<OM_Word>(&block), 0, 0, 0);
    OM_MyData = savedData;
    EXPECT_EQ(data.timer, 0) << phase;
    EXPECT_EQ(data.terminalSpeed, 0) << phase;
    EXPECT_EQ(data.verticalSpeed, 0) << phase;
    EXPECT_EQ(data.cameraPitch, 0) << phase;
    EXPECT_EQ(data.sound, nullptr) << phase;
    EXPECT_EQ(object.game.object.y, -5000);
  }
}

// A seat whose shape does not load is left out: the local player's camera
// stays where it was, and the piece is gone after the tick.
TEST_F(EjectorTest, APieceWhoseShapeDoesNotLoadIsLeftOut) {
  Put("PILOTCHR.3DW", qorfmt::Bytes{});
  const ObjectId jet = NewOwner(0, -2000000, 0);
  GameView_LocalPlayerId = jet;
  const ObjectId before = Camera_idGetTarget_(camera_);
  const ObjectId seatId = Eject(jet, 13);
  EXPECT_EQ(Camera_idGetTarget_(camera_), before);
  Ticks(2);
  EXPECT_FALSE(seatId != OM_NO_OBJECT && OM_IsLive(seatId));
  EXPECT_TRUE(unittest::ObjectsOf<EjectorData>(ejectorClass).empty());
  EXPECT_EQ(view_.state, 0);
}

}  // namespace
