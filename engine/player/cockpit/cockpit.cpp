// The cockpit record: building it from the panel model, releasing it, the
// per-tick muzzle and target histories the HUD reads, the draw dispatch and
// the page and range selectors.
#include "engine/player/cockpit/cockpit.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/objects/dvector_maths.h"
#include "engine/objects/objects.h"
#include "engine/view/render/renderer_links.h"
#include "pel/pel.h"
#include "pel/scene/fixed_point.h"

namespace {

constexpr char kShapeFile[] = "qor_ckpt.3dw";
constexpr char kGlowFile[] = "TWI_GLOW.3DW";
constexpr const char* kTextureFiles[3] = {"qorgau#&.tga", "qorckp2#.tga", "qorckp5#.tga"};
// The order is fixed: cockpitCreate_ stores the object found for entry i in parts[i], and the CKP_
// part constants index that array. A name moved here would hand the code another part, and a name
// short would leave a null pointer at the end of the table.
constexpr const char* kPartNames[COCKPIT_PARTS] = {
    "ALTN", "HSI>HSID", "HSI>HSIN", "HSI>HSIN>HSIB", "ADI", "ADI>ADIND", "ADI>ADIND>ADISPHR", "ADI>ADI_LDP",
    "ADI>ADI_GSD", "LARM", "RARM", "AMIN", "SAI>SAIND", "SAI>SAIND>SAISPHR", "DIAL1", "DIAL2", "DIAL3", "DIAL4"};
constexpr uint32_t kMainPass = 0x8000;
// The panel model is drawn pitched down by 9.5 degrees; the anchors are
// turned by the same angle so that the displays sit on it.
constexpr double kPanelPitch = 0.16580627893946;
// Both sample periods are minimums: a sample is taken on the first tick that reaches the period,
// so the real spacing depends on the tick length.
constexpr int32_t kMuzzleSampleMs = 16;
constexpr int32_t kTargetSampleMs = 200;
constexpr uint32_t kNoTarget = 0xFFFF;

// A point the model does not have becomes the origin, which TurnAnchor then leaves at the origin.
void ReadAnchor(pelObject* shape, const char* name, int32_t* out) {
  if (!_pelGetPointPosition(shape, name, out)) out[0] = out[1] = out[2] = 0;
}

// Fills three rows in the fixed order _O, _X, _Y, so out must have room for three points. The name
// buffer holds 15 characters, ample for the prefixes used here.
void ReadAnchors(pelObject* shape, const char* prefix, int32_t (*out)[3]) {
  static constexpr const char* kSuffix[3] = {"_O", "_X", "_Y"};
  for (int i = 0; i < 3; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%s", prefix, kSuffix[i]);
    ReadAnchor(shape, name, out[i]);
  }
}

// Heights grow downward in the model, so y is negated for the turn and negated back. All three
// coordinates are read before any is written, because the new y and z each need both old values.
// For example, (0, 0, 1000) becomes (0, 165, 986).
void TurnAnchor(int32_t* p) {
  const double c = std::cos(kPanelPitch);
  const double s = std::sin(kPanelPitch);
  const double x = p[0], y = -static_cast<double>(p[1]), z = p[2];
  p[0] = static_cast<int32_t>(x);
  p[1] = static_cast<int32_t>(-(c * y - s * z));
  p[2] = static_cast<int32_t>(s * y + c * z);
}

void TurnAnchors(int32_t (*anchors)[3], int count) {
  for (int i = 0; i < count; ++i) TurnAnchor(anchors[i]);
}

// Moves one display's page on, skipping the page the other display shows.
void StepPage(MfdRecord& mfd, const MfdRecord& other, int step) {
  // Wraps at both ends, so a step of 1 or -1 always lands on a valid page.
  auto next = [step](int page) {
    page += step;
    if (page >= COCKPIT_PAGES) page = 0;
    if (page < 0) page = COCKPIT_PAGES - 1;
    return page;
  };
  int page = next(mfd.page);
  // The other display holds just one page, so a single extra step gets past it. With the starting
  // pages, left 2 and right 1, stepping the left back meets 1 and goes on to 0.
  if (page == other.page) page = next(page);
  mfd.page = static_cast<uint8_t>(page);
}

}  // namespace

