// The cockpit's glass pages: the two multi-function displays with their seven
// pages (0 "DMG", 1 "NAV", 2 "JTIDS", 3 "ARM", 4 "GM", 5 "FTT", 6 "SAT"), the
// threat warning display and the message display. Each draws into its own
// display context, in display units, once the cockpit has found the display
// in view and given it a draw list; none of them changes the simulation.
#pragma once

#include <cstdint>

#include "engine/player/cockpit/cockpit.h"
#include "engine/player/glass/display_context.h"
#include "engine/player/player_data.h"
#include "pel/pel_api.h"

struct pelSurface;

// Pages of a multi-function display.
enum : uint8_t {
  MFD_PAGE_DMG = 0, MFD_PAGE_NAV = 1, MFD_PAGE_JTIDS = 2, MFD_PAGE_ARM = 3,
  MFD_PAGE_GM = 4, MFD_PAGE_FTT = 5, MFD_PAGE_SAT = 6,
};

// Flag bits of a contact as the pages read them.
enum : uint32_t {
  MFD_CONTACT_IDENTIFIED = 1u << 0,
  MFD_CONTACT_FRIENDLY = 1u << 1,
  MFD_CONTACT_HIDDEN = 1u << 2,
  MFD_CONTACT_HIGHLIGHTED = 1u << 3,
};

extern "C" {

// The pages' font, and the message display's large letters.
PEL_API const StrokeFont mfdFont;
PEL_API const StrokeFont messageDisplayFont;

// The colour as the screen surface takes it: 0 without a pixel format or for
// format 0, converted by the surface for 8-bit palette screens, else as is.
PEL_API uint32_t mfdScreenColour_(pelSurface* surface, uint32_t colour);

// The frame's pages (mfd.cpp).
PEL_API void mfdDamagePage_(MfdRecord* mfd, PlayerData* data);
PEL_API void mfdDataLinkRose_(MfdRecord* mfd, PlayerData* data);
PEL_API void mfdDataLinkContacts_(MfdRecord* mfd, PlayerData* data);
PEL_API void mfdStarSymbol_(MfdRecord* mfd, const DispPoint2* centre);
PEL_API void mfdTargetDiamond_(MfdRecord* mfd, const DispPoint2* centre);
PEL_API void mfdStoresPage_(MfdRecord* mfd, PlayerData* data);

// The NAV page (mfd_nav.cpp). The formatters write into a buffer of size
// bytes, cut to fit: the clock as "HH:MM:SS" (hours past 23 are written
// modulo 24, and 1 is returned; else 0), the angle as degrees, the degree
// mark (code 2), two digits of minutes and the minute mark (code 1),
// returning the length written.
PEL_API void mfdNavPage_(MfdRecord* mfd, PlayerData* data);
PEL_API int32_t navFormatClock_(char* buffer, uint32_t size, uint32_t milliseconds);
PEL_API int32_t navFormatAngle_(char* buffer, uint32_t size, int32_t minutes);

// The radar and route pages (mfd_radar.cpp).
PEL_API void mfdGmHeader_(MfdRecord* mfd);
PEL_API void mfdFttHeader_(MfdRecord* mfd);
PEL_API void mfdSatHeader_(MfdRecord* mfd);
PEL_API void mfdHorizonBars_(MfdRecord* mfd, float bank);
PEL_API void mfdSweepScales_(MfdRecord* mfd, PlayerData* data);
PEL_API void mfdScopeSector_(MfdRecord* mfd);
PEL_API void mfdCursorLines_(MfdRecord* mfd, const DispPoint2* point);
PEL_API void mfdWaypointMarks_(MfdRecord* mfd, PlayerData* data);
PEL_API void mfdRadarContacts_(MfdRecord* mfd);
PEL_API void mfdRouteMap_(MfdRecord* mfd, PlayerData* data);
// The target's horizontal range in tenths of a nautical mile with its place
// on the radar pages, or -1 (point untouched) when it shows no 3D object.
PEL_API int32_t mfdLockedTargetPoint_(MfdRecord* mfd, PlayerData* data, uint32_t id, DispPoint2* out);

// The threat warning display's emitters and symbols (threat_display.cpp).
PEL_API void threatDisplayEmitters_(ThreatDisplayRecord* twi, PlayerData* data);
PEL_API void threatSymbolDart_(DisplayContext* c, const DispPoint2* centre);
PEL_API void threatSymbolTriangle_(DisplayContext* c, const DispPoint2* centre);
PEL_API void threatSymbolShip_(DisplayContext* c, const DispPoint2* centre);
PEL_API void threatSymbolDoubleArrow_(DisplayContext* c, const DispPoint2* centre);
PEL_API void threatSymbolArrow_(DisplayContext* c, const DispPoint2* centre);
PEL_API void threatSymbolHookedCross_(DisplayContext* c, const DispPoint2* centre);
PEL_API void threatSymbolZ_(DisplayContext* c, const DispPoint2* centre);
PEL_API void threatSymbolDiamond_(DisplayContext* c, const DispPoint2* centre);

}  // extern "C"

namespace mfdpages {

// The row of the display-range table the navigation record selects (the
// first row without a record or for an index out of range).
const MapRangeEntry& SelectedRange(const MfdRecord* mfd);
// A point of a page.
inline DispPoint2 P(double x, double y) { return DispPoint2{x, y}; }
// A clipped line between two points of a page.
void Line(MfdRecord* mfd, double x1, double y1, double x2, double y2);

// The radar and route pages' compositions, in the order the dispatcher runs
// them (mfd_radar.cpp).
void GroundMapPage(MfdRecord* mfd, PlayerData* data);
void TargetTrackPage(MfdRecord* mfd, PlayerData* data);
void RouteMapPage(MfdRecord* mfd, PlayerData* data);

}  // namespace mfdpages
