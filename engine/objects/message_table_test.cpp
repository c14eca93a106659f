#include "engine/objects/message_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/objects/objects_fixture.h"
#include "engine/objects/start_services.h"
#include "engine/objects/startup.h"
#include "engine/view/overlay/notify.h"
#include "pel/pel.h"
#include "platform/resources.h"
#include "testing/pel_fixture.h"
#include "testing/temp_dir.h"

namespace {

constexpr uint16_t kLanguages[] = {LANG_GERMAN, LANG_ENGLISH, LANG_FRENCH};

// The take-off lesson's briefing leaves a line empty with a message of its own.
constexpr int32_t kTakeoffEmptyLine = 478;

bool Absent(int32_t id) { return (id >= 70 && id <= 79) || (id >= 100 && id <= 112) || id == 188 || id == 189; }

// Whether the newest notification line shows at once: all its characters are
// revealed from the start.
bool LatestShownAtOnce() {
  const usernotify::Ring& ring = usernotify::Current();
  const char* latest = p_UserNotify_LatestMessage_();
  if (!latest) return false;
  const uint8_t* entry = ring.entries[(ring.first + ring.count - 1) % usernotify::RING_ENTRIES];
  return entry[0] == std::strlen(latest);
}

// With the object manager running, so that the owner of a trainer line's
// sound can be told when it has played.
class MessageTable : public omtest::ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    stLanguage = LANG_ENGLISH;
    usernotify::ResetForTesting();
    UserNotify_Init_();
  }
  void TearDown() override {
    usernotify::ResetForTesting();
    stLanguage = LANG_ENGLISH;
    plat::SetLanguageForTesting(0);
    ObjectsTest::TearDown();
  }
};

// The locale's language picks the table; one the tables lack gets English.
TEST_F(MessageTable, TheSystemLanguageChoosesTheTable) {
  const struct {
    const char* locale;
    uint16_t language;
    const char* message0;
    const char* message113;
  } cases[] = {
      {"de_DE.UTF-8", LANG_GERMAN, "PRIM\xC4RZIEL ERF\xDCLLT - KEHREN SIE ZUR BASIS ZUR\xDC" "CK", "Ja"},
      {"en_GB.UTF-8", LANG_ENGLISH, "PRIMARY OBJECTIVE COMPLETE - RETURN TO BASE", "Yes"},
      {"fr_FR.UTF-8", LANG_FRENCH, "OBJECTIF PRINCIPAL ATTEINT - RETOURNEZ \xC0 LA BASE", "Oui"},
      {"es_ES.UTF-8", LANG_ENGLISH, "PRIMARY OBJECTIVE COMPLETE - RETURN TO BASE", "Yes"},
      {"C", LANG_ENGLISH, "PRIMARY OBJECTIVE COMPLETE - RETURN TO BASE", "Yes"},
  };
  // The locale variables as they were, to put back afterwards.
  std::vector<std::pair<const char*, const char*>> saved;
  std::vector<std::string> values;
  values.reserve(3);
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    saved.push_back({name, value ? values.emplace_back(value).c_str() : nullptr});
  }
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  plat::SetLanguageForTesting(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    setenv("LANG", c.locale, 1);
    stLanguage = c.language == LANG_GERMAN ? LANG_FRENCH : LANG_GERMAN;  // a stale choice to replace
    stringTableInitLanguage_();
    EXPECT_EQ(stLanguage, c.language);
    EXPECT_STREQ(stGetMessageString_(0), c.message0);
    EXPECT_STREQ(stGetMessageString_(113), c.message113);
    EXPECT_STREQ(ftGetWAVFileName_(0), "primary1.wav");
  }
  for (const auto& [name, value] : saved) {
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
}

// Every number present in one language is present in all three, with the same
// sound; texts hold only bytes the overlay fonts draw (blank, line feed and
// 33 to 255), and training lines fit the notification line. Only the take-off
// lesson's empty line has no text.
TEST_F(MessageTable, EveryLanguageHoldsEveryMessageWithTheSameSound) {
  int present = 0, withoutSound = 0;
  for (int32_t id = -1; id <= ST_MESSAGE_COUNT; ++id) {
    SCOPED_TRACE(id);
    stLanguage = LANG_ENGLISH;
    const char* english = stGetMessageString_(id);
    const char* sound = ftGetWAVFileName_(id);
    if (id < 0 || id >= ST_MESSAGE_COUNT || Absent(id)) {
      EXPECT_EQ(english, nullptr);
      EXPECT_EQ(sound, nullptr);
      continue;
    }
    ASSERT_NE(english, nullptr);
    ASSERT_NE(sound, nullptr);
    ++present;
    withoutSound += *sound == 0;
    const std::string englishSound = sound;
    for (uint16_t language : kLanguages) {
      stLanguage = language;
      const char* text = stGetMessageString_(id);
      ASSERT_NE(text, nullptr) << "language " << language;
      EXPECT_STREQ(ftGetWAVFileName_(id), englishSound.c_str()) << "language " << language;
      if (id != kTakeoffEmptyLine) {
        EXPECT_NE(*text, 0) << "language " << language;
      }
      for (const char* p = text; *p; ++p) {
        const auto b = static_cast<uint8_t>(*p);
        EXPECT_TRUE(b == ' ' || b == '\n' || b >= 33) << "language " << language << " byte " << int(b);
      }
      if (id >= 477) {
        EXPECT_LE(std::string(text).size(), 105u) << "language " << language;
      }
    }
  }
  EXPECT_EQ(present, 681);
  EXPECT_EQ(withoutSound, 454);
  stLanguage = LANG_ENGLISH;
  EXPECT_STREQ(ftGetWAVFileName_(163), "eject") << "kept as it stands, without an extension";
  EXPECT_STREQ(ftGetWAVFileName_(43), "") << "no sound is an empty name, not null";
  EXPECT_STREQ(stGetMessageString_(43), "FROM ") << "trailing blanks belong to the text";
}

