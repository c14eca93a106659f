// The PC set-up screens driven by mouse and keyboard messages through the
// front end's window procedure: the device table over test devices of
// software and hardware flags, the detail rules, the volumes, the protocol
// widgets of the transports found, and the game search restarted on leaving.
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/net/transport.h"
#include "engine/sound/sound.h"
#include "frontend/program/go_startup.h"
#include "frontend/flight/go_flight.h"
#include "frontend/lobby/go_net_fixture.h"
#include "frontend/setup/go_pc_setup.h"
#include "frontend/common/go_program.h"
#include "frontend/program/menu_input.h"
#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_drop_list.h"
#include "frontend/widgets/go_items.h"
#include "frontend/shell/go_pictures.h"
#include "frontend/widgets/go_transition.h"
#include "platform/clock.h"
#include "platform/dsound.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/mixer.h"
#include "testing/reference_image.h"

namespace {

// Test devices handed out as the device search hands them out.
struct FakeDevice {
  const char* name;
  uint32_t flags;
  std::vector<const char*> modes;
};
std::vector<FakeDevice> fakeDevices;
size_t fakeNext = 0;
// Goes up in FakeNext and down in FakeClose, so 0 after a build means that the screen gave back as
// many records as it took.
int openRecords = 0;

void FakeReset() { fakeNext = 0; }
// Hands out a new record for the next entry of fakeDevices and null past the end. The record owns
// its mode nodes but borrows the name strings, which must live as long as the record does.
pelDeviceRecord* FakeNext(const char*) {
  if (fakeNext >= fakeDevices.size()) return nullptr;
  const FakeDevice& f = fakeDevices[fakeNext++];
  auto* record = new pelDeviceRecord{};
  record->header.name = const_cast<char*>(f.name);
  record->header.flags = f.flags;
  // The tail pointer appends each mode at the end, so the chain keeps the order of f.modes. A
  // device without modes leaves the chain null.
  pelDisplayMode** tail = &record->header.modes;
  for (const char* name : f.modes) {
    auto* mode = new pelDisplayMode{};
    mode->name = const_cast<char*>(name);
    *tail = mode;
    tail = &mode->next;
  }
  ++openRecords;
  return record;
}
// Frees what FakeNext allocated, the mode nodes and the record, and leaves the borrowed names
// alone. The next pointer is read before its node is deleted.
int32_t FakeClose(pelDeviceRecord* record) {
  for (pelDisplayMode* m = record->header.modes; m;) {
    pelDisplayMode* next = m->next;
    delete m;
    m = next;
  }
  delete record;
  --openRecords;
  return 0;
}

// Only kHardware has the GO_DEVICE_HARDWARE bit 0x8000 set. It is also the greater number of the
// two, so the hardware device wins the pick by the greatest flags word.
constexpr uint32_t kSoftware = 0x80000009, kHardware = 0x8000B00A;
// Two modes hold "640x480", so the one chosen tells in which order the modes were searched: the
// 8-bit mode comes last here but first in the reversed list.
const FakeDevice kSoftA{"Software A", kSoftware, {"1024x768 (32 Bit)", "640x480 (32 Bit)", "640x480 (8 Bit)"}};
const FakeDevice kHard{"Hardware", kHardware, {"1024x768 (16 Bit)", "640x480 (16 Bit)"}};
const FakeDevice kSoftB{"Software B", kSoftware, {"800x600 (8 Bit)"}};

int restarts = 0;
void (*shellHook)(const char*, intptr_t) = nullptr;
// Counts restarts by the trace text that goRestartGameSearch sends, then passes every call on to
// the hook that was set before, so that hook still gets its traces.
void CountRestarts(const char* text, intptr_t value) {
  if (std::strcmp(text, "goRestartGameSearch") == 0) ++restarts;
  if (shellHook) shellHook(text, value);
}

DWORD fakeNow = 1000;
// Each reading of the clock moves it 50 ticks on, so code that polls until a time is reached gets
// there after a few readings without real waiting.
DWORD Advancing() { return fakeNow += 50; }

using gotest::FreePort;

// Sets up the front end with three test devices, a known pilot and a counter of search restarts.
// The helpers below drive the screens by window messages and find widgets by type and position, so
// a moved widget needs its coordinates changed here too.
class PcSetup : public nettest::LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    setenv("QOR_NET_ADDRESS", "127.0.0.2", 1);
    setenv("QOR_NET_BROADCAST", "127.255.255.255", 1);
    // Forgotten after the two addresses are set, so that what is found out about the hardware from
    // here on is found under them.
    net::ForgetHardwareForTesting();
    savedSource_ = goDeviceSource;
    goDeviceSource = {FakeReset, FakeNext, FakeClose};
    fakeDevices = {kSoftA, kHard, kSoftB};
    openRecords = 0;
    restarts = 0;
    // The old hook has to be saved before CountRestarts takes its place; the other way round
    // CountRestarts would call itself without end.
    shellHook = goTraceHook;
    goTraceHook = CountRestarts;
    goPilot = GoPilot{};
    std::strcpy(goPilot.PlayerName, "Kestrel");
    std::strcpy(goPilot.IPXPort, "26000");
    std::snprintf(goPilot.UDPPort, sizeof goPilot.UDPPort, "%u", FreePort());
    std::strcpy(goPilot.COMPort, "COM 1");
    std::strcpy(goPilot.BaudRate, "9600");
    goPilot.DetailLevel = 10;
    goPilot.FXVolume = 50;
    goPilot.CDVolume = 1000;
    // Okay and Esc lead back to this screen, so a plain one with a handler that does nothing is
    // created for them.
    goReturnScreen = GO_SCREEN_BRIEFING;
    goCreateScreen(GO_SCREEN_BRIEFING, 0, 0, 640, 480, MakeBackground(), [](HWND, int32_t, intptr_t, intptr_t) {
      return 0;
    });
  }
  void TearDown() override {
    // Closed while the counting hook and the test's settings still stand; the base class is torn
    // down last, after all that was laid over it has been put back.
    _CloseMultiPlayer();
    goTraceHook = shellHook;
    goDeviceSource = savedSource_;
    goDisplayDevices.clear();
    goPickedDevice.clear();
    plat::SetTickSourceForTesting(nullptr);
    net::ForgetHardwareForTesting();
    for (const char* v : {"QOR_NET_ADDRESS", "QOR_NET_BROADCAST"}) unsetenv(v);
    // The serial test puts a pseudo-terminal's name into one of these variables. Pointing all four
    // at a path without a device keeps that name from reaching a later test.
    for (const char* v : {"QOR_COM1", "QOR_COM2", "QOR_COM3", "QOR_COM4"}) setenv(v, "/nonexistent/tty", 1);
    goPilot = GoPilot{};
    LobbyTest::TearDown();
  }
  // Calls the handler directly with the create message, the background in p and the style in q.
  // This builds the screen but does not show it; goSetScreen does that.
  void Build(GoScreenHandler handler) {
    handler(window_.handle(), GO_MSG_CREATE, reinterpret_cast<intptr_t>(MakeBackground()),
            reinterpret_cast<intptr_t>(&style_));
  }
  // Tests that click from tab to tab need all three screens built, since a tab opens a screen that
  // must already exist.
  void BuildAll() {
    for (GoScreenHandler h : {goScreenDisplaySetup, goScreenSoundSetup, goScreenProtocolSetup}) Build(h);
  }

  // Input as the window delivers it.
  void Send(UINT message, WPARAM wParam, LPARAM lParam) { gotest::Send(window_.handle(), message, wParam, lParam); }
  static LPARAM At(int32_t x, int32_t y) { return gotest::At(x, y); }
  void Click(int32_t x, int32_t y) { gotest::Click(window_.handle(), x, y); }
  void Key(UINT key) { gotest::Key(window_.handle(), key); }
  // Drags a slider's thumb to x.
  void Drag(GoSlider* slider, int32_t x) {
    ASSERT_NE(slider, nullptr);
    const int32_t cx = (slider->thumb.left + slider->thumb.right) / 2, cy = (slider->thumb.top + slider->thumb.bottom) / 2;
    Send(WM_MOUSEMOVE, 0, At(cx, cy));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(cx, cy));
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(x, cy));
    Send(WM_LBUTTONUP, 0, At(x, cy));
  }
  // Opens a text list and picks the item with that text.
  void Pick(GoTextList* list, const char* text) {
    ASSERT_NE(list, nullptr);
    const int32_t row = goFindItem(list->items, text);
    ASSERT_GE(row, 0) << text;
    Click(list->textArea.left + 10, (list->textArea.top + list->textArea.bottom) / 2);
    // The row's rectangle is asked for only after the click above has opened the list.
    const RECT r = godrop::Row(list, row);
    Click(r.left + 10, (r.top + r.bottom) / 2);
  }

  template <class W>
  static std::vector<W*> All(int32_t id, uint8_t type, int32_t x = -1, int32_t y = -1) {
    // Position -1 matches anything; otherwise the widget's left or top edge may be up to 2 pixels
    // off. The type must fit W, because the cast is unchecked, and the screen must have been
    // built.
    std::vector<W*> found;
    for (GoWidget* w = goFindScreen(id)->widgets; w; w = w->next)
      if (w->type == type && (x < 0 || (w->rectangle.left - x <= 2 && x - w->rectangle.left <= 2)) &&
          (y < 0 || (w->rectangle.top - y <= 2 && y - w->rectangle.top <= 2)))
        found.push_back(static_cast<W*>(w));
    return found;
  }
  template <class W>
  static W* One(int32_t id, uint8_t type, int32_t x, int32_t y) {
    const auto found = All<W>(id, type, x, y);
    // Null for several matches as well as for none, so a position that no longer names one widget
    // fails the test instead of picking some widget.
    return found.size() == 1 ? found[0] : nullptr;
  }
  static bool IsShown(const GoWidget* w) { return w && (w->flags & GO_WIDGET_SHOWN); }
  static bool Greyed(const GoWidget* w) { return w && (w->flags & GO_WIDGET_GREYED); }
  // The resolution lists of screen 65 that show.
  static std::vector<GoTextList*> ShownResolutionLists() {
    // Every device has its own resolution list in the same column at x 426, so the tests expect
    // one shown list, or none where there are no devices.
    std::vector<GoTextList*> shown;
    for (GoTextList* l : All<GoTextList>(GO_SCREEN_PC_SETUP, GO_TEXT_LIST, 426, -1))
      if (IsShown(l)) shown.push_back(l);
    return shown;
  }
  static std::string FirstItem(const GoTextList* l) { return l && l->items && l->items->text ? l->items->text : ""; }
  static std::string Items(const GoTextList* l) {
    std::string s;
    // Follows the older links from the head, which gives the items in the order the list shows
    // them, each followed by '|'.
    for (const GoItem* i = l ? l->items : nullptr; i; i = i->older) s += std::string(i->text) + "|";
    return s;
  }
  GoDeviceSource savedSource_{};
};

