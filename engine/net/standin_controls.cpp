// Stand-in for the controls record's operations that the controls packing
// uses, until the game view's controls module replaces it.
#include <cstring>

#include "engine/net/controls_services.h"

namespace {

// Seven bytes take in the terminating zero, so a longer tag that starts the same fails; null is
// rejected before the read.
bool Valid(const Controls* controls) { return controls && std::memcmp(controls->tag, "CTRLV1", 7) == 0; }

}  // namespace

extern "C" {

uint32_t uiControls_Throttle_(Controls* controls) { return Valid(controls) ? controls->throttle : 0; }
int32_t iControls_Ailerons_(Controls* controls) { return Valid(controls) ? controls->ailerons : 0; }
int32_t iControls_Elevators_(Controls* controls) { return Valid(controls) ? controls->elevators : 0; }
int32_t iControls_Rudder_(Controls* controls) { return Valid(controls) ? controls->rudder : 0; }

void Controls_ClearRequestedActions_(Controls* controls) {
  // Persistent bits that were not requested stay off: requested 0110 with persistent 0011 leaves
  // 0010.
  if (controls) controls->requestedActions &= controls->persistentActions;
}

void Controls_ClearSelections_(Controls* controls) {
  if (controls) controls->selections &= controls->persistentSelections;
}

void Controls_SetSelection_(Controls* controls, uint32_t width, uint32_t shift, uint32_t value) {
  // Shifting a 32-bit value by 32 or more is undefined, so such calls change nothing.
  if (!Valid(controls) || width == 0 || width > 32 || shift >= 32) return;
  // Width 32 needs its own case for the same reason; width 3 at shift 4 gives 0x70.
  const uint32_t mask = (width == 32 ? 0xFFFFFFFFu : (1u << width) - 1) << shift;
  // Bits of value beyond the width are cut off: there, 9 stores 0x10.
  controls->selections = (controls->selections & ~mask) | ((value << shift) & mask);
}

}  // extern "C"
