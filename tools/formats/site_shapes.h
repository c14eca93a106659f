// The shapes of the air-defence and weapon sites: a radar site with its
// dish, a SAM launcher, a heavy flak gun, a light anti-aircraft gun and a gun
// placement (each gun a "gun" part under a turning "cradle"), and a launcher
// site whose rail "frame" rises. The children are files of their own, named
// by the point they hang on, as the game finds the parts by name.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorfmt {

inline const char kRadarSiteFile[] = "RADARSIT.3DW";
inline const char kSamSiteFile[] = "SAMSITE.3DW";
inline const char kFlakGunFile[] = "FLAKGUN.3DW";
inline const char kAAGunFile[] = "AAGUN.3DW";
inline const char kGunPlacementFile[] = "GUNPLACE.3DW";
inline const char kLauncherSiteFile[] = "LAUNCHER.3DW";
// The parts: the AA gun's cradle and twin barrels, the placement's cradle and
// barrel, and the launcher's rail.
inline const char kAACradleFile[] = "AACRADLE.3DW";
inline const char kAABarrelFile[] = "AABARREL.3DW";
inline const char kPlacementCradleFile[] = "GPCRADLE.3DW";
inline const char kPlacementBarrelFile[] = "GPBARREL.3DW";
inline const char kLauncherFrameFile[] = "RAILFRAM.3DW";

// Every site shape and part with its file name.
std::vector<std::pair<std::string, Bytes>> SiteShapeFiles();

}  // namespace qorfmt
