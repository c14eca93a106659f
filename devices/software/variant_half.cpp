// devsofthalf: the software device with the half-resolution landscape option.
#include "devices/software/software.h"

namespace soft {
const bool kHalfResolution = true;
}
