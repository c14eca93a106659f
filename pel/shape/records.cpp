// The shape-drawing records other modules share.
#include "pel/shape/draw_statistics.h"
#include "pel/shape/polygon.h"

extern "C" {

pelPolygonState pelPolygon;
pelDrawStatistics pelDrawStats;

}  // extern "C"
