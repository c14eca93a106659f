// The registration of the library's own fill methods and kinds, and the
// tables that the landscape routines read besides the colour tables.
#include "pel/fill/landscape.h"

#include "pel/fill/fill_methods.h"

extern "C" {

// Binds method and kind numbers to the span and kind routines, one routine for 8-bit screens and
// one for 32-bit screens, and owns the lookup tables and ripple state those routines share. The
// tables start zeroed and nothing here fills them, so they must hold their data before a routine
// that reads them draws.
uint8_t pelMixTable[256][256];
uint8_t pelDepthCueTable8[256][256];
uint8_t pelLevelBlendTable[PEL_LEVEL_BLEND_ROWS][256];
// Four bytes per entry, one for each column phase, with 512 entries for each of four line phases.
// Level 2.5 (0x28000) gives 40; on row 1 the entry is 40 + 512 = 552, so the bytes start at 2208.
uint8_t pelLevelDitherTable[PEL_LEVEL_DITHER_BYTES];
// The reader masks its index with the size minus one, so the size must stay a power of two.
uint8_t pelGradientDitherTable[PEL_GRADIENT_DITHER_BYTES];
int32_t pelRippleOffsets[8];
// Carried from span to span: phase 3 on row 10 becomes (3 + 10) & 7 = 5, so the drawing order
// affects the pattern.
uint32_t pelRipplePhase;
// Row 16 stands for a texel difference of 0; a difference of 3 reads row 19.
int32_t pelProductTable[33][256];

void rendererRegisterLandscapeFillers_(void) {
  constexpr uint32_t kColour = PEL_FILL_PARAMETER_COLOUR, kTexture = PEL_FILL_PARAMETER_TEXTURE;
  PELINSTALLGENERICFILLER();

  // In this order: the second 0x0600 replaces the first.
  PELSETFILLMETHOD(0x0600, pelFill8_0600, pelFillWide_0600, 1, kColour);
  PELSETFILLMETHOD(0x0380, pelFill8_0380, nullptr, 2, kColour);
  PELSETFILLMETHOD(0x0200, pelFill8_0200, pelFillWide_0200, 1, kColour);
  PELSETFILLMETHOD(0x0F80, pelFill8_0F80, pelFillWide_0F80, 4, kTexture);
  PELSETFILLMETHOD(0x0700, pelFill8_0700, nullptr, 3, kTexture);
  // Shares its routine with 0x0700, so a change there alters both methods.
  PELSETFILLMETHOD(0x1F00, pelFill8_0700, nullptr, 3, kTexture);
  PELSETFILLMETHOD(0x0F00, pelFill8_0F00, nullptr, 3, kTexture);
  PELSETFILLMETHOD(0x1300, pelFill8_1300, nullptr, 27, kTexture);
  PELSETFILLMETHOD(0x2880, pelFill8_2880, pelFillWide_2880, 27, kTexture);
  PELSETFILLMETHOD(0x1C80, pelFill8_1C80, pelFillWide_1C80, 3, kTexture);
  PELSETFILLMETHOD(0x1C40, pelFill8_1C40, pelFillWide_1C40, 2, kTexture);
  PELSETFILLMETHOD(0x1C00, pelFill8_1C00, pelFillWide_1C00, 2, kTexture);
  PELSETFILLMETHOD(0x2080, pelFill8_2080, pelFillWide_2080, 27, kTexture);
  PELSETFILLMETHOD(0x2040, pelFill8_2040, pelFillWide_2040, 26, kTexture);
  PELSETFILLMETHOD(0x2000, pelFill8_2000, pelFillWide_2000, 26, kTexture);
  PELSETFILLMETHOD(0x1080, pelFill8_1080, pelFillWide_1080, 27, kTexture);
  PELSETFILLMETHOD(0x1040, pelFill8_1040, pelFillWide_1040, 26, kTexture);
  PELSETFILLMETHOD(0x1000, pelFill8_1000, pelFillWide_1000, 26, kTexture);
  PELSETFILLMETHOD(0x0C80, pelFill8_0C80, pelFillWide_0C80, 3, kTexture);
  PELSETFILLMETHOD(0x0C40, pelFill8_0C40, pelFillWide_0C40, 2, kTexture);
  PELSETFILLMETHOD(0x0C00, pelFill8_0C00, pelFillWide_0C00, 2, kTexture);
  PELSETFILLMETHOD(0x1480, nullptr, pelFillWide_1480, 3, kTexture);
  PELSETFILLMETHOD(0x1440, pelFill8_1440, pelFillWide_1440, 2, kTexture);
  PELSETFILLMETHOD(0x1400, pelFill8_1400, pelFillWide_1400, 2, kTexture);
  PELSETFILLMETHOD(0x1880, pelFill8_1880, pelFillWide_1880, 27, kTexture);
  PELSETFILLMETHOD(0x1840, pelFill8_1840, pelFillWide_1840, 26, kTexture);
  PELSETFILLMETHOD(0x1800, pelFill8_1800, pelFillWide_1800, 26, kTexture);
  PELSETFILLMETHOD(0x0080, pelFill8_0080, pelFillWide_0080, 1, kColour);
  PELSETFILLMETHOD(0x0040, pelFill8_0040, pelFillWide_0040, 0, kColour);
  PELSETFILLMETHOD(0x0000, pelFill8_0000, pelFillWide_0000, 0, kColour);
  PELSETFILLMETHOD(0x0180, pelFill8_0180, pelFillWide_0180, 1, kColour);
  PELSETFILLMETHOD(0x0140, pelFill8_0140, pelFillWide_0140, 0, kColour);
  PELSETFILLMETHOD(0x1180, pelFill8_1180, pelFillWide_1180, 27, kTexture);
  PELSETFILLMETHOD(0x1140, pelFill8_1140, pelFillWide_1140, 26, kTexture);
  PELSETFILLMETHOD(0x1100, pelFill8_1100, pelFillWide_1100, 2, kTexture);
  PELSETFILLMETHOD(0x0D80, pelFill8_0C80, pelFillWide_0C80, 3, kTexture);
  PELSETFILLMETHOD(0x0D40, pelFill8_0C40, pelFillWide_0C40, 2, kTexture);
  // Unlike its two neighbours above, this takes the 0x1100 routines, which blend with the
  // destination, and not those of 0x0C00.
  PELSETFILLMETHOD(0x0D00, pelFill8_1100, pelFillWide_1100, 2, kTexture);
  PELSETFILLMETHOD(0x1D00, pelFill8_1D00, pelFillWide_1D00, 2, kTexture);
  PELSETFILLMETHOD(0x0A00, nullptr, nullptr, 4, kColour);
  // Moved above the first 0x0600 entry, this would lose to routines that draw nothing.
  PELSETFILLMETHOD(0x0600, pelFill8_0600B, pelFillWide_0600B, 26, kTexture);

  // One routine serves both depths because it tests pelPixelDepthIndex itself.
  PELSETFILLKIND(2, pelKindCopy, pelKindCopy);
  // The source holds 8-bit texels at both depths here and for kind 3; the other kinds need 32-bit
  // texels on 32-bit screens.
  PELSETFILLKIND(0x0C, pelKind8Level, pelKindWideLevel);
  PELSETFILLKIND(3, pelKind8Filtered, pelKindWideChannels);
  PELSETFILLKIND(1, pelKind8Table, pelKindWideAdd);
  PELSETFILLKIND(5, pelKind8Level, pelKindWideOffsetAdd);
  PELSETFILLKIND(0x10, pelKind8Table, pelKindWideAdd);
  PELSETFILLKIND(0x14, pelKind8Level, pelKindWideOffsetAdd);
}

}  // extern "C"
