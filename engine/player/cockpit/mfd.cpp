// The multi-function displays' frame: set-up and placement, the page
// dispatcher with its colour, and the damage ("DMG"), data-link ("JTIDS")
// and stores ("ARM") pages with the symbols the radar pages share.
#include "engine/player/cockpit/mfd.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "devices/devices.h"
#include "engine/objects/dvector_maths.h"
#include "engine/player/glass/hud.h"
#include "engine/units/weapons/weapons.h"
#include "engine/view/game_view.h"

namespace {

using mfdpages::P;

constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr double kTitleX = -0.47, kTitleY = 0.44;
constexpr double kRangeLabelY = -0.41;
// Compared with x*x + y*y, which spares a square root; 0.45 is the radius of the rose's outer
// ring.
constexpr double kContactCircle = 0.2025;  // 0.45 squared
constexpr double kContactSquare = 0.02;
constexpr int kStoreNames = 31;
// Also the last valid index of the kStoreNames names, so it can stand in for a store number out of
// range.
constexpr int kEmptyPylon = 30;

// The damage page's grid: a label and the failure bit that boxes it.
enum Word { CONTROL, CHANGE, TARGETING };
// One grid cell; Failed picks the status word by word and tests bit, counted from 0 at the low
// end.
struct DamageLabel {
  const char* text;
  Word word;
  int bit;
};
constexpr double kDamageColumns[3] = {-0.375, -0.055, 0.265};
constexpr double kDamageRows[5] = {0.3, 0.15, 0.0, -0.15, -0.3};
// Rows and columns line up with kDamageRows and kDamageColumns: "RDR" in row 0, column 1 is drawn
// at (-0.055, 0.3). Bit numbers are unique only within one word, as RDR and EXP both use bit 1.
constexpr DamageLabel kDamageGrid[5][3] = {
    {{"ENG", CONTROL, 26}, {"RDR", TARGETING, 1}, {"AP", CHANGE, 3}},
    {{"FUL", CONTROL, 27}, {"WPN", CONTROL, 31}, {"ECM", CHANGE, 4}},
    {{"FCS", CONTROL, 28}, {"GUN", CHANGE, 0}, {"IFF", CHANGE, 5}},
    {{"OXG", CONTROL, 29}, {"EXP", CHANGE, 1}, {"ILS", CHANGE, 6}},
    {{"LGR", CONTROL, 30}, {"RWR", CHANGE, 2}, {"SPB", CHANGE, 7}},
};

// Where the stores page shows each pylon.
constexpr double kPylonX[9] = {-0.36, -0.29, -0.22, -0.15, 0.0, 0.15, 0.22, 0.29, 0.36};
// Indexed like the pylons array, as kPylonX is: entry 4 sits in the centre and entries 0 to 3
// mirror 8 to 5.
constexpr double kPylonY[9] = {-0.14, 0.02, 0.18, 0.34, 0.0, 0.34, 0.18, 0.02, -0.14};
// Indexed by the jettison selection: 0 to 8 name a single pylon by its number plus one, 9 is none
// and 10 is all.
constexpr char kJettisonLabels[11][5] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "NONE", "ALL"};

void Text(MfdRecord* mfd, int32_t mode, double x, double y, const char* text) {
  dispText_(&mfd->context, mode, x, y, text);
}

bool Failed(const PlayerData* d, const DamageLabel& label) {
  const uint32_t word = label.word == CONTROL  ? d->controlWord
                        : label.word == CHANGE ? d->changeWord
                                               : d->sensors.systemFlags;
  return (word >> label.bit) & 1u;
}

void FilledTriangle(MfdRecord* mfd, const DispPoint2& a, const DispPoint2& b, const DispPoint2& c) {
  dispPolyBegin_(&mfd->context, &a);
  dispPolyVertex_(&mfd->context, &b);
  dispPolyVertex_(&mfd->context, &c);
  dispPolyEnd_(&mfd->context);
}

