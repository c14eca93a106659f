// The mission description texts of the front end's data library, and the
// mission numbers they name in each theatre's "<theatre>-MAP.MIS", which the
// mission file writer fills.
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

// A mission number a description names: the theatre's code, the number in
// its "-MAP.MIS", the kind and which of its kind (the campaign mission 0-9,
// the instant-action time of day 0-5, the lesson 0-4, the multiplayer
// mission 0-3).
struct DescribedMission {
  std::string theatre;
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
