// The pictures of the briefing, status, training and debriefing pages, each
// drawn as what it stands for in the screens' style (dark slate, green line
// work, sand and orange marks): the wingman and cluster-bomb icons with their
// masks, the five lessons' pictures (take-off, landing, navigation, escort,
// target), the pilot-status clip art (a wings badge, used as a mask) and the
// instant-action debriefing's dogfight.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qordata {

// A waypoint as the navigation lesson's picture draws it: its name as the
// HUD shows it and its place in the picture (pixels, +y down, north up).
struct MapWaypoint {
  std::string name;
  double x, y;
};
// The route the navigation lesson's picture draws, D0 first, at that size.
std::vector<MapWaypoint> NavigationMapWaypoints(int width, int height);

// The briefing picture of that name at its size, or an empty picture for a
// name that is not one.
std::vector<uint32_t> BriefingPicture(const std::string& name, int width, int height);

}  // namespace qordata