void DataLinkPage(MfdRecord* mfd, PlayerData* d) {
  Text(mfd, 0, kTitleX, kTitleY, "JTIDS");
  mfdDataLinkRose_(mfd, d);
  mfdDataLinkContacts_(mfd, d);
  Text(mfd, 0, kTitleX, kRangeLabelY, mfdpages::SelectedRange(mfd).label);
}

}  // namespace

namespace mfdpages {

// Callers such as DataLinkPage use the returned row without a check, so the index is brought into
// range before the table is read.
const MapRangeEntry& SelectedRange(const MfdRecord* mfd) {
  int index = mfd && mfd->navRecord ? mfd->navRecord->rangeIndex : 0;
  if (index < 0 || index >= COCKPIT_RANGES) index = 0;
  return MapView_RangeTable[index];
}

void Line(MfdRecord* mfd, double x1, double y1, double x2, double y2) {
  const DispPoint2 a{x1, y1}, b{x2, y2};
  dispLine_(&mfd->context, 1, &a, &b);
}

}  // namespace mfdpages

extern "C" {

const StrokeFont mfdFont = {0.028, 0.044, 0.01, 0.008};

// The clearing must come first, or it would wipe what dispInit_ sets up. It also nulls the contact
// and navigation pointers: until they are set, the data-link page shows no contacts and
// SelectedRange gives its first row.
void mfdInit_(MfdRecord* mfd) {
  std::memset(static_cast<void*>(mfd), 0, sizeof *mfd);
  mfd->page = MFD_PAGE_DMG;
  dispInit_(&mfd->context);
}

// Takes three corners in world coordinates, but the plane wants one origin and two edge vectors,
// so the first corner is subtracted from the other two after conversion to doubles.
void mfdSetPlane_(MfdRecord* mfd, const int32_t* corner, const int32_t* cornerU, const int32_t* cornerV) {
  dVector origin, u, v;
  dVectorFromWorld_(corner, &origin);
  dVectorFromWorld_(cornerU, &u);
  dVectorFromWorld_(cornerV, &v);
  const dVector edgeU{u.x - origin.x, u.y - origin.y, u.z - origin.z};
  const dVector edgeV{v.x - origin.x, v.y - origin.y, v.z - origin.z};
  dispSetPlane_(&mfd->context, &origin, &edgeU, &edgeV, 100.0);
}

uint32_t mfdScreenColour_(pelSurface* surface, uint32_t colour) {
  const pelDisplayMode* format = surface ? surface->header.modes : nullptr;
  if (!format || format->depth == 0) return 0;
  // An 8-bit screen takes a palette index, so the colour word can't go through unchanged; a
  // surface with no converter gives 0.
  if (format->depth == 8) return surface->surfColourToPixel ? surface->surfColourToPixel(surface, colour) : 0;
  return colour;
}

// Returns 0 only when the camera has no surface to take the colour from. A missing display or
// player record draws nothing and still returns 1. Colour and font are set before the dispatch
// because the pages in this file rely on them and set neither.
int32_t mfdDraw_(CockpitRecord* cockpit, MfdRecord* mfd, PlayerData* d, Camera* camera) {
  if (!mfd || !d) return 1;
  uint32_t colour;
  // In this mode the stored colour is used as it is and the camera is never asked for a surface.
  if (cockpit && (cockpit->cockpitFlags & CKP_FLAT_STRAIGHT_AHEAD)) {
    colour = mfd->mfdColour;
  } else {
    pelSurface* surface = p_Camera_Surface_(camera);
    if (!surface) return 0;
    colour = mfdScreenColour_(surface, kGreen);
  }
  dispSetColour_(&mfd->context, colour);
  dispSetFont_(&mfd->context, &mfdFont);
  switch (mfd->page) {
    case MFD_PAGE_DMG: mfdDamagePage_(mfd, d); break;
    case MFD_PAGE_NAV: mfdNavPage_(mfd, d); break;
    case MFD_PAGE_JTIDS: DataLinkPage(mfd, d); break;
    case MFD_PAGE_ARM: mfdStoresPage_(mfd, d); break;
    case MFD_PAGE_GM: mfdpages::GroundMapPage(mfd, d); break;
    case MFD_PAGE_FTT: mfdpages::TargetTrackPage(mfd, d); break;
    case MFD_PAGE_SAT: mfdpages::RouteMapPage(mfd, d); break;
    // A page number past 6 leaves the display blank but still counts as drawn.
    default: break;
  }
  return 1;
}

void mfdDamagePage_(MfdRecord* mfd, PlayerData* d) {
  Text(mfd, 0, kTitleX, kTitleY, "DMG");
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 3; ++column) {
      const DamageLabel& label = kDamageGrid[row][column];
      const double x = kDamageColumns[column], y = kDamageRows[row];
      Text(mfd, 0, x, y, label.text);
      if (!Failed(d, label)) continue;
      // The box reaches further right than left of the label's x. For a failed "ENG" at (-0.375,
      // 0.3) the corners are (-0.395, 0.34) and (-0.255, 0.26). At 0.14 by 0.08, boxes of
      // neighbouring cells don't touch.
      const DispPoint2 a{x - 0.02, y + 0.04}, b{x + 0.12, y - 0.04};
      dispRect_(&mfd->context, 1, &a, &b);
    }
}

