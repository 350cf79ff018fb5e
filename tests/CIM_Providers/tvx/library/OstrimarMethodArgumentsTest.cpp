// Every method the staged tiering classes declare, called through the test
// object manager (imitating sfcb, then OpenPegasus) with each in-argument in
// each shape a client can send: of the declared type (also named in another
// case), of another type, an array for a single value or the reverse,
// without a value and left out, and once with an argument it does not
// declare beside the declared ones; the other arguments keep values of
// their declared types. The declarations
// come from the object manager's class store, loaded from the staged MOF.
//
// Rules: the provider lives on; an argument of another type is refused with
// "type mismatch" naming it, unless the call with the declared type is
// refused the same way for another reason first; a call without a value or
// with the argument left out is refused, and sends the driver nothing but
// reads (a call of declared types may be refused by the driver itself); an
// argument named in another case, or one more that the method does not
// declare, changes nothing in the answer of the declared call; a
// call that answers 0 from a method that changes something reached the
// driver with more than reads.
#include <algorithm>
#include <cctype>
#include <set>

#include "tests/CIM_Providers/tvx/library/OstrimarTestSupport.h"
#include "tests/support/InstanceNamingWalk.h"

namespace ostrimartest {
namespace {

// Methods that change nothing in the driver.
const std::set<std::string> kReadingMethods = {"getvirtualvolumestats", "getvirtualpoolmembers",
                                               "getvirtualvolumemembers"};

// The driver's request codes from journal row `from` on.
std::vector<unsigned> driverRequestsFrom(long from) {
  std::vector<unsigned> codes;
  for (long i = from; i < jovsim_journal_count(); ++i) {
    JovSimJournalEntry entry{};
    if (jovsim_journal_entry(static_cast<size_t>(i), &entry, nullptr, 0) == 0) codes.push_back(entry.code);
  }
  return codes;
}

class OstrimarMethodArguments : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(p.host.loaded()) << p.host.error();
    makeDirs(p.root(), "/etc");
    std::ofstream(p.root() + "/etc/passwd") << "root:x:0:0:root:/root:/bin/bash\n";
    p.createAll();
  }
  void TearDown() override {
    p.cleanUpEveryMI();
    EXPECT_TRUE(p.broker.faults().empty());
  }

  CMPIType scalarType(const std::string& word) {
    static const std::pair<const char*, CMPIType> kTypes[] = {{"boolean", CMPI_boolean}, {"uint8", CMPI_uint8},
                                                              {"uint16", CMPI_uint16},   {"uint32", CMPI_uint32},
                                                              {"uint64", CMPI_uint64},   {"string", CMPI_string}};
    for (const auto& [name, type] : kTypes) {
      if (word == name) return type;
    }
    ADD_FAILURE() << "no CMPI type for " << word;
    return CMPI_string;
  }
  CMPIData element(CMPIType type, uint64_t n) {
    return type == CMPI_string ? p.broker.text("none") : SimBroker::number(type, n);
  }
  // A value of the declared type word: ids (uint32) of nothing, else 1.
  CMPIData declared(const std::string& word) {
    const bool isArray = word.size() > 2 && word.compare(word.size() - 2, 2, "[]") == 0;
    const CMPIType type = scalarType(isArray ? word.substr(0, word.size() - 2) : word);
    const uint64_t n = type == CMPI_uint32 ? 999 : 1;
    if (!isArray) return element(type, n);
    return SimBroker::array(static_cast<CMPIType>(type | CMPI_ARRAY), p.broker.newArray(type, {element(type, n)}));
  }

  struct Answer {
    std::string text;
    std::string message;
    CMPIrc rc;
    bool refused;
  };
  Answer call(CMPIObjectPath* path, const std::string& method, const std::vector<std::pair<std::string, CMPIData>>& in) {
    SimResult* result = p.broker.newResult();
    CMPIArgs* out = p.broker.newArgs();
    const CMPIStatus status = p.method->ft->invokeMethod(p.method, p.broker.newContext("root"), &result->face, path,
                                                         method.c_str(), p.broker.newArgs(in), out);
    Answer answer{"rc " + std::to_string(status.rc),
                  status.msg != nullptr ? status.msg->ft->getCharPtr(status.msg, nullptr) : "", status.rc, false};
    for (const std::string& event : result->events) answer.text += " " + event;
    answer.refused = status.rc != CMPI_RC_OK ||
                     std::find(result->events.begin(), result->events.end(), "data uint32=0") == result->events.end();
    return answer;
  }

  LoadedOstrimar p;
};

