// Writers of the script missions that follow a theatre's demo missions in
// its mission file: the instant-action scenario (mission 2, every theatre)
// and the border mission (mission 3, TESK). Each adds its own layer and
// puts its mission at its number; a lower number not yet written repeats
// mission 0. The theatre files' writer and the writer of the libraries'
// map mission files call them.
#pragma once

#include <cstdint>

#include "tools/landscape/landscape.h"

namespace qorland {

constexpr uint32_t kInstantActionMission = 2;
constexpr uint32_t kBorderMission = 3;

// Puts a mission at its number in the file's mission list.
void SetMission(qorfmt::MissionFile& f, uint32_t number, const qorfmt::MisMission& mission);

// The instant-action scenario: the jet in the air south of the airfield,
// instantFatController as the system object with its ten groups filled
// (player and start-point managers, the kill counter, six spawn controllers,
// the identification database), generators at the airfield's buildings and
// at the ends of the road, and a shape under every name they draw.
void AddInstantActionMission(qorfmt::MissionFile& f, const Landscape& land);

// The border mission: two markers set a line across the jet's course, a
// bordercheck announcing through MasterControl with two interceptors
// waiting unseen, and a targetGroup over two friendly vehicles feeding an
// attackGroup of two enemy aircraft.
void AddBorderMission(qorfmt::MissionFile& f, const Landscape& land);

}  // namespace qorland