TEST_F(PcSetup, TheDeviceTablePicksTheDeviceAndItsModeByTheRules) {
  struct Case {
    const char* name;
    std::vector<FakeDevice> devices;
    const char* driver;
    const char* resolution;
    const char* wantDriver;
    const char* wantResolution;
    const char* shownList;  // the first item of the one shown list, or null for none
  };
  const FakeDevice first{"First", kSoftware, {"640x480 (8 Bit)"}}, second{"Second", kSoftware, {"640x480 (32 Bit)"}};
  const FakeDevice bare{"Bare", kSoftware, {}};
  // An empty driver and an unknown one are different cases. With the same three devices "" takes
  // Hardware by its flags, while "Gone" takes Software B, the last one enumerated and so the first
  // in the reversed list.
  const Case cases[] = {
      // Hardware wins an empty choice; the list shows the modes reversed,
      // so its first 640x480 mode is the 16-bit one.
      {"empty driver", {kSoftA, kHard, kSoftB}, "", "", "Hardware", "640x480 (16 Bit)", "640x480 (16 Bit)"},
      {"among equals the first", {first, second}, "", "", "First", "640x480 (8 Bit)", "640x480 (8 Bit)"},
      {"both kept", {kSoftA, kHard, kSoftB}, "Software A", "1024x768 (32 Bit)", "Software A", "1024x768 (32 Bit)",
       "640x480 (8 Bit)"},
      {"missing mode to 640x480", {kSoftA, kHard, kSoftB}, "Software A", "800x600 (16 Bit)", "Software A",
       "640x480 (8 Bit)", "640x480 (8 Bit)"},
      {"no 640x480: the first mode", {kSoftA, kHard, kSoftB}, "Software B", "640x480 (16 Bit)", "Software B",
       "800x600 (8 Bit)", "800x600 (8 Bit)"},
      {"unknown device: the list's first", {kSoftA, kHard, kSoftB}, "Gone", "", "Software B", "800x600 (8 Bit)",
       "800x600 (8 Bit)"},
      {"no devices at all", {}, "", "640x480 (16 Bit)", "", "640x480 (16 Bit)", nullptr},
      {"a device without modes", {bare, kSoftA}, "Bare", "640x480 (8 Bit)", "Bare", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakeDevices = c.devices;
    std::strcpy(goPilot.Driver, c.driver);
    std::strcpy(goPilot.Resolution, c.resolution);
    Build(goScreenDisplaySetup);
    EXPECT_EQ(openRecords, 0);  // every record went back
    goSetScreen(GO_SCREEN_PC_SETUP);
    EXPECT_STREQ(goPilot.Driver, c.wantDriver);
    EXPECT_STREQ(goPilot.Resolution, c.wantResolution);
    const auto shown = ShownResolutionLists();
    // A null shownList means no resolution list at all. The "" of the device without modes means a
    // list that is shown but empty, for which FirstItem gives "".
    if (!c.shownList) {
      EXPECT_TRUE(shown.empty());
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(FirstItem(shown[0]), c.shownList);
    }
  }
}

TEST_F(PcSetup, ManyDevicesWithLongNamesAndManyModesAreTakenWhole) {
  // Twelve devices of 60-character names (720 characters joined) and a
  // last one of 90 modes (over 1500 characters joined).
  std::vector<std::string> names, modes;
  for (int i = 0; i < 12; ++i) names.push_back("Device " + std::to_string(i) + std::string(50, 'x') + "-end");
  for (int i = 0; i < 90; ++i) modes.push_back(std::to_string(320 + 8 * i) + "x" + std::to_string(200 + 6 * i) + " (32 Bit)");
  // Both string vectors are complete before pointers into them are taken, since growing them could
  // move the strings. They also have to outlive the build that reads the names.
  fakeDevices.clear();
  for (const std::string& n : names) fakeDevices.push_back({n.c_str(), kSoftware, {"640x480 (8 Bit)"}});
  for (const std::string& m : modes) fakeDevices.back().modes.push_back(m.c_str());
  // Chooses the last device and its last mode, "1032x734 (32 Bit)", the entries that would be lost
  // first if the joined texts were cut short.
  std::strcpy(goPilot.Driver, names.back().c_str());
  std::strcpy(goPilot.Resolution, modes.back().c_str());
  Build(goScreenDisplaySetup);
  goSetScreen(GO_SCREEN_PC_SETUP);
  GoTextList* devices = One<GoTextList>(GO_SCREEN_PC_SETUP, GO_TEXT_LIST, 41, -1);
  ASSERT_NE(devices, nullptr);
  EXPECT_EQ(devices->itemCount, 12);
  EXPECT_EQ(FirstItem(devices), names.back());
  EXPECT_STREQ(goPilot.Driver, names.back().c_str());
  EXPECT_STREQ(goPilot.Resolution, modes.back().c_str());
  ASSERT_EQ(ShownResolutionLists().size(), 1u);
  // The 90 added modes and the "640x480 (8 Bit)" that every device here starts with.
  EXPECT_EQ(ShownResolutionLists()[0]->itemCount, 91);
}

TEST_F(PcSetup, SwitchingDevicesGreysThreeOptionsKeepsTheirTicksAndEachDevicesMode) {
  std::strcpy(goPilot.Driver, "Software A");
  std::strcpy(goPilot.Resolution, "1024x768 (32 Bit)");
  // Two options are ticked and one is not, so that a switch which set or cleared all three would
  // show. SetUp's detail level of 10 does not turn the third on: showing the screen leaves the
  // options as the pilot has them.
  goPilot.DitheringIn8Bit = 1;
  goPilot.MipMapping = 1;
  goPilot.BilinearFiltering = 0;
  BuildAll();
  goSetScreen(GO_SCREEN_PC_SETUP);
  GoTextList* devices = One<GoTextList>(GO_SCREEN_PC_SETUP, GO_TEXT_LIST, 41, -1);
  GoToggle* dithering = One<GoToggle>(GO_SCREEN_PC_SETUP, GO_TOGGLE_BUTTON, 260, 319);
  GoToggle* mip = One<GoToggle>(GO_SCREEN_PC_SETUP, GO_TOGGLE_BUTTON, 40, 339);
  GoToggle* bilinear = One<GoToggle>(GO_SCREEN_PC_SETUP, GO_TOGGLE_BUTTON, 260, 339);
  GoToggle* clouds = One<GoToggle>(GO_SCREEN_PC_SETUP, GO_TOGGLE_BUTTON, 40, 259);
  ASSERT_TRUE(devices && dithering && mip && bilinear && clouds);
  EXPECT_EQ(Items(devices), "Software B|Hardware|Software A|");
  for (GoToggle* t : {dithering, mip, bilinear}) EXPECT_FALSE(Greyed(t));

  Pick(devices, "Hardware");
  EXPECT_STREQ(goPilot.Driver, "Hardware");
  // The hardware device has had no choice of its own yet, so it stands on its 640x480 mode and
  // does not take over Software A's 1024x768.
  EXPECT_STREQ(goPilot.Resolution, "640x480 (16 Bit)");
  ASSERT_EQ(ShownResolutionLists().size(), 1u);
  EXPECT_EQ(FirstItem(ShownResolutionLists()[0]), "640x480 (16 Bit)");
  for (GoToggle* t : {dithering, mip, bilinear}) EXPECT_TRUE(Greyed(t));
  EXPECT_FALSE(Greyed(clouds));
  EXPECT_EQ(goPilot.DitheringIn8Bit, 1);
  EXPECT_EQ(goPilot.MipMapping, 1);
  EXPECT_EQ(goPilot.BilinearFiltering, 0);
  // A greyed option does not take a click; another one does.
  Click(267, 326);
  EXPECT_EQ(goPilot.DitheringIn8Bit, 1);
  // This point lies in the clouds option at 40, 259, which stays usable on a hardware device; the
  // click turns it from 0 to 1.
  Click(47, 266);
  EXPECT_EQ(goPilot.Clouds, 1);

  // The hardware device's own mode choice is kept across a switch.
  Pick(ShownResolutionLists()[0], "1024x768 (16 Bit)");
  EXPECT_STREQ(goPilot.Resolution, "1024x768 (16 Bit)");
  Pick(devices, "Software A");
  // Software A returns to the mode it had before the switch, so each device remembers its own
  // choice, not just the hardware one.
  EXPECT_STREQ(goPilot.Resolution, "1024x768 (32 Bit)");
  for (GoToggle* t : {dithering, mip, bilinear}) EXPECT_FALSE(Greyed(t));
  // The same point that had no effect while the option was greyed now clears the tick.
  Click(267, 326);
  EXPECT_EQ(goPilot.DitheringIn8Bit, 0);
  Pick(devices, "Hardware");
  EXPECT_STREQ(goPilot.Resolution, "1024x768 (16 Bit)");
}

TEST_F(PcSetup, TheDetailLevelSwitchesTheOptionsInOrderAndSetsTheDepthCueing) {
  BuildAll();
  goSetScreen(GO_SCREEN_PC_SETUP);
  GoSlider* level = One<GoSlider>(GO_SCREEN_PC_SETUP, GO_SLIDER, -1, 180);
  ASSERT_NE(level, nullptr);
  // The pilot's fields in switch-on order, the same order as the options array of
  // goDetailLevelChanged. The checks below rest on it.
  int32_t* order[GO_DETAIL_OPTIONS] = {&goPilot.DitheringIn8Bit, &goPilot.LensFlare,     &goPilot.SpriteSmoothing,
                                       &goPilot.PerspectiveCorrection, &goPilot.Roads, &goPilot.GroundShadows,
                                       &goPilot.Lights, &goPilot.Clouds, &goPilot.MipMapping,
                                       &goPilot.BilinearFiltering};
  // Level n must have the first n fields on and the rest off. Level 3, for instance, has
  // dithering, lens flare and sprite smoothing on, the other seven off, and a depth cueing of 1.
  auto expectLevel = [&](int32_t n, int32_t depth) {
    for (int32_t k = 0; k < GO_DETAIL_OPTIONS; ++k) EXPECT_EQ(*order[k], k < n ? 1 : 0) << "level " << n << " option " << k;
    EXPECT_EQ(goPilot.Attenuation, depth) << "level " << n;
  };
  // By the mouse: all the way down, all the way up.
  Drag(level, 0);
  EXPECT_EQ(goPilot.DetailLevel, 0);
  expectLevel(0, 0);
  Drag(level, 639);
  EXPECT_EQ(goPilot.DetailLevel, 10);
  expectLevel(10, 2);
  // The rule at every step's boundary.
  GoToggle* options[GO_DETAIL_OPTIONS] = {};
  GoRadio* depth = One<GoRadio>(GO_SCREEN_PC_SETUP, GO_RADIO_BUTTON, 480, 278);
  // Finds each toggle by the pilot field it edits, because the options stand on the screen in
  // another order than they are switched on.
  for (int32_t k = 0; k < GO_DETAIL_OPTIONS; ++k)
    for (GoToggle* t : All<GoToggle>(GO_SCREEN_PC_SETUP, GO_TOGGLE_BUTTON))
      if (t->value == order[k]) options[k] = t;
  // Indexed by the detail level. The depth cueing changes between 2 and 3 and between 5 and 6, so
  // the loop below tries the levels on both sides of each change.
  const int32_t depths[11] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2};
  for (int32_t n : {2, 3, 4, 5, 6}) {
    // Sets the level by hand and calls the rule directly, so every step is met exactly without
    // aiming the thumb at it.
    goPilot.DetailLevel = n;
    goDetailLevelChanged(nullptr, level, options, depth);
    expectLevel(n, depths[n]);
  }
}

