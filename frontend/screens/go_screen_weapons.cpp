// The "Weapons & Fuel" page, built six times: the campaign's (35), the
// instant-action one (50), the three multiplayer ones (88 join, 84 host
// instant action, 82 host mission) and the in-flight loadout popup (26). They
// differ in the loadout they edit, the stores they allow, the money that caps
// a choice, their tabs and their buttons.
#include <cstring>
#include <vector>

#include "frontend/flight/go_instant_start.h"
#include "frontend/screens/go_screens_neighbours.h"
#include "frontend/flight/go_flight.h"
#include "frontend/screens/go_loadout.h"
#include "frontend/common/go_program.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_fonts.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/shell/go_pictures.h"
#include "frontend/widgets/go_transition.h"

// While this is nonzero, activating the loadout popup refills its lists, pictures and totals. The
// popup's Okay clears it just before the flight resumes.
int32_t goFlightSuspended = 0;

namespace {

constexpr uint32_t kCaption = 0xFFD0CC82;
constexpr uint32_t kValue = 0xFFFF7F00;
constexpr uint32_t kLabel = 0xFFFF8800;
constexpr uint32_t kOtherTab = 0xFF9C9960;
constexpr int32_t kScreenDebriefing = 38, kScreenStatus = 36, kScreenInstantDebrief = 51;
constexpr int32_t kScreenHostLobbyMission = 85, kScreenHostLobbyInstant = 86;
constexpr int32_t kScreenHostMissionWeapons = 82, kScreenHostInstantWeapons = 84, kScreenJoinWeapons = 88;
constexpr int32_t kScreenWeapons = 35, kScreenInstantWeapons = 50;

const char* Text(int32_t id) { return goGetString(goDataModule(), id); }
// Falls back to the main window for calls made without one.
HWND Window(HWND window) { return window ? window : goWindow; }
// Changes page with a transition. The tabs call goSetScreen directly instead and only repaint.
void GoTo(int32_t id) {
  goSetScreen(id);
  goScreenTransition(id);
}

// The pictures every weapons page shares, loaded by the campaign page, which
// the front end creates first.
const uint32_t* outline = nullptr;
const uint32_t* pylonPictures[GO_PYLON_SLOTS] = {};
// The position in this table is the slot number, and also the bit number in kSlotsPresent: 0 to 2
// are missiles, 3 to 5 bombs, 6 to 8 pods and 9 fuel.
const char* const kPylonPictureNames[GO_PYLON_SLOTS] = {"1MISSILE.TGA", "2MISSILE.TGA", "3MISSILE.TGA",
                                                        "1BOMB.TGA",    "2BOMB.TGA",    "3BOMB.TGA",
                                                        "1POD.TGA",     "2POD.TGA",     "3POD.TGA",
                                                        "1FUEL.TGA"};
struct Place {
  int32_t x, y;
};
// Pylon 0 is at the right of the screen and pylon 8 at the left. Each place lies three pixels
// inside a panel that Create adds: the panel at 245, 94 holds the list of pylon 8 at 248, 97. Move
// both together.
const Place kListPlaces[PYLON_COUNT] = {{498, 97}, {478, 122}, {458, 147}, {438, 172}, {373, 97},
                                        {308, 172}, {288, 147}, {268, 122}, {248, 97}};
// The wingtip pylons' pictures (0 and 8) lie at the outline's side edges and
// the fuselage pylon's (4) at its lower edge, inside it (237, 128 to 598,
// 322), so that their stores are drawn on the jet's picture, not beyond it
// over the frame around it.
const Place kSlotPlaces[PYLON_COUNT] = {{570, 257}, {546, 275}, {515, 275}, {470, 278}, {403, 299},
                                        {339, 278}, {294, 275}, {265, 275}, {237, 257}};
// Which slots each pylon's rules can need, one bit per slot.
const uint16_t kSlotsPresent[PYLON_COUNT] = {0x001, 0x001, 0x0FF, 0x3F9, 0x200, 0x3F9, 0x0FF, 0x001, 0x001};

// The campaign's full-screen "complete" pictures, black transparent: drawn
// through a mask made from each picture once per front end.
struct Overlay {
  const uint32_t* picture = nullptr;
  // One entry per screen pixel, or empty if the picture did not load; goDrawCampaignOverlay checks
  // for that.
  std::vector<uint32_t> mask;
} overlays[2];

// Fills overlays[0] and overlays[1], which goDrawCampaignOverlay picks for mission states 2 and 3.
void LoadOverlays() {
  const char* const names[2] = {"COMPLETE.TGA", "COMPLETE2.TGA"};
  for (int i = 0; i < 2; ++i) {
    Overlay& o = overlays[i];
    o.picture = goLoadPicture(names[i], GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT);
    // Every pixel starts as masked out, and those with any colour are then turned white. The top
    // byte is ignored, so 0xFF000000 remains transparent while 0xFF000001 is drawn. A picture that
    // failed to load gives a size of 0, and the loop below does not run.
    o.mask.assign(o.picture ? size_t{GO_DISPLAY_WIDTH} * GO_DISPLAY_HEIGHT : 0, 0xFF000000u);
    for (size_t k = 0; k < o.mask.size(); ++k)
      if (o.picture[k] & 0x00FFFFFFu) o.mask[k] = 0xFFFFFFFFu;
  }
}

struct Tab {
  // Null for the page's own tab, which therefore cannot be clicked.
  GoWidget* area;
  GoLabel* label;
  GoPanel* panel;
  int32_t target;
};

// State of one weapons page. Widgets receive pointers into it, such as those to left and right, so
// a page must keep its address once created; the static array below provides that. Buttons a page
// does not have stay null.
struct Page {
  int32_t id;
  GoScreenHandler handler;
  GoScreen* screen;
  GoLoadoutWidgets widgets;
  GoPylonPictures pictures;
  char pylonText[PYLON_COUNT][256];
  char presetText[256];
  // The chosen row in each category column. A page starts with 0 and -1, that is with the first
  // row on the left and none on the right.
  int32_t left, right;
  GoRadio *leftColumn, *rightColumn;
  GoButton *previousStore, *nextStore;
  Tab tabs[4];
  int32_t tabCount;
  GoButton *mainMenu, *setup, *start, *retry, *newGame, *previousMission, *nextMission, *okay;
  GoLabel* title;
  // The store whose details are shown. It belongs to the browser only and does not change the
  // loadout.
  int32_t current;
};

Page pages[6];

// Returns null if the pilot has no campaign or the index is outside the records, so callers have
// to test the result.
GoCampaignMission* CampaignRecord() {
  const int32_t i = goPilot.CampaignIndex;
  return goPilot.Campaign && i >= 0 && i < GO_CAMPAIGN_RECORDS ? &goPilot.Campaign[i] : nullptr;
}

const char* CampaignAllowed() { return goCurrentCampaignMission ? goCurrentCampaignMission->WeaponsAllowed : nullptr; }

// Views the raw bytes in a pilot record as a configuration. Nothing is copied, so edits on the
// page land in the record itself.
ArmamentConfiguration* AsConfiguration(uint8_t* bytes) { return reinterpret_cast<ArmamentConfiguration*>(bytes); }

// Selects the loadout the page edits in place. The three multiplayer pages share one record, so a
// choice on one appears on the others. Only the campaign page can get null, when it has no record.
ArmamentConfiguration* Configuration(const Page& p) {
  switch (p.id) {
    case kScreenWeapons: {
      GoCampaignMission* r = CampaignRecord();
      return r ? AsConfiguration(r->Armament) : nullptr;
    }
    case kScreenInstantWeapons: return AsConfiguration(goPilot.InstantAction.InstantRecord.Armament);
    case GO_SCREEN_LOADOUT: return &goArmamentTable[0].configuration;
    default: return AsConfiguration(goPilot.MultiplayerRecord.Armament);
  }
}

const char* Allowed(const Page& p) {
  if (p.id == kScreenWeapons) return CampaignAllowed();
  // The popup follows the campaign mission's restrictions only if the return screen lies in 33 to
  // 38. Otherwise null is passed on, as for the instant-action and multiplayer pages.
  if (p.id == GO_SCREEN_LOADOUT && goReturnScreen >= 33 && goReturnScreen <= 38) return CampaignAllowed();
  return nullptr;
}

int32_t Money(const Page& p) {
  // Only the campaign page has a budget. Without a campaign record it is 0, not unlimited.
  if (p.id != kScreenWeapons) return GO_UNLIMITED_MONEY;
  const GoCampaignMission* r = CampaignRecord();
  return r ? r->Money : 0;
}

void ShowDetails(HWND window, Page& p) {
  goShowStoreDetails(window, p.widgets.name, p.widgets.picture, p.widgets.weight, p.widgets.description, p.current);
}

// Draws the current screen into the back surface and then presents it with goUpdate. Before the
// surface exists this does nothing.
void Repaint() {
  if (!goBackSurface) return;
  goDrawScreen(goCurrentScreen, goBackSurface);
  goUpdate();
}

void SetTabShown(Tab& t, bool shown) {
  if (shown) {
    goShowWidget(t.area);
    goShowWidget(t.label);
  } else {
    goHideWidget(t.area);
    goHideWidget(t.label);
  }
  // The panel is not a widget and has its own visible field, so it must be switched separately or
  // an empty tab frame would remain.
  if (t.panel) t.panel->visible = shown ? 1 : 0;
}

// A debriefing tab appears only once the record holds flight time: 0 hides it, anything above
// shows it. The other tabs are not touched.
void ShowDebriefingTab(Page& p) {
  for (int32_t i = 0; i < p.tabCount; ++i) {
    Tab& t = p.tabs[i];
    if (t.target == kScreenDebriefing) {
      const GoCampaignMission* r = CampaignRecord();
      SetTabShown(t, r && r->FlightTime > 0);
    } else if (t.target == kScreenInstantDebrief) {
      SetTabShown(t, goPilot.InstantAction.InstantRecord.FlightTime > 0);
    }
  }
}

// Passes the same configuration to lists, pictures, totals and preset, so that they agree. It
// changes widgets only; drawing is left to the caller.
void RefreshLoadout(HWND window, Page& p) {
  ArmamentConfiguration* c = Configuration(p);
  goFillPylonLists(&p.widgets, c, Allowed(p));
  goShowPylonPictures(window, &p.pictures, c);
  ShowDetails(window, p);
  goShowLoadoutTotals(window, p.widgets.remaining, c);
  goShowAppliedPreset(p.widgets.presets, c, Allowed(p));
}

void RefreshCampaign(HWND window, Page& p) {
  ShowDebriefingTab(p);
  // Must come before RefreshLoadout: the record may hold stores this mission does not permit, and
  // the lists, pictures and totals should be filled from what remains.
  if (GoCampaignMission* r = CampaignRecord()) goRemoveDisallowedStores(r->Armament, CampaignAllowed());
  RefreshLoadout(window, p);
  goUpdateCampaignButtons(p.previousMission, p.nextMission, p.start, p.retry, p.newGame);
  goShowMissionTexts(p.screen, goCurrentCampaignMission, nullptr, nullptr, p.title);
}

// Start, retry and new game occupy the same spot, so the focus has to go to the one currently
// shown. If none is shown, the first is returned.
GoWidget* ShownOf(GoWidget* a, GoWidget* b, GoWidget* c) {
  for (GoWidget* w : {a, b, c})
    if (w && (w->flags & GO_WIDGET_SHOWN)) return w;
  return a;
}

// All buttons sit in the bottom bar, which spans y 450 to 480; only x varies.
GoButton* Button(GoScreen* screen, int32_t x, const GoStyle* style, int32_t text) {
  return goCreateButton(screen, x, 454, 88, 22, style, Text(text));
}

// Appends a tab and, for the page's own id, draws it as the open one. That one reaches y 61 and
// overlaps the page panel starting at 59, while the others end at 58, just above it. p.id must be
// set first, and a page has room for four tabs.
void AddTab(Page& p, const GoStyle* style, int32_t x, int32_t text, int32_t target) {
  Tab& t = p.tabs[p.tabCount++];
  t.target = target;
  if (target == p.id) {
    t.panel = goAddScreenPanel(p.screen, x, 40, 100, 21, GO_PANEL_RAISED);
    t.label = goCreateLabel(p.screen, x, 42, 100, 18, style, Text(text), kCaption, GO_TEXT_CENTRE);
    return;
  }
  t.panel = goAddScreenPanel(p.screen, x, 42, 100, 16, GO_PANEL_THIN_RAISED);
  t.label = goCreateLabel(p.screen, x, 44, 100, 16, style, Text(text), kOtherTab, GO_TEXT_CENTRE);
  t.area = goCreateTab(p.screen, x, 42, 100, 16);
}

// Builds a page from scratch. The widgets common to all six come first, then the tabs and buttons
// chosen by id.
void Create(Page& p, int32_t id, GoScreenHandler handler, GoBackground* background, const GoStyle* style) {
  p = Page{};
  p.id = id;
  p.handler = handler;
  p.left = 0;
  p.right = -1;
  // Copies of the shared style, so that a different font does not affect other widgets. If a font
  // is missing, the style's own font is kept.
  GoStyle large = *style;
  if (goFontLarge) large.font = goFontLarge;
  GoStyle small = *style;
  if (goFontSmall) small.font = goFontSmall;

  // A page created before this one would be given null for the outline and the pylon pictures.
  if (id == kScreenWeapons) {
    goForgetStorePictures();
    LoadOverlays();
    outline = goLoadPicture("Qor&LINES.TGA", 361, 194);
    for (int32_t i = 0; i < GO_PYLON_SLOTS; ++i) pylonPictures[i] = goLoadPicture(kPylonPictureNames[i], 28, 23);
  }
  GoScreen* s = p.screen = goCreateScreen(id, 0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT, background, handler);
  goAddScreenPanel(s, 0, 0, 640, 26, GO_PANEL_RAISED);
  goAddScreenPanel(s, 0, 450, 640, 30, GO_PANEL_RAISED);
  goAddScreenPanel(s, 20, 59, 600, 360, GO_PANEL_RAISED);
  goAddScreenPanel(s, 28, 68, 194, 325, GO_PANEL_SUNKEN_DARK);
  goAddScreenPanel(s, 31, 71, 188, 319, GO_PANEL_RAISED_SHADED);
  goAddScreenPanel(s, 33, 73, 184, 264, GO_PANEL_SUNKEN_DARK);
  goAddScreenPanel(s, 33, 337, 184, 24, GO_PANEL_SUNKEN_DARK);
  goAddScreenPanel(s, 33, 361, 184, 27, GO_PANEL_SUNKEN_DARK);
  goAddScreenPanel(s, 36, 207, 178, 4, GO_PANEL_RAISED);
  goAddScreenPanel(s, 228, 335, 384, 76, GO_PANEL_SUNKEN_DARK);
  goAddScreenPanel(s, 230, 337, 190, 72, GO_PANEL_RAISED_SHADED);
  goAddScreenPanel(s, 420, 337, 190, 72, GO_PANEL_RAISED_SHADED);
  goAddScreenPanel(s, 423, 381, 184, 24, GO_PANEL_SUNKEN_DARK);
  // Two diagonals of four panels, falling from the left and rising to the right. For i = 3 they
  // are at 305, 169 and 495, 94. The ninth panel, for pylon 4, stands between them.
  for (int32_t i = 0; i < 4; ++i) {
    goAddScreenPanel(s, 245 + 20 * i, 94 + 25 * i, 98, 24, GO_PANEL_SUNKEN_DARK);
    goAddScreenPanel(s, 435 + 20 * i, 169 - 25 * i, 98, 24, GO_PANEL_SUNKEN_DARK);
  }
  goAddScreenPanel(s, 370, 94, 98, 24, GO_PANEL_SUNKEN_DARK);

  GoLoadoutWidgets& w = p.widgets;
  // Widgets are drawn newest first: the lists are made first so that they lie
  // over the pylon pictures, and those over the outline, made last of them.
  for (int32_t pylon = 0; pylon < PYLON_COUNT; ++pylon)
    w.pylons[pylon] = goCreateTextList(s, kListPlaces[pylon].x, kListPlaces[pylon].y, 92, 20, style, 13, 12,
                                       p.pylonText[pylon], "");
  for (int32_t pylon = 0; pylon < PYLON_COUNT; ++pylon)
    for (int32_t slot = 0; slot < GO_PYLON_SLOTS; ++slot) {
      // The shift binds before the mask, so this tests bit number slot. For pylon 0 only slot 0
      // passes. Over all pylons 37 pictures are made instead of 90, and the skipped entries stay
      // null.
      if (!(kSlotsPresent[pylon] >> slot & 1)) continue;
      GoPicture* picture = goCreatePicture(s, kSlotPlaces[pylon].x, kSlotPlaces[pylon].y, 28, 23, style);
      goSetPicture(picture, pylonPictures[slot], nullptr, 28, 23);
      // Starts hidden, since the loadout is not known yet; goShowPylonPictures is called with it
      // on activation.
      goHideWidget(picture);
      p.pictures.slots[pylon][slot] = picture;
    }
  GoPicture* jet = goCreatePicture(s, 237, 128, 361, 194, style);
  goSetPicture(jet, outline, nullptr, 361, 194);

  w.name = goCreateLabel(s, 38, 76, 173, 20, style, nullptr, kValue, GO_TEXT_CENTRE);
  w.picture = goCreatePicture(s, 35, 95, 180, 80, style);
  goCreateLabel(s, 38, 191, goTextWidth(Text(324), style->font), 15, style, Text(324), kCaption, 0);
  w.weight = goCreateLabel(s, 90, 191, 100, 15, style, nullptr, kValue, 0);
  w.description = goCreateTextPanel(s, 36, 212, 178, 122, &small, 12, nullptr, kValue);
  p.previousStore = goCreateButton(s, 35, 339, 90, 20, style, Text(248));
  p.nextStore = goCreateButton(s, 125, 339, 90, 20, style, Text(205));
  goCreateLabel(s, 38, 368, goTextWidth(Text(325), style->font), 15, style, Text(325), kCaption, 0);
  w.remaining = goCreateLabel(s, 152, 368, 61, 15, style, nullptr, kValue, GO_TEXT_RIGHT);
  goCreateLabel(s, 234, 341, 180, 15, style, Text(319), kCaption, 0);
  // The radio buttons get the addresses of left and right. Command reads the choice from there,
  // not from the widget.
  p.leftColumn = goCreateRadioButton(s, 234, 356, 15, 15, style, 2, 3, &p.left);
  p.rightColumn = goCreateRadioButton(s, 339, 356, 15, 15, style, 2, 3, &p.right);
  const int32_t leftLabels[3] = {11, 8, 9}, rightLabels[3] = {22, 13, 186};
  // One label per radio row, 17 pixels apart, beside the two columns.
  for (int32_t i = 0; i < 3; ++i) {
    goCreateLabel(s, 254, 358 + 17 * i, 80, 15, style, Text(leftLabels[i]), kLabel, 0);
    goCreateLabel(s, 359, 358 + 17 * i, 60, 15, style, Text(rightLabels[i]), kLabel, 0);
  }
  goCreateLabel(s, 426, 341, 180, 15, style, Text(247), kCaption, 0);
  w.presets = goCreateTextList(s, 426, 384, 177, 20, style, 3, 12, p.presetText, Text(320));

  // Tabs are 100 wide and placed edge to edge from x 20. The loadout popup has none, so its
  // tabCount stays 0.
  switch (id) {
    case kScreenWeapons:
      AddTab(p, style, 20, 189, GO_SCREEN_BRIEFING);
      AddTab(p, style, 120, 318, id);
      AddTab(p, style, 220, 290, kScreenStatus);
      AddTab(p, style, 320, 73, kScreenDebriefing);
      break;
    case kScreenInstantWeapons:
      AddTab(p, style, 20, 117, GO_SCREEN_INSTANT_SETUP);
      AddTab(p, style, 120, 318, id);
      AddTab(p, style, 220, 73, kScreenInstantDebrief);
      break;
    case kScreenJoinWeapons:
      AddTab(p, style, 20, 222, GO_SCREEN_JOIN_GAME);
      AddTab(p, style, 120, 318, id);
      break;
    case kScreenHostInstantWeapons:
      AddTab(p, style, 20, 117, GO_SCREEN_HOST_INSTANT);
      AddTab(p, style, 120, 318, id);
      break;
    case kScreenHostMissionWeapons:
      AddTab(p, style, 20, 222, GO_SCREEN_HOST_MISSION);
      AddTab(p, style, 120, 318, id);
      break;
    default: break;
  }

  // The popup gets a single button. All the others remain null, which is why Command checks w
  // before comparing it with them.
  if (id == GO_SCREEN_LOADOUT) {
    p.okay = Button(s, 10, style, 224);
    return;
  }
  p.mainMenu = Button(s, 10, style, 178);
  p.setup = Button(s, 117, style, 229);
  switch (id) {
    // The first three buttons share one place; goUpdateCampaignButtons is given all of them on
    // each refresh.
    case kScreenWeapons:
      p.start = Button(s, 276, &large, 288);
      p.retry = Button(s, 276, &large, 261);
      p.newGame = Button(s, 276, &large, 200);
      p.previousMission = Button(s, 435, style, 249);
      p.nextMission = Button(s, 542, style, 206);
      break;
    case kScreenInstantWeapons: p.start = Button(s, 276, &large, 288); break;
    case kScreenJoinWeapons: p.start = Button(s, 276, style, 167); break;
    default: p.start = Button(s, 276, style, 62); break;
  }
  if (id == kScreenWeapons || id == kScreenJoinWeapons || id == kScreenHostMissionWeapons)
    p.title = goCreateLabel(s, 0, 0, 640, 26, &large, nullptr, kCaption, GO_TEXT_CENTRE);
}

// A game with a password goes to the password page first, before anything is joined. Otherwise the
// result of goNetJoinGame picks the lobby, 1 for a mission and 2 for instant action, and any other
// value brings up a message and stays on this page.
void Join(HWND window) {
  if (goNetGameNeedsPassword()) {
    GoTo(GO_SCREEN_PASSWORD);
    return;
  }
  if (goJoinListGameCount() < 1) return;
  switch (goNetJoinGame(Window(window))) {
    case 1: GoTo(GO_SCREEN_CLIENT_LOBBY_MISSION); break;
    case 2: GoTo(GO_SCREEN_CLIENT_LOBBY_INSTANT); break;
    default: goMessageBox(Window(window), Text(67), Text(66)); break;
  }
}

// What the page's start button does once the loadout has been accepted.
void Launch(HWND window, Page& p) {
  // Reached directly from Command, or from Handle after the question about an empty loadout was
  // answered with yes. The popup has no start button and falls to the default.
  switch (p.id) {
    case kScreenWeapons: goFlyCampaignMission(Window(window)); break;
    case kScreenInstantWeapons: goFlyInstantAction(Window(window)); break;
    case kScreenJoinWeapons: Join(window); break;
    case kScreenHostInstantWeapons:
      goReturnScreen = kScreenHostInstantWeapons;
      GoTo(kScreenHostLobbyInstant);
      break;
    case kScreenHostMissionWeapons:
      goReturnScreen = kScreenHostMissionWeapons;
      GoTo(kScreenHostLobbyMission);
      break;
    default: break;
  }
}

void Activate(HWND window, Page& p) {
  switch (p.id) {
    case kScreenWeapons:
      RefreshCampaign(window, p);
      // Has to follow RefreshCampaign, which updates the buttons that ShownOf examines.
      p.screen->focused = ShownOf(p.start, p.retry, p.newGame);
      break;
    case kScreenInstantWeapons:
      p.screen->focused = p.start;
      ShowDebriefingTab(p);
      RefreshLoadout(window, p);
      break;
    case GO_SCREEN_LOADOUT:
      p.screen->focused = p.okay;
      // Without a suspended flight only the store details are refreshed, and the lists and totals
      // keep their contents.
      if (goFlightSuspended) {
        ArmamentConfiguration* c = Configuration(p);
        goFillPylonLists(&p.widgets, c, Allowed(p));
        goShowPylonPictures(window, &p.pictures, c);
        goShowLoadoutTotals(window, p.widgets.remaining, c);
        goShowAppliedPreset(p.widgets.presets, c, Allowed(p));
      }
      ShowDetails(window, p);
      break;
    // The three multiplayer pages. Only the host mission page sets its title here, using an empty
    // text if no mission is chosen.
    default:
      RefreshLoadout(window, p);
      if (p.id == kScreenHostMissionWeapons && p.title)
        goLabelSetText(window, p.title,
                       goCurrentMultiplayerMission && goCurrentMultiplayerMission->Title
                           ? goCurrentMultiplayerMission->Title
                           : "");
      break;
  }
}

// Finds the widget by comparing pointers. The checks with "&& w" keep a null w from matching a
// button this page does not have.
void Command(HWND window, Page& p, GoWidget* w) {
  ArmamentConfiguration* c = Configuration(p);
  if (w == p.previousStore || w == p.nextStore) {
    p.current = w == p.previousStore ? goPreviousStore(p.left, p.right, p.current)
                                     : goNextStore(p.left, p.right, p.current);
    ShowDetails(window, p);
    Repaint();
    return;
  }
  if (w == p.leftColumn || w == p.rightColumn) {
    // The radio button has already stored its choice in left or right. The opposite column is
    // passed by address so that it can be changed too, and the result becomes the store shown.
    p.current = w == p.leftColumn ? goChooseCategoryLeft(p.left, &p.right, p.current)
                                  : goChooseCategoryRight(&p.left, p.right, p.current);
    ShowDetails(window, p);
    Repaint();
    return;
  }
  for (int32_t pylon = 0; pylon < PYLON_COUNT; ++pylon) {
    if (w != p.widgets.pylons[pylon]) continue;
    // Edits the configuration, within money and allowed stores, before the totals are worked out
    // from it. The other way round the page would show the old remainder.
    goSetPylonFromList(&p.widgets, pylon, &p.pictures, c, Money(p), Allowed(p));
    goShowLoadoutTotals(window, p.widgets.remaining, c);
    Repaint();
    return;
  }
  if (w == p.widgets.presets) {
    goApplyPreset(Window(window), p.widgets.presets, &p.pictures, &p.widgets, c, Money(p), Allowed(p));
    goShowLoadoutTotals(window, p.widgets.remaining, c);
    Repaint();
    return;
  }
  for (int32_t i = 0; i < p.tabCount; ++i) {
    // The page's own tab has a null area, and the test of w stops a null w from matching it.
    if (w != p.tabs[i].area || !w) continue;
    goSetScreen(p.tabs[i].target);
    Repaint();
    return;
  }
  if (w == p.okay && w) {
    // -1 stands for no screen here. The popup is closed and the flag cleared before the flight
    // goes on.
    goSetScreen(-1);
    goScreenTransition(-1);
    goFlightSuspended = 0;
    goResumeFlight(Window(window));
  } else if (w == p.mainMenu && w) {
    // Leaving the join page for the main menu also closes the network session, as does leaving it
    // through an activation with q zero.
    if (p.id == kScreenJoinWeapons) goNetClose(Window(window));
    GoTo(GO_SCREEN_MAIN_MENU);
  } else if (w == p.setup && w) {
    goReturnScreen = p.id;
    GoTo(GO_SCREEN_PC_SETUP);
  } else if (w && (w == p.start || w == p.retry)) {
    // An empty loadout is not launched at once. The box asks first, and the answer arrives later
    // as GO_MSG_ANSWER, where 1 leads to Launch.
    if (goConfigurationIsEmpty(c))
      goYesNoBox(Window(window), Text(214), Text(213));
    else
      Launch(window, p);
  } else if (w == p.newGame && w) {
    goReturnScreen = kScreenWeapons;
    GoTo(GO_SCREEN_NEW_GAME);
  } else if (w && (w == p.previousMission || w == p.nextMission)) {
    if (w == p.previousMission)
      goPreviousCampaignMission();
    else
      goNextCampaignMission();
    // The previous or next mission has its own record, so its loadout, allowed stores, tabs,
    // buttons and title all have to be reloaded before drawing.
    RefreshCampaign(window, p);
    Repaint();
  }
}

// Common handler of the six screens. The id selects the page, and self is the public function that
// is registered with the screen.
int32_t Handle(int32_t id, GoScreenHandler self, HWND window, int32_t message, intptr_t p, intptr_t q) {
  // The order fixes which entry of pages a screen uses. The search below has no end test, so every
  // id passed in must be listed here.
  static const int32_t kIds[6] = {kScreenWeapons, kScreenInstantWeapons, kScreenJoinWeapons,
                                  kScreenHostInstantWeapons, kScreenHostMissionWeapons, GO_SCREEN_LOADOUT};
  int32_t slot = 0;
  while (kIds[slot] != id) ++slot;
  Page& page = pages[slot];
  if (message == GO_MSG_CREATE) {
    Create(page, id, self, reinterpret_cast<GoBackground*>(p), reinterpret_cast<const GoStyle*>(q));
    return 1;
  }
  // Create is handled above because it sets the screen. Any other message that arrives earlier is
  // declined with 0.
  if (!page.screen) return 0;
  switch (message) {
    case GO_MSG_ACTIVATE:
      if (q == 0) {
        if (id == GO_SCREEN_LOADOUT) return 0;  // only Okay leaves the popup
        if (id == kScreenJoinWeapons) goNetClose(Window(window));
        GoTo(GO_SCREEN_MAIN_MENU);
        return 1;
      }
      Activate(window, page);
      return 1;
    case GO_MSG_COMMAND: Command(window, page, reinterpret_cast<GoWidget*>(p)); return 1;
    case GO_MSG_ANSWER:
      if (p == 1) Launch(window, page);
      return 1;
    case GO_MSG_AFTER_DRAW:
      // Drawn after the widgets so that the picture lies on top of them.
      if (id == kScreenWeapons) goDrawCampaignOverlay(reinterpret_cast<IDirectDrawSurface*>(p), goCampaignMissionState());
      return 1;
    case GO_MSG_DESTROY: return 1;
    default: return 0;
  }
}

}  // namespace