extern "C" {

// Ranges are in hundredths of a metre, 185200 to the nautical mile, given both as an integer and
// as a double. The third value halves, rounded down, each time the range doubles.
const MapRangeEntry MapView_RangeTable[COCKPIT_RANGES] = {
    {926000, 926000.0, 1794, "05NM"},    {1852000, 1852000.0, 897, "10NM"}, {3704000, 3704000.0, 448, "20NM"},
    {7408000, 7408000.0, 224, "40NM"}, {14816000, 14816000.0, 112, "80NM"},
};

// Returns a record that the caller must release with cockpitDestroy_, or null when the model, the
// memory or the light cannot be had.
CockpitRecord* cockpitCreate_(void) {
  pelObject* shape = _pelLoad(kShapeFile);
  auto* cockpit = static_cast<CockpitRecord*>(_pelMemAlloc(sizeof(CockpitRecord)));
  pelObject* light = _pelCreateLight(5, 230, 0);
  // The three are requested together and tested once, so any of them may exist when another has
  // failed; each is released only if it was obtained.
  if (!shape || !cockpit || !light) {
    if (shape) _pelDestroyObject(shape);
    if (light) _pelDestroyObject(light);
    if (cockpit) _pelMemFree(cockpit);
    return nullptr;
  }
  // Whatever is not set below starts as zero or null. This has to come before the first field is
  // written.
  std::memset(cockpit, 0, sizeof(CockpitRecord));

  for (int i = 0; i < COCKPIT_LAMPS; ++i) {
    CockpitLampGlow& lamp = cockpit->lamps[i];
    lamp.lit = 0;
    lamp.alwaysShown = i == 2 ? 1 : 0;
    // A glow that fails to load is not fatal: the lamp keeps a null pointer, which cockpitDestroy_
    // checks for.
    lamp.glow = _pelLoad(kGlowFile);
    if (lamp.glow) _pelSetRenderMethod(lamp.glow, kMainPass);
  }
  _pelMoveTo(light, 0, 0, -1500);
  _pelSetRenderMethod(shape, kMainPass);

  cockpit->type = 0;
  cockpit->viewOffset = 0;
  cockpit->cockpitFlags = CKP_LAYOUT_REQUESTED | CKP_HUD_SHOWN | CKP_DISPLAYS_ENABLED;
  cockpit->display.shape = shape;
  cockpit->light = light;

  // Each file is loaded twice, by the TGA loader into slot 1 and by the ordinary loader into slot
  // 0.
  for (int i = 0; i < 3; ++i) cockpit->textures[i][1] = _pelTextureTgaLoad(kTextureFiles[i]);
  for (int i = 0; i < 3; ++i) cockpit->textures[i][0] = _pelTextureLoad(kTextureFiles[i]);

  hudInit_(&cockpit->hud);
  // Mode and colours are set after hudInit_, so that its own set-up cannot replace them. The same
  // order holds for the pages of the two displays.
  cockpit->hud.mode = HUD_LND;
  for (int i = 0; i < 3; ++i) {
    static constexpr uint8_t kGreen[3] = {100, 255, 100};
    cockpit->hud.context.primaryColour[i] = kGreen[i];
    cockpit->hud.context.secondaryColour[i] = kGreen[i];
  }
  mfdInit_(&cockpit->left);
  cockpit->left.page = 2;
  mfdInit_(&cockpit->right);
  // The two displays must start on different pages: StepPage keeps them apart only by skipping the
  // other's page when one moves.
  cockpit->right.page = 1;
  threatDisplayInit_(&cockpit->twi);
  messageDisplayInit_(&cockpit->lcd);

  // Both displays and the HUD point into this same record and share its contacts and navigation
  // data, so the record must stay at its address and outlive them.
  for (MfdRecord* mfd : {&cockpit->left, &cockpit->right}) {
    mfd->contacts = cockpit->contacts;
    mfd->navRecord = &cockpit->display;
  }
  cockpit->hud.navRecord = &cockpit->display;
  cockpit->hud.ilsRecord = &cockpit->navigation;
  cockpit->axis[0] = 0.0;
  cockpit->axis[1] = 0.0;
  cockpit->axis[2] = 1.0;
  // The theatre's two map values (the longitude and latitude in degrees of
  // the map's corner, read by its library from the map), kept in minutes.
  const float mapValues[2] = {renderer_mapValue1, renderer_mapValue2};
  for (int i = 0; i < 2; ++i) {
    // Degrees times 60, truncated toward zero: 124.5 degrees are kept as 7470 minutes.
    cockpit->display.mapScale[i] = static_cast<int32_t>(60.0 * mapValues[i]);
    cockpit->display.mapScaleUnits[i] = 255.0 / 33554432.0;
  }

  ReadAnchors(shape, "HUD", cockpit->hudAnchors);
  ReadAnchors(shape, "LMFD", cockpit->mfdAnchors);
  // The six display anchors share one array, the left display in rows 0 to 2 and the right in rows
  // 3 to 5.
  ReadAnchors(shape, "RMFD", cockpit->mfdAnchors + 3);
  ReadAnchors(shape, "TWI", cockpit->twiAnchors);
  ReadAnchors(shape, "LCD", cockpit->lcdAnchors);
  ReadAnchor(shape, "PANEL_T", cockpit->panelTop);

  for (int i = 0; i < COCKPIT_PARTS; ++i) cockpit->parts[i] = _pelFindObject(shape, kPartNames[i]);

  // The gauge initialisers run once the parts have been looked up and while the anchors are still
  // as the model gives them.
  cockpitInitAoa_(cockpit);
  cockpitInitVvi_(cockpit);
  cockpitInitAltimeter_(cockpit);
  cockpitInitHsi_(cockpit);
  cockpitInitFuelFlow_(cockpit);

  // Each anchor is turned exactly once, after every read. A second pass would tilt the displays
  // another 9.5 degrees off the panel.
  TurnAnchors(cockpit->hudAnchors, 3);
  TurnAnchors(cockpit->mfdAnchors, 6);
  TurnAnchors(cockpit->twiAnchors, 3);
  TurnAnchors(cockpit->lcdAnchors, 3);
  TurnAnchor(cockpit->panelTop);
  return cockpit;
}

// Accepts null. The record goes last, since every object to destroy is reached through it.
void cockpitDestroy_(CockpitRecord* cockpit) {
  if (!cockpit) return;
  for (CockpitLampGlow& lamp : cockpit->lamps) {
    if (lamp.glow) _pelDestroyObject(lamp.glow);
    lamp.glow = nullptr;
  }
  // The ILS pointers are off the panel model while they are not live.
  for (int part : {CKP_ADI_LOCALISER, CKP_ADI_GLIDESLOPE})
    if (pelObject* pointer = cockpit->parts[part]; pointer && !pointer->parent) _pelDestroyObject(pointer);
  // The model goes after the check of the ILS pointers, because that check reads the parent of
  // parts which may still hang on the model.
  if (cockpit->display.shape) _pelDestroyObject(cockpit->display.shape);
  if (cockpit->light) _pelDestroyObject(cockpit->light);
  _pelMemFree(cockpit);
}

// Called with the milliseconds since the last tick. Each history has its own age counter, so the
// two sample at different rates from the same ticks.
void cockpitTick_(CockpitRecord* cockpit, PlayerData* data, int32_t ms) {
  if (!cockpit || !data) return;
  HudRecord& hud = cockpit->hud;
  const pelObject& jet = data->view.object;
  const int16_t angles[3] = {static_cast<int16_t>(jet.pitch), static_cast<int16_t>(jet.yaw),
                             static_cast<int16_t>(jet.roll)};
  // The first station's position is an offset in the jet's own frame: it is turned by the jet's
  // angles first and moved to the jet's place after, and the other order would swing the world
  // position itself.
  int32_t muzzle[3] = {data->stations[0].position[0], data->stations[0].position[1],
                       data->stations[0].position[2]};
  vectorTurnAsDrawn(muzzle, angles);
  // 32-bit machine sums, as the jet's words are: a position out of range
  // wraps rather than overflowing.
  muzzle[0] = pel::Add32(muzzle[0], jet.x);
  muzzle[1] = pel::Add32(muzzle[1], jet.y);
  muzzle[2] = pel::Add32(muzzle[2], jet.z);

  // The counter restarts at 0 and drops no time, as the sample records its true step: with ticks
  // of 10 ms a sample is taken every second tick with step 20.
  hud.historyAge += ms;
  if (hud.historyAge >= kMuzzleSampleMs) {
    // The index moves before the write, so historyIndex always names the newest sample, and the
    // oldest is overwritten once the ring is full.
    hud.historyIndex = (hud.historyIndex + 1) % HUD_HISTORY;
    HudOwnSample& sample = hud.history[hud.historyIndex];
    sample.step = hud.historyAge;
    std::memcpy(sample.position, muzzle, sizeof muzzle);
    sample.angles[0] = jet.pitch;
    sample.angles[1] = jet.yaw;
    sample.angles[2] = jet.roll;
    hud.historyAge = 0;
  }

  hud.trailAge += ms;
  if (hud.trailAge >= kTargetSampleMs) {
    const uint32_t target = data->sensors.units[0].targetId;
    const auto id = static_cast<ObjectId>(target);
    // The id is tested as the full 32-bit word before the narrowed one is used, and a target that
    // has died counts as none.
    if (target != kNoTarget && OM_IsLive(id)) {
      // A new target restarts the trail at one point, so that positions of two targets are never
      // joined.
      if (target != hud.trailTarget) {
        hud.trailTarget = target;
        hud.trailCount = 1;
        hud.trailIndex = 0;
      } else {
        hud.trailIndex = (hud.trailIndex + 1) % HUD_TRAIL;
        // The count stops at HUD_TRAIL while the index goes on round the ring, so it gives the
        // number of valid points.
        if (hud.trailCount < HUD_TRAIL) ++hud.trailCount;
      }
      if (auto* object = reinterpret_cast<pelObject*>(OM_SendKeep(id, OMSlot::Get3DObject))) {
        hud.trail[hud.trailIndex][0] = object->x;
        hud.trail[hud.trailIndex][1] = object->y;
        hud.trail[hud.trailIndex][2] = object->z;
      }
    } else {
      // Forgetting the target as well as the points makes the same target, picked up again later,
      // start a fresh trail.
      hud.trailCount = 0;
      hud.trailTarget = kNoTarget;
    }
    hud.trailAge = 0;
  }
}

int32_t cockpitDrawView_(CockpitRecord* cockpit, PlayerData* data, Camera* camera) {
  if (!cockpit || !data || !camera) return 0;
  // Only a cockpit of type 0 is drawn here, the type cockpitCreate_ gives; for others the result
  // is 0.
  if (cockpit->type != 0) return 0;
  return cockpitDraw_(cockpit, data, camera);
}

void cockpitNextPageLeft_(CockpitRecord* cockpit) {
  if (cockpit) StepPage(cockpit->left, cockpit->right, 1);
}
void cockpitPrevPageLeft_(CockpitRecord* cockpit) {
  if (cockpit) StepPage(cockpit->left, cockpit->right, -1);
}
void cockpitNextPageRight_(CockpitRecord* cockpit) {
  if (cockpit) StepPage(cockpit->right, cockpit->left, 1);
}
void cockpitPrevPageRight_(CockpitRecord* cockpit) {
  if (cockpit) StepPage(cockpit->right, cockpit->left, -1);
}

void cockpitMapRangeUp_(CockpitRecord* cockpit) {
  if (!cockpit) return;
  cockpit->display.rangeIndex = static_cast<int8_t>((cockpit->display.rangeIndex + 1) % COCKPIT_RANGES);
}
void cockpitMapRangeDown_(CockpitRecord* cockpit) {
  if (!cockpit) return;
  // Stepping down needs its own test for the end, because in C++ -1 % 5 is -1 and not 4.
  int index = cockpit->display.rangeIndex - 1;
  if (index < 0) index = COCKPIT_RANGES - 1;
  cockpit->display.rangeIndex = static_cast<int8_t>(index);
}

// Deliberately empty: see the header.
void cockpitInit_(void) {}

// A non-zero on sets all the given bits and zero clears them; the other flags keep their state.
void cockpitSetFlagBits_(CockpitRecord* cockpit, uint32_t bits, int32_t on) {
  if (cockpit) cockpit->cockpitFlags = on ? cockpit->cockpitFlags | bits : cockpit->cockpitFlags & ~bits;
}
void cockpitSetViewBits_(CockpitRecord* cockpit, uint32_t bits, int32_t on) {
  if (cockpit) cockpit->viewFlags = on ? cockpit->viewFlags | bits : cockpit->viewFlags & ~bits;
}
// The HUD has its own colour, while both page displays and the threat display share the second.
void cockpitSetColours_(CockpitRecord* cockpit, uint32_t hud, uint32_t displays) {
  if (!cockpit) return;
  cockpit->hud.hudColour = hud;
  cockpit->left.mfdColour = cockpit->right.mfdColour = cockpit->twi.threatColour = displays;
}
void cockpitSetViewOffset_(CockpitRecord* cockpit, int32_t offset) {
  if (cockpit) cockpit->viewOffset = offset;
}
void cockpitSetLookIndex_(CockpitRecord* cockpit, uint32_t index) {
  if (cockpit) cockpit->lookIndex = index;
}
void cockpitStepDisplaySelector_(CockpitRecord* cockpit, int32_t step) {
  // Adding 4 keeps the remainder from going negative for steps down to -4: from 0, a step of -1
  // gives 3.
  if (cockpit) cockpit->displaySelector = static_cast<uint8_t>((cockpit->displaySelector + step + 4) % 4);
}
void cockpitToggleDisplaySwitch_(CockpitRecord* cockpit, int32_t which) {
  // There are two switches, and any other number is ignored so that it cannot write past the pair.
  if (cockpit && (which == 0 || which == 1))
    cockpit->displaySwitches[which] = cockpit->displaySwitches[which] ? 0 : 1;
}

}  // extern "C"
