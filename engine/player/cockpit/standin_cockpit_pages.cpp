// Stand-ins for the display pages (MFD pages, threat display, message
// display) until they land: the contexts are set up and placed, the pages
// draw nothing.
#include "engine/player/cockpit/cockpit.h"

#include "engine/objects/dvector_maths.h"

namespace {

void Place(DisplayContext* context, const int32_t (*anchors)[3]) {
  dVector origin, u, v;
  dVectorFromWorld_(anchors[0], &origin);
  dVectorFromWorld_(anchors[1], &u);
  dVectorFromWorld_(anchors[2], &v);
  const dVector edgeU{u.x - origin.x, u.y - origin.y, u.z - origin.z};
  const dVector edgeV{v.x - origin.x, v.y - origin.y, v.z - origin.z};
  dispSetPlane_(context, &origin, &edgeU, &edgeV, 0.0);
}

}  // namespace

extern "C" {

void mfdInit_(MfdRecord* mfd) { dispInit_(&mfd->context); }
void mfdSetPlane_(MfdRecord* mfd, const int32_t (*anchors)[3]) { Place(&mfd->context, anchors); }
void mfdDraw_(CockpitRecord*, MfdRecord*, PlayerData*, Camera*) {}
void threatDisplayInit_(TwiRecord* twi) { dispInit_(&twi->context); }
void threatDisplaySetPlane_(TwiRecord* twi, const int32_t (*anchors)[3]) { Place(&twi->context, anchors); }
void threatDisplayDraw_(CockpitRecord*, TwiRecord*, PlayerData*) {}
void messageDisplayInit_(LcdRecord* lcd) { dispInit_(&lcd->context); }
void messageDisplaySetPlane_(LcdRecord* lcd, const int32_t (*anchors)[3]) { Place(&lcd->context, anchors); }
void messageDisplayDraw_(CockpitRecord*, LcdRecord*, PlayerData*) {}

}  // extern "C"
