/*
 * Pairs message numbers with the names of the files that speak them, and synthesises noise that
 * passes for radio speech. Build merges two constant sources, the fixed table and the numbered
 * lesson files, into one list sorted by message. VoiceFiles keeps that list for the life of the
 * program, and VoiceFileOf searches it. RadioBurst shares nothing with the list: it takes a text
 * and a seed, uses only the text's length, and returns bare samples without a WAVE header.
 */
#include "tools/formats/voice_files.h"

#include <algorithm>
#include <cmath>

namespace qorfmt {

namespace {

// A row owns nothing: both pointers refer to string literals, and Build copies them into the
// strings of a VoiceFile.
struct Line {
  // Each number occurs once, in rising order but with gaps (there is no 28, 43 or 44), so it must
  // be searched for and cannot serve as an index.
  int32_t message;
  // Trailing spaces are part of the text; passed to RadioBurst, each would lengthen the burst by
  // 0.065 seconds.
  const char* text;
  // Not unique: messages 3 and 4 both name fail1.wav, so the message is the key, not the file.
  const char* file;
};

// The messages that are spoken, with their files.
constexpr Line kSpoken[] = {
    {0, "PRIMARY OBJECTIVE COMPLETE - RETURN TO BASE", "primary1.wav"},
    {1, "SECONDARY OBJECTIVE COMPLETE", "second1.wav"},
    {2, "WELL DONE - BONUS OBJECTIVE COMPLETE", "bonus1.wav"},
    {3, "UH OH - MISSION FAILED - RETURN TO BASE IN SHAME!", "fail1.wav"},
    {4, "SECONDARY OBJECTIVE FAILED", "fail1.wav"},
    {5, "BONUS OBJECTIVE FAILED", "bonus2.wav"},
    {6, "GOOD SHOOTING!", "good1.wav"},
    {7, "YOU HAVE ENTERED MOROCCAN AIRSPACE", "enter1.wav"},
    {8, "WARNING! YOU HAVE ENTERED ALGERIAN AIRSPACE! - PERSIST AND YOU WILL BE SHOT DOWN", "enter2.wav"},
    {9, "BASE TO HALVANE... WARNING! ENEMY AIRCRAFT ZEROING ONTO YOUR POSITION", "zero1.wav"},
    {10, "YOU HAVE ENTERED KENYAN AIRSPACE", "enter3.wav"},
    {11, "WARNING! YOU HAVE ENTERED TANZANIAN AIRSPACE!", "enter4.wav"},
    {12, "BASE UNDER ATTACK - PROVIDE URGENT AIR SUPPORT!", "support1.wav"},
    {13, "LEARJET PILOT... COPY THAT - DON'T SHOOT - I AM NOW ON A HEADING FOR YOUR BASE", "learjet1.wav"},
    {14, "BASE TO HALVANE... WARNING! THE ENEMY PLANE HAS TURNED AND IS FLEEING FOR HOME!", "BASE1.wav"},
    {15, "BASE TO HALVANE... ENEMY PLANE IS NOW MAKING A LANDING - WELL DONE", "BASE2.wav"},
    {16, "CONVOY UNDER ATTACK... PROVIDE CLOSE AIR SUPPORT!", "CONVOY1.wav"},
    {17, "CARGO SHIP UNDER ATTACK - ENSURE ITS FREE PASSAGE!", "CARGO1.wav"},
    {18, "THE HERCULES TRANSPORTER HAS BEEN SABOTAGED!", "herc1.wav"},
    {19, "THE RIVER BLOCKADE IS NOW CLEARED", "river1.wav"},
    {20, "ALL ENEMY FIGHTERS HAVE BEEN DESTROYED", "enemy1.wav"},
    {21, "ALL ENEMY GUNS HAVE BEEN DESTROYED", "enemy2.wav"},
    {22, "THE CARGO SHIP HAS BEEN DESTROYED", "cargo2.wav"},
    {23, "THE CARGO SHIP HAS REACHED ITS DESTINATION", "cargo3.wav"},
    {24, "ENEMY FIGHTER DESTROYED", "enemy3.wav"},
    {25, "ENEMY GUN DESTROYED", "enemy4.wav"},
    {26, "MESSAGE FROM BASE - YOUR WINGMEN ARE PLANNING TO ATTACK YOU!", "base3.wav"},
    {27, "MISSION GROUND TARGET DESTROYED!", "ground1.wav"},
    {29, "WINGMAN DESTROYED!", "wing1.wav"},
    {30, "STILL ENEMY TARGETS REMAINING", "enemy5.wav"},
    {31, "THE HERCULES TRANSPORTER HAS BEEN DESTROYED", "herc2.wav"},
    {32, "THE HERCULES TRANSPORTER HAS LANDED SAFELY", "herc3.wav"},
    {33, "YOU MAY NOW LAND", "land1.wav"},
    {34, "ENEMY TANK DESTROYED", "tank1.wav"},
    {35, "ALL ENEMY TANKS DESTROYED", "tank2.wav"},
    {36, "STRIKEFORCE TANK DESTROYED", "tank3.wav"},
    {37, "THE STRIKEFORCE TANKS HAVE REACHED THE OILWELLS", "tank4.wav"},
    {38, "MISSION SUCCESS", "success1.wav"},
    {39, "LARGE ENEMY CONVOY APPROACHING FROM THE EAST", "convoy2.wav"},
    {40, "FRIENDLY SHIP DESTROYED", "ship1.wav"},
    {41, "ENEMY SHIP DESTROYED", "ship2.wav"},
    {42, "ALL ENEMY SHIPS DESTROYED", "ship3.wav"},
    {45, "WINGMAN ", "wingman.wav"},
    {46, "SECTION 2 LEADER ", "leader1.wav"},
    {47, "SECTION 2 WINGMAN ", "wingman1.wav"},
    {48, "WILCO ", "wilco.wav"},
    {49, "ROGER ", "roger.wav"},
    {50, "FIRING GROUND MISSILE ", "firing1.wav"},
    {51, "FOX ONE ", "fox1.wav"},
    {52, "FOX TWO ", "fox2.wav"},
    {53, "FOX THREE ", "fox3.wav"},
    {54, "FIRING ROCKETS ", "firing2.wav"},
    {55, "DROPPING BOMBS ", "drop1.wav"},
    {56, "FIRING GUNS ", "firing3.wav"},
    {57, "BREAK AND ENGAGE MY TARGET", "break1.wav"},
    {58, "ENGAGING TARGET ", "target1.wav"},
    {59, "NO JOY, TARGET NOT SEEN ", "notseen1.wav"},
    {60, "LOOSEN UP THE FORMATION", "loosen1.wav"},
    {61, "TIGHTEN THE FORMATION", "tight1.wav"},
    {62, "ABORT AND REJOIN FORMATION", "abort1.wav"},
    {63, "GO INTO LINE ASTERN FORMATION", "line1.wav"},
    {64, "GO INTO ECHELON FORMATION TO STARBOARD", "echelon2.wav"},
    {65, "GO INTO ECHELON FORMATION TO PORT", "echelon1.wav"},
    {66, "GO INTO LINE ABREAST FORMATION TO STARBOARD", "line3.wav"},
    {67, "GO INTO LINE ABREAST FORMATION TO PORT", "line2.wav"},
    {68, "HAVE BEEN LOCKED ON BY AIRBORNE TARGET ", "airlock1.wav"},
    {69, "HAVE BEEN LOCKED ON BY A SURFACE TARGET ", "surfacelock1.wav"},
    {80, "A MISSILE HAS BEEN FIRED AT ME ", "missile2.wav"},
    {81, "OH SHHHHHHHHHSSSHHHH ......... <TRANSMISSION ENDS>  ", "death1.wav"},
    {82, "ENEMY LEARJET,ENEMY LEARJET - LAND AT ONCE OR I AM AUTHORISED TO SHOOT YOU DOWN - DO YOU COPY?", "learjet2.wav"},
    {151, "The plane is now heading for your airbase", "Tirel01.wav"},
    {152, "The plane is now heading for their airbase", "Tirel02.wav"},
    {153, "The plane is now heading for its home base", "Tirel03.wav"},
    {156, "The Chinooks are taking off and heading for home", "Tirel41.wav"},
    {157, "Observers report 2 attack choppers closing in on the Chinooks", "Tirel42.wav"},
    {158, "Immediate assistance is required - you must save our troops!", "Tirel43.wav"},
    {159, "Be aware you can pause the trainer should you need more time to read the instructions.", "TR_Land25.wav"},
    {160, "Make sure your wheelbrakes are turned off or you will not be able to move on the runway.", "TR_Land26.wav"},
    {161, "NYAHHAARGHHH !!!!   HHHHHSSSHHHH ......... <TRANSMISSION ENDS>  ", "aaargh.wav"},
    {162, "I'VE BEEN HIT GOING DOWN !!!!  ", "down.wav"},
    {163, "I'M EJECTING !!!  ", "eject"},
    {164, "BREAKING AND ENGAGING ", "break2.wav"},
    {168, "EVADING MISSILE ", "missile3.wav"},
    {568, "The plane is", "plane1.wav"},
    {569, "at 1 O'Clock", "1oclock.wav"},
    {570, "at 2 O'Clock", "2oclock.wav"},
    {571, "at 3 O'Clock", "3oclock.wav"},
    {572, "at 4 O'Clock", "4oclock.wav"},
    {573, "at 5 O'Clock", "5oclock.wav"},
    {574, "at 6 O'Clock", "6clock.wav"},
    {575, "at 7 O'Clock", "7oclock.wav"},
    {576, "at 8 O'Clock", "8oclock.wav"},
    {577, "at 9 O'Clock", "9oclock.wav"},
    {578, "at 10 O'Clock", "10oclock.wav"},
    {579, "at 11 O'Clock", "11oclock.wav"},
    {580, "at 12 O'Clock", "12oclock.wav"},
    {581, "and above you.", "above.wav"},
    {582, "and below you.", "below.wav"},
};

struct Lesson {
  const char* prefix;
  // A message's place here gives its file number: in Tr_TakeOff, 477 is first and gets
  // Tr_TakeOff1.wav, 479 is second and gets Tr_TakeOff2.wav. Inserting or removing a message
  // renames the files of those after it in the lesson.
  std::vector<int32_t> messages;
};

// A training line's typical length, for the lessons' files.
const char* const kTrainingLine =
    "Keep the nose on the horizon and watch your speed as you bring the throttle back.";

const std::vector<Lesson>& Lessons() {
  // The vectors inside keep this from being a constexpr table like kSpoken, so it is built on the
  // first call and then kept.
  static const std::vector<Lesson> lessons = {
    {"Tr_TakeOff", {477, 479, 480, 482, 483, 484, 485, 486, 487, 489, 491, 493, 494, 495, 498, 500, 502, 503, 504, 506, 507, 514}},
    {"Tr_Nav", {516, 517, 519, 521, 523, 524, 527, 531, 534, 535, 536, 537, 538, 539, 540, 541, 542, 543, 545, 546, 547, 548, 549, 550, 551, 552}},
    {"Tr_Escort", {555, 557, 558, 560, 562, 563, 564, 566, 567, 583, 584, 586, 587, 588, 589, 590, 591, 592, 593, 594, 595, 596, 597}},
    {"Tr_attack", {598, 600, 601, 602, 603, 604, 605, 606, 607, 608, 609, 610, 611, 612, 613, 614, 616, 618, 619, 620, 621, 623, 625, 627, 629, 630, 631, 632, 633, 634, 635, 636, 637, 638}},
    {"TR_Land", {639, 645, 652, 659, 667, 672, 678, 686, 687, 688, 689, 690, 691, 692, 693, 694, 695, 696, 698, 700, 702, 703, 704, 705}},
  };
  return lessons;
}

// Copies the fixed rows first, then names the lesson files from prefix and position, and sorts
// last, because the two sources interleave.
std::vector<VoiceFile> Build() {
  std::vector<VoiceFile> files;
  for (const Line& l : kSpoken) files.push_back({l.message, l.text, l.file});
  // File numbers start at 1 and are not padded, hence i + 1. Each lesson entry carries the same
  // 81-character kTrainingLine as its text.
  for (const Lesson& lesson : Lessons())
    for (size_t i = 0; i < lesson.messages.size(); ++i)
      files.push_back({lesson.messages[i], kTrainingLine, lesson.prefix + std::to_string(i + 1) + ".wav"});
  // Needed because messages 568 to 582 of the fixed table fall between 567 and 583 of Tr_Escort.
  // No message is in both sources; std::sort would leave the order of equal ones unspecified.
  std::sort(files.begin(), files.end(), [](const VoiceFile& a, const VoiceFile& b) { return a.message < b.message; });
  return files;
}

}  // namespace

// The list is built on the first call, and the returned reference stays valid until the program's
// statics are destroyed.
const std::vector<VoiceFile>& VoiceFiles() {
  static const std::vector<VoiceFile> files = Build();
  return files;
}

// Walks the list from the start and returns a copy of the name, so the cost grows with the list's
// length.
std::string VoiceFileOf(int32_t message) {
  for (const VoiceFile& v : VoiceFiles())
    if (v.message == message) return v.file;
  return "";
}

// Each sample mixes a pulsing buzz with filtered noise, and the seed sets the noise, the pitch's
// phase and the pulse's phase. The length comes from the text alone: 81 characters give 0.3 +
// 5.265 = 5.565 seconds, or 61354 samples, and an empty text still gives 3307.
Bytes RadioBurst(const std::string& text, uint32_t seed) {
  constexpr double kRate = 11025.0;
  constexpr double kPi = 3.14159265358979323846;
  // About fifteen characters a second, with a breath either side.
  const auto count = static_cast<size_t>((0.3 + 0.065 * static_cast<double>(text.size())) * kRate);
  Bytes out(count);
  // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The added constant keeps
  // seed 0 from starting at state 0.
  uint32_t state = seed * 2654435761u + 12345u;
  // Filter memories, carried from one sample to the next; declared inside the loop they would
  // filter nothing.
  float low = 0.0f, band = 0.0f;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // One step of a linear congruential generator per sample, so the noise depends only on the
    // seed and the sample's index.
    state = state * 1664525u + 1013904223u;
    // Dropping the low 8 bits, the least random in such a generator, leaves 0 to 2^24 - 1.
    // Subtracting 2^23 and dividing by it gives -1 up to just under 1.
    const float noise = static_cast<float>(static_cast<int32_t>(state >> 8) - (1 << 23)) / static_cast<float>(1 << 23);
    // Band-limited hiss with a voice-like buzz, shaped into syllables.
    low += (noise - low) * 0.35f;
    // Follows low more slowly, so that low - band below loses the deepest rumble as well as the
    // highest hiss. It has to come after low's own update.
    band += (low - band) * 0.08f;
    // Swings between 110 and 170, 0.7 times a second; the seed shifts the phase, in radians.
    const double pitch = 140.0 + 30.0 * std::sin(2 * kPi * 0.7 * t + seed);
    // The product of a sine and its third harmonic holds the second and fourth: at a steady pitch
    // of 140 that is 280 and 560 Hz.
    const double buzz = std::sin(2 * kPi * pitch * t) * std::sin(2 * kPi * 3 * pitch * t);
    // A squared half sine, 4.3 times a second. It is 0 at both ends of each cycle, so fmod's jump
    // back to 0 makes no click. The seed moves the start by 0 to 0.6 of a cycle: seed 9 gives 9 %
    // 7 = 2, so 0.2.
    const double syllable = std::pow(std::sin(kPi * std::fmod(t * 4.3 + (seed % 7) * 0.1, 1.0)), 2.0);
    const double edge = t < 0.05 || t > static_cast<double>(count) / kRate - 0.05 ? 1.0 : 0.0;  // squelch clicks
    // In the first and last 0.05 seconds the voice drops to 0.3 of its level and raw, unfiltered
    // noise is added.
    const double v = (0.45 * buzz * syllable + 0.25 * (low - band)) * (edge > 0 ? 0.3 : 1.0) + 0.15 * edge * noise;
    // Bounds the mix so that the conversion below stays within a byte, even if the gains above are
    // changed.
    const double c = v < -1.0 ? -1.0 : v > 1.0 ? 1.0 : v;
    // Unsigned 8-bit samples rest at 128, so -1, 0 and 1 become 1, 128 and 255.
    out[i] = static_cast<uint8_t>(std::lround(c * 127.0) + 128);
  }
  return out;
}

}  // namespace qorfmt
