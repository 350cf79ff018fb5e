// The event texts: the description file's entries, the "[...]" arguments of a
// driver text, the placeholders, the rewriting by event code, and trimming.
#include <cstring>

#include "CIM_Providers/tvx/TvxTestSupport.h"
#include "CIM_Providers/tvx/events/QuvexEventManager.h"
#include "RaidLib/Util/StorEvent.h"

using namespace tvxtest;

namespace {

class EventDescription : public TvxTest {
 protected:
  // The description after the lookup, the lookup's answer and the internal mark.
  struct Outcome {
    bool found;
    std::string description;
    bool internal;
  };
  Outcome describe(unsigned int code, const std::string& driverText) {
    zelt::StorEvent event;
    event.eventCode = code;
    snprintf(event.description, sizeof event.description, "%s", driverText.c_str());
    bool internal = false;
    const bool found = QuvexEventManager::getEventdescription(&event, internal);
    return {found, std::string(event.description, strnlen(event.description, sizeof event.description)), internal};
  }
};

TEST_F(EventDescription, EntriesOfTheFileDescribeTheirCodes) {
  writeDescriptions(
      "# tiering events\n"
      "20AB=not the entry of 20A\n"
      "20A = Pool {0} level changed to {1}  \n"
      "20A=a later entry never wins\n"
      "30\t= Volume {0} {5} gone {x} {1\n"
      "31 no equals sign\n"
      "401=\t Volume {0} of type {1}, {2}\n"
      "40A=Volume {0}: {1} -> {2}\n"
      "201=Pool {0} created\n"
      "203=Pool {0} not created\n"
      "702=has its own text\n");
  struct Case {
    unsigned int code;
    const char* driverText;
    Outcome expected;
  };
  const Case cases[] = {
      {0x20A, "level of [Pool1] now [3]", {true, "Pool Pool1 level changed to 1", false}},
      {0x20A, "level of [Pool1] now [7]", {true, "Pool Pool1 level changed to 7", false}},
      // An unknown placeholder disappears; incomplete ones stay as written.
      {0x30, "[v1] [a] [b]", {true, "Volume v1  gone {x} {1", false}},
      {0x31, "driver text [kept]", {true, "driver text [kept]", false}},
      {0x401, "[vol][256][2097152]", {true, "Volume vol of type Tiered, 1.00 GB", false}},
      {0x401, "[vol][512][1024]", {true, "Volume vol of type Cached, 0.00 GB", false}},
      {0x40A, "[vol][1][3]", {true, "Volume vol: Aggressive -> Passive", false}},
      {0x40A, "[vol][9][2]", {true, "Volume vol: Unknown -> Normal", false}},
      // Internal pools: the entry's text is taken without its placeholders filled.
      {0x201, "[p][3][2097152][16]", {true, "Pool {0} created", true}},
      {0x201, "[p][3][2097152][1]", {true, "Pool p created", false}},
      {0x203, "[p][16]", {true, "Pool {0} not created", true}},
      {0x999, "no entry [x]", {false, "no entry [x]", false}},
      // Without an entry the driver's text goes, but an internal pool's event still does not.
      {0x205, "[p][16]", {false, "[p][16]", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driverText);
    const Outcome got = describe(c.code, c.driverText);
    EXPECT_EQ(got.found, c.expected.found);
    EXPECT_EQ(got.description, c.expected.description);
    EXPECT_EQ(got.internal, c.expected.internal);
  }
}

TEST_F(EventDescription, NoFileKeepsTheDriverText) {
  const auto got = describe(0x20A, "[a][1]");
  EXPECT_FALSE(got.found);
  EXPECT_EQ(got.description, "[a][1]");
}

TEST_F(EventDescription, MissingArgumentsAreLoggedAndOnlyPresentOnesRewritten) {
  TvxLog log;
  writeDescriptions("20A=Pool {0} level {1}\n401=Volume {0} {1} {2}\n");
  EXPECT_EQ(describe(0x20A, "[only]").description, "Pool only level ");
  EXPECT_EQ(describe(0x401, "[v][256]").description, "Volume v Tiered ");
  EXPECT_TRUE(log.has("QuvexEventManager::rephraseEventDescription: JOV_EVENT_POOL_MOD_LEVEL_CHANGED "
                      "\t\t\t\t\t\t\t\t    Not enough event arguments from the driver "));
  EXPECT_TRUE(log.has("QuvexEventManager::rephraseEventDescription: JOV_EVENT_VV_DEV_CREATED "
                      "\t\t\t\t\t\t\t\t    Not enough event arguments from the driver "));
}

// Long, binary and hostile texts on both sides: bounded output, no crash.
TEST_F(EventDescription, LongAndBinaryInputStaysWithinTheRecord) {
  std::string file = "20A=";
  for (int i = 0; i < 200; ++i) file += "{0}{1}";
  file += "{";
  file += "\n";
  file += std::string("1\0binary\xff=x\n", 12);
  writeDescriptions(std::string(5000, 'x') + "\n" + file);
  std::string driver;
  for (int i = 0; i < 300; ++i) driver += "[ab]";
  const auto got = describe(0x20A, driver);
  EXPECT_TRUE(got.found);
  EXPECT_EQ(got.description.size(), 255u);
  // No group: every placeholder goes, the "{" at the end stays.
  EXPECT_EQ(describe(0x20A, "unbalanced ]] [[ [").description, "{");
}

TEST(EventArguments, GroupsInOrderUntilNoClosingBracket) {
  const char text[] = "a [one] b [two]] [[three] [open";
  const auto args = QuvexEventManager::eventArguments(text, sizeof text);
  EXPECT_EQ(args, (std::vector<std::string>{"one", "two", "[three"}));
  // An unterminated record is read only within its size.
  const char unterminated[4] = {'[', 'a', ']', '['};
  EXPECT_EQ(QuvexEventManager::eventArguments(unterminated, sizeof unterminated), std::vector<std::string>{"a"});
}

TEST(EventTrim, BlanksAndTabsAtBothEnds) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"  a b  ", "a b"}, {"\t a \t", "a"}, {" \t \t x\t \t ", "x"}, {"\t\t", ""}, {"a \t", "a "}};
  for (const auto& c : cases) {
    std::string text = c.first;
    EXPECT_EQ(QuvexEventManager::trim(text), c.second) << "[" << c.first << "]";
  }
}

}  // namespace
