// What _pelRestoreAll resets beyond the areas and the state block: the records
// of the library's other modules that a restore zeroes. It is defined at the
// library's top (pel/restore.cpp), which reaches those modules.
#pragma once

extern "C" void pelRestoreModuleState(void);