// Contacts are scaled so that 0.45 is the selected range, so the inner ring marks half of it: 40
// and 80 NM on the 80 NM setting.
void mfdDataLinkRose_(MfdRecord* mfd, PlayerData*) {
  mfdpages::Line(mfd, -0.45, 0, 0.45, 0);
  mfdpages::Line(mfd, 0, -0.45, 0, 0.45);
  const DispPoint2 centre{0, 0};
  dispEllipse_(&mfd->context, &centre, 0.225, 0.225, 24);
  dispEllipse_(&mfd->context, &centre, 0.45, 0.45, 36);
}

void mfdDataLinkContacts_(MfdRecord* mfd, PlayerData* d) {
  if (!mfd->contacts) return;
  // The data link's identification has failed: every contact is a plain square.
  const bool unidentified = (d->changeWord >> 5) & 1u;
  for (int32_t i = 0; i < mfd->contactCount; ++i) {
    const MfdContact& contact = mfd->contacts[i];
    const DispPoint2 p{contact.x, contact.z};
    // Contacts on or beyond the outer ring are dropped. One 10 NM ahead on the 5 NM range has z
    // 0.9, and 0.81 exceeds 0.2025.
    if (p.x * p.x + p.y * p.y >= kContactCircle) continue;
    const uint32_t flags = contact.flags;
    const bool hidden = flags & MFD_CONTACT_HIDDEN;
    // Comes before the identification test, so a highlighted contact keeps its circle even when
    // identification has failed.
    if ((flags & MFD_CONTACT_HIGHLIGHTED) && !hidden) dispEllipse_(&mfd->context, &p, 0.024, 0.024, 12);
    // This branch stands before the hidden test, so with identification failed hidden contacts get
    // a square too, and no contact gets a heading line.
    if (unidentified) {
      dispRectCentred_(&mfd->context, 1, &p, kContactSquare, kContactSquare);
      continue;
    }
    if (hidden) continue;
    const DispPoint2 heading{contact.headingX, contact.headingZ};
    dispLine_(&mfd->context, 1, &p, &heading);
    // The friendly bit counts only once the contact is identified: flags 0x2 give an open square,
    // 0x3 a filled one and 0x1 the star.
    if (!(flags & MFD_CONTACT_IDENTIFIED)) dispRectCentred_(&mfd->context, 1, &p, kContactSquare, kContactSquare);
    else if (flags & MFD_CONTACT_FRIENDLY) dispFillRectCentred_(&mfd->context, &p, kContactSquare, kContactSquare);
    else mfdStarSymbol_(mfd, &p);
  }
}

