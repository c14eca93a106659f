/*
 * Builds one constant array of addresses through which separately built libraries reach the
 * engine's functions and data by number. Position alone decides the slot: an entry put in or taken
 * out in the middle moves each later one away from its number in pelLibrarySlot, and callers would
 * then use the wrong address. Too many entries fail to compile, but too few do not, because the
 * rest of the array is filled with 0 and a reader would take the first such word for the end. W
 * turns each address into a table word, and the three work buffers are the only entries whose
 * storage is defined here.
 */
#include "pel/core/library_table.h"

#include "pel/pel.h"
#include "pel/raster/edges.h"

namespace {

// The names are local to this source file, so other code gets at the buffers through their slots.
// Being static, they start out zeroed, but nothing here clears them again: what one use leaves
// behind is there for the next. The size comes from the header shared with the plug-ins, so both
// sides agree on the limit of 4096 bytes, valid offsets being 0 to 4095. The alignment lets a
// caller use 16-byte aligned loads and stores from the start of a buffer.
alignas(16) uint8_t g_workBufferA[PEL_WORK_BUFFER_BYTES];
// Held by slot 2, not slot 1, which is a font: the buffers do not sit in three neighbouring slots,
// so a caller cannot count up from buffer A's slot to find this one.
alignas(16) uint8_t g_workBufferB[PEL_WORK_BUFFER_BYTES];
// Held by slot 3. It is an object of its own, so a caller may not rely on its lying directly
// behind buffer B in memory or write across from one into the other.
alignas(16) uint8_t g_workBufferC[PEL_WORK_BUFFER_BYTES];

// The one template serves both kinds of entry. A function name such as _pelCos decays to a
// function pointer, and T becomes the function's type; for &pelState, T is the type of that
// object, with any const kept, so no second cast is needed. The & matters for variables: slot 164
// gets the address of rendererBitsPerPixel, so a plug-in that reads through it sees the present
// depth, where the bare value would be frozen at load time. A function with several overloads
// could not be passed by name alone, as T could not be deduced.
template <typename T>
uintptr_t W(T* address) {
  // The word is as wide as a pointer, so no address bits are lost, and slot n lies n words into
  // the table: slot 56 is at byte 448 with 8-byte pointers and at byte 224 with 4-byte ones. The
  // type is lost, however, and the caller must cast back to the exact signature, since the
  // compiler can no longer check it. This cast is not allowed in a constant expression, which is
  // why the table is const and cannot be constexpr.
  return reinterpret_cast<uintptr_t>(address);
}

}  // namespace

