// Stand-in for the player aircraft's game-message handler table: its one
// entry does nothing until the player aircraft installs its handler.
#include "engine/objects/neighbours.h"

namespace {

void NoGameMessage(void*, int32_t, const uint8_t*, int32_t) {}

}  // namespace

extern "C" {
GameMessageHandler gameMessageHandlerTable[GAME_MESSAGE_HANDLER_COUNT] = {NoGameMessage};
}