TEST_F(OstrimarMethodArguments, EveryShapeOfEveryArgumentOfEveryMethodGetsTheRefusalOrTheTrueAnswer) {
  auto& b = p.broker;
  const SimClassStore::Answer loaded = b.classes().loadMofFile(kNs, OSTRIMAR_STAGED_MOF);
  ASSERT_EQ(loaded.rc, CMPI_RC_OK) << loaded.message;
  // The requests that only read: those of enumerating every class.
  std::set<unsigned> reads;
  const long before = jovsim_journal_count();
  testsupport::InstanceNamingWalk walk(b, p.instance, kNs);
  for (const char* className : {"TVX_LogicalDevice", "TVX_VirtualPool", "TVX_VirtualVolume", "TVX_VirtualPoolMember",
                                "TVX_VirtualVolumeSource", "TVX_TierService", "TVX_VandrellProIdentity"}) {
    walk.names(className);
  }
  for (unsigned code : driverRequestsFrom(before)) reads.insert(code);
  b.endCall();
  std::vector<std::string> faults;
  size_t calls = 0;
  for (ObjectManagerKind imitated : {ObjectManagerKind::Sfcb, ObjectManagerKind::Pegasus}) {
    b.imitate(imitated);
    const std::string om = imitated == ObjectManagerKind::Sfcb ? "sfcb: " : "OpenPegasus: ";
    for (const char* className : {"TVX_TierService", "TVX_VirtualPool", "TVX_VirtualVolume"}) {
      const SimClassStore::HeldClass* held = b.classes().find(kNs, className);
      ASSERT_NE(held, nullptr) << className;
      for (const auto& [key, method] : held->methods) {
        if (method.declaredBy.rfind("TVX_", 0) != 0) continue;
        const MofMethod& declaration = method.declaration;
        // The answer of the call with every argument as declared.
        std::string everyDeclared;
        for (const MofParameter& argument : declaration.parameters) {
          if (!argument.in) continue;
          const std::string& word = argument.type;
          const bool isArray = word.compare(word.size() - 2, 2, "[]") == 0;
          const std::string scalarWord = isArray ? word.substr(0, word.size() - 2) : word;
          struct Shape {
            std::string what;
            bool leftOut;
            CMPIData value;
            const char* rule;  // "any", "declared" (its very answer), "type" or "refused"
            std::string sentAs;  // empty: the declared name
          };
          std::string otherCase = argument.name;
          for (char& c : otherCase) {
            const unsigned char u = static_cast<unsigned char>(c);
            c = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
          }
          CMPIData none = declared(word);
          none.state = CMPI_nullValue;
          const std::vector<Shape> shapes = {
              {"of the declared type", false, declared(word), "any", ""},
              {"of the declared type, named " + otherCase, false, declared(word), "declared", otherCase},
              {"of another type", false, scalarWord == "string" ? SimBroker::number(CMPI_uint32, 1) : b.text("1"),
               "type", ""},
              {isArray ? "a single value for the array" : "an array for the single value", false,
               declared(isArray ? scalarWord : word + "[]"), "type", ""},
              {"without a value", false, none, "refused", ""},
              {"left out", true, {}, "refused", ""}};
          std::string declaredAnswer;
          for (const Shape& shape : shapes) {
            ++calls;
            std::vector<std::pair<std::string, CMPIData>> in;
            for (const MofParameter& other : declaration.parameters) {
              if (!other.in) continue;
              if (&other != &argument) {
                in.emplace_back(other.name, declared(other.type));
              } else if (!shape.leftOut) {
                in.emplace_back(shape.sentAs.empty() ? other.name : shape.sentAs, shape.value);
              }
            }
            const std::string named = om + className + "." + declaration.name + " with " + argument.name + " " +
                                      shape.what + ": ";
            const long from = jovsim_journal_count();
            const Answer answer = call(b.newPath(kNs, className), declaration.name, in);
            std::string beyondReads;
            for (unsigned code : driverRequestsFrom(from)) {
              if (reads.count(code) == 0) beyondReads += " request " + std::to_string(code);
            }
            if (std::string(shape.rule) == "any") declaredAnswer = answer.text;
            if (std::string(shape.rule) == "any" && everyDeclared.empty()) everyDeclared = answer.text;
            if (std::string(shape.rule) == "declared" && answer.text != declaredAnswer) {
              faults.push_back(named + "not read as its declared name: " + answer.text + " " + answer.message +
                               " (declared: " + declaredAnswer + ")");
            }
            const bool mismatchNamed =
                answer.rc == CMPI_RC_ERR_TYPE_MISMATCH && answer.message.find(argument.name) != std::string::npos;
            if (std::string(shape.rule) == "type" && !mismatchNamed &&
                !(answer.refused && answer.text == declaredAnswer)) {
              faults.push_back(named + "not refused as another type: " + answer.text + " " + answer.message +
                               " (declared: " + declaredAnswer + ")");
            }
            if (std::string(shape.rule) == "refused" && !answer.refused) {
              faults.push_back(named + "not refused: " + answer.text);
            }
            // The driver may refuse a call of declared types itself; every
            // other shape is the provider's to refuse before the driver.
            if (answer.refused && !beyondReads.empty() && std::string(shape.rule) != "any" &&
                std::string(shape.rule) != "declared") {
              faults.push_back(named + "refused after" + beyondReads);
            }
            if (!answer.refused && beyondReads.empty() && kReadingMethods.count(key) == 0) {
              faults.push_back(named + "answered 0 with nothing but reads sent");
            }
          }
          b.endCall();
        }
        // An argument the method does not declare, beside the declared
        // ones: handed on by both object managers as sent, read by no
        // routine, so answered as the declared call.
        if (!everyDeclared.empty()) {
          ++calls;
          std::vector<std::pair<std::string, CMPIData>> in;
          for (const MofParameter& argument : declaration.parameters) {
            if (argument.in) in.emplace_back(argument.name, declared(argument.type));
          }
          in.emplace_back("NoSuchArgument", SimBroker::number(CMPI_uint16, 1));
          const Answer answer = call(b.newPath(kNs, className), declaration.name, in);
          if (answer.text != everyDeclared) {
            faults.push_back(om + className + "." + declaration.name + " with an undeclared argument: " + answer.text +
                             " " + answer.message + " (declared: " + everyDeclared + ")");
          }
          b.endCall();
        }
      }
    }
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " of " << calls << "\n" << testsupport::lines(faults);
  EXPECT_GT(calls, 150u);
}

}  // namespace
}  // namespace ostrimartest