// Builds a five-pointed star from three filled triangles that share the notch at (x, y - 0.012).
// The tips lie 72 degrees apart on a circle of radius 0.024: kTipX is 0.024 times the sine of 36
// degrees, kArmX 0.024 times the sine of 72. Changing the size means scaling all of these numbers
// together.
void mfdStarSymbol_(MfdRecord* mfd, const DispPoint2* centre) {
  const double x = centre->x, y = centre->y;
  constexpr double kTipX = 0.01410684605502, kTipY = -0.0194164078649976;
  constexpr double kArmX = 0.0228253563910848, kArmY = 0.0074164078649976;
  FilledTriangle(mfd, P(x, y + 0.024), P(x + kTipX, y + kTipY), P(x, y - 0.012));
  FilledTriangle(mfd, P(x, y + 0.024), P(x, y - 0.012), P(x - kTipX, y + kTipY));
  FilledTriangle(mfd, P(x - kArmX, y + kArmY), P(x + kArmX, y + kArmY), P(x, y - 0.012));
}

void mfdTargetDiamond_(MfdRecord* mfd, const DispPoint2* centre) {
  const double x = centre->x, y = centre->y;
  const DispPoint2 points[4] = {{x, y + 0.02}, {x + 0.02, y}, {x, y - 0.02}, {x - 0.02, y}};
  dispMoveTo_(&mfd->context, &points[0]);
  for (int i = 1; i < 4; ++i) dispLineTo_(&mfd->context, &points[i]);
  // Back to the first point, since three segments alone would leave the outline open.
  dispLineTo_(&mfd->context, &points[0]);
}

void mfdStoresPage_(MfdRecord* mfd, PlayerData* d) {
  Text(mfd, 0, kTitleX, kTitleY, "ARM");
  const uint32_t selection = d->jettisonSelection;
  char text[32];
  for (int i = 0; i < 9; ++i) {
    const ArmamentPylon& pylon = d->armament.configuration.pylons[i];
    // Loadouts come from pilot and mission files: a store beyond the table
    // shows as an empty pylon.
    const char* name = hudStoreNames[pylon.store < kStoreNames ? pylon.store : kEmptyPylon];
    const double x = kPylonX[i], y = kPylonY[i];
    Text(mfd, 2, x, y, name);
    std::snprintf(text, sizeof text, "%u", pylon.units);
    Text(mfd, 2, x, y - 0.06, text);
    // Selection 10 boxes all nine pylons, while 9 matches no index and boxes none.
    if (selection == 10 || selection == static_cast<uint32_t>(i)) {
      // Halfway between the name at y and the count at y - 0.06, so one box encloses both. Its
      // width follows the name as measured in the context's current font, which mfdDraw_ has set.
      const DispPoint2 centre{x, y - 0.03};
      dispRectCentred_(&mfd->context, 1, &centre, dDispTextWidth_(&mfd->context, name) + 0.04, 0.14);
    }
  }
  const int32_t rounds = weaponStationRounds_(&d->stations[0]);
  // A negative count from the station is shown as unlimited rounds.
  if (rounds < 0) std::snprintf(text, sizeof text, "GUN INF");
  else std::snprintf(text, sizeof text, "GUN %d", static_cast<int>(rounds));
  Text(mfd, 2, -0.25, -0.34, text);
  std::snprintf(text, sizeof text, "CHAFF %u", static_cast<unsigned>(d->chaff));
  Text(mfd, 2, -0.25, -0.42, text);
  // A selection above 10 prints an empty label, which keeps the read inside the eleven entries.
  std::snprintf(text, sizeof text, "JETT %s", selection <= 10 ? kJettisonLabels[selection] : "");
  Text(mfd, 2, 0.25, -0.34, text);
  std::snprintf(text, sizeof text, "FLARE %u", static_cast<unsigned>(d->flares));
  Text(mfd, 2, 0.25, -0.42, text);
}

}  // extern "C"
