// Stand-in for the notification ring and the in-flight boxes until they land:
// the calls are recorded, and closing the question box reports its answer.
#include "engine/view/game_view.h"

namespace {

UserNotifyAnswerFn g_answer;
void* g_context;

}  // namespace

extern "C" {

void UserNotify_AddMessage_(int32_t mode, const char* text) {
  if (!text) ++viewNeighbourCalls.notificationsCleared;
}

int32_t UserNotify_OpenQuestionBox_(int32_t textId, int32_t buttonId, UserNotifyAnswerFn callback, void* context) {
  if (g_answer) return 0;
  viewNeighbourCalls.questionText = textId;
  viewNeighbourCalls.questionButton = buttonId;
  g_answer = callback;
  g_context = context;
  return 1;
}

void UserNotify_CloseMenu_(int32_t answer) {
  viewNeighbourCalls.closedAnswer = answer;
  UserNotifyAnswerFn callback = g_answer;
  g_answer = nullptr;
  if (callback) callback(answer, g_context);
}

void UserNotify_DrawRestartProgress_(int32_t percent) {}

}  // extern "C"