TEST_F(PcSetup, TheTabsOkayAndEscapeAndTheMultiplayerTabHiddenFromALobby) {
  BuildAll();
  for (int32_t lobby : {85, 86, 89, 90}) {
    // The return screen is changed without building the screens again: whether the Multiplayer tab
    // shows is settled each time a screen is entered.
    goReturnScreen = lobby;
    for (int32_t id : {GO_SCREEN_PC_SETUP, GO_SCREEN_SOUND_SETUP}) {
      goSetScreen(id);
      EXPECT_FALSE(IsShown(One<GoWidget>(id, GO_TAB, 180, 42))) << lobby << " " << id;
      EXPECT_FALSE(IsShown(One<GoLabel>(id, GO_LABEL, 180, 44))) << lobby << " " << id;
    }
  }
  goReturnScreen = GO_SCREEN_JOIN_GAME;
  goSetScreen(GO_SCREEN_SOUND_SETUP);
  EXPECT_TRUE(IsShown(One<GoWidget>(GO_SCREEN_SOUND_SETUP, GO_TAB, 180, 42)));
  // Okay has the focus when the screen is entered.
  EXPECT_EQ(goFindScreen(GO_SCREEN_SOUND_SETUP)->focused, One<GoWidget>(GO_SCREEN_SOUND_SETUP, GO_PUSH_BUTTON, 10, 454));

  goReturnScreen = GO_SCREEN_BRIEFING;
  goSetScreen(GO_SCREEN_PC_SETUP);
  // The tabs are 80 pixels wide and start at x 20, 100 and 180, so 140 is the middle of the second
  // one. The current tab has no widget, so each click goes to another screen.
  Click(140, 50);  // Sound
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_SOUND_SETUP);
  Click(220, 50);  // Multiplayer
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_PROTOCOL_SETUP);
  Click(60, 50);  // Display
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_PC_SETUP);
  Click(54, 465);  // Okay
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_BRIEFING);
  goSetScreen(GO_SCREEN_PROTOCOL_SETUP);
  Key(VK_ESCAPE);
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_BRIEFING);
  // Passing through the protocol screen without a change, with the briefing as return screen, must
  // not restart the search.
  EXPECT_EQ(restarts, 0);
}

