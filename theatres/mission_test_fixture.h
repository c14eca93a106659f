// Test helpers for the theatre libraries: a fixture that starts the 3D
// library and the object manager as the front end does before a mission
// load, works in a temporary folder and collects the message boxes shown.
#pragma once

#include <string>
#include <vector>

#include "engine/objects/objects.h"
#include "platform/win32_types.h"
#include "testing/pel_fixture.h"
#include "testing/temp_dir.h"
#include "theatres/mission.h"
#include "tools/mission/mission_writer.h"

namespace missiontest {

// "<caption>|<text>" of every box shown.
inline std::vector<std::string> boxes;

// Every progress value reported.
inline std::vector<int32_t> progress;
void RecordProgress(int32_t percent);

// Slots that take part: the local one first.
MissionSlotTable Slots(std::initializer_list<uint32_t> active, uint32_t local = 0);

class MissionTest : public qortest::PelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The object manager started afresh, as before a new mission load.
  void RestartObjects();
  // Writes a mission file into the temporary folder; its full path.
  std::string Write(const std::string& name, const qorfmt::Bytes& bytes);
  std::string Write(const std::string& name, const qorfmt::MissionFile& file,
                    qorfmt::MissionLayout* layout = nullptr);

  // Loads a library beside the program for the rest of the test: the
  // libraries kept are freed at the end of TearDown, after the object
  // manager's clean-up, in the order they were loaded. Null when missing.
  HMODULE KeepLibrary(const char* library);
  // Keeps a theatre library, makes its clean-up the one run before the
  // object manager's, starts the object manager afresh and gives the
  // library's mission loader (null when the library is missing).
  decltype(&_missionLoad) OpenTheatre(const char* library);
  // Loads mission `number` of `file`, a mission file beside the program,
  // through `load` with the slot table given (the local slot alone when
  // none is); the local player's object.
  static ObjectId LoadBesideProgram(decltype(&_missionLoad) load, const char* file, uint32_t number = 0,
                                    MissionSlotTable* slots = nullptr);

  // The theatre library's clean-up, run before the object manager's.
  void (*clean_)(void) = nullptr;
  OM_ModuleLinks links_{};
  qortest::TempDir dir_;
  std::string previousDir_;

 private:
  std::vector<HMODULE> libraries_;
};

// The object of the loaded mission that its reference names (the
// mission's references are gone after the load; the reverse table still
// names them), or OM_NO_OBJECT.
ObjectId ByRef(uint32_t ref);

// A small file: one mission of one layer with a player slot (class 0), an
// object of each other class given (references from 2 on), the times of day
// and the land texture map the loader needs.
qorfmt::MissionFile SmallFile(const std::vector<std::string>& classes);

}  // namespace missiontest
