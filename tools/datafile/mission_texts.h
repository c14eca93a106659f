// The mission description texts of the front end's data library, and the
// mission numbers they name in each theatre's mission files, which the
// mission file writer fills: "<theatre>-CAM.MIS" holds the theatre's ten
// campaign missions at 1 to 10, "<theatre>-MAP.MIS" everything else (the
// instant-action scenario at six times of day, the multiplayer mission and,
// in Madagascar's, the training lessons).
#pragma once

#include <string>
#include <vector>

namespace qordata {

// A theatre in the campaign's order (Morocco, Ethiopia, Rift Valley,
// Madagascar): its file prefix, its area names in English, German and
// French, its first instant-action mission and its multiplayer mission.
struct DescribedTheatre {
  const char* code;  // "TESK": TESK-MAP.MIS, TESK-MAP.DLL
  const char* en;
  const char* de;
  const char* fr;
  int instantFirst;
  int multiplayerNumber;
};
const std::vector<DescribedTheatre>& DescribedTheatres();

enum class MissionKind { Campaign, Instant, Training, Multiplayer };

// The mission file a theatre's descriptions of a kind name:
// "<theatre>-CAM.MIS" for the campaign, "<theatre>-MAP.MIS" for the rest.
std::string MissionFileName(const std::string& theatre, MissionKind kind);

// A mission number a description names: the theatre's code, the file and
// the number in it, the kind and which of its kind (the campaign mission
// 0-9, the instant-action time of day 0-5, the lesson 0-4, the multiplayer
// mission 0-3).
struct DescribedMission {
  std::string theatre;
  std::string file;
  int number;
  MissionKind kind;
  int variant;
};
std::vector<DescribedMission> DescribedMissions();

// The text of "INSTANTACTIONINFO.TXT", "MULTIPLAYERINFO.TXT",
// "TRAININGINFO.TXT" or "SINGLEPLAYERINFO.TXT" in a language (7 German,
// 12 French, else English), as UTF-8.
std::string MissionText(const std::string& name, int language);

}  // namespace qordata
