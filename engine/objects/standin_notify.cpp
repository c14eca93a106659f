// Stand-in for the in-flight notifications: remembers the newest line.
#include "engine/objects/start_services.h"

extern "C" void UserNotify_AddMessage_(int32_t mode, const char* text) {
  startServiceCalls.notifications++;
  startServiceCalls.notifyMode = mode;
  startServiceCalls.lastNotification = text ? text : "";
}
