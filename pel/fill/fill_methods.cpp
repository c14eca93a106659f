#include "pel/fill/fill_methods.h"

extern "C" {

pelFillMethod pelFillMethodTable[PEL_FILL_METHOD_COUNT];
int32_t _PolygonHardwareOverride;
int32_t pelRendererDepth;

void PELSETFILLMETHOD(uint32_t methodBits, pelSpanFn fill8, pelSpanFn fillWide, uint32_t stepperIndex,
                      uint32_t parameterSelector) {
  pelFillMethodTable[(methodBits & 0x3FE0) >> 5] = pelFillMethod{fill8, fillWide, stepperIndex, parameterSelector};
}
void _pelSetFillMethod(uint32_t methodBits, pelSpanFn fill8, pelSpanFn fillWide, uint32_t stepperIndex,
                       uint32_t parameterSelector) {
  PELSETFILLMETHOD(methodBits, fill8, fillWide, stepperIndex, parameterSelector);
}

}  // extern "C"
