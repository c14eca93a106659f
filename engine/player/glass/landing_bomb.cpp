// The cockpit's landing and bomb-release record, filled once a frame: the
// ILS update measures the jet against the runway of the beacon it may use
// (distance, inside the approach cone or not, localiser and glide-slope
// deviations); the bomb update predicts where the selected bomb would land
// and where that point lies on the HUD.
#include <cstdlib>

#include "engine/objects/dvector_maths.h"
#include "engine/player/cockpit/cockpit.h"
#include "engine/player/glass/hud.h"
#include "engine/player/player_common.h"
#include "engine/player/stores/armament.h"
#include "engine/player/player_neighbours.h"
#include "engine/units/weapons/bomb.h"

namespace {

constexpr double kNauticalMilesPerUnit = 5.399568034557235e-06;
constexpr double kRadiansPerAngleUnit = 9.587672516830959e-05;
constexpr uint8_t kNoneStore = 30;

}  // namespace

extern "C" {

void cockpitIlsUpdate_(LandingBombRecord* ils, PlayerData* d) {
  ils->ilsFlags &= ~3u;
  int32_t b[3];
  uint16_t axis[3];
  if (idPlayerCommon_BeaconApproachPoint_(d, 1, b, axis) == OM_NO_OBJECT) return;
  ils->ilsFlags |= 1;
  const int32_t* p = p_PlayerCommon_Position_(d);
  ils->ilsDistance = dVectorDistanceXZ_(b, p) * kNauticalMilesPerUnit;

  // Into the runway's frame: turned about y by minus the axis heading.
  const double angles[3] = {0.0, -(static_cast<int16_t>(axis[1]) * kRadiansPerAngleUnit), 0.0};
  dMatrix r;
  dMatrixRotation_(&r, angles, DMATRIX_Y);
  const int32_t delta[3] = {p[0] - b[0], b[1] - p[1], p[2] - b[2]};
  int32_t local[3];
  vectorTransform_(delta, &r, local);

  // The cone counts from both ends of the axis; the jet must be above B.
  const int64_t along = std::llabs(int64_t{local[2]});
  const int64_t side = std::llabs(int64_t{local[0]});
  const int64_t height = local[1];
  if (along <= 1000 || height <= 0 || 16 * side >= along) return;
  ils->ilsFlags |= 2;
  ils->localiserDeviation = 16.0 * local[0] / static_cast<double>(along);
  // Above 1 in 8 the linear value would pass +1: held there, the needle's
  // "above the slope".
  ils->glideSlopeDeviation = 8 * height < along ? 2.0 * (8.0 * height / static_cast<double>(along)) - 1.0 : 1.0;
}

void hudBombImpactUpdate_(LandingBombRecord* ils, PlayerData* d, HudRecord* hud) {
  if (!ils || !d || (d->masterMode != 2 && d->masterMode != 3)) return;
  const pelObject* v = p_PlayerCommon_ViewObject_(d);
  const uint32_t jet = uiPlayerCommon_ObjectId_(d);
  const double speed = static_cast<double>(static_cast<int32_t>(OM_Send(jet, OMSlot::MySpeed)));
  const uint32_t type =
      static_cast<uint8_t>(d->selectedStore) == kNoneStore ? 0 : QorPlayer_BombTypeOfStore_(static_cast<uint8_t>(d->selectedStore));
  const int8_t bombType = static_cast<int8_t>(type);
  ils->bombFallTime = static_cast<float>(bombPredictImpact_(&v->x, &v->pitch, speed, ils->bombImpact, bombType));
  ils->bombBlastRadius = bombBlastRadius_(bombType);

  if (!hud || !hud->navRecord) return;
  const int32_t e[3] = {ils->bombImpact[0] - v->x, ils->bombImpact[1] - v->y, ils->bombImpact[2] - v->z};
  dVector p;
  dVectorFromWorld_(e, &p);
  dMatrixMulVector_(&p, &hud->navRecord->eyeMatrix, &p);
  DispPoint2 at;
  if (bDispProjectPoint_(&hud->context, &p, &at)) {
    ils->bombImpactHud[0] = at.x;
    ils->bombImpactHud[1] = at.y;
  }
}

}  // extern "C"
