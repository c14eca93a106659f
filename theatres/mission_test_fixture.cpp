/*
 * Sets up and takes down the surroundings of a mission load for each test, and builds small inputs
 * for it. SetUp empties the shared box and progress lists, sends message boxes to Sink and moves
 * the process into the temporary folder; TearDown goes back. A test typically gets a loader from
 * OpenTheatre, passes it a file and a slot table, and finds the resulting objects through ByRef.
 */
#include "theatres/mission_test_fixture.h"

#include <unistd.h>

#include <filesystem>

#include "engine/objects/object_refs.h"
#include "platform/dynlib.h"
#include "platform/msgbox.h"

namespace missiontest {

namespace {

// Answers OK at once, so that no box waits for a user during a test.
int Sink(const char* text, const char* caption, UINT) {
  boxes.push_back(std::string(caption) + "|" + text);
  return IDOK;
}

}  // namespace

void RecordProgress(int32_t percent) { progress.push_back(percent); }

ObjectId ByRef(uint32_t ref) {
  for (int i = 0; i < OM_HEAP_SIZE - 1; ++i) {
    // The heap has two filled ranges, active entries from 0 and benign ones from OM_BENIGN_BASE.
    // The gap between them is skipped, not taken as the end.
    if (i >= OM_ActiveCount && i < OM_BENIGN_BASE) continue;
    if (i >= OM_BENIGN_BASE + OM_BenignCount) break;
    const ObjectId id = OM_Object3DOf(_OM_HandlerHeap[i].data)->owner;
    if (OM_GetRefFromId_(id) == ref) return id;
  }
  return OM_NO_OBJECT;
}

MissionSlotTable Slots(std::initializer_list<uint32_t> active, uint32_t local) {
  MissionSlotTable t{};
  t.localSlot = local;
  uint32_t i = 0;
  for (uint32_t a : active) {
    t.active[i] = a;
    // Gives each slot a distinct value: Slots({1, 5}) sets parameters 100 and 101.
    t.parameter[i] = 100 + i;
    ++i;
  }
  for (uint32_t& id : t.objectId) id = 0x12345678;  // the loader must fill each slot it reads
  return t;
}

void MissionTest::SetUp() {
  PelTest::SetUp();
  boxes.clear();
  progress.clear();
  plat::SetMessageBoxSink(Sink);
  previousDir_ = std::filesystem::current_path().string();
  std::filesystem::current_path(dir_.path());  // "temp.ref" is read from the current folder
  ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
}

void MissionTest::TearDown() {
  if (clean_) clean_();
  _OM_CleanUp(1);
  std::filesystem::current_path(previousDir_);
  plat::SetMessageBoxSink(nullptr);
  PelTest::TearDown();
  // The libraries go last because clean_ points to code inside one of them.
  for (HMODULE m : libraries_) FreeLibrary(m);
  libraries_.clear();
}

void MissionTest::RestartObjects() {
  if (clean_) clean_();
  _OM_CleanUp(1);
  ASSERT_EQ(_OM_InitObjectManager(&links_), 1);
}

HMODULE MissionTest::KeepLibrary(const char* library) {
  HMODULE m = LoadLibraryExA(library, nullptr, 0);
  EXPECT_NE(m, nullptr) << library;
  if (m) libraries_.push_back(m);
  return m;
}

decltype(&_missionLoad) MissionTest::OpenTheatre(const char* library) {
  HMODULE m = KeepLibrary(library);
  if (!m) return nullptr;
  auto load = reinterpret_cast<decltype(&_missionLoad)>(GetProcAddress(m, "_missionLoad"));
  clean_ = reinterpret_cast<decltype(clean_)>(GetProcAddress(m, "_missionClean"));
  // Runs after clean_ is replaced, so the new library's own clean-up comes before the fresh start.
  RestartObjects();
  return load;
}

ObjectId MissionTest::LoadBesideProgram(decltype(&_missionLoad) load, const char* file, uint32_t number,
                                        MissionSlotTable* slots) {
  // A library that failed to load has already been reported by KeepLibrary, so the test goes on
  // without calling a null loader.
  if (!load) return OM_NO_OBJECT;
  MissionSlotTable local = Slots({1});
  const std::string path = plat::ProgramDir() + "/" + file;
  return load(path.c_str(), number, slots ? slots : &local, nullptr, 0);
}

std::string MissionTest::Write(const std::string& name, const qorfmt::Bytes& bytes) {
  return dir_.Write(name, std::string(bytes.begin(), bytes.end()));
}

std::string MissionTest::Write(const std::string& name, const qorfmt::MissionFile& file,
                               qorfmt::MissionLayout* layout) {
  return Write(name, qorfmt::WriteMissionFile(file, layout));
}

qorfmt::MissionFile SmallFile(const std::vector<std::string>& classes) {
  qorfmt::MissionFile f;
  qorfmt::MisTimeOfDay morning;
  morning.hours = 6;
  morning.minutes = 15;
  morning.name = "Morning";
  f.timesOfDay = {morning};
  f.classes = classes;
  f.cloudSize = 1;
  qorfmt::MisLayer layer;
  layer.players.push_back({7, {1, 0, 1, qorfmt::Words({11, 12})}});
  // Class 0 belongs to the player, so objects start at class 1: three classes give objects with
  // references 2 and 3.
  for (uint32_t c = 1; c < classes.size(); ++c) layer.objects.push_back({1 + c, c, 1, qorfmt::Words({0, 1})});
  f.layers.push_back(layer);
  f.missions.push_back({0, 0, 0, {0}, {}});
  qorfmt::MisLandTextureMap land;
  land.size8 = 64;
  land.maps = {0};
  // One image for the one time of day; its length must match size8, from which the loader computes
  // offsets.
  land.variants8 = {qorfmt::Bytes(64, 1)};
  f.landTextureMaps.push_back(land);
  return f;
}

}  // namespace missiontest
