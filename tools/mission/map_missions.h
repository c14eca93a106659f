// The theatres' files that the mission descriptions name, "<theatre>-MAP.MIS"
// and the campaign's "<theatre>-CAM.MIS": the theatre's demo file with a
// mission at every number a description of that file names, each written by
// the writer of its kind, and the 512 x 512 map picture the front end shows,
// placed by the header's front-end words.
//
// The file starts as the theatre's own "<theatre>.MIS" (its demo missions,
// the script missions at their numbers there, every layer, shape and class
// they need); its mission list is then laid out anew by number. Each kind of
// mission has one writer here, drawing on the theatre file's missions; a kind
// whose own writer is not there yet repeats demo mission 0. A writer adds
// one mission to the file and returns its index.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/datafile/mission_texts.h"
#include "tools/landscape/landscape.h"
#include "tools/mission/mission_writer.h"

namespace qormap {

// The script classes each theatre's files register.
std::vector<std::string> TheatreScriptClasses(const std::string& theatre);

// What the writers work on: the file being written, its landscape, and the
// missions of the theatre's own file by their numbers there.
struct MapFile {
  qorfmt::MissionFile& file;
  const qorland::Landscape& land;
  std::vector<qorfmt::MisMission> theatreMissions;
};
// Adds one mission of a kind (the description's variant) to the file;
// returns its index in the file's missions.
using MissionWriter = std::function<uint32_t(MapFile& map, int variant)>;

// The writer of a described mission's kind in that theatre.
MissionWriter WriterFor(const std::string& theatre, qordata::MissionKind kind);

// Which kind writes each number of one of a theatre's described files, 0 to
// the highest number described there: the first kind described at a number
// serves every description of it; a number no description names repeats
// mission 0.
struct MapMission {
  int number;
  bool described;
  qordata::MissionKind kind;
  int variant;
};
std::vector<MapMission> TheatreMapMissions(const std::string& theatre, const std::string& fileName);

// The 512 x 512 map picture of a landscape (0xAARRGGBB, top row the map's
// north edge, one pixel per grid cell).
std::vector<uint32_t> MapPicture512(const qorland::Landscape& land);

// The whole file: the demo file of the theatre, its missions by the table,
// the map picture after everything else. The map file holds the instant
// action, training and multiplayer missions; the campaign file the campaign.
qorfmt::Bytes WriteTheatreMapFile(const std::string& theatre);
qorfmt::Bytes WriteTheatreCampaignFile(const std::string& theatre);

}  // namespace qormap
