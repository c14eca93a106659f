// The demo content's shapes: a jet, a tank (with its turret as a child
// shape), a building with a window texture, and a ship (with a gun turret as
// a child shape). Small but recognisable models with two or three levels of
// detail and named points; the content generator writes them beside each
// other, so that the child and texture files are found in the same folder.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/formats/byte_writer.h"

namespace qorfmt {

// File names the shapes use for each other and for their texture.
inline const char kDemoJetFile[] = "DEMOJET.3DW";
inline const char kDemoTankFile[] = "DEMOTANK.3DW";
inline const char kDemoTurretFile[] = "TURRET.3DW";
inline const char kDemoBuildingFile[] = "DEMOBLDG.3DW";
inline const char kDemoShipFile[] = "DEMOSHIP.3DW";
inline const char kDemoShipGunFile[] = "SHIPGUN.3DW";
inline const char kDemoWindowTexture[] = "WINDOWS.T32";
inline const char kDemoNozzleFile[] = "NOZZLE.3DW";

Bytes DemoJet();
Bytes DemoTank();
Bytes DemoTurret();
Bytes DemoBuilding();
Bytes DemoShip();
Bytes DemoShipGun();
// The jet's engine nozzle, drawn through the engine's nozzle hook, which
// morphs it in place: its shape data holds the 12 exit points at 0x110, the
// closed key frame at 0x1A0, the open one at 0x230 (each 12 x {x, y, z}) and
// the glow block at 0x4E8, whose words 0, 2 and 4 are the 16.16 colour
// ramp indices of the glow's hot and cool corners.
Bytes DemoNozzle();
// The building's 256 x 256 true-colour window texture.
Bytes DemoWindowTexture();

// Every demo shape and texture with its file name.
std::vector<std::pair<std::string, Bytes>> DemoShapeFiles();
// Every file of the demo content: the shapes and texture, then the demo
// palette and its colour gradients, the effects and the weapons.
std::vector<std::pair<std::string, Bytes>> DemoContentFiles();

}  // namespace qorfmt
