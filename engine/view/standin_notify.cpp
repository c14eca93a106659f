// Stand-in for the notification ring and the in-flight boxes until they land:
// the calls are recorded, and closing the question box reports its answer.
#include "engine/view/game_view.h"

extern "C" {

void UserNotify_AddMessage_(int32_t mode, const char* text) {
  viewNeighbourCalls.notifyMode = mode;
  if (!text) ++viewNeighbourCalls.notificationsCleared;
  else NoteViewCall(viewNeighbourCalls.notifications, text);
}

int32_t UserNotify_OpenQuestionBox_(int32_t textId, int32_t buttonId, UserNotifyAnswerFn callback, void* context) {
  ++viewNeighbourCalls.questionBoxes;
  if (viewNeighbourCalls.questionAnswer) return 0;  // one box at a time
  viewNeighbourCalls.questionText = textId;
  viewNeighbourCalls.questionButton = buttonId;
  viewNeighbourCalls.questionAnswer = callback;
  viewNeighbourCalls.questionContext = context;
  return 1;
}

void UserNotify_CloseMenu_(int32_t answer) {
  viewNeighbourCalls.closedAnswer = answer;
  UserNotifyAnswerFn callback = viewNeighbourCalls.questionAnswer;
  viewNeighbourCalls.questionAnswer = nullptr;
  if (callback) callback(answer, viewNeighbourCalls.questionContext);
}

void UserNotify_DrawRestartProgress_(int32_t percent) {}

void UserNotify_Draw_(pelSurface* surface, uint32_t colour, uint32_t milliseconds) {
  NoteViewCall(viewNeighbourCalls.events, "notifications");
}

void UserNotify_DrawMenu_(pelSurface* surface, uint32_t milliseconds) { NoteViewCall(viewNeighbourCalls.events, "menu"); }

}  // extern "C"
