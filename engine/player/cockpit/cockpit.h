// The jet's cockpit: the 3D panel model with its light and threat-warning
// lamp glows, the panel textures, the five cockpit displays (HUD, left and
// right MFD, threat-warning display, lower display) with the anchors that
// place them on the panel, the navigation values they show, the contact
// list of the MFDs, and the HUD's muzzle and target histories. The jet's
// set-up builds one record per jet; the game view draws it every frame its
// camera sits in the cockpit.
#pragma once

#include <cstdint>

#include "engine/player/glass/display_context.h"
#include "engine/player/glass/hud.h"
#include "engine/player/player_data.h"
#include "engine/view/followed_jet.h"
#include "pel/pel_api.h"

struct Camera;
struct pelSurface;

constexpr int COCKPIT_PARTS = 18;
constexpr int COCKPIT_LAMPS = 6;
constexpr int COCKPIT_CONTACTS = 64;
constexpr int COCKPIT_PAGES = 7;
constexpr int COCKPIT_RANGES = 5;

// Named parts of the panel model, in the record's order.
enum : int {
  CKP_ALTIMETER_NEEDLE, CKP_HSI_DIAL, CKP_HSI_NEEDLE, CKP_HSI_BAR, CKP_ADI, CKP_ADI_INDICATOR,
  CKP_ADI_SPHERE, CKP_ADI_LOCALISER, CKP_ADI_GLIDESLOPE, CKP_LEFT_ARM, CKP_RIGHT_ARM,
  CKP_AIRSPEED_NEEDLE, CKP_SAI_INDICATOR, CKP_SAI_SPHERE, CKP_DIAL1, CKP_DIAL2, CKP_DIAL3, CKP_DIAL4,
};

// The three panel textures.
enum : int { CKP_TEX_GAUGES, CKP_TEX_PANEL2, CKP_TEX_PANEL5 };

// Display flag bits.
enum : uint32_t {
  CKP_LAYOUT_REQUESTED = 1u << 0,
  CKP_HUD_SHOWN = 1u << 1,
  CKP_DISPLAYS_ENABLED = 1u << 2,
  CKP_FLAT_DISPLAYS = 1u << 3,
  CKP_FLAT_STRAIGHT_AHEAD = 1u << 4,
};

// State word bits (written by the game view).
enum : uint32_t {
  CKP_PANEL_DRAWN = 1u << 1,
  CKP_OUTSIDE_VIEW = 1u << 4,
};

// One contact of the MFD pages (the pages' data-link contact): flag bits (0
// on the radar picture, 1 on the jet's side, 2 from the second track list, 3
// that list's selected target), position across (x) and ahead (z, the
// pages' y) in display units (the map range is 0.45), and a point one tenth
// of the range ahead of it along its heading (the end of its velocity line).
struct MfdContact {
  uint32_t flags;
  double x;
  double z;
  double headingX;
  double headingZ;
};

// Gauge layouts, read from the panel model's points when the cockpit is
// built. Strip coordinates are texels of the gauge strip texture, window
// coordinates texels of a panel texture.
//
// A tape lies in columns of 256 rows side by side; `centre` is the tape row
// of the scale's zero, `length` the tape's rows, `maxOffset` length less the
// window's height. The scales are rows per radian (angle of attack) and rows
// per foot per minute inside and outside 2000 ft/min (vertical speed).
struct CockpitTapeLayout {
  int32_t stripLeft, stripTop, columnWidth;
  int32_t centre, length;
  int32_t windowLeft, windowTop, windowHeight;
  int32_t maxOffset;
  float scale, outerScale;
};
// A row of digit windows fed from one digit strip (ten digits and a wrap
// digit, `pitch` rows each). Windows are left, top, right, bottom.
struct CockpitDigitLayout {
  int32_t stripLeft, stripTop, stripWidth, pitch;
  int32_t windows[6][4];
};
// The altimeter's three drums: ten-thousands, thousands and the rolling
// hundreds; the first two windows are `height1` rows, the third `height3`.
struct CockpitAltimeterLayout {
  int32_t stripLeft, stripTop, stripWidth, pitch;
  int32_t windows[3][2];
  int32_t height1, height3;
};
struct CockpitGaugeLayout {
  CockpitTapeLayout aoa;
  CockpitTapeLayout vvi;
  CockpitDigitLayout hsi;
  CockpitAltimeterLayout altimeter;
  CockpitDigitLayout fuelFlow;  // two windows
};

struct CockpitLampGlow {
  uint8_t lit;
  uint8_t alwaysShown;
  pelObject* glow;
};