// Maps state 2 to the first overlay and 3 to the second. Other states draw nothing, and neither
// does a picture that failed to load.
void goDrawCampaignOverlay(IDirectDrawSurface* surface, int32_t state) {
  if (state != 2 && state != 3) return;
  const Overlay& o = overlays[state - 2];
  if (o.picture && !o.mask.empty())
    goDrawMaskedPicture(surface, o.picture, o.mask.data(), 0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT);
}

// Each generated function passes its own address to Handle, which gives it to goCreateScreen as
// the screen's handler.
#define GO_WEAPONS_SCREEN(name, id) \
  int32_t name(HWND window, int32_t message, intptr_t p, intptr_t q) { return Handle(id, name, window, message, p, q); }
// The numbers repeat the screen ids used in kIds and must stay equal to them, or the search in
// Handle would run past its table.
GO_WEAPONS_SCREEN(goScreenWeapons, 35)
GO_WEAPONS_SCREEN(goScreenInstantWeapons, 50)
GO_WEAPONS_SCREEN(goScreenJoinWeapons, 88)
GO_WEAPONS_SCREEN(goScreenHostInstantWeapons, 84)
GO_WEAPONS_SCREEN(goScreenHostMissionWeapons, 82)
GO_WEAPONS_SCREEN(goScreenLoadout, 26)
#undef GO_WEAPONS_SCREEN
