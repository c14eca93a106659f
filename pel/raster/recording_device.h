// A recording stand-in for the hardware render device's begin and end of
// drawing on a surface: begin keeps render-function slots 0, 1, 2, 4, 5, 6
// and 10 and puts routines there that only count their calls (the fill steps
// only accept what they are handed); end gives the kept slots back. Its vertex-block hook takes a Vertices chunk without
// transforming anything and answers, as a device must, with the address just
// past the chunk's last coordinate.
#pragma once

#include <cstdint>

#include "pel/raster/render_functions.h"

namespace rastertest {

struct DeviceCalls {
  int getPixel = 0;
  int plot = 0;
  int line = 0;
  int poly = 0;
  int vertexBlock = 0;
  uint32_t verticesHanded = 0;  // the vertex counts of the chunks the hook took
  pelVertex* lastHead = nullptr;
  uint32_t lastFlags = 0;
};

class RecordingDevice {
 public:
  // Starts drawing on the device's surface; a second begin while drawing
  // keeps the slots of the first.
  void SurfBegin();
  // Ends drawing and gives the kept slots back.
  void SurfEnd();
  const DeviceCalls& calls() const;

 private:
  bool drawing_ = false;
  pelRenderFunctions kept_{};
};

}  // namespace rastertest