TEST_F(PcSetup, TheSoundSlidersReachTheEffectsVolumeAndTheMusicMixer) {
  plat::ResetMixerForTesting();
  plat::UseSoundSinkForTesting(true);
  // The sound system has to be up before the screen is built, because building it already applies
  // the pilot's stored volumes, which is checked before the screen is shown.
  ASSERT_EQ(smSoundInit_(), SM_INIT_OK);
  Build(goScreenSoundSetup);
  // The stored volumes count from the start: 50 and 1000 are half each.
  EXPECT_EQ(smGetDecibelVolume_(), -1505);
  EXPECT_NEAR(plat::CompactDiscGain(), 0.5f, 0.01f);
  goSetScreen(GO_SCREEN_SOUND_SETUP);
  GoSlider* effects = One<GoSlider>(GO_SCREEN_SOUND_SETUP, GO_SLIDER, -1, 180);
  GoSlider* music = One<GoSlider>(GO_SCREEN_SOUND_SETUP, GO_SLIDER, -1, 240);
  // Emptied so that the sound found below can only come from the drag that follows.
  shelltest::playedInterfaceSounds.clear();
  Drag(effects, 639);
  EXPECT_EQ(goPilot.FXVolume, 100);
  EXPECT_EQ(smGetDecibelVolume_(), 0);
  ASSERT_FALSE(shelltest::playedInterfaceSounds.empty());
  EXPECT_EQ(shelltest::playedInterfaceSounds.back(), "MILITARYINTXBUTTON.WAV");
  Drag(music, 0);
  EXPECT_EQ(goPilot.CDVolume, 0);
  EXPECT_NEAR(plat::CompactDiscGain(), 0.0f, 0.01f);
  Drag(music, 639);
  // The music slider runs to 2000 and the effects slider to 100, so the stored 1000 and 50 were
  // both the middle.
  EXPECT_EQ(goPilot.CDVolume, 2000);
  EXPECT_NEAR(plat::CompactDiscGain(), 1.0f, 0.01f);
  smSoundClose_();
  plat::ResetMixerForTesting();
}

