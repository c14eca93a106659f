// The pictures of the weapons pages and debriefings, drawn so that a user
// sees what they are: each store's 180 x 80 side view by kind (missile, bomb,
// rocket pod, fuel tank) with its mask, the small pylon pictures of one to
// three stores, the jet's outline seen from the front with its nine pylons,
// and the tick and cross with their masks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qordata {

// The loadout picture of that name at its size, or an empty picture for a
// name that is not one.
std::vector<uint32_t> LoadoutPicture(const std::string& name, int width, int height);

}  // namespace qordata
