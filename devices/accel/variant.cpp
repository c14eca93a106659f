// The software surfaces devaccel shares carry no half-resolution option.
#include "devices/software/software.h"

namespace soft {
const bool kHalfResolution = false;
}
