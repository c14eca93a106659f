/*
 * Runs the engine's two kinds of library loading against real shared libraries: device plug-ins
 * found by searching a folder, and data files asked for by name. The device tests copy built
 * plug-ins into a temporary folder, make that the program's folder, then enumerate, open and close
 * the records they get. The enumeration keeps its place between calls, so it is reset around each
 * test and before a fresh search. Block counts of the memory areas show whether records were
 * freed, and `dlopen` with `RTLD_NOLOAD` shows whether a data library was unloaded.
 */
#include "engine/loader/loader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pel/pel.h"
#include "platform/dynlib.h"
#include "platform/resources.h"
#include "devices/testdev/testdev.h"
#include "testing/pel_fixture.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test installs its own plug-in folder as the program's folder, so that
// the loader's rule (plug-ins only from the program's folder) holds in it.
class DeviceLoader : public qortest::PelTest {
 protected:
  // The program's folder is saved before `Install` can replace it, and the enumeration is reset so
  // that the test's first call starts a new search.
  void SetUp() override {
    PelTest::SetUp();
    programDir_ = plat::ProgramDir();
    _pelResetGetNextDevice();
  }
  // The program's folder must be put back: the next test's `SetUp` would otherwise save this
  // test's temporary folder and `Install` would look there for the built libraries.
  void TearDown() override {
    _pelResetGetNextDevice();
    plat::SetProgramDirForTesting(programDir_);
    PelTest::TearDown();
  }

  // Copies built libraries (name in the build's output folder -> name here)
  // into the test's folder and makes it the program's folder.
  void Install(std::initializer_list<std::pair<const char*, const char*>> files, const std::string& sub = "") {
    fs::create_directories(dir_.Join(sub));
    // The source is the saved folder, not the current program's folder, which the next line
    // changes.
    for (auto [from, to] : files) fs::copy_file(programDir_ + "/" + from, dir_.Join(sub.empty() ? to : sub + "/" + to));
    // The top folder becomes the program's folder even when the files went into `sub`, so
    // "plugins" is then a folder below it.
    plat::SetProgramDirForTesting(dir_.path());
  }

  // Every device of one enumeration over the folder, closed again (freed).
  std::vector<std::string> Enumerate(const char* folder) {
    std::vector<std::string> found;
    // Without the reset a search left unfinished by an earlier call could carry on here.
    _pelResetGetNextDevice();
    while (pelDeviceRecord* r = _pelGetNextDevice(folder)) {
      // The names are copied into a string first, because the release on the next line frees the
      // record that holds them.
      found.push_back(std::string(r->fileName) + ": " + r->header.name);
      r->header.release(r);
    }
    return found;
  }

  // The build's output folder as `SetUp` found it: where `Install` copies from and what `TearDown`
  // restores.
  std::string programDir_;
  qortest::TempDir dir_;
};

