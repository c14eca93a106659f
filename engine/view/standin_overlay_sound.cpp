// Stand-in for the notification sound until the sound manager lands: there is
// no sound device, so notifications are shown without sound.
#include "engine/view/overlay_neighbours.h"

namespace notifysound {

void Create() {}
void Play() {}
void Release() {}

}  // namespace notifysound
