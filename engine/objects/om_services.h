// What the object manager hands the lockstep layer when it starts
// (vnInitialise_): the world's tick function and the game-message handler
// table, whose one entry (message type 35) is the player aircraft's control
// handler.
#pragma once

#include <cstdint>

extern "C" {

// Runs one world tick of that many milliseconds (the object manager's tick).
typedef void (*vnTickFunction)(int32_t tickLengthMs);

// A game-message handler receives (player data, tick length, controls record,
// record length). The lockstep layer passes tick length 0 for a game message
// and the tick's length for a controls record. The handler may rewrite the
// record: a record that covers several ticks acts its one-shot parts once.
typedef void (*GameMessageHandler)(void* playerData, int32_t tickLengthMs, uint8_t* record, int32_t length);

// The game-message handler table has one entry, message type 35; the player
// aircraft's module owns it and puts its control handler there.
constexpr int GAME_MESSAGE_HANDLER_COUNT = 1;
extern GameMessageHandler gameMessageHandlerTable[GAME_MESSAGE_HANDLER_COUNT];

// Called at every start of the object manager with its tick length (16), its
// tick function and the game-message handler table. The lockstep layer
// defines it.
void vnInitialise_(int32_t tickLengthMs, vnTickFunction tickFunction, GameMessageHandler* handlerTable);

}  // extern "C"