// A lesson's spoken lines are numbered from 1 in message order, after the
// lesson's prefix; the lines that continue a sentence carry no sound.
TEST_F(MessageTable, TrainingSoundsAreNumberedPerLesson) {
  const struct {
    const char* prefix;
    int32_t first, last;
    int files;
  } lessons[] = {{"Tr_TakeOff", 477, 514, 22},
                 {"Tr_Nav", 516, 552, 26},
                 {"Tr_Escort", 555, 597, 23},
                 {"Tr_attack", 598, 638, 34},
                 {"TR_Land", 639, 705, 24}};
  for (const auto& lesson : lessons) {
    SCOPED_TRACE(lesson.prefix);
    int n = 0;
    for (int32_t id = lesson.first; id <= lesson.last; ++id) {
      if (id >= 568 && id <= 582) continue;  // the escort's clock call-outs have sounds of their own
      const std::string sound = ftGetWAVFileName_(id);
      if (!sound.empty()) {
        EXPECT_EQ(sound, lesson.prefix + std::to_string(++n) + ".wav") << id;
      }
    }
    EXPECT_EQ(n, lesson.files);
  }
  EXPECT_STREQ(ftGetWAVFileName_(574), "6clock.wav");
  EXPECT_STREQ(ftGetWAVFileName_(160), "TR_Land26.wav");
}

// The lessons' lines as the player reads them, keys and spelling as they
// stand: a lesson step shows a block of these ids and relies on each reading
// on from the one before.
TEST_F(MessageTable, LessonLinesReadAsTheLessonsGiveThem) {
  const struct {
    int32_t id;
    const char* text;
  } lines[] = {
      {477, "This training mission will help you become familiar with taking off in the Qor."},
      {478, ""},
      {496, "to a suitable cruising speed by pressing <SHIFT> and the appropiate number key"},
      {501, "Press <Ctrl+q> to return to the main menu."},
      {510, "Thrust (in percent) - <SHIFT> and a number key eg. <SHIFT+5> = 50% thrust"},
      {531, "Use the <TAB> key to cycle forward through the waypoints, <SHIFT><TAB> to"},
      {537, "You have reached waypoint 3."},
      {583, "The plane has reached its' destination and is heading back to base"},
      {585, "Press <CTRL+q> to return to the main menu"},
      {622, "can show ground and sea level altitudes, select ground heigth mode ('J' key)."},
      {631, "In missile mode the display will provide a highlight square around the target you are currently tracking."},
      {639, "This training mission will instruct you on how to land the Qor."},
      {651, "Switch your HUD to landing mode to continue."},
      {703, "Most people would consider that landing a little on the rough side!"},
      {705, "Proceed to waypoint 1 in order to continue."},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.id);
    EXPECT_STREQ(stGetMessageString_(line.id), line.text);
  }
  // The landing lesson waits for each paced first line to have been spoken:
  // a line without a sound would hold it there for good.
  for (int32_t paced : {639, 645, 652, 659, 667, 672, 678}) {
    const char* sound = ftGetWAVFileName_(paced);
    ASSERT_NE(sound, nullptr) << paced;
    EXPECT_NE(*sound, 0) << paced;
  }
  for (uint16_t language : kLanguages) {
    stLanguage = language;
    EXPECT_STREQ(stGetMessageString_(kTakeoffEmptyLine), "") << "language " << language;
  }
}

TEST_F(MessageTable, AbsentMessagesGiveNullAndTrainerCallsGiveMinusOne) {
  for (int32_t id : {-1, 70, 79, 100, 112, 188, 189, 706, 0x10000}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(stGetMessageString_(id), nullptr);
    EXPECT_EQ(ftGetWAVFileName_(id), nullptr);
    EXPECT_EQ(stPlayTrainerStringWithCallback_(id, 0x10005), -1);
    stPlayTrainerString_(id);
  }
  EXPECT_EQ(usernotify::Current().count, 0) << "nothing is shown for an absent message";
}

