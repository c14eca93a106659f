/*
 * Prints the error, then ends the process without exit handlers or destructors.
 */
#include "platform/fatal.h"

#include <cstdio>
#include <cstdlib>

void platFatalError(const char* text) {
  std::fprintf(stderr, "qor: %s\n", text ? text : "fatal error");
  std::fflush(stderr);
  std::_Exit(1);
}
