// The mission-script classes of the theatre libraries, each one static
// descriptor named as mission files name the class.
#pragma once

#include <cstddef>

#include "engine/objects/objects.h"

// Registers a theatre's classes in the order given. A refused class (the
// class table is full) stays unregistered, and mission files naming it stay
// unbound.
void missionRegisterClassList(ObjectClass* const* classes, size_t count);

// These are declarations only, so each descriptor needs exactly one definition elsewhere. Objects
// are looked up at run time by the descriptor's name string, for example "takeoff" for
// takeoffClass, not by the C++ identifier.
extern ObjectClass attackClass;
extern ObjectClass attackGroupClass;
extern ObjectClass awacClass;
extern ObjectClass bomber_refuelClass;
extern ObjectClass bombwayformClass;
extern ObjectClass BonusControlClass;
extern ObjectClass bordercheckClass;
extern ObjectClass changeSideClass;
extern ObjectClass circWyPntJrnyClass;
extern ObjectClass DeathManagerClass;
extern ObjectClass DelayedAttackClass;
extern ObjectClass detActiveGroupClass;
extern ObjectClass detectGoClass;
extern ObjectClass detectimertakeoffClass;
extern ObjectClass detMessageClass;
extern ObjectClass detStopClass;
extern ObjectClass escortGroupClass;
// In its mission this controller is the system object, so the game view's objectives command goes
// to it and is answered with a pointer to an ObjectiveReport.
extern ObjectClass Eth7ContClass;
extern ObjectClass Eth8ControlClass;
extern ObjectClass Ethiopia10ControlClass;
extern ObjectClass Ethiopia3ControlClass;
extern ObjectClass FailedControlClass;
// Evaluates every 10240 ms, which is 256 ticks of 40 ms, so the aircraft's course can change well
// after the jet has closed in.
extern ObjectClass FollowMeClass;
extern ObjectClass GoChinookGoClass;
extern ObjectClass goneHomeClass;
extern ObjectClass GrpAttkClass;
// Goes benign once a leg is sent and stays live, waiting for the helicopters to report.
extern ObjectClass HeliLandClass;
extern ObjectClass helpmeClass;
extern ObjectClass Herc_interceptor_m10Class;
extern ObjectClass hercdetectClass;
extern ObjectClass ilsteamClass;
// The spelling is part of the class name that objects are found by, so changing it in one place
// breaks the match.
extern ObjectClass IndentificationDatabaseClass;
extern ObjectClass instantcontrolClass;
extern ObjectClass instantFatControllerClass;
extern ObjectClass InstantHeliActionClass;
extern ObjectClass InstantLaserActionClass;
extern ObjectClass InstantPlaneActionClass;
extern ObjectClass instantPlayerManagerClass;
extern ObjectClass InstantShipActionClass;
extern ObjectClass instantshipcontrolClass;
extern ObjectClass instantStartPointManagerClass;
extern ObjectClass InstantTankActionClass;
extern ObjectClass instanttankcontrolClass;
extern ObjectClass InstantTransportActionClass;
extern ObjectClass instanttransportcontrolClass;
extern ObjectClass landtaxiClass;
extern ObjectClass Mad3ContClass;
extern ObjectClass MasterControlClass;
// A mission can hold two of these, one for each side, so code must not assume a single instance.
extern ObjectClass MissionStateClass;
extern ObjectClass mm3_plane_deathClass;
extern ObjectClass MM3DetectClass;
extern ObjectClass MM3FollowMeClass;
extern ObjectClass Moroc_Multi_2_PlanesDeadClass;
extern ObjectClass Moroc_Multi_2_RwayDeadClass;
extern ObjectClass Moroc_multi_HomeClass;
extern ObjectClass Moroc_multi_PlaneAttackClass;
extern ObjectClass Moroc_multi_planecheckClass;
extern ObjectClass Moroc_multi_planes_deadClass;
extern ObjectClass Moroc_multi_TruckClass;
// Takes an ObjectiveQuery carrying the player's id and picks that side's record. An id on neither
// side returns 0 and leaves the record null.
extern ObjectClass MultiplayerControlClass;
extern ObjectClass PlaneKillerClass;
extern ObjectClass Planes_Dead_Obj_DoneClass;
extern ObjectClass PrimaryControlClass;
extern ObjectClass ReturnFireClass;
extern ObjectClass samradarClass;
extern ObjectClass SecondaryControlClass;
extern ObjectClass shipsretreatClass;
extern ObjectClass shipwayformClass;
extern ObjectClass SimpleControllerClass;
extern ObjectClass takeoffClass;
extern ObjectClass targetGroupClass;
extern ObjectClass test_for_lear_deathClass;
extern ObjectClass test_for_tgt_deathClass;
// A 60000 ms hold reaches 0 on the 1500th countdown tick of 40 ms, and the sleepers wake on the
// next one.
extern ObjectClass timerActiveClass;
extern ObjectClass trainControllerClass;
extern ObjectClass TrainerClass;
extern ObjectClass Trainer_EscortClass;
extern ObjectClass Trainer_TakeoffClass;
extern ObjectClass Trainer_WaypointClass;
extern ObjectClass TrainerLandingClass;
extern ObjectClass WaitClass;
extern ObjectClass wayPointJourneyClass;
// Keeps ticking while the player is far, then fires once the jet is near and goes to sleep.
extern ObjectClass ZedriCPClass;
