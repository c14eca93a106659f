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

}  // extern "C"