TEST_F(PcSetup, TheSerialListsComeFromThePortsFound) {
  struct Case {
    uint32_t baud[4];
    const char* ports;
    const char* rates;
  };
  // The index in baud is the port number less one. In the first case ports 1 and 3 have rates, the
  // slower best is 19200, and so only 19200, 14400 and 9600 are offered. In the third case 128000
  // leaves out just 256000.
  const Case cases[] = {
      {{115200, 0, 19200, 0}, "COM 3|COM 1|", "19200|14400|9600|"},
      {{0, 56000, 0, 57600}, "COM 4|COM 2|", "56000|38400|19200|14400|9600|"},
      {{128000, 0, 0, 0}, "COM 1|", "128000|115200|57600|56000|38400|19200|14400|9600|"},
      {{0, 0, 0, 0}, "", ""},
  };
  for (const Case& c : cases) {
    NetHardwareRecord hardware{};
    std::memcpy(hardware.baud, c.baud, sizeof hardware.baud);
    EXPECT_EQ(goComPortItems(hardware), c.ports);
    EXPECT_EQ(goBaudRateItems(hardware), c.rates);
  }

  // No ports: no serial widgets; the socket kinds' fields are there.
  Build(goScreenProtocolSetup);
  // The port and rate lists are the only text lists this screen can have, so none at all means
  // that the serial part was left out.
  EXPECT_TRUE(All<GoTextList>(GO_SCREEN_PROTOCOL_SETUP, GO_TEXT_LIST).empty());
  EXPECT_NE(One<GoEditField>(GO_SCREEN_PROTOCOL_SETUP, GO_EDIT_FIELD, 450, 85), nullptr);
  EXPECT_NE(One<GoEditField>(GO_SCREEN_PROTOCOL_SETUP, GO_EDIT_FIELD, 450, 299), nullptr);
  EXPECT_EQ(All<GoEditField>(GO_SCREEN_PROTOCOL_SETUP, GO_EDIT_FIELD, 256, -1).size(), 5u);

  // A pseudo-terminal on COM 2 answers at every rate.
  int master = -1, slave = -1;
  char name[256];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  // The variable is set before the hardware record is forgotten; the build below then looks again
  // and finds the pseudo-terminal.
  setenv("QOR_COM2", name, 1);
  net::ForgetHardwareForTesting();
  plat::SetTickSourceForTesting(Advancing);
  std::strcpy(goPilot.COMPort, "COM 1");
  Build(goScreenProtocolSetup);
  GoTextList* ports = One<GoTextList>(GO_SCREEN_PROTOCOL_SETUP, GO_TEXT_LIST, 42, 240);
  GoTextList* rates = One<GoTextList>(GO_SCREEN_PROTOCOL_SETUP, GO_TEXT_LIST, 42, 290);
  ASSERT_TRUE(ports && rates);
  EXPECT_EQ(Items(ports), "COM 2|");
  // The string of goBaudRateItems runs from the fastest rate down and ends with 9600, yet 9600
  // heads the list: the last item of the string is shown first.
  EXPECT_EQ(FirstItem(rates), "9600");
  EXPECT_STREQ(goPilot.COMPort, "COM 2");  // COM 1 is not there
  EXPECT_STREQ(goPilot.BaudRate, "9600");
  // Both ends stay open until the checks are done, since the port found is this pseudo-terminal.
  close(master);
  close(slave);
}