// A trainer line shows at once and queues its sound; with an owner it returns
// the sound's estimated playing time, and without a sound -1.
TEST_F(MessageTable, TrainerLinesShowTheTextAndQueueTheSound) {
  stPlayTrainerString_(477);
  EXPECT_TRUE(LatestShownAtOnce());
  EXPECT_STREQ(p_UserNotify_LatestMessage_(), stGetMessageString_(477));

  stPlayTrainerString_(478);
  EXPECT_STREQ(p_UserNotify_LatestMessage_(), stGetMessageString_(478));

  // Half a second of 22050 Hz 8-bit mono, with a chunk before the format.
  qortest::TempDir dir;
  std::string wave("RIFF....WAVELIST\x04\0\0\0" "abcd" "fmt \x10\0\0\0", 32);
  wave += std::string("\x01\0\x01\0\x22\x56\0\0\x22\x56\0\0\x01\0\x08\0", 16);
  wave += std::string("data\x21\x2B\0\0", 8) + std::string(11041, '\x80');
  dir.Write("Tr_Escort1.wav", wave);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(stPlayTrainerStringWithCallback_(555, 0x10005), 500);
  std::filesystem::current_path(previous);
  EXPECT_STREQ(p_UserNotify_LatestMessage_(), stGetMessageString_(555));

  EXPECT_EQ(stPlayTrainerStringWithCallback_(556, 0x10005), -1);
  EXPECT_STREQ(p_UserNotify_LatestMessage_(), stGetMessageString_(556)) << "shown even without a sound";
}

// Every shape of the table finds its own entry, wherever it stands: the
// table is not wholly in name order.
TEST_F(MessageTable, EveryListedShapeIsDescribed) {
  pelObject object{};
  object.flags = PEL_KIND_SHAPE;
  for (const stShapeDescription& entry : stShapeDescriptions) {
    SCOPED_TRACE(entry.shapeName);
    void* block = PELMEMALLOC(16);
    ASSERT_NE(block, nullptr);
    PELMEMSETNAME(block, entry.shapeName);
    object.shape = block;
    EXPECT_STREQ(stGetShapeDescription_(&object), stGetMessageString_(entry.descriptionMessage));
    PELMEMFREE(block);
  }
  void* block = PELMEMALLOC(16);
  PELMEMSETNAME(block, "AGM-119.3DW");
  object.shape = block;
  EXPECT_STREQ(stGetShapeDescription_(&object), "Air-To-Ground missile");
  PELMEMSETNAME(block, "NOTLISTED.3DW");
  EXPECT_STREQ(stGetShapeDescription_(&object), "Unknown");
  object.flags = PEL_KIND_DUMMY;
  PELMEMSETNAME(block, "T72_1.3DW");
  EXPECT_STREQ(stGetShapeDescription_(&object), "Unknown") << "only shape objects have shapes to describe";
  PELMEMFREE(block);

  pelObject* camera = PELCREATECAMERA(256, 256, 100000);
  ASSERT_NE(camera, nullptr);
  EXPECT_STREQ(stGetShapeDescription_(camera), stGetMessageString_(301));
  EXPECT_STREQ(stGetShapeDescription_(nullptr), "Unknown");
}

TEST_F(MessageTable, TypesFoundByShapeNameAndByText) {
  const struct {
    uint16_t language;
    const char* name;
    int32_t type;
  } cases[] = {
      {LANG_ENGLISH, "Bunker", 0},
      {LANG_ENGLISH, "T72_1.3DW", 37},
      {LANG_ENGLISH, "Scud missile launcher", 34},
      {LANG_ENGLISH, "AGM-119.3DW", 1},
      {LANG_ENGLISH, "Qor_AI_1.3DW", 9},
      {LANG_ENGLISH, "Unknown", 0},
      {LANG_ENGLISH, "t72_1.3dw", 50},  // names compare exactly
      {LANG_ENGLISH, "Panzer T-72", 50},
      {LANG_GERMAN, "Panzer T-72", 37},
      {LANG_GERMAN, "T-72 tank", 50},
      {LANG_FRENCH, "Char T-72", 37},
      {LANG_FRENCH, "ZSU23_1.3DW", 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stLanguage = c.language;
    EXPECT_EQ(stGetDescriptionType_(c.name), c.type);
  }
  EXPECT_EQ(stGetDescriptionType_(nullptr), ST_TYPE_COUNT);
  stLanguage = LANG_ENGLISH;
  EXPECT_STREQ(stGetTypeDescription_(0), "Structure");
  EXPECT_STREQ(stGetTypeDescription_(37), "T-72 Tank");
  EXPECT_STREQ(stGetTypeDescription_(49), "Misc. Ship");
  EXPECT_EQ(stGetTypeDescription_(50), nullptr);
  EXPECT_EQ(stGetTypeDescription_(-1), nullptr);
}

}  // namespace