// A multi-function display: its context, the colour used while the
// displays are drawn flat straight ahead, the shared navigation record, the
// contact list and the page shown (0 to 6).
struct MfdRecord {
  DisplayContext context;
  uint32_t mfdColour;
  CockpitDisplayState* navRecord;
  int32_t contactCount;
  MfdContact* contacts;
  uint8_t page;
};

// The threat warning display and the message display.
struct ThreatDisplayRecord {
  DisplayContext context;
  uint32_t threatColour;
};
struct MessageDisplayRecord {
  DisplayContext context;
  uint32_t messageColour;
};

struct CockpitRecord {
  uint8_t type;         // 0: the jet's cockpit
  uint32_t viewFlags;   // state word: CKP_PANEL_DRAWN, CKP_OUTSIDE_VIEW
  CockpitDisplayState display;
  LandingBombRecord navigation;
  uint8_t* screenPixels;
  uint32_t screenWidth;
  uint32_t screenPitch;  // pixels
  uint32_t screenHeight;
  pelSurface* screenSurface;  // the frame's surface, for the displays' fixed colours
  uint32_t lookIndex;  // 0 to 9, 0 straight ahead
  pelObject* light;
  pelObject* parts[COCKPIT_PARTS];
  void* textures[3][2];  // 8-bit block, true-colour block
  CockpitLampGlow lamps[COCKPIT_LAMPS];
  CockpitGaugeLayout gauges;
  uint32_t cockpitFlags;  // display flag word: CKP_LAYOUT_REQUESTED ...
  double axis[3];
  uint32_t contactCount;
  MfdContact contacts[COCKPIT_CONTACTS];
  HudRecord hud;
  int32_t hudAnchors[3][3];  // origin, x edge, y edge
  int32_t viewOffset;        // eye offset: 100 x the view's eye step
  MfdRecord left;
  MfdRecord right;
  int32_t mfdAnchors[6][3];  // left O, X, Y, right O, X, Y
  ThreatDisplayRecord twi;
  int32_t twiAnchors[3][3];
  MessageDisplayRecord lcd;
  int32_t lcdAnchors[3][3];
  // Written by the in-flight keys: the display selector (0 to 3) and two
  // display switches (the first: the HUD altimeter's ground-height mode).
  uint8_t displaySelector;
  uint8_t displaySwitches[2];
  // The panel's top edge under the HUD glass (point "PANEL_T" of the model,
  // turned as the anchors are), below which the glass stands over the panel.
  int32_t panelTop[3];
};

struct MapRangeEntry {
  int32_t range;  // world units
  double rangeValue;
  int32_t scale;
  char label[12];
};

// One look position of the numpad: camera position in cockpit-model units
// and pitch, heading, bank.
struct CockpitLook {
  int32_t position[3];
  int16_t angles[3];
};

