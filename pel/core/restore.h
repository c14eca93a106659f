// What _pelRestoreAll resets beyond the areas and the state block: the records
// of the library's other modules that a restore zeroes.
#pragma once

extern "C" void pelRestoreModuleState(void);