TEST_F(DeviceLoader, APluginOfferingTwoDevicesGivesTwoRecords) {
  Install({{"devtest.so", "devtest.so"}});
  // Taken after the files are in place and before the first record, so the equal count at the end
  // covers just the enumeration and the releases.
  int blocksBefore = qortest::BlockCount(PEL_AREA_DEFAULT);
  pelDeviceRecord* first = _pelGetNextDevice(dir_.path().c_str());
  ASSERT_NE(first, nullptr);
  // The same folder continues the search: one file answers for two devices, and the third call
  // ends it with null.
  pelDeviceRecord* second = _pelGetNextDevice(dir_.path().c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(_pelGetNextDevice(dir_.path().c_str()), nullptr);

  for (pelDeviceRecord* r : {first, second}) {
    EXPECT_EQ(r->header.libraryTable, pelLibraryTable);
    EXPECT_STREQ(r->fileName, "devtest.so");  // the name as found
    // The file name lies directly behind the record, so it has no pointer of its own to free.
    EXPECT_EQ(reinterpret_cast<char*>(r->fileName), reinterpret_cast<char*>(r + 1));
    EXPECT_EQ(r->module, nullptr);  // unloaded again after _GetInfo
    EXPECT_TRUE(r->header.flags & DEV_FLAG_DEVICE);
    EXPECT_NE(r->header.create, nullptr);
    EXPECT_NE(r->header.release, nullptr);
  }
  plat::SetLanguageForTesting(0x0409);
  EXPECT_STREQ(first->header.name, "Software : Headless");
  EXPECT_STREQ(second->header.name, "Software : Headless (8-Bit)");
  plat::SetLanguageForTesting(0);

  // Records of devices never opened are freed with their names and modes.
  EXPECT_GT(qortest::BlockCount(PEL_AREA_PLUGINS), 0);
  // One record goes through its own release function and the other through `pelCloseDevice`; both
  // must free a record that was never opened.
  EXPECT_EQ(first->header.release(first), 0);
  EXPECT_EQ(pelCloseDevice(second), 0);
  EXPECT_EQ(qortest::BlockCount(PEL_AREA_PLUGINS), 0);
  EXPECT_EQ(qortest::BlockCount(PEL_AREA_DEFAULT), blocksBefore);
}

TEST_F(DeviceLoader, FilesWithoutDevicesAreSkipped) {
  // In name order: no _GetInfo, a _GetInfo that answers 1 at once, a file that
  // is no library, then the test device.
  dir_.Write("devjunk.so", "not a library");
  // The new names sort the three useless files before devz.so, so finding its devices proves that
  // the search goes on past each of them. A null folder stands for the program's folder.
  Install({{"libplatform_testlib.so", "deva.so"}, {"loader_tests/devnone.so", "devb.so"}, {"devtest.so", "devz.so"}});
  EXPECT_EQ(Enumerate(nullptr),
            (std::vector<std::string>{"devz.so: Software : Headless", "devz.so: Software : Headless (8-Bit)"}));
}

TEST_F(DeviceLoader, TheFolderIsSearchedAlikeHoweverItIsWritten) {
  // devnoinit.so answers number 1 with its record left undescribed, so it must give one entry and
  // not two. Its missing `_Init` matters only on opening, not in the search.
  Install({{"devtest.so", "devtest.so"}, {"loader_tests/devnoinit.so", "devnoinit.so"}}, "plugins");
  std::vector<std::string> want{"devnoinit.so: Without Init", "devtest.so: Software : Headless",
                                "devtest.so: Software : Headless (8-Bit)"};
  std::string full = dir_.Join("plugins");
  // The same folder as a full path, with either kind of closing slash, relative to the program's
  // folder, and in other letter case.
  for (std::string folder : {full, full + "/", full + "\\", std::string("plugins"), std::string("PLUGINS\\")}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(Enumerate(folder.c_str()), want);
  }
  // The program's folder itself holds no plug-in.
  EXPECT_EQ(Enumerate(nullptr), std::vector<std::string>{});
}

TEST_F(DeviceLoader, PluginsOutsideTheProgramsFolderAreNeverLoaded) {
  Install({{"devtest.so", "devtest.so"}});
  qortest::TempDir elsewhere;
  // The copy is the same working plug-in, so only its place can be the reason that nothing is
  // found.
  fs::copy_file(dir_.Join("devtest.so"), elsewhere.Join("devtest.so"));
  EXPECT_EQ(Enumerate(elsewhere.path().c_str()), std::vector<std::string>{});
  EXPECT_EQ(Enumerate("../"), std::vector<std::string>{});
}

TEST_F(DeviceLoader, OpenAndCloseADevice) {
  Install({{"devtest.so", "devtest.so"}});
  pelDeviceRecord* device = _pelGetNextDevice(nullptr);
  ASSERT_NE(device, nullptr);
  // The record has to outlive the reset, since it is opened and closed below. Finding a device
  // does not make it the present one.
  _pelResetGetNextDevice();
  EXPECT_EQ(_pelGetPresentDevice(), nullptr);

  // A made-up window value; the plug-in's journal must show it again as "_Init 0x1234", which
  // proves it was passed through.
  auto window = reinterpret_cast<HWND>(uintptr_t{0x1234});
  // Null means success here; a failure gives a message, as in `OpeningFailures`. Opening loads the
  // library again, so `module` is set from now on.
  EXPECT_EQ(device->header.create(device, window), nullptr);
  ASSERT_NE(device->module, nullptr);
  EXPECT_EQ(_pelGetPresentDevice(), device);
  EXPECT_NE(device->setDisplayMode, nullptr);
  auto line = reinterpret_cast<devtestJournalLineFn>(GetProcAddress(device->module, "devtestJournalLine"));
  ASSERT_NE(line, nullptr);
  EXPECT_STREQ(line(0), "_Init 0x1234");

  // Closing releases the device in the plug-in, which frees the record.
  EXPECT_EQ(pelCloseDevice(device), 0);
  EXPECT_EQ(_pelGetPresentDevice(), nullptr);
  EXPECT_EQ(qortest::BlockCount(PEL_AREA_PLUGINS), 0);
}

TEST_F(DeviceLoader, OpeningFailures) {
  Install({{"devtest.so", "devtest.so"}, {"loader_tests/devnoinit.so", "devnoinit.so"}});
  // Records come in file name order, so devnoinit.so is first and devtest.so second. The search is
  // then reset before devtest.so is asked for its second device.
  pelDeviceRecord* noInit = _pelGetNextDevice(nullptr);
  pelDeviceRecord* gone = _pelGetNextDevice(nullptr);
  ASSERT_NE(noInit, nullptr);
  ASSERT_NE(gone, nullptr);
  _pelResetGetNextDevice();
  EXPECT_STREQ(noInit->fileName, "devnoinit.so");
  // A failed open leaves `module` null and the record alive, so it must still be closed at the
  // end.
  EXPECT_STREQ(pelOpenDevice(noInit, nullptr), "Unable to locate \"Init\" function");
  EXPECT_EQ(noInit->module, nullptr);

  // The record keeps only the file's name after the search, so opening has to load the file again
  // and now finds it gone.
  fs::remove(dir_.Join("devtest.so"));
  EXPECT_STREQ(pelOpenDevice(gone, nullptr), "Unable to load library");
  EXPECT_EQ(gone->module, nullptr);
  EXPECT_EQ(_pelGetPresentDevice(), nullptr);

  // A file of the same name elsewhere is not taken instead.
  fs::copy_file(programDir_ + "/devtest.so", dir_.Join("devtest_copy.so"));
  EXPECT_STREQ(pelOpenDevice(gone, nullptr), "Unable to load library");

  pelCloseDevice(noInit);
  pelCloseDevice(gone);
  EXPECT_EQ(qortest::BlockCount(PEL_AREA_PLUGINS), 0);
}

// Needs no folder of its own: the data libraries are loaded from the build's output folder.
class DataFile : public qortest::PelTest {};

TEST_F(DataFile, TheRecordFindsNamedResources) {
  // The name is given with ".dll" and kept so in the record, though the file loaded is the ".so"
  // checked at the end.
  pelDataFileRecord* record = _pelGetDataFile("datafile_qor.dll");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->libraryTable, pelLibraryTable);
  EXPECT_NE(record->module, nullptr);
  EXPECT_STREQ(record->name, "datafile_qor.dll");
  EXPECT_EQ(record->name, reinterpret_cast<char*>(record + 1));
  // Must be the engine's function whatever the library's `_Init` stored, because calling it is
  // what unloads the library.
  EXPECT_EQ(record->release, pelReleaseDataFile);
  EXPECT_NE(record->init, nullptr);

  const void* sound = record->findFile(record, "MilitaryIntScreen.wav");
  ASSERT_NE(sound, nullptr);
  // The resource is raw bytes, not text, so the string is built from an explicit length of 4.
  EXPECT_EQ(std::string(static_cast<const char*>(sound), 4), "RIFF");
  EXPECT_EQ(record->findFile(record, "NOSUCH.TGA"), nullptr);
  // The language is changed after the record was made, so resources and strings must be chosen at
  // each lookup.
  plat::SetLanguageForTesting(0x0407);
  const std::string german = static_cast<const char*>(record->findFile(record, "TRAININGINFO.TXT"));
  EXPECT_NE(german.find("Landung"), std::string::npos);
  EXPECT_STREQ(record->loadString(record, 177), "Madagaskar");
  plat::SetLanguageForTesting(0);
  EXPECT_STREQ(record->emptyString(), "");
  // Reserved slots must hold callable functions that answer 0.
  EXPECT_EQ(record->reserved[1](), 0u);

  // The release unloads the library.
  EXPECT_EQ(record->release(record), 0);
  const std::string path = plat::ProgramDir() + "/datafile_qor.so";
  // `RTLD_NOLOAD` gives a handle only for a library that is already loaded, so null shows that it
  // is gone.
  EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(DataFile, LibrariesThatCannotServeGiveNoRecord) {
  EXPECT_EQ(_pelGetDataFile("loader_tests/nosuch.dll"), nullptr);
  EXPECT_EQ(_pelGetDataFile("platform_testlib.dll"), nullptr);  // no _Init
  // _Init refuses: the library is unloaded again and nothing is left behind.
  EXPECT_EQ(_pelGetDataFile("loader_tests/datafile_refusing.dll"), nullptr);
  std::string path = plat::ProgramDir() + "/loader_tests/datafile_refusing.so";
  EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

}  // namespace
