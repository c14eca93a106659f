// Stand-ins for the jet's weapons release until it lands: no fire handling
// and no decoys; the store step picks the first store of the master mode that
// the loadout holds, enough for the master-mode requests.
#include "engine/player/player_neighbours.h"
#include "engine/player/player_jet.h"
#include "engine/units/weapons.h"

namespace {

bool Aboard(const PlayerData* d, int32_t store) {
  for (const ArmamentPylon& p : d->armament.configuration.pylons)
    if (p.store == store && p.units > 0) return true;
  return false;
}

int32_t FirstAboard(const PlayerData* d, int32_t first, int32_t last) {
  for (int32_t s = first; s <= last; ++s)
    if (Aboard(d, s)) return s;
  return 30;
}

}  // namespace

extern "C" {

void QorPlayer_Weapons_(PlayerData*, PlayerTickBlock*) {}
void QorPlayer_DispenseCountermeasure_(PlayerData*, PlayerTickBlock*, int32_t) {}
void PlayerArmament_GridUpdateReleased_(PlayerData*) {}

int32_t eQorPlayer_CycleStore_(PlayerData* d, int32_t) {
  const bool cannon = weaponStationRounds_(&d->stations[0]) > 0;
  switch (d->masterMode) {
    case 2: return FirstAboard(d, 19, 24);
    case 3: return FirstAboard(d, 25, 27);
    case 4: return FirstAboard(d, 12, 16);
    case 5: return FirstAboard(d, 0, 9);
    case 6:
    case 7: return cannon ? 18 : 30;
    case 8: return d->rockets > 0 ? 17 : cannon ? 18 : 30;
    case 9: return FirstAboard(d, 10, 11);
    case 10: {
      const int32_t missile = FirstAboard(d, 0, 9);
      return missile != 30 ? missile : cannon ? 18 : 30;
    }
    default: return 30;
  }
}

}  // extern "C"
