// Test helpers for the game view and its camera: a small height map, a class
// of followed objects with a size and a speed, a player aircraft class, and
// a fixture that resets the view's globals, its overlay and the stand-ins
// around each test.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/objects/objects_fixture.h"
#include "engine/player/cockpit/cockpit.h"
#include "engine/player/player_common.h"
#include "engine/view/game_view.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"

namespace viewtest {

// A followed thing: its 3D object's caller data word is its size, and it
// answers MySpeed.
struct ThingData {
  GameObject3D* object;
  int32_t speed;
};

inline OM_Word ThingSpeed(OM_Word, OM_Word, OM_Word, OM_Word) {
  return static_cast<ThingData*>(OM_MyData)->speed;
}

inline ObjectClass thingClass = {.name = "Thing", .size = sizeof(ThingData), .flags = OCF_ZERO_DATA, .init = [] {
                                   OM_InitFunctionTable_(&thingClass);
                                   thingClass.handlers[OMSlot::MySpeed] = ThingSpeed;
                                 }};

// A player aircraft: the player bit in its kind byte, its own view record
// and cockpit eye position, and a cockpit record.
struct JetData {
  PlayerData player;
  CockpitRecord cockpit;
  int32_t speed;
};

inline OM_Word JetCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto* jet = static_cast<JetData*>(OM_MyData);
  jet->player.object->kind |= OBJ_KIND_PLAYER;
  jet->player.cockpit = &jet->cockpit;
  return _pelCreateObject(&jet->player.view.object, PEL_KIND_DUMMY) != nullptr;
}
inline OM_Word JetSpeed(OM_Word, OM_Word, OM_Word, OM_Word) { return static_cast<JetData*>(OM_MyData)->speed; }

inline ObjectClass jetClass = {.name = "Jet", .size = sizeof(JetData), .flags = OCF_ZERO_DATA, .init = [] {
                                 OM_InitFunctionTable_(&jetClass);
                                 jetClass.handlers[OMSlot::Create] = JetCreate;
                                 jetClass.handlers[OMSlot::MySpeed] = JetSpeed;
                               }};

// Objects of the dummy kind whose size is their caller data word (below the
// viewed-player bit, which the frame sets on a jet's view record).
inline pelKindFunctions sizedRow;

// What the game view's neighbours were asked.
struct ViewNeighbourCalls {
  std::vector<std::string> events;     // the frame's calls in order
};
inline ViewNeighbourCalls viewNeighbourCalls;

// Records a call; a long flight keeps only the first thousand of each list.
inline void NoteViewCall(std::vector<std::string>& list, std::string line) {
  if (list.size() < 1000) list.push_back(std::move(line));
}

class ViewTest : public omtest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    // Heights differ along x and z, so that swapped coordinates are caught.
    for (int row = 0; row < PEL_HEIGHT_GRID; ++row)
      for (int column = 0; column < PEL_HEIGHT_GRID; ++column)
        map_[row * PEL_HEIGHT_GRID + column] = static_cast<uint8_t>(column + 3 * row);
    for (int i = 0; i < PEL_HEIGHT_LEVELS; ++i) table_[i] = 10 * i;
    _HeightData = map_.data();
    _HeightTable = table_.data();
    sizedRow = pelKindTable[PEL_KIND_DUMMY];
    sizedRow.maxExtent = [](pelObject* object) { return static_cast<int32_t>(object->data & 0xFFFFFF); };

    thing_ = OM_CreateClass_(&thingClass);
    jetType_ = OM_CreateClass_(&jetClass);
    viewNeighbourCalls = {};
    GameView_LocalPlayerId = OM_NO_OBJECT;
    GameView_FullScreenCamera = nullptr;
    GameView_ViewCycleCategory = 0;
    for (ObjectId& id : GameView_ViewCycleLastIds) id = OM_NO_OBJECT;
    GameView_ExitStatus = {};
    SyncGames_Abort = 0;
    ResetOverlay();
  }
  void TearDown() override {
    ResetOverlay();
    _p_GVInputHandler_ActivateGameView(nullptr);
    _HeightData = nullptr;
    _HeightTable = nullptr;
    ObjectsTest::TearDown();
  }

  // No box open, no notification line and the cursor hidden.
  static void ResetOverlay() {
    usermenu::ResetForTesting();
    usernotify::ResetForTesting();
    gvcursor::Reset();
  }

  // An active thing of a size at a place, heading along a yaw.
  ObjectId Thing(int32_t size, int32_t x, int32_t y, int32_t z, uint16_t yaw = 0, int32_t speed = 0) {
    const ObjectId id = Spawn(thing_);
    _OM_DoAI(40);
    auto* data = static_cast<ThingData*>(DataOf(id));
    data->speed = speed;
    pelObject& object = data->object->object;
    object.internal->kind = &sizedRow;
    object.data = static_cast<uint32_t>(size);
    PELMOVETO(&object, x, y, z);
    PELROTATETO(&object, 0, yaw, 0);
    return id;
  }
  static pelObject& ObjectOf(ObjectId id) { return OM_Object3DOf(DataOf(id))->object; }

  // An active player aircraft at a place; its view record has the size.
  ObjectId Jet(int32_t size, int32_t x, int32_t y, int32_t z, uint16_t yaw = 0) {
    const ObjectId id = Spawn(jetType_);
    _OM_DoAI(40);
    JetData* jet = JetOf(id);
    pelObject& view = jet->player.view.object;
    view.internal->kind = &sizedRow;
    view.data = static_cast<uint32_t>(size);
    PELMOVETO(&view, x, y, z);
    PELROTATETO(&view, 0, yaw, 0);
    jet->player.cockpitWorld[0] = x;
    jet->player.cockpitWorld[1] = y;
    jet->player.cockpitWorld[2] = z;
    return id;
  }
  static JetData* JetOf(ObjectId id) { return static_cast<JetData*>(DataOf(id)); }

  static std::vector<int32_t> Position(const pelObject* object) { return {object->x, object->y, object->z}; }
  static std::vector<int32_t> Position(const Camera* camera) { return Position(camera->pelCamera); }

  std::vector<uint8_t> map_ = std::vector<uint8_t>(PEL_HEIGHT_GRID * PEL_HEIGHT_GRID);
  std::vector<int32_t> table_ = std::vector<int32_t>(PEL_HEIGHT_LEVELS);
  uint16_t thing_ = 0, jetType_ = 0;
};

// A view's input layers from the newest.
inline std::vector<InputLayer*> LayersOf(const GameView& view) {
  std::vector<InputLayer*> layers;
  for (InputLayer* l = view.topLayer; l; l = l->older) layers.push_back(l);
  return layers;
}

// A camera that is destroyed with the test.
class CameraTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    camera_ = p_Camera_Create_(nullptr, 0x240000, 100, 100);
    ASSERT_NE(camera_, nullptr);
  }
  void TearDown() override {
    Camera_Destroy_(camera_);
    ViewTest::TearDown();
  }
  Camera* camera_ = nullptr;
};

}  // namespace viewtest
