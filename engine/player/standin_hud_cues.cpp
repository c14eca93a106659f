// Stand-ins for the HUD's weapon, target and navigation cues, the bomb-impact
// update, until their modules land: the cues
// draw nothing and the impact update leaves the record as it is.
#include "engine/player/hud.h"

extern "C" {

void hudBombImpactUpdate_(LandingBombRecord*, PlayerData*, HudRecord*) {}
void hudTargetBox_(HudRecord*, PlayerData*) {}
void hudLocatorCross_(HudRecord*, PlayerData*) {}
void hudTargetDiamond_(HudRecord*, PlayerData*) {}
void hudTargetRange_(HudRecord*, PlayerData*) {}
void hudSteeringCue_(HudRecord*, PlayerData*) {}
void hudImpactPipper_(HudRecord*, PlayerData*) {}
void hudImpactBox_(HudRecord*, PlayerData*) {}
void hudBulletStream_(HudRecord*, PlayerData*) {}
void hudTargetTrail_(HudRecord*, PlayerData*) {}
void hudMissileRangeScale_(HudRecord*, PlayerData*) {}
void hudSeekerCircle_(HudRecord*, PlayerData*) {}

}  // extern "C"