// The addresses are fixed when the library is loaded.
const uintptr_t pelLibraryTable[PEL_LIBRARY_TABLE_SLOTS] = {
    W(g_workBufferA),                // 0
    W(&_pelFont7x7),                 // 1
    W(g_workBufferB),                // 2
    W(g_workBufferC),                // 3
    W(&_pelFont12x24),               // 4
    W(&pelState),                    // 5
    W(&pelScreen),                   // 6
    W(&pelDrawStats),                // 7
    W(pelShadingTable),              // 8
    W(&_pelrender_function),         // 9
    W(&pelHooks),                    // 10
    W(&pelPolygon),                  // 11
    W(_pelDebugOn),                  // 12
    W(_pelDebugOff),                 // 13
    W(_pelDebugText),                // 14
    W(_pelStrCat),                   // 15
    W(_pelStrChr),                   // 16
    W(_pelStrCmp),                   // 17
    W(_pelStrCpy),                   // 18
    W(_pelStrLen),                   // 19
    W(_pelStrLwr),                   // 20
    W(_pelStrUpr),                   // 21
    W(_pelLoadFile),                 // 22
    W(_pelSaveFile),                 // 23
    W(_pelGetFileFunctions),         // 24
    W(_pelSetFileFunctions),         // 25
    W(_pelAlign),                    // 26
    W(_pelAtan),                     // 27
    W(_pelInitRnd),                  // 28
    W(_pelGenerate3DMatrix),         // 29
    W(_pelCos),                      // 30
    W(_pelSin),                      // 31
    W(_pelGetRndSeed),               // 32
    W(_pelProjectPoint),             // 33
    W(_pelRotateVector),             // 34
    W(_pelRnd),                      // 35
    W(_pelSqrt),                     // 36
    W(_pelReadTimeStamp),            // 37
    W(_pelMatrixMultiply),           // 38
    W(_pelFontLoad),                 // 39
    W(_pelTextureLoad),              // 40
    W(_pelTextureTgaLoad),           // 41
    W(_pelPaletteLoad),              // 42
    W(_pelFOpen),                    // 43
    W(_pelFClose),                   // 44
    W(_pelFCreate),                  // 45
    W(_pelFRead),                    // 46
    W(_pelFWrite),                   // 47
    W(_pelFSeek),                    // 48
    W(_pelFSize),                    // 49
    W(_pelFExist),                   // 50
    W(_pelRestoreAll),               // 51
    W(_pelSetRestoreHook),           // 52
    W(_pelSetRestoreEndHook),        // 53
    W(_pelGetRestoreHook),           // 54
    W(_pelGetRestoreEndHook),        // 55
    W(_pelMemAlloc),                 // 56
    W(_pelMemFree),                  // 57
    W(_pelMemReAlloc),               // 58
    W(_pelMemSize),                  // 59
    W(_pelMemName),                  // 60
    W(_pelMemSetName),               // 61
    W(_pelMemType),                  // 62
    W(_pelMemSetType),               // 63
    W(_pelMemSet),                   // 64
    W(_pelMemCpy),                   // 65
    W(_pelMemGetArea),               // 66
    W(_pelMemSetArea),               // 67
    W(_pelScreenX),                  // 68
    W(_pelScreenY),                  // 69
    W(_pelDepthToZ),                 // 70
    W(_pelCls),                      // 71
    W(_pelDrawPoly),                 // 72
    W(_pelSetRenderMethodEntry),     // 73
    W(_pelClsColour),                // 74
    W(_pelGetPixel),                 // 75
    W(_pelGetPixelAt),               // 76
    W(_pelPrint),                    // 77
    W(_pelSelectMemoryScreen),       // 78
    W(_pelSetScreenCentre),          // 79
    W(_pelSetViewport),              // 80
    W(_pelPlot),                     // 81
    W(_pelPlotAt),                   // 82
    W(_pelSetScreenAddress),         // 83
    W(_pelWaitVbl),                  // 84
    W(_pelZBCls),                    // 85
    W(_pelCreateTransparencyTable),  // 86
    W(_pelMakeRemapTable),           // 87
    W(_pelGetDetailLevel),           // 88
    W(_pelPositionAt),               // 89
    W(_pelSetForcedDetail),          // 90
    W(_pelSetZBClsDepth),            // 91
    W(_pelSetOutlineColour),         // 92
    W(_pelSetRenderFunctions),       // 93
    W(_pelSetPickPoint),             // 94
    W(_pelSetPickId),                // 95
    W(_pelSetPalette),               // 96
    W(_pelSetTransparencyTable),     // 97
    W(_pelNearestColour),            // 98
    W(_pelRemapShape),               // 99
    W(_pelRemapAllShapes),           // 100
    W(_pelClearObjects),             // 101
    W(_pelClearDrawList),            // 102
    W(_pelInsertObject),             // 103
    W(_pelSelectCamera),             // 104
    W(_pelDrawObjects),              // 105
    W(_pelGetViewPosition),          // 106
    W(_pelUpdateObject),             // 107
    W(_pelCreateObject),             // 108
    W(_pelAllocObject),              // 109
    W(_pelCreateCamera),             // 110
    W(_pelCreateLight),              // 111
    W(_pelLoad),                     // 112
    W(_pelDestroyObject),            // 113
    W(_pelSetObjectExtra),           // 114
    W(_pelInitObject),               // 115
    W(_pelFreeObject),               // 116
    W(_pelSetObjectKind),            // 117
    W(_pelAttachObject),             // 118
    W(_pelAttachObjectAt),           // 119
    W(_pelDetachObject),             // 120
    W(_pelDetachChildren),           // 121
    W(_pelGetPointAngles),           // 122
    W(_pelGetPointPosition),         // 123
    W(_pelFindObject),               // 124
    W(_pelSetObjectData),            // 125
    W(_pelGetObjectData),            // 126
    W(_pelSetCameraRange),           // 127
    W(_pelGetCameraRange),           // 128
    W(_pelSetCameraZoomX),           // 129
    W(_pelGetCameraZoomX),           // 130
    W(_pelSetCameraZoomY),           // 131
    W(_pelGetCameraZoomY),           // 132
    W(_pelGetLightType),             // 133
    W(_pelSetLightIntensity),        // 134
    W(_pelGetLightIntensity),        // 135
    W(_pelSetLightCone),             // 136
    W(_pelGetLightCone),             // 137
    W(_pelGetMaxExtent),             // 138
    W(_pelGetShapeInfo),             // 139
    W(_pelSetRenderMethod),          // 140
    W(_pelGetRenderMethod),          // 141
    W(_pelGetWorldAngles),           // 142
    W(_pelGetWorldPosition),         // 143
    W(_pelGetAngles),                // 144
    W(_pelGetPosition),              // 145
    W(_pelGetRelativeAngles),        // 146
    W(_pelGetWorldMatrix),           // 147
    W(_pelMoveForward),              // 148
    W(_pelMoveTo),                   // 149
    W(_pelRotateTo),                 // 150
    W(_pelRotateLocal),              // 151
    W(_pelMoveBy),                   // 152
    W(_pelRotateBy),                 // 153
    W(_pelPumpMessages),             // 154
    W(_pelInitSystem),               // 155
    W(_pelInitSystemAlt),            // 156
    W(_pelShowScreen),               // 157
    W(_pelPoolInstall),              // 158
    W(_pelPoolCreate),               // 159
    W(_pelPoolFreeAll),              // 160
    W(&pelCurrentKindPolygon),       // 161 the reference to the current kind record
    W(&pelShadeOffset),              // 162
    W(&_PolygonHardwareOverride),    // 163
    W(&rendererBitsPerPixel),        // 164 the renderer's depth
    W(_pelSetBitsPerPixel),          // 165
    W(_pelSetMyClipArea),            // 166
    W(pelFillMethodTable),           // 167
    W(&pelSpan),                     // 168
    W(&pelPixelDepthIndex),          // 169
    0,                               // 170 end of the table
};