extern "C" {

PEL_API const CockpitLook cockpitLookTable[10];
// The moving map's ranges, 5 to 80 nautical miles (185200 world units
// each), with the scale number and label the MFD pages show.
PEL_API const MapRangeEntry MapView_RangeTable[COCKPIT_RANGES];

PEL_API CockpitRecord* cockpitCreate_(void);
PEL_API void cockpitDestroy_(CockpitRecord* cockpit);
PEL_API void cockpitTick_(CockpitRecord* cockpit, PlayerData* data, int32_t ms);
PEL_API void cockpitNextPageLeft_(CockpitRecord* cockpit);
PEL_API void cockpitPrevPageLeft_(CockpitRecord* cockpit);
PEL_API void cockpitNextPageRight_(CockpitRecord* cockpit);
PEL_API void cockpitPrevPageRight_(CockpitRecord* cockpit);
PEL_API void cockpitMapRangeUp_(CockpitRecord* cockpit);
PEL_API void cockpitMapRangeDown_(CockpitRecord* cockpit);

// The frame.
PEL_API int32_t cockpitDraw_(CockpitRecord* cockpit, PlayerData* data, Camera* camera);
PEL_API void cockpitSyncDisplays_(CockpitRecord* cockpit, PlayerData* data, Camera* camera);
PEL_API void cockpitPlaceDisplays_(CockpitRecord* cockpit, Camera* camera, PlayerData* data);
PEL_API int32_t cockpitRender_(CockpitRecord* cockpit, PlayerData* data, Camera* camera);
PEL_API uint32_t cockpitLampBits_(const CockpitRecord* cockpit, const PlayerData* data);
// Where the cockpit pass puts the library camera: the look position, or
// the eye (straight ahead) turned by the view offsets.
PEL_API void cockpitPlaceLibraryCamera_(const CockpitRecord* cockpit, pelObject* libraryCamera,
                                        const uint16_t* offsets);

// The MFDs' contact list.
PEL_API void cockpitBuildContactList_(CockpitRecord* cockpit, PlayerData* data);

// Gauge layout readers, called when the cockpit is built.
PEL_API void cockpitInitAoa_(CockpitRecord* cockpit);
PEL_API void cockpitInitVvi_(CockpitRecord* cockpit);
PEL_API void cockpitInitAltimeter_(CockpitRecord* cockpit);
PEL_API void cockpitInitHsi_(CockpitRecord* cockpit);
PEL_API void cockpitInitFuelFlow_(CockpitRecord* cockpit);
// The gauges and lamps, set each frame the panel is drawn.
PEL_API void cockpitUpdateAltimeterNeedle_(CockpitRecord* cockpit, PlayerData* data);
PEL_API void cockpitUpdateAirspeedNeedle_(CockpitRecord* cockpit, PlayerData* data);
PEL_API void cockpitUpdateAttitude_(CockpitRecord* cockpit, PlayerData* data);
PEL_API void cockpitUpdateControls_(CockpitRecord* cockpit, PlayerData* data);
PEL_API void cockpitUpdateDials_(CockpitRecord* cockpit, PlayerData* data);
PEL_API void cockpitUpdateLamps_(CockpitRecord* cockpit, PlayerData* data);
// The texture-drawn gauges: tapes and drums into panel 5, the HSI and the
// fuel flow into panel 2.
PEL_API void cockpitDrawPanelGauges_(CockpitRecord* cockpit, PlayerData* data, Camera* camera);
PEL_API void cockpitDrawAoaTape_(CockpitRecord* cockpit, pelSurface* gauges, pelSurface* panel, double value);
PEL_API void cockpitDrawVviTape_(CockpitRecord* cockpit, pelSurface* gauges, pelSurface* panel, double value);
PEL_API void cockpitDrawAltimeterDrums_(CockpitRecord* cockpit, pelSurface* gauges, pelSurface* panel,
                                       double value);
PEL_API void cockpitDrawHsi_(CockpitRecord* cockpit, PlayerData* data, pelSurface* gauges, pelSurface* panel);
PEL_API void cockpitDrawFuelFlow_(CockpitRecord* cockpit, PlayerData* data, pelSurface* gauges, pelSurface* panel);

// The moving map: the theatre's map picture named by the front end, the
// painter into the panel texture and the quadrilateral of the flat view.
PEL_API void _MapView_SetDllFile(const char* name);
// The map picture's name: the theatre's prefix and "MFD#&".
PEL_API char MapView_MapFile[16];
PEL_API void MapView_DrawMap_(pelSurface* texture, int32_t left, int32_t top, int32_t right, int32_t bottom,
                              int32_t x, int32_t z, uint16_t heading, int32_t range, int32_t radius);
// Frame step: paints the map into the panel texture when an MFD shows it.
PEL_API void cockpitPaintMap_(CockpitRecord* cockpit, pelSurface* surface, uint32_t lamps);
PEL_API void cockpitDrawMapQuad_(DisplayContext* display, pelSurface* surface, pelSurface* texture);
// The present device's texture of a panel texture (CKP_TEX_*), 8-bit for an
// 8-bit surface, else true-colour; null without device, surface or block.
PEL_API pelSurface* cockpitPanelTexture_(CockpitRecord* cockpit, int which, pelSurface* surface);

// The display pages, the threat display and the message display
// (mfd.h has their page routines).
PEL_API void mfdInit_(MfdRecord* mfd);
PEL_API void mfdSetPlane_(MfdRecord* mfd, const int32_t* corner, const int32_t* cornerU, const int32_t* cornerV);
PEL_API int32_t mfdDraw_(CockpitRecord* cockpit, MfdRecord* mfd, PlayerData* data, Camera* camera);
PEL_API void threatDisplayInit_(ThreatDisplayRecord* twi);
PEL_API void threatDisplaySetPlane_(ThreatDisplayRecord* twi, const int32_t* corner, const int32_t* cornerU,
                                    const int32_t* cornerV);
PEL_API int32_t threatDisplayDraw_(CockpitRecord* cockpit, ThreatDisplayRecord* twi, PlayerData* data);
PEL_API void messageDisplayInit_(MessageDisplayRecord* lcd);
PEL_API void messageDisplaySetPlane_(MessageDisplayRecord* lcd, const int32_t* corner, const int32_t* cornerU,
                                     const int32_t* cornerV);
PEL_API int32_t messageDisplayDraw_(CockpitRecord* cockpit, MessageDisplayRecord* lcd, PlayerData* data);
PEL_API void cockpitIlsUpdate_(LandingBombRecord* navigation, PlayerData* data);
// The jet's position relative to the previous waypoint in the frame of the
// leg to the current one: across, up, along.
PEL_API void courseDeviation_(const int32_t* from, const int32_t* to, const int32_t* position, double* out);

}  // extern "C"
