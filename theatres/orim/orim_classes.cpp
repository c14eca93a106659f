// The classes of ORIM-MAP, in registration order: class ids follow this
// order after the engine's own classes.
#include "theatres/mission.h"
#include "theatres/script_classes.h"

namespace {

// An entry's place decides its id, so inserting in the middle moves every later class up by one,
// and swapping two entries exchanges their ids. Append a new class at the end to leave the
// existing ids alone.
ObjectClass* const kClasses[] = {
    &trainControllerClass,
    &instanttankcontrolClass,
    &InstantLaserActionClass,
    &detMessageClass,
    &MissionStateClass,
    &SecondaryControlClass,
    &InstantTransportActionClass,
    &test_for_lear_deathClass,
    &samradarClass,
    &HeliLandClass,
    &test_for_tgt_deathClass,
    &instantPlayerManagerClass,
    &instanttransportcontrolClass,
    &FailedControlClass,
    &instantshipcontrolClass,
    &PlaneKillerClass,
    &bordercheckClass,
    &detectimertakeoffClass,
    &awacClass,
    &BonusControlClass,
    &takeoffClass,
    &PrimaryControlClass,
    &WaitClass,
    &DeathManagerClass,
    &mm3_plane_deathClass,
    &InstantShipActionClass,
    &MM3DetectClass,
    &Moroc_multi_planes_deadClass,
    &MasterControlClass,
    &InstantTankActionClass,
    &instantFatControllerClass,
    &Planes_Dead_Obj_DoneClass,
    &landtaxiClass,
    &MultiplayerControlClass,
    &Herc_interceptor_m10Class,
    &instantStartPointManagerClass,
    &MM3FollowMeClass,
    &GrpAttkClass,
    &InstantHeliActionClass,
    &instantcontrolClass,
    &IndentificationDatabaseClass,
    &InstantPlaneActionClass,
    &hercdetectClass,
    &bombwayformClass,
};
// Total bytes divided by the size of one pointer gives the entry count. An entry dropped or added
// by accident stops the build, but two swapped entries still pass, since only the number is
// checked.
static_assert(sizeof kClasses / sizeof kClasses[0] == 44);

}  // namespace

// The count travels separately because the array decays to a plain pointer when passed.
void missionRegisterClasses(void) { missionRegisterClassList(kClasses, sizeof kClasses / sizeof kClasses[0]); }
