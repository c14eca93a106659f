/*
 * Two probe classes stand in for aircraft, and their handlers answer from file-level tables keyed
 * by object id, which the fixture's setters fill. SetUp empties those tables and registers both
 * classes, so it has to run before Jet or Plane creates an object from a class id. Messages that
 * reach a plane are appended to the shared heard list, except the private command SendFrom uses to
 * make the plane send one itself.
 */
#include "theatres/velt/lesson_test_fixture.h"

#include <cstring>
#include <map>

#include "engine/objects/message_table.h"
#include "engine/view/overlay/notify.h"

namespace lessontest {

namespace {

std::map<ObjectId, int32_t> speeds;     // knots x 514
// Stored inverted, so an id that was never set reads false and counts as alive.
std::map<ObjectId, bool> dead;

// An id without an entry gets 0 from operator[], so an object is at rest until SetSpeed is called.
OM_Word Speed(OM_Word, OM_Word, OM_Word, OM_Word) { return speeds[OM_MyId]; }

OM_Word JetSetup(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto* d = static_cast<PlayerData*>(OM_MyData);
  GameObject3D* object = d->object;
  // The object pointer is already in the record when Setup arrives, so it is saved across the
  // wipe; otherwise d->object would be left null.
  std::memset(static_cast<void*>(d), 0, sizeof *d);
  d->object = object;
  object->kind = OBJ_KIND_PLAYER | 4;
  d->publishedPilot.gearLever = 1;
  d->selectedStore = 30;
  return 0;
}

ObjectClass jetClass = {.name = "JetProbe", .size = sizeof(PlayerData), .flags = 0, .init = [] {
                          OM_InitFunctionTable_(&jetClass);
                          jetClass.handlers[OMSlot::Setup] = JetSetup;
                          jetClass.handlers[OMSlot::MySpeed] = Speed;
                        }};

// A handler is not passed the slot it was called for, so each slot gets its own instantiation.
template <int Slot>
OM_Word Record(OM_Word word, OM_Word, OM_Word, OM_Word) {
  heard.push_back({Slot, word, OM_SenderId});
  return Slot == OMSlot::DescribeObject ? reinterpret_cast<OM_Word>("THE DRONE") : 1;
}

constexpr OM_Word kSendOn = 0x5E4D;
struct SendRequest {
  ObjectId to;
  int slot;
  OM_Word word;
};

OM_Word PlaneCommand(OM_Word code, OM_Word request, OM_Word, OM_Word) {
  // A Command with this code must carry the address of a SendRequest. Sending from inside the
  // plane's handler makes the plane the sender, and the receiver's answer goes back to the caller.
  if (code == kSendOn) {
    const auto* r = reinterpret_cast<const SendRequest*>(request);
    return OM_Send(r->to, r->slot, r->word);
  }
  return Record<OMSlot::Command>(code, 0, 0, 0);
}

ObjectClass planeClass = {.name = "PlaneProbe", .size = sizeof(GameObject3D*), .flags = 0, .init = [] {
                            OM_InitFunctionTable_(&planeClass);
                            OM_Handler* h = planeClass.handlers;
                            h[OMSlot::MySpeed] = Speed;
                            h[OMSlot::IsAlive] = [](OM_Word, OM_Word, OM_Word, OM_Word) -> OM_Word {
                              return dead[OM_MyId] ? 0 : 1;
                            };
                            h[OMSlot::Command] = PlaneCommand;
                            h[OMSlot::DestroyedReport] = Record<OMSlot::DestroyedReport>;
                            h[OMSlot::DescribeObject] = Record<OMSlot::DescribeObject>;
                          }};

}  // namespace

void LessonTest::SetUp() {
  MissionTest::SetUp();
  speeds.clear();
  dead.clear();
  heard.clear();
  usernotify::ResetForTesting();
  UserNotify_Init_();
  OM_CreateClass_(&jetClass);
  OM_CreateClass_(&planeClass);
}

void LessonTest::TearDown() {
  usernotify::ResetForTesting();
  MissionTest::TearDown();
}

ObjectId LessonTest::Jet(int32_t x, int32_t y, int32_t z) {
  const ObjectId id = _OM_idCreateObject(jetClass.id);
  OM_Send(id, OMSlot::Setup, 0, 0);
  Move(id, x, y, z);
  _OM_MakeActive(id);
  return id;
}

// Only for ids from Jet: a plane's instance data is just one pointer, not a PlayerData.
PlayerData& LessonTest::Data(ObjectId jet) {
  return *static_cast<PlayerData*>(_OM_HandlerHeap[OM_HeapIndexOf(jet)].data);
}

ObjectId LessonTest::Plane(int32_t x, int32_t y, int32_t z) {
  const ObjectId id = _OM_idCreateObject(planeClass.id);
  Move(id, x, y, z);
  // Planes have no Setup handler, so the kind is set here.
  OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)->kind = 4;
  _OM_MakeActive(id);
  return id;
}

