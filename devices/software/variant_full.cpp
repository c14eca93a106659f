// devsoft: the software device without the half-resolution option.
#include "devices/software/software.h"

namespace soft {
const bool kHalfResolution = false;
}
