// Stopping the program on an error it cannot continue from.
#pragma once

#include "platform/win32_types.h"

// Writes "qor: <text>" to the error output and ends the process with status 1.
PLATFORM_API __attribute__((noreturn)) void platFatalError(const char* text);
