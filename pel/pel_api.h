// Export conventions of the 3D library.
//
// Every operation exists twice with the same parameters in the same order: the
// forwarding form `_pelX`, which the library table holds and the other
// subsystems call, and the working form `PELX`, which does the work and which
// the library calls internally. Both are plain C symbols.
#pragma once

#include <cstddef>
#include <cstdarg>
#include <cstdint>

#define PEL_API extern "C" __attribute__((visibility("default")))

// Every machine must compute the same bits: the lockstep simulation and the
// rasterisers depend on it.
#if defined(__FAST_MATH__)
#error "the game must not be built with fast-math"
#endif
