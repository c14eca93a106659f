// Stand-ins for the store-to-table lookups of the jet's weapons release and
// the rocket sight's prediction, until those modules land.
#include "engine/objects/objects.h"
#include "engine/player/player_neighbours.h"
#include "pel/scene/maths.h"

extern "C" {

uint32_t QorPlayer_MissileTypeOfStore_(uint32_t store) {
  static const uint8_t rows[17] = {12, 13, 14, 15, 0, 1, 2, 3, 4, 22, 23, 25, 24, 24, 24, 26, 27};
  return store < 17 ? rows[store] : 0x1F;
}

uint32_t QorPlayer_BombTypeOfStore_(uint32_t store) {
  static const uint8_t rows[9] = {0, 1, 2, 8, 10, 6, 3, 4, 5};
  return store >= 19 && store <= 27 ? rows[store - 19] : 12;
}

void ffarPredictPosition_(int32_t* position, const uint16_t* angles, int32_t speed, int32_t time) {
  int32_t v[3] = {0, 0, 0};
  const uint16_t direction[3] = {angles[0], angles[1], 0};
  PELPROJECTPOINT(v, direction, (speed / 10) >> 4);
  for (int i = 0; i < 3; ++i) position[i] += static_cast<int32_t>(int64_t{v[i]} * time / 64);
  if (OM_TickLength <= 0) return;
  const int64_t n = time / OM_TickLength;
  position[1] += static_cast<int32_t>(((n + 1) * n / 2 * OM_TickLength) >> 4);
}

}  // extern "C"
