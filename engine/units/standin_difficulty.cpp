// Stand-in for the engine's difficulty level, which start-up keeps: 1 until
// set.
#include "engine/units/unit_neighbours.h"

namespace {
int32_t difficultyLevel = 1;
}  // namespace

extern "C" {

int32_t engineDifficultyLevel_(void) { return difficultyLevel; }
void SetDifficulty_(int32_t level) { difficultyLevel = level; }

}  // extern "C"
