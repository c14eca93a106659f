// The classes of SARN-MAP, in registration order: class ids follow this
// order after the engine's own classes.
#include "theatres/mission.h"
#include "theatres/script_classes.h"

namespace {

// Lists the theatre's script classes and hands them to the mission loader in one call. Position
// matters: an entry inserted, removed or moved shifts the class ids of the entries behind it. The
// array itself is constant, but the classes it points to are not, since their init functions write
// the handler tables.
ObjectClass* const kClasses[] = {
    &attackGroupClass,
    &MissionStateClass,
    &changeSideClass,
    &BonusControlClass,
    &bombwayformClass,
    &detStopClass,
    &targetGroupClass,
    &instanttankcontrolClass,
    &instantPlayerManagerClass,
    &IndentificationDatabaseClass,
    &ReturnFireClass,
    &takeoffClass,
    &detActiveGroupClass,
    &InstantLaserActionClass,
    &instantcontrolClass,
    &SimpleControllerClass,
    &instantStartPointManagerClass,
    &helpmeClass,
    &Ethiopia10ControlClass,
    &Eth7ContClass,
    &detMessageClass,
    &InstantTankActionClass,
    &InstantTransportActionClass,
    &FailedControlClass,
    &InstantShipActionClass,
    &instanttransportcontrolClass,
    &escortGroupClass,
    &PrimaryControlClass,
    &Eth8ControlClass,
    &circWyPntJrnyClass,
    &instantFatControllerClass,
    &InstantHeliActionClass,
    &InstantPlaneActionClass,
    &MasterControlClass,
    &ilsteamClass,
    &DeathManagerClass,
    &samradarClass,
    &SecondaryControlClass,
    &Ethiopia3ControlClass,
    &DelayedAttackClass,
    &instantshipcontrolClass,
    &bomber_refuelClass,
    &wayPointJourneyClass,
    &shipwayformClass,
};
// Catches an entry dropped or added by accident, but not two that changed places.
static_assert(sizeof kClasses / sizeof kClasses[0] == 44);

}  // namespace

// The count is computed from the array, so it follows the list.
void missionRegisterClasses(void) { missionRegisterClassList(kClasses, sizeof kClasses / sizeof kClasses[0]); }
