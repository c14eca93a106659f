// The headless test device: a render device plug-in built on the framework
// whose surfaces live in library memory and which shows nothing. It records
// every entry and operation it is asked for as one line of its journal, which
// the tests read through these exports while the device is open.
//
// It describes two devices: number 0 is not usable (the loader asks the next),
// number 1 offers 8- and 32-bit modes, number 2 only 8-bit modes.
#pragma once

#include <cstdint>

extern "C" {

typedef int32_t (*devtestJournalCountFn)(void);
typedef const char* (*devtestJournalLineFn)(int32_t index);
typedef void (*devtestJournalClearFn)(void);

}  // extern "C"

// Free display memory the device reports, and its desktop: 800 x 600 x 32.
constexpr uint32_t DEVTEST_FREE_VIDEO_MEMORY = 2 * 1024 * 1024;
constexpr uint32_t DEVTEST_DESKTOP_BYTES = 800 * 600 * 4;
// The size of window surfaces and of the frame surface while windowed.
constexpr uint32_t DEVTEST_WINDOW_WIDTH = 640;
constexpr uint32_t DEVTEST_WINDOW_HEIGHT = 480;
