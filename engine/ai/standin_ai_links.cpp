// Stand-ins for the scene renderer's ground shadows and terrain ray test and
// for the contrail effect's parameters, until those modules land.
#include <algorithm>
#include <cstdlib>

#include "engine/ai/ai_neighbours.h"
#include "pel/fill/terrain.h"

AiNeighbourCalls aiNeighbourCalls;

namespace {

constexpr int32_t kStep = 4096;  // world units between two samples of the ray

bool Outside(const int32_t* p) {
  return p[0] < 0 || p[2] < 0 || p[0] >= PEL_HEIGHT_LIMIT || p[2] >= PEL_HEIGHT_LIMIT;
}

}  // namespace

extern "C" {

pelObject* _SunLight = nullptr;

void AddShadow_(pelObject*, pelObject*) { aiNeighbourCalls.shadows++; }

// Samples the segment every few thousand units against the ground height.
int32_t TerrainRayCast_(const int32_t* start, const int32_t* end, int32_t* hit) {
  aiNeighbourCalls.rayCasts++;
  if (Outside(start) || Outside(end)) return 2;
  if (start[1] > HeightAt(start[0], start[2])) {
    if (hit)
      for (int i = 0; i < 3; ++i) hit[i] = start[i];
    return 3;
  }
  const int64_t d[3] = {int64_t{end[0]} - start[0], int64_t{end[1]} - start[1], int64_t{end[2]} - start[2]};
  const int64_t longest = std::max({std::llabs(d[0]), std::llabs(d[1]), std::llabs(d[2])});
  const int64_t steps = longest / kStep + 1;
  for (int64_t i = 1; i <= steps; ++i) {
    int32_t p[3];
    for (int a = 0; a < 3; ++a) p[a] = static_cast<int32_t>(start[a] + d[a] * i / steps);
    if (p[1] > HeightAt(p[0], p[2])) {
      if (hit)
        for (int a = 0; a < 3; ++a) hit[a] = p[a];
      return 1;
    }
  }
  return 0;
}

void contrailSetParameters_(int32_t a, int32_t b, int32_t c) {
  aiNeighbourCalls.contrailParameters++;
  aiNeighbourCalls.contrailParameterValues[0] = a;
  aiNeighbourCalls.contrailParameterValues[1] = b;
  aiNeighbourCalls.contrailParameterValues[2] = c;
}

}  // extern "C"
