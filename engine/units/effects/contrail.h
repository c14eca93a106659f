// Smoke and vapour trails: the `contrail` class.
//
// A trail keeps a ring of the last 32 points its owner fed it and draws them
// as a fading, scrolling ribbon (or as fading lines when far). The owner
// creates the object (_OM_idCreateObject with contrailClassId), sends Setup
// with its first point (three i32), feeds one point per tick through the
// ContrailPoint slot (point, level 0-255) and lets it go with _OM_MakeActive.
// A benign trail never ages; an active one dies 2048 ms after its last point.
// contrailSetParameters_ before the creation chooses the next trail's density
// and width.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"

extern "C" {

constexpr int CONTRAIL_POINTS = 32;
constexpr int32_t CONTRAIL_DEFAULT_POINTS_PER_SLOT = 8;
constexpr int32_t CONTRAIL_DEFAULT_WIDTH_FACTOR = 32;
constexpr int32_t CONTRAIL_RANGE = 524288;
// A trail not fed for longer than this removes itself (ms).
constexpr int32_t CONTRAIL_IDLE_LIMIT = 2048;

struct ContrailData {
  GameObject3D* object;
  int32_t points[CONTRAIL_POINTS][3];
  int32_t halfWidths[CONTRAIL_POINTS][3];
  int32_t levels[CONTRAIL_POINTS];     // 255 fresh, fading with age
  int32_t head;                        // slot of the newest point
  int32_t scroll;                      // texture scroll phase 0-255
  int32_t extent;
  int32_t style;
  int32_t idleTime;                    // ms since the last point
  int32_t width;
  int32_t pointsPerSlot;
  int32_t slotCountdown;               // points left before the head moves on
  int32_t range;
  int32_t lastPoint[3];
};

extern ObjectClass contrailClass;
extern uint16_t contrailClassId;

// The next trail's points per slot, width factor and range; 0 keeps a
// parameter's default. The next set-up uses them and resets them.
void contrailSetParameters_(int32_t pointsPerSlot, int32_t widthFactor, int32_t range);

// The class's handlers.
OM_Word contrailSetup_(OM_Word block, OM_Word fromMission, OM_Word, OM_Word);
OM_Word contrailAI_(OM_Word, OM_Word, OM_Word, OM_Word);
OM_Word contrailAddPoint_(OM_Word point, OM_Word level, OM_Word, OM_Word);
// Drawing callbacks of the trail's 3D object.
void contrailDraw_(pelObject* object);
int32_t contrailExtent_(pelObject* object);
void contrailDrawLines_(ContrailData* trail);
// Opacity step of the k-th point back from the head: drawn while 0 to 14.
int32_t contrailPointLevel_(const ContrailData* trail, int32_t k);

}  // extern "C"
