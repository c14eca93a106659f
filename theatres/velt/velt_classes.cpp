// The classes of VELT-MAP, in registration order: class ids follow this
// order after the engine's own classes.
#include "theatres/mission.h"
#include "theatres/script_classes.h"

namespace {

// Hands the mission's script classes to the engine as one fixed table, which
// missionRegisterClasses passes on whole, with its length. Position in the table decides a class's
// id, so inserting, removing or moving an entry shifts the ids of the entries behind it. The table
// holds pointers only; the class objects are defined elsewhere.
ObjectClass* const kClasses[] = {
    &shipsretreatClass,
    &MissionStateClass,
    &FailedControlClass,
    &ZedriCPClass,
    &Trainer_TakeoffClass,
    &instantshipcontrolClass,
    &bordercheckClass,
    &DeathManagerClass,
    &Mad3ContClass,
    &SecondaryControlClass,
    &timerActiveClass,
    &detActiveGroupClass,
    &samradarClass,
    &InstantTankActionClass,
    &IndentificationDatabaseClass,
    &trainControllerClass,
    &BonusControlClass,
    &MasterControlClass,
    &TrainerClass,
    &InstantShipActionClass,
    &InstantTransportActionClass,
    &instanttransportcontrolClass,
    &goneHomeClass,
    &wayPointJourneyClass,
    &targetGroupClass,
    &Trainer_EscortClass,
    &takeoffClass,
    &InstantLaserActionClass,
    &instantPlayerManagerClass,
    &Trainer_WaypointClass,
    &instanttankcontrolClass,
    &detMessageClass,
    &instantFatControllerClass,
    &PrimaryControlClass,
    &attackGroupClass,
    &instantStartPointManagerClass,
    &InstantHeliActionClass,
    &awacClass,
    &GoChinookGoClass,
    &shipwayformClass,
    &bombwayformClass,
    &TrainerLandingClass,
    &InstantPlaneActionClass,
    &landtaxiClass,
    &detectGoClass,
    &instantcontrolClass,
};
// Stops the build when an entry is dropped or added without updating the count. It can't notice
// two entries that swapped places.
static_assert(sizeof kClasses / sizeof kClasses[0] == 46);

}  // namespace

void missionRegisterClasses(void) { missionRegisterClassList(kClasses, sizeof kClasses / sizeof kClasses[0]); }
