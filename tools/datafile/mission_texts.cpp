/*
 * Builds the mission description texts in German, English or French, and a list of the missions
 * those texts belong to. MissionText picks a record builder by file name, runs it over the
 * theatres or lessons and joins the #START to #END blocks behind a comment header. The builders
 * draw on constant tables of three-language texts, and a small language selector picks one text
 * from each triple. The theatre list is the shared backbone: its order indexes the campaign titles
 * and the multiplayer table, and its numbers go both into the records and into DescribedMissions,
 * so the two stay in step.
 */
#include "tools/datafile/mission_texts.h"

namespace qordata {

namespace {

// Picks one of three texts by language number: 7 takes the German, 12 the French, and anything
// else, 9 and 0 included, the English. The arguments run English, German, French, the same order
// as the fields of the text tables, so a swapped pair compiles and shows up just as the wrong
// language.
struct Lang {
  int language;
  const char* operator()(const char* en, const char* de, const char* fr) const {
    return language == 7 ? de : language == 12 ? fr : en;
  }
};

// The lessons in the order of their pictures.
const char* const kShots[5] = {"TAKEOFF.TGA", "LANDING.TGA", "NAVIGATION.TGA", "ESCORT.TGA", "TARGET.TGA"};
constexpr int kFirstLesson = 7;

// Field("Title", "Morocco") gives the line Title = "Morocco". The value goes in as it is, with
// nothing escaped, so it must hold no double quote and no real line break. Where a text needs a
// break, the callers write \\n in the C++ source, which puts a backslash and an n into the file.
std::string Field(const char* key, const std::string& value) { return std::string(key) + " = \"" + value + "\"\n"; }

// A long value written as two quoted pieces on two lines, as the files'
// authors split long briefings.
std::string SplitField(const char* key, const std::string& first, const std::string& second) {
  // No separator is put between the two pieces, so a space or break wanted at the join has to be
  // part of one of them. The callers end the first piece with two written \\n for that purpose.
  return std::string(key) + " = \"" + first + "\"\n    \"" + second + "\"\n";
}

// Numbers are quoted like texts: Number("CDTrack", 3) gives CDTrack = "3".
std::string Number(const char* key, int value) { return std::string(key) + " = \"" + std::to_string(value) + "\"\n"; }

// One text in three languages. Despite the name it is the general triple here: the lessons and the
// multiplayer objectives store their titles, briefings and objectives in it as well.
struct CampaignMission {
  const char *en, *de, *fr;
};
// Indexed by the campaign mission's place from 0 to 9, the same ten for each theatre. The loops in
// DescribedMissions and MissionText count to a literal 10, and CampaignRecord treats index 9 as
// the last mission, so a change in length has to be carried to all of them.
const CampaignMission kCampaignMissions[10] = {
    {"Airfield Strike", "Angriff auf den Flugplatz", "Frappe sur l'aérodrome"},
    {"Convoy Hunt", "Jagd auf den Konvoi", "Chasse au convoi"},
    {"Radar Site", "Radarstellung", "Site radar"},
    {"Escort Duty", "Begleitschutz", "Mission d'escorte"},
    {"Interception", "Abfangjagd", "Interception"},
    {"Harbour Raid", "Angriff auf den Hafen", "Raid sur le port"},
    {"SAM Suppression", "Niederhalten der Flugabwehr", "Suppression des SAM"},
    {"Close Support", "Luftnahunterstützung", "Appui rapproché"},
    {"Bridgehead", "Brückenkopf", "Tête de pont"},
    {"Final Strike", "Der letzte Schlag", "Frappe finale"},
};

struct CampaignName {
  const char *en, *de, *fr;
};
// Parallel to DescribedTheatres: index 0 belongs to TESK, 1 to SARN, 2 to ORIM and 3 to VELT.
// Nothing checks the match, so a theatre added or moved there needs the same change here, or
// CampaignRecord reads the wrong title or beyond the end.
const CampaignName kCampaignTitles[4] = {
    {"Operation Sandstorm", "Operation Sandsturm", "Opération Tempête de sable"},
    {"Operation Highland", "Operation Hochland", "Opération Hauts Plateaux"},
    {"Operation Rift", "Operation Grabenbruch", "Opération Rift"},
    {"Operation Island", "Operation Insel", "Opération Île"},
};

std::string Area(const DescribedTheatre& t, const Lang& l) { return l(t.en, t.de, t.fr); }

// Makes one campaign block. Most of the variety comes from arithmetic on i, the mission's place
// from 0 to 9, so moving a mission in the table also changes its rewards, stores, wingmen and
// music. The theatre index shifts the music by three tracks: the first missions of the four
// theatres get the tracks 2, 5, 8 and 11.
std::string CampaignRecord(const DescribedTheatre& t, int theatreIndex, int i, const Lang& l) {
  const CampaignMission& m = kCampaignMissions[i];
  const CampaignName& c = kCampaignTitles[theatreIndex];
  const std::string area = Area(t, l);
  std::string r = "#START\n";
  // The number shown counts from 1, so theatre 0 and i = 0 give "Morocco 1: Airfield Strike" in
  // English.
  r += Field("Title", area + " " + std::to_string(i + 1) + ": " + l(m.en, m.de, m.fr));
  // The first quoted piece is the mission's title between two [B marks, followed by a blank line;
  // the second is the briefing, which is the same for all campaign missions.
  r += SplitField("MissionDescription",
                  std::string("[B") + l(m.en, m.de, m.fr) + "[B\\n\\n",
                  l("Take off, follow the route on the map and strike the marked targets. Enemy fighters "
                    "patrol the area; the friendly convoy must come through.",
                    "Starten Sie, folgen Sie der Route auf der Karte und greifen Sie die markierten Ziele an. "
                    "Feindliche Jäger patrouillieren; der eigene Konvoi muss durchkommen.",
                    "Décollez, suivez la route sur la carte et frappez les cibles marquées. Des chasseurs "
                    "ennemis patrouillent; le convoi ami doit passer."));
  r += Field("CampaignTitle", l(c.en, c.de, c.fr));
  r += Field("CampaignDescription",
             l("The campaign over ", "Der Feldzug über ", "La campagne au-dessus de ") + area + ".");
  r += Field("PrimaryObjective", l("Destroy the two vehicles marked as primary targets.",
                                   "Zerstören Sie die beiden als Hauptziel markierten Fahrzeuge.",
                                   "Détruire les deux véhicules marqués comme cibles principales."));
  r += Field("SecondaryObjective", l("Keep the friendly convoy alive.", "Schützen Sie den eigenen Konvoi.",
                                     "Protéger le convoi ami."));
  // Every third mission has no bonus: its objective and reward read "0".
  if (i % 3 != 2) {
    // For i = 2, 5 and 8 neither bonus key is written at all.
    r += Field("BonusObjective", l("Shoot down the enemy fighters.", "Schießen Sie die feindlichen Jäger ab.",
                                   "Abattre les chasseurs ennemis."));
    // Odd places earn a medal, even ones money that grows with the place: i = 1, 3, 7 and 9 give
    // the medal, while i = 0, 4 and 6 give 50000, 250000 and 350000. The money is a plain number
    // in the text, without a currency or separators, as in the other rewards.
    r += Field("BonusReward", i % 2 ? l("Medal of Valour", "Tapferkeitsmedaille", "Médaille de la bravoure")
                                    : std::to_string(50000 * (i + 1)));
  }
  // Rises from 250000 for the first mission to 700000 for the tenth.
  r += Field("PrimaryReward", std::to_string(250000 + 50000 * i));
  // A reward may be a word instead of a number: the tenth mission promises a promotion, the others
  // a flat 100000.
  r += Field("SecondaryReward", i == 9 ? l("Promotion", "Beförderung", "Promotion") : std::to_string(100000));
  r += Field("SuccessfulText", l("Well flown: the targets are destroyed.", "Gut geflogen: die Ziele sind zerstört.",
                                 "Bien joué: les cibles sont détruites."));
  r += Field("UnsuccessfulText", l("The targets survived. Try again.", "Die Ziele haben überlebt. Versuchen Sie es "
                                   "noch einmal.", "Les cibles ont survécu. Recommencez."));
  // The campaign flies from the theatre's -CAM.MIS file but shares the -MAP.DLL with the other
  // kinds of mission, so for TESK the pair is TESK-CAM.MIS and TESK-MAP.DLL.
  r += Field("MISFile", MissionFileName(t.code, MissionKind::Campaign));
  r += Field("DLLFile", std::string(t.code) + "-MAP.DLL");
  // Has to equal the number DescribedMissions gives the same mission, which is also i + 1.
  r += Number("MissionNumber", i + 1);
  // Allowed stores: a list of the only ones, a list of the forbidden ones,
  // or none at all.
  const std::string fuel = l("Fuel", "Treibstoff", "Kérosène");
  // The three cases go round by place: 0, 3, 6 and 9 list what is allowed, 1, 4 and 7 list what is
  // forbidden after the word AllExcept, and 2, 5 and 8 write no key. The word for fuel is
  // translated, while the store names and AllExcept are the same in the three languages.
  if (i % 3 == 0)
    r += Field("WeaponsAllowed", fuel + ", AIM-7D, AIM-7E, AIM-7F, AIM-7P, AIM-9B, AIM-9E, AIM-9J, AIM-9L, AIM-9M, "
                                        "AIM-120, AGM-65D, MK-82, GBU-12");
  else if (i % 3 == 1)
    r += Field("WeaponsAllowed", "AllExcept AGM-84, AGM-119A");
  // Goes round 0, 1, 2, 3, so the tenth mission, i = 9, has one wingman.
  r += Number("NumberOfWingmen", i % 4);
  // The tracks 2 to 11 in turn; the last mission of a theatre leaves the
  // track to chance.
  if (i != 9) r += Number("CDTrack", 2 + (theatreIndex * 3 + i) % 10);
  // Closes the block and leaves an empty line after it. MissionText joins the records without
  // adding anything between them, so each builder has to end its own.
  r += "#END\n\n";
  return r;
}

// What each lesson teaches and asks, as its flight in the training file
// sets it up: the jet on the strip or in the air over the Madagascar
// airfield, the waypoints, the allied aircraft to escort and the drone.
struct Lesson {
  // The title serves twice, as the record's title and as the heading inside the description; the
  // briefing is the body below that heading.
  CampaignMission title, briefing, primary, secondary;
};
// The order is fixed by more than the page: the index also picks the picture in kShots, the
// mission number from kFirstLesson up and the music track. Landing, at index 1, thus gets
// LANDING.TGA, mission 8 and track 4. Moving a lesson means moving its picture too, and its number
// then points at another mission.
const Lesson kLessons[5] = {
    {{"Take-off", "Start", "Décollage"},
     {"Your jet stands at the end of the runway. Run the engine up to full power, release the brakes and "
      "keep the nose on the centre line. Rotate at 150 knots, climb away at ten degrees and raise the gear "
      "once you are safely off the ground.",
      "Ihr Jet steht am Ende der Startbahn. Bringen Sie das Triebwerk auf volle Leistung, lösen Sie die "
      "Bremsen und halten Sie die Nase auf der Mittellinie. Ziehen Sie bei 150 Knoten, steigen Sie mit zehn "
      "Grad und fahren Sie das Fahrwerk ein, sobald Sie sicher in der Luft sind.",
      "Votre avion attend en bout de piste. Mettez les gaz à fond, lâchez les freins et gardez le nez sur "
      "l'axe. Cabrez à 150 nœuds, montez à dix degrés et rentrez le train une fois bien en l'air."},
     {"Take off and climb to 5000 feet above the ground.", "Starten Sie und steigen Sie auf 5000 Fuß über Grund.",
      "Décoller et monter à 5000 pieds au-dessus du sol."},
     {"Raise the landing gear.", "Fahren Sie das Fahrwerk ein.", "Rentrer le train d'atterrissage."}},
    {{"Landing", "Landung", "Atterrissage"},
     {"You start in the air at about 13,000 ft on the runway's extended centre line, 8 NM short of waypoint 1 "
      "and heading 090 towards it. Waypoint 1 lies 10 NM before the runway's threshold, waypoint 0: there the "
      "approach begins, straight on along 090 down the ILS glide path. Slow down, lower the gear (the flaps "
      "come down with it on their own) and follow the ILS to the runway. Cross the threshold at 120 to 160 "
      "knots, touch down on the main wheels and brake to a stop on the runway.",
      "Sie beginnen in der Luft in etwa 13.000 Fuß Höhe auf der verlängerten Mittellinie der Landebahn, 8 NM vor "
      "Wegpunkt 1, mit Kurs 090 auf ihn zu. Wegpunkt 1 liegt 10 NM vor der Schwelle der Landebahn, Wegpunkt 0: "
      "Dort beginnt der Anflug, geradeaus auf 090 den Gleitpfad des ILS hinab. Werden Sie langsamer, fahren Sie "
      "das Fahrwerk aus (die Klappen fahren von selbst mit aus) und folgen Sie dem ILS zur Landebahn. "
      "Überfliegen Sie die Schwelle mit 120 bis 160 Knoten, setzen Sie auf den Haupträdern auf und bremsen Sie "
      "auf der Bahn bis zum Stillstand.",
      "Vous commencez en vol à environ 13000 pieds, dans l'axe prolongé de la piste, à 8 NM du point 1, au cap "
      "090 vers lui. Le point 1 se trouve à 10 NM du seuil de la piste, le point 0 : là commence l'approche, "
      "tout droit au cap 090 sur la pente de l'ILS. Ralentissez, sortez le train (les volets sortent d'eux-mêmes "
      "avec lui) et suivez l'ILS jusqu'à la piste. Passez le seuil entre 120 et 160 nœuds, posez-vous sur le "
      "train principal et freinez jusqu'à l'arrêt sur la piste."},
     {"Pass waypoint 1 and land on the runway.", "Überfliegen Sie Wegpunkt 1 und landen Sie auf der Bahn.",
      "Passer le point 1 et se poser sur la piste."},
     {"Stop on the runway without damage.", "Halten Sie ohne Schaden auf der Bahn an.",
      "S'arrêter sur la piste sans dommage."}},
    {{"Navigation", "Navigation", "Navigation"},
     {"You are in the air over the airfield, waypoint D0. Six waypoints, D1 to D6, lie round it 12 NM out, "
      "as the map shows. Fly to each in turn: follow the heading the HUD gives you to the selected waypoint "
      "and fly over it; the onboard computer then selects the next.",
      "Sie fliegen über dem Flugplatz, dem Wegpunkt D0. Sechs Wegpunkte, D1 bis D6, liegen 12 NM um ihn "
      "herum, wie die Karte zeigt. Fliegen Sie sie der Reihe nach an: Folgen Sie dem Kurs, den das HUD zum "
      "gewählten Wegpunkt angibt, und überfliegen Sie ihn; der Bordrechner wählt dann den nächsten.",
      "Vous volez au-dessus de l'aérodrome, le point D0. Six points de passage, D1 à D6, l'entourent à "
      "12 NM, comme le montre la carte. Rejoignez-les dans l'ordre: suivez le cap que le HUD donne vers le "
      "point choisi et survolez-le; l'ordinateur de bord choisit alors le suivant."},
     {"Fly over all six waypoints in order.", "Überfliegen Sie alle sechs Wegpunkte der Reihe nach.",
      "Survoler les six points dans l'ordre."},
     {"Reach the sixth waypoint.", "Erreichen Sie den sechsten Wegpunkt.", "Atteindre le sixième point."}},
    {{"Escort", "Begleitschutz", "Escorte"},
     {"An allied aircraft takes off ahead of you, flies out to a point and back to the airfield. Take off, "
      "join it and stay close. Enemy fighters wait on its way home: keep them off it until it is back on "
      "the airfield's ILS.",
      "Ein verbündetes Flugzeug startet vor Ihnen, fliegt zu einem Punkt hinaus und zum Flugplatz zurück. "
      "Starten Sie, schließen Sie auf und bleiben Sie dicht dran. Feindliche Jäger lauern auf dem Heimweg: "
      "halten Sie sie fern, bis es wieder auf dem ILS des Flugplatzes ist.",
      "Un appareil allié décolle devant vous, va jusqu'à un point et revient à l'aérodrome. Décollez, "
      "rejoignez-le et restez près de lui. Des chasseurs ennemis l'attendent au retour: tenez-les à "
      "distance jusqu'à ce qu'il soit sur l'ILS."},
     {"Bring the allied aircraft home.", "Bringen Sie das verbündete Flugzeug heim.",
      "Ramener l'appareil allié."},
     {"Shoot down the enemy fighters.", "Schießen Sie die feindlichen Jäger ab.", "Abattre les chasseurs ennemis."}},
    {{"Air to Air", "Luftkampf", "Combat aérien"},
     {"A drone patrols south of the airfield, about 6000 feet above the ground. Take off, turn onto the "
      "lesson's heading of 170 degrees towards waypoint 1, find the drone on the radar, lock on and shoot it "
      "down with a missile or the gun.",
      "Eine Drohne patrouilliert südlich des Flugplatzes, etwa 6000 Fuß über dem Boden. Starten Sie, drehen "
      "Sie auf den Kurs von 170 Grad zu Wegpunkt 1, suchen Sie die Drohne im Radar, schalten Sie auf und "
      "schießen Sie sie mit einer Rakete oder der Kanone ab.",
      "Un drone patrouille au sud de l'aérodrome, à environ 6000 pieds du sol. Décollez, prenez le cap de "
      "170 degrés vers le point 1, trouvez le drone au radar, verrouillez-le et abattez-le au missile ou au "
      "canon."},
     {"Shoot down the drone.", "Schießen Sie die Drohne ab.", "Abattre le drone."},
     {"Land back at the airfield.", "Landen Sie wieder auf dem Flugplatz.", "Revenir se poser à l'aérodrome."}},
};

// Expects an index from 0 to 4; it goes into both tables unchecked. Unlike a campaign block, a
// lesson's has no rewards, no result texts and no list of stores.
std::string TrainingRecord(int index, const Lang& l) {
  const Lesson& lesson = kLessons[index];
  const CampaignMission& m = lesson.title;
  std::string r = "#START\n";
  r += Field("Title", l(m.en, m.de, m.fr));
  r += SplitField("MissionDescription", std::string("[B") + l(m.en, m.de, m.fr) + "[B\\n\\n",
                  l(lesson.briefing.en, lesson.briefing.de, lesson.briefing.fr));
  r += Field("PrimaryObjective", l(lesson.primary.en, lesson.primary.de, lesson.primary.fr));
  r += Field("SecondaryObjective", l(lesson.secondary.en, lesson.secondary.de, lesson.secondary.fr));
  // The lessons belong to VELT alone, and the name is written out here. It has to stay what
  // MissionFileName gives for that theatre and the training kind, since DescribedMissions lists
  // the lessons under that name.
  r += Field("MISFile", "VELT-MAP.MIS");
  r += Field("DLLFile", "VELT-MAP.DLL");
  // Gives 7 to 11, the same numbers DescribedMissions adds for the lessons.
  r += Number("MissionNumber", kFirstLesson + index);
  r += Field("Screenshot", kShots[index]);
  r += Number("CDTrack", 3 + index);
  r += "#END\n\n";
  return r;
}

// What each multiplayer mission grades, as its mission file sets it up, per
// squadron where the squadrons' objectives differ: squadron 1 is the
// controller's side A, squadron 2 its side B, whose pilots fly on the side
// of the fighters, trucks and vehicle the Morocco and Rift Valley missions
// set against side A. Every text names a squadron as the lobby heads its
// column ("Mercenaries", the left-hand list, is squadron 2; "Opposition",
// the right-hand one, squadron 1), and each squadron's line is told from
// that squadron's side. Ethiopia's and Madagascar's missions are the
// theatre's demo mission, one objective set for both.
struct SquadronObjectives {
  // The failure text names the condition that loses the mission, as in "Your 2 wingmen shot
  // down.", and not a task, because it is printed under the heading for mission failure.
  CampaignMission primary, secondary, bonus, failure;
};
// The array counts from 0 and the squadrons from 1, so squadron[0] is squadron 1, the Opposition.
// With sidesDiffer false, squadron[0] speaks for both and squadron[1] is not read.
struct MultiplayerMission {
  CampaignMission description;
  bool sidesDiffer;
  SquadronObjectives squadron[2];
};
// Says openly that there is no objective. An entry that gets printed needs this and not an empty
// {}, whose null pointers cannot be made into a std::string.
constexpr CampaignMission kNone = {"None.", "Keines.", "Aucun."};
constexpr CampaignMission kFourFighters = {"Shoot down the 4 enemy fighters.",
                                           "Schießen Sie die 4 feindlichen Jäger ab.",
                                           "Abattre les 4 chasseurs ennemis."};
// The other side of kFourFighters: what squadron 1 must achieve is what makes squadron 2 fail,
// told from squadron 2's view. A change in the number of fighters concerns both texts and the
// descriptions that repeat it.
constexpr CampaignMission kOwnFightersDown = {"The 4 fighters of your side shot down.",
                                              "Die 4 Jäger Ihrer Seite abgeschossen.",
                                              "Les 4 chasseurs de votre camp abattus."};
// Stands in the table twice, for Ethiopia and Madagascar. Its second squadron is left as {}, which
// holds null pointers, so setting sidesDiffer to true also requires filling in that squadron's
// four texts.
const MultiplayerMission kDemoStrike = {
    {"Both squadrons fly together. Destroy the 2 enemy vehicles marked as primary targets and keep the friendly "
     "convoy lorry alive.",
     "Beide Staffeln fliegen gemeinsam. Zerstören Sie die 2 als Hauptziel markierten feindlichen Fahrzeuge und "
     "schützen Sie den Lastwagen des eigenen Konvois.",
     "Les deux escadrilles volent ensemble. Détruire les 2 véhicules ennemis marqués comme cibles principales et "
     "protéger le camion du convoi ami."},
    false,
    {{{"Destroy the 2 enemy vehicles marked as primary targets.",
       "Zerstören Sie die 2 als Hauptziel markierten feindlichen Fahrzeuge.",
       "Détruire les 2 véhicules ennemis marqués comme cibles principales."},
      kNone,
      kNone,
      {"The friendly convoy lorry destroyed.", "Der Lastwagen des eigenen Konvois zerstört.",
       "Le camion du convoi ami détruit."}},
     {}}};
// In the order of DescribedTheatres, since MultiplayerRecord picks the entry by the theatre's
// index: Morocco, Ethiopia, the Rift Valley, Madagascar.
const MultiplayerMission kMultiplayerMissions[4] = {
    // Morocco: the Opposition and two wingmen against the Mercenaries' four
    // fighters, five trucks and a vehicle parked on the runway that stands
    // for it; the Mercenaries win when the Opposition's wingmen are down.
    {{"The Opposition (right) flies with 2 wingmen against the 4 fighters of the Mercenaries (left); 5 trucks of "
      "the Mercenaries stand on the ground ahead and one of their vehicles is parked on the runway. The Mercenaries "
      "hunt the wingmen of the Opposition and lose when their 4 fighters are down.",
      "Die Gegner (rechts) fliegen mit 2 Flügelmännern gegen die 4 Jäger der Söldner (links); 5 Lastwagen der "
      "Söldner stehen voraus am Boden, und eines ihrer Fahrzeuge parkt auf der Startbahn. Die Söldner jagen die "
      "Flügelmänner der Gegner und verlieren, wenn ihre 4 Jäger abgeschossen sind.",
      "L'Opposition (à droite) vole avec 2 ailiers contre les 4 chasseurs des Mercenaires (à gauche) ; 5 camions "
      "des Mercenaires stationnent au sol devant elle et un de leurs véhicules est garé sur la piste. Les "
      "Mercenaires chassent les ailiers de l'Opposition et perdent quand leurs 4 chasseurs sont abattus."},
     true,
     {{kFourFighters,
       {"Destroy 2 of the 5 enemy trucks.", "Zerstören Sie 2 der 5 feindlichen Lastwagen.",
        "Détruire 2 des 5 camions ennemis."},
       {"Leave the runway whole: do not destroy the enemy vehicle parked on it.",
        "Lassen Sie die Startbahn heil: Zerstören Sie nicht das feindliche Fahrzeug, das auf ihr parkt.",
        "Laisser la piste intacte : ne pas détruire le véhicule ennemi garé dessus."},
       {"Your 2 wingmen shot down.", "Ihre 2 Flügelmänner abgeschossen.", "Vos 2 ailiers abattus."}},
      {{"Shoot down the 2 wingmen of the Opposition.", "Schießen Sie die 2 Flügelmänner der Gegner ab.",
        "Abattre les 2 ailiers de l'Opposition."},
       kNone,
       kNone,
       kOwnFightersDown}}},
    kDemoStrike,
    // The Rift Valley: the Mercenaries' four fighters come for the
    // Opposition; the Mercenaries have no objective of their own and fail
    // with them.
    {{"4 fighters of the Mercenaries (left) come for the Opposition (right), which wins when all 4 are down. The "
      "Mercenaries have no objective to complete: they lose when their 4 fighters are down, and can only fight to "
      "keep them flying.",
      "4 Jäger der Söldner (links) greifen die Gegner (rechts) an, die gewinnen, wenn alle 4 abgeschossen sind. Die "
      "Söldner haben kein eigenes Ziel: Sie verlieren, wenn ihre 4 Jäger abgeschossen sind, und können nur darum "
      "kämpfen, sie in der Luft zu halten.",
      "4 chasseurs des Mercenaires (à gauche) attaquent l'Opposition (à droite), qui gagne quand les 4 sont "
      "abattus. Les Mercenaires n'ont aucun objectif à remplir : ils perdent quand leurs 4 chasseurs sont abattus "
      "et ne peuvent que se battre pour les garder en l'air."},
     true,
     {{kFourFighters, kNone, kNone, kNone}, {kNone, kNone, kNone, kOwnFightersDown}}},
    kDemoStrike,
};

// The lobby's heading of a mission game's squadron column, as the string
// table gives it: 226 over squadron 1, 182 over squadron 2.
const char* Heading(int squadron, const Lang& l) {
  // Any number other than 1 counts as squadron 2. The words have to match those used in the
  // descriptions and result texts, or a player cannot tell which side a line speaks to.
  return squadron == 1 ? l("Opposition", "Gegner", "Opposition") : l("Mercenaries", "Söldner", "Mercenaires");
}

// Makes the one multiplayer block of a theatre. The index is the theatre's place in the list; the
// remainder by 4 keeps it within the table and changes nothing for the four theatres there are.
std::string MultiplayerRecord(const DescribedTheatre& t, int index, const Lang& l) {
  const MultiplayerMission& m = kMultiplayerMissions[index % 4];
  auto text = [&l](const CampaignMission& c) { return std::string(l(c.en, c.de, c.fr)); };
  // One line per squadron where they differ, in the lobby's order of the
  // columns (squadron 2 on the left, then squadron 1), each headed by its
  // column's heading and side, indented as the objectives text's lines are;
  // one line for both where they do not differ.
  auto lines = [&](CampaignMission SquadronObjectives::*objective) {
    // The argument is a pointer to a member, so the same code serves the primary, secondary, bonus
    // and failure texts. With a shared objective set the text comes out bare, without a heading.
    if (!m.sidesDiffer) return text(m.squadron[0].*objective);
    std::string out;
    for (int squadron : {2, 1})
      out += std::string(squadron == 2 ? "" : "\\n  ") + Heading(squadron, l) + " (" +
             (squadron == 2 ? l("left", "links", "à gauche") : l("right", "rechts", "à droite")) + ")" +
             l(": ", ": ", " : ") + text(m.squadron[squadron - 1].*objective);
    // For Morocco's secondary objective in English this is "Mercenaries (left): None.", then a
    // written \\n and two spaces, then "Opposition (right): Destroy 2 of the 5 enemy trucks."
    return out;
  };
  std::string r = "#START\n";
  r += Field("Title", l("Dogfight over ", "Luftkampf über ", "Combat au-dessus de ") + Area(t, l));
  r += Field("MissionDescription", text(m.description));
  r += Field("PrimaryObjective", lines(&SquadronObjectives::primary));
  // The objectives text shows the primary and the secondary objective; the
  // bonus and what fails the mission, which the debriefing grades too,
  // follow the secondary one under headings of their own. The multiplayer
  // file spells this key with an s.
  r += Field("SecondaryObjectives", lines(&SquadronObjectives::secondary) + "\\n\\n" +
                                        l("Bonus Objective:", "Bonusziel:", "Objectif bonus :") + "\\n  " +
                                        lines(&SquadronObjectives::bonus) + "\\n\\n" +
                                        l("Mission Failure:", "Scheitern des Einsatzes:", "Échec de la mission :") +
                                        "\\n  " + lines(&SquadronObjectives::failure));
  // The bonus text appears twice in the block: inside the secondary text above and here under its
  // own key. Both come from the same lambda, so they cannot drift apart.
  r += Field("BonusObjective", lines(&SquadronObjectives::bonus));
  // No money changes hands in a multiplayer game: no reward under the
  // debriefing's ticks.
  r += Field("PrimaryReward", "");
  r += Field("SecondaryReward", "");
  r += Field("BonusReward", "");
  // The debriefing tells squadron 1 the first pair, squadron 2 the second.
  r += Field("SuccessfulText", l("The Opposition holds the sky.", "Die Gegner beherrschen den Himmel.",
                                 "L'Opposition tient le ciel."));
  r += Field("UnsuccessfulText", l("The Opposition has lost.", "Die Gegner haben verloren.", "L'Opposition a perdu."));
  r += Field("SuccessfulText2", l("The Mercenaries hold the sky.", "Die Söldner beherrschen den Himmel.",
                                  "Les Mercenaires tiennent le ciel."));
  r += Field("UnsuccessfulText2", l("The Mercenaries have lost.", "Die Söldner haben verloren.",
                                    "Les Mercenaires ont perdu."));
  // Spelled out here, yet it must agree with MissionFileName for the multiplayer kind, which
  // DescribedMissions uses for the same mission.
  r += Field("MISFile", std::string(t.code) + "-MAP.MIS");
  r += Field("DLLFile", std::string(t.code) + "-MAP.DLL");
  r += Number("MissionNumber", t.multiplayerNumber);
  // The four theatres get the tracks 8 to 11, one each.
  r += Number("CDTrack", 8 + index);
  r += "#END\n\n";
  return r;
}

// Writes a single block per theatre, although DescribedMissions lists six instant missions for
// each. The block carries the number of the first; the other five follow on from it.
std::string InstantRecord(const DescribedTheatre& t, const Lang& l) {
  std::string r = "#START\n";
  r += Field("Title", Area(t, l));
  r += Field("MissionDescription", l("Free hunt over ", "Freie Jagd über ", "Chasse libre au-dessus de ") +
                                       Area(t, l) + ".");
  r += Field("MISFile", std::string(t.code) + "-MAP.MIS");
  r += Field("DLLFile", std::string(t.code) + "-MAP.DLL");
  r += Number("MissionNumber", t.instantFirst);
  r += "#END\n\n";
  return r;
}

}  // namespace

// Built on the first call and kept for the rest of the run, so the reference stays valid for
// callers that hold it. The order carries meaning: the position picks the campaign title, the
// multiplayer entry and the music. The two numbers at the end of a row feed the instant and
// multiplayer mission numbers, which share the theatre's -MAP.MIS file with each other and, for
// VELT, with the lessons.
const std::vector<DescribedTheatre>& DescribedTheatres() {
  static const std::vector<DescribedTheatre> theatres = {
      {"TESK", "Morocco", "Marokko", "Maroc", 14, 20},
      {"SARN", "Ethiopia", "Äthiopien", "Éthiopie", 11, 17},
      {"ORIM", "Rift Valley", "Rift Valley", "Vallée du Rift", 3, 11},
      {"VELT", "Madagascar", "Madagaskar", "Madagascar", 1, 12},
  };
  return theatres;
}

// Only the campaign has a file of its own; instant, multiplayer and training missions share the
// -MAP.MIS file. Their numbers therefore must not overlap within a theatre, while a campaign
// number may repeat one of theirs.
std::string MissionFileName(const std::string& theatre, MissionKind kind) {
  return theatre + (kind == MissionKind::Campaign ? "-CAM.MIS" : "-MAP.MIS");
}

// Lists 17 missions for each of the four theatres, ten campaign, six instant and one multiplayer,
// and then the five lessons: 73 in all. File and number together identify a mission; the number
// alone does not, as campaign missions count from 1 in every theatre.
std::vector<DescribedMission> DescribedMissions() {
  std::vector<DescribedMission> out;
  auto add = [&out](const std::string& theatre, int number, MissionKind kind, int variant) {
    out.push_back({theatre, MissionFileName(theatre, kind), number, kind, variant});
  };
  const auto& theatres = DescribedTheatres();
  for (size_t t = 0; t < theatres.size(); ++t) {
    for (int i = 0; i < 10; ++i) add(theatres[t].code, i + 1, MissionKind::Campaign, i);
    // The variant counts from 0 while the mission number counts from the theatre's first instant
    // mission, so a start of 14 gives the numbers 14 to 19 with the variants 0 to 5.
    for (int i = 0; i < 6; ++i) add(theatres[t].code, theatres[t].instantFirst + i, MissionKind::Instant, i);
    // With one such mission per theatre, the variant is the theatre's index here, the same index
    // that selects its entry in kMultiplayerMissions.
    add(theatres[t].code, theatres[t].multiplayerNumber, MissionKind::Multiplayer, static_cast<int>(t));
  }
  for (int i = 0; i < 5; ++i) add("VELT", kFirstLesson + i, MissionKind::Training, i);
  return out;
}

// The name has to match one of the four file names exactly, capitals included; any other yields
// just the comment header and no records. Accented letters are returned with the bytes they have
// in the literals, without conversion.
std::string MissionText(const std::string& name, int language) {
  const Lang l{language};
  const auto& theatres = DescribedTheatres();
  std::string text = "/* " + name + "\n   " +
                     l("Mission descriptions of Qor Halvane.", "Einsatzbeschreibungen von Qor Halvane.",
                       "Descriptions des missions de Qor Halvane.") +
                     " */\n\n";
  // Instant action and multiplayer follow the theatre list, one block per theatre.
  if (name == "INSTANTACTIONINFO.TXT") {
    for (const DescribedTheatre& t : theatres) text += InstantRecord(t, l);
  } else if (name == "MULTIPLAYERINFO.TXT") {
    for (size_t i = 0; i < theatres.size(); ++i) text += MultiplayerRecord(theatres[i], static_cast<int>(i), l);
  } else if (name == "TRAININGINFO.TXT") {
    for (int i = 0; i < 5; ++i) text += TrainingRecord(i, l);
  } else if (name == "SINGLEPLAYERINFO.TXT") {
    // The campaign file groups its forty blocks by theatre, ten after each // line with the
    // theatre's name. Those lines stand between blocks, outside any #START and #END pair.
    for (size_t t = 0; t < theatres.size(); ++t) {
      text += "// " + Area(theatres[t], l) + "\n";
      for (int i = 0; i < 10; ++i) text += CampaignRecord(theatres[t], static_cast<int>(t), i, l);
    }
  }
  return text;
}

}  // namespace qordata