TEST_F(PcSetup, LeavingWithAChangedProtocolRestartsTheSearchOnlyFromTheJoinScreens) {
  BuildAll();
  struct Case {
    const char* name;
    int32_t returnScreen;
    std::vector<int32_t> choices;  // the protocol options clicked in turn
    int32_t leaveX, leaveY;        // Okay or a tab; -1: Esc
    int32_t wantRestarts;
    int32_t wantScreen;
  };
  const Case cases[] = {
      {"changed, Okay, from the join list", GO_SCREEN_JOIN_GAME, {1}, 54, 465, 1, GO_SCREEN_JOIN_GAME},
      {"changed and changed back", GO_SCREEN_JOIN_GAME, {1, 0}, 54, 465, 0, GO_SCREEN_JOIN_GAME},
      {"changed, Esc, from the join weapons page", 88, {1}, -1, -1, 1, 88},
      {"changed, Display tab", GO_SCREEN_JOIN_GAME, {1}, 60, 50, 1, GO_SCREEN_PC_SETUP},
      {"changed, Sound tab", 88, {1}, 140, 50, 1, GO_SCREEN_SOUND_SETUP},
      {"changed, from elsewhere", GO_SCREEN_BRIEFING, {1}, 54, 465, 0, GO_SCREEN_BRIEFING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Closes what a restart in the case before has opened, so the socket checked at the end can
    // only come from this case.
    _CloseMultiPlayer();
    // Set before the screen is entered, as a change is measured from the protocol at entry to the
    // one on leaving. Choices 1 and then 0 end where they began and want no restart.
    goPilot.ProtocolSelected = 0;
    goReturnScreen = c.returnScreen;
    // A planted game list: a restart empties it, and without one it must still be there after
    // leaving.
    goNetGames = goNetCreateList("Old Game", 7, 0);
    restarts = 0;
    goSetScreen(GO_SCREEN_PROTOCOL_SETUP);
    // The options lie 25 pixels apart, so option 0 is clicked at y 92 and option 1 at y 117.
    for (int32_t option : c.choices) Click(127, 92 + 25 * option);
    EXPECT_EQ(goPilot.ProtocolSelected, c.choices.back());
    if (c.leaveX < 0)
      Key(VK_ESCAPE);
    else
      Click(c.leaveX, c.leaveY);
    EXPECT_EQ(restarts, c.wantRestarts);
    EXPECT_EQ(goCurrentScreen, c.wantScreen);
    // A restart empties the lobby's lists and searches on the new protocol.
    EXPECT_EQ(goNetGames == nullptr, c.wantRestarts == 1);
    EXPECT_EQ(netTransport.udpSocket != INVALID_SOCKET, c.wantRestarts == 1);
    goNetGames = nullptr;
  }
}

TEST_F(PcSetup, APilotWithoutADeviceFliesOnTheOneTheTablePicked) {
  BuildAll();
  // SetUp's pilot has no driver, so building the display screen has already given it the table's
  // pick, which goChooseDisplayIfNone uses again below.
  EXPECT_STREQ(goPilot.Driver, "Hardware");
  // A pilot loaded later without a device.
  goPilot.Driver[0] = '\0';
  // The picked device has this mode, so it must be kept. With an empty mode, further down, the
  // 640x480 one is taken instead.
  std::strcpy(goPilot.Resolution, "1024x768 (16 Bit)");
  goChooseDisplayIfNone();
  EXPECT_STREQ(goPilot.Driver, "Hardware");
  EXPECT_STREQ(goPilot.Resolution, "1024x768 (16 Bit)");
  goPilot.Driver[0] = '\0';
  goPilot.Resolution[0] = '\0';
  goChooseDisplayIfNone();
  EXPECT_STREQ(goPilot.Resolution, "640x480 (16 Bit)");
  // A chosen device stays.
  std::strcpy(goPilot.Driver, "Software B");
  goChooseDisplayIfNone();
  EXPECT_STREQ(goPilot.Driver, "Software B");

  // Pilots chosen after start-up meet the display screen with the device and
  // mode the table gives them, or their own.
  struct Case {
    const char* driver;
    const char* resolution;
    const char* wantDriver;
    const char* wantResolution;
  };
  const Case cases[] = {{"", "", "Hardware", "640x480 (16 Bit)"},
                        {"Software A", "640x480 (32 Bit)", "Software A", "640x480 (32 Bit)"},
                        {"Software A", "", "Software A", "640x480 (8 Bit)"},
                        {"Elsewhere", "1024x768 (32 Bit)", "Software B", "800x600 (8 Bit)"}};
  for (const Case& c : cases) {
    std::strcpy(goPilot.Driver, c.driver);
    std::strcpy(goPilot.Resolution, c.resolution);
    // The screens are not built again here, so entering the display screen is what must fit the
    // pilot to the table. "Elsewhere" is not in it and ends on Software B with that device's only
    // mode.
    goSetScreen(GO_SCREEN_PC_SETUP);
    EXPECT_STREQ(goPilot.Driver, c.wantDriver) << c.driver;
    EXPECT_STREQ(goPilot.Resolution, c.wantResolution) << c.driver;
    ASSERT_EQ(ShownResolutionLists().size(), 1u);
    // Compares the text the closed list displays, not its first item: the display has to follow
    // the pilot's mode wherever that stands in the list.
    EXPECT_STREQ(ShownResolutionLists()[0]->text, c.wantResolution);
  }
}

// What a player sees of the display screen: three devices, the software
// one chosen with its 32-bit mode, a new pilot's detail options.
TEST_F(PcSetup, TheDisplayScreenAsThePlayerSeesIt) {
  std::strcpy(goPilot.Driver, "Software A");
  std::strcpy(goPilot.Resolution, "1024x768 (32 Bit)");
  goPilot.PerspectiveCorrection = goPilot.LensFlare = goPilot.Roads = goPilot.DitheringIn8Bit = 1;
  // The medium depth cueing. It and the four options are set singly, while the detail level stays
  // at SetUp's 10, so the slider and the ticks need not agree in the picture.
  goPilot.Attenuation = 1;
  // The program's own pictures of the check boxes, radio buttons and arrows.
  const struct {
    int slot;
    const char* name;
    int32_t width, height;
  } pictures[] = {{GO_STYLE_CHECKBOX_OFF, "CHECKBOXOFF.TGA", 14, 14},     {GO_STYLE_CHECKBOX_ON, "CHECKBOXON.TGA", 14, 14},
                  {GO_STYLE_RADIO_OFF, "RADIOBUTTONOFF.TGA", 15, 15},    {GO_STYLE_RADIO_ON, "RADIOBUTTONON.TGA", 15, 15},
                  {GO_STYLE_RADIO_MASK, "RADIOBUTTONMASK.TGA", 15, 15},  {GO_STYLE_SCROLL_LEFT, "SCROLLBARLEFT.TGA", 12, 12},
                  {GO_STYLE_SCROLL_RIGHT, "SCROLLBARRIGHT.TGA", 12, 12}, {GO_STYLE_TEXT_LIST_ARROW, "LISTBOXARROW.TGA", 12, 18}};
  // The pictures go into the style before BuildAll hands it to the screens.
  for (const auto& p : pictures) style_.pictures[p.slot] = goLoadPicture(p.name, p.width, p.height);
  BuildAll();
  goSetScreen(GO_SCREEN_PC_SETUP);
  // Run before the picture is read, so that Shown() holds the display screen when it is compared
  // with the reference.
  goScreenTransition(GO_SCREEN_PC_SETUP);
  const qortest::Image image = qortest::ImageFromXrgb(Shown(), 640, 480);
  EXPECT_TRUE(qortest::MatchesReference(image, "frontend/setup/testdata/pc_setup_display.png"));
}

}  // namespace
