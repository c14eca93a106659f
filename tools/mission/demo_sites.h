// The air defences of the demo missions: a radar feeding a SAM site, a
// player-only detector feeding a second one, a heavy flak gun covering their
// sky, a light anti-aircraft gun, a gun placement and a launcher site aimed
// at the player, all of the enemy side, around the mission's enemy vehicles.
#pragma once

#include <cstdint>
#include <functional>

#include "tools/mission/mission_writer.h"

namespace qorfmt {

// Grid column and row (units of 65536) of the sites' middle.
constexpr int32_t kDemoSitesColumn = 299;
constexpr int32_t kDemoSitesRow = 281;

// Adds the sites to the file's first layer, with their classes, strings and
// shapes; ground(column, row) gives the terrain's y at a grid point. Their
// references start at 200.
void AddDemoSites(MissionFile& file, const std::function<int32_t(int32_t column, int32_t row)>& ground);

}  // namespace qorfmt
