// Stand-in for the join screens' game details: the joined lobby's title is
// the mission game's title; nothing else is shown until the join screens
// exist.
#include <cstring>

#include "frontend/app/go_net.h"
#include "frontend/app/go_standins.h"

int32_t goFillGameDetails(HWND, const char* name, GoWidget*, GoWidget*, GoWidget* title) {
  if (title && title->setText) title->setText(nullptr, title, "");
  NetGameRecord game{};
  const int32_t id = goNetGetIDFromName(goNetGames, name);
  if (!id || !_GetGameFromID(static_cast<uint32_t>(id), &game) || game.gameKind != 1) return 0;
  char file[20] = {};
  std::memcpy(file, game.missionFile, sizeof file - 1);
  for (const GoMissionInfo* m = goMultiplayerList; m; m = m->Next) {
    const char* path = m->MISFile ? m->MISFile : "";
    const char* cut = std::strrchr(path, '\\');
    if (std::strcmp(cut ? cut + 1 : path, file) == 0 && m->MissionNumber == game.missionNumber) {
      if (title && title->setText) title->setText(nullptr, title, m->Title ? m->Title : "");
      return 1;
    }
  }
  return 0;
}
