// The classes of TESK-MAP, in registration order: class ids follow this
// order after the engine's own classes.
#include "theatres/mission.h"
#include "theatres/script_classes.h"

namespace {

// Holds the theatre's list of script classes and hands it to the mission loader's registration. An
// entry's position decides its id: after 47 engine classes, InstantHeliActionClass gets id 47 and
// MasterControlClass, the 41st entry, id 87, so inserting or moving a line renumbers those after
// it.
ObjectClass* const kClasses[] = {
    &InstantHeliActionClass,
    &targetGroupClass,
    &instantStartPointManagerClass,
    &attackGroupClass,
    &DeathManagerClass,
    &helpmeClass,
    &samradarClass,
    &instanttankcontrolClass,
    &InstantPlaneActionClass,
    &SecondaryControlClass,
    &InstantLaserActionClass,
    &InstantShipActionClass,
    &Moroc_multi_planecheckClass,
    &FailedControlClass,
    &Moroc_Multi_2_RwayDeadClass,
    &IndentificationDatabaseClass,
    &bordercheckClass,
    &BonusControlClass,
    &PrimaryControlClass,
    &bombwayformClass,
    &instantFatControllerClass,
    &InstantTransportActionClass,
    &GrpAttkClass,
    &awacClass,
    &MissionStateClass,
    &PlaneKillerClass,
    &instantcontrolClass,
    &Moroc_multi_TruckClass,
    &instantPlayerManagerClass,
    &trainControllerClass,
    &Moroc_multi_HomeClass,
    &attackClass,
    &MultiplayerControlClass,
    &Moroc_multi_PlaneAttackClass,
    &FollowMeClass,
    &instanttransportcontrolClass,
    &InstantTankActionClass,
    &instantshipcontrolClass,
    &Moroc_Multi_2_PlanesDeadClass,
    &takeoffClass,
    &MasterControlClass,
};
// Stops the build when an entry is added or dropped without changing this count; two swapped
// entries still pass.
static_assert(sizeof kClasses / sizeof kClasses[0] == 41);

}  // namespace

// The length comes from the array's own type, so it follows the list.
void missionRegisterClasses(void) { missionRegisterClassList(kClasses, sizeof kClasses / sizeof kClasses[0]); }