void LessonTest::SetAlive(ObjectId plane, bool alive) { dead[plane] = !alive; }
OM_Word LessonTest::SendFrom(ObjectId plane, ObjectId to, int slot, OM_Word word) {
  // The request can live on the stack because the plane's handler reads it before OM_Send returns.
  SendRequest r{to, slot, word};
  return OM_Send(plane, OMSlot::Command, kSendOn, reinterpret_cast<OM_Word>(&r));
}

// 150 knots is stored as 77100.
void LessonTest::SetSpeed(ObjectId id, int32_t knots) { speeds[id] = knots * 514; }

pelObject& LessonTest::Object(ObjectId id) { return OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(id)].data)->object; }

void LessonTest::Move(ObjectId id, int32_t x, int32_t y, int32_t z) {
  pelObject& o = Object(id);
  o.x = x;
  o.y = y;
  o.z = z;
}

ObjectId LessonTest::Lesson(ObjectClass& lessonClass, const qorfmt::Bytes& block) {
  // The range test keeps the table lookup in bounds; the pointer test then proves the id belongs
  // to this very class. A second lesson of the same class thus reuses its registration.
  const uint16_t classId = lessonClass.id < OM_ClassCount && OM_ClassTable[lessonClass.id] == &lessonClass
                               ? lessonClass.id
                               : OM_CreateClass_(&lessonClass);
  const ObjectId id = _OM_idCreateObject(classId);
  OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(block.data()), 0);
  _OM_MakeActive(id);
  return id;
}

void LessonTest::Tick(int count, int32_t ms) {
  // Separate passes matter because a lesson such as Trainer advances at most one step per AI call.
  for (int i = 0; i < count; ++i) _OM_DoAI(ms);
}

std::vector<std::string> LessonTest::Ring() {
  const usernotify::Ring& r = usernotify::Current();
  std::vector<std::string> lines;
  // The index wraps: with first at the last entry, i = 1 reads entry 0.
  for (int32_t i = 0; i < r.count; ++i)
    lines.emplace_back(reinterpret_cast<const char*>(r.entries[(r.first + i) % usernotify::RING_ENTRIES] + 1));
  return lines;
}

std::vector<std::string> LessonTest::Texts(std::initializer_list<int32_t> ids) {
  std::vector<std::string> lines;
  for (int32_t id : ids) {
    // An id without a text adds no line, so the result can be shorter than the list.
    if (id == LESSON_BLANK) lines.emplace_back();
    else if (const char* text = stGetMessageString_(id)) lines.emplace_back(text);
  }
  return lines;
}

std::string LessonTest::Latest() {
  const std::vector<std::string> lines = Ring();
  // The marker tells an empty ring from a newest line that is blank.
  return lines.empty() ? std::string("<empty>") : lines.back();
}

bool LessonTest::EndsWith(std::initializer_list<int32_t> ids) {
  const std::vector<std::string> want = Texts(ids), lines = Ring();
  // The size test keeps the start iterator inside lines. With 5 lines and 2 wanted, indexes 3 and
  // 4 are compared; an empty list matches.
  return lines.size() >= want.size() && std::equal(want.begin(), want.end(), lines.end() - static_cast<long>(want.size()));
}

}  // namespace lessontest
