// The training flights of the VELT theatre: the lesson missions, each its
// own layer with the jet, the lesson object and what the lesson watches,
// written into a file of VELT's landscape. TRAIN.MIS holds them as missions
// 0 to 4; the theatre's map file takes the same missions through the same
// writers. Object references 600 to 699.
#pragma once

#include <cstdint>

#include "tools/landscape/landscape.h"

namespace qorland {

// A file of VELT's landscape, times of day, land textures, shapes and
// textures, without missions or layers yet.
qorfmt::MissionFile TrainingBaseFile(Landscape* land = nullptr);

// TRAIN.MIS: 0 the air-to-air lesson, 1 the take-off lesson, 2 the escort
// lesson, 3 the waypoint lesson, 4 the landing lesson.
qorfmt::MissionFile TrainingMissionFile();

// Each adds one lesson as a new mission of the file (a new layer, and the
// classes and strings it needs when the file lacks them) and returns the
// mission's number. The file must have the landscape given and carry the
// jet's and the AI fighters' shapes with their stores (as the theatre's demo
// file and TrainingBaseFile do).
//
// The air-to-air lesson (references 600-619): the jet at rest on the strip
// with a route whose waypoint 1 lies on the lesson's heading of 170 degrees,
// a MiG-19 drone patrolling near it about 6000 ft above the ground, and the
// objective keeper, kill statistics and identification the lesson reports to.
uint32_t AddAttackLesson(qorfmt::MissionFile& f, const Landscape& land);
// The take-off lesson (620-639): the jet at rest on the strip.
uint32_t AddTakeoffLesson(qorfmt::MissionFile& f, const Landscape& land);
// The escort lesson (640-659): the jet on the strip, an allied aircraft
// ahead of it that takes off, flies out to a point and back to the strip's
// ILS, reporting to the lesson, and an enemy ambush held back until then.
uint32_t AddEscortLesson(qorfmt::MissionFile& f, const Landscape& land);
// The waypoint lesson (660-679): the jet in the air over the strip with six
// waypoints round the airfield, and a detector at the sixth.
uint32_t AddWaypointLesson(qorfmt::MissionFile& f, const Landscape& land);
// The landing lesson (680-699): the jet in the air on the runway's line,
// beyond waypoint 1; detectors around waypoint 1 and at the threshold, and
// an ILS on the runway.
uint32_t AddLandingLesson(qorfmt::MissionFile& f, const Landscape& land);

}  // namespace qorland
