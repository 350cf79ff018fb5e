// Every method the staged classes declare for the RAID provider, called
// through the strict test object manager with each of its in-arguments in
// each shape a client can send: of the declared type (also named in another
// case), of another type, an array for a single value or the reverse,
// without a value, left out, and outside the values the method takes where
// those are known; and once with an argument it does not declare beside
// the declared ones. The other arguments keep values of their declared
// types. The declarations come from
// the object manager's class store, loaded from the staged MOF as the
// object manager's compiler loads it.
//
// Rules checked for every call: the provider lives on (no fault in the
// strict object manager, the test process goes on); an argument of another
// type is refused with "type mismatch" naming it, unless the call with the
// declared type is refused the same way for another reason first; a call
// without a value, left out or out of range is refused; an argument named
// in another case, or one more that the method does not declare, changes
// nothing in the answer of the declared call; a refused call sends
// the controllers nothing beyond the reads of a cache refresh; a call that
// answers 0 from a method that changes something sent its command.
//
// Built twice: with WALK_IMITATES_PEGASUS the object manager imitates
// OpenPegasus, else sfcb.
#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "tests/CIM_Providers/kalvorin/ClassWalk.h"
#include "tests/CIM_Providers/kalvorin/CommandLog.h"
#include "tests/CIM_Providers/kalvorin/RegisteredClasses.h"
#include "tests/CIM_Providers/kalvorin/StagedClasses.h"
#include "tests/support/InstanceNamingWalk.h"

namespace kalvorintest {
namespace {

using namespace cmpisim;

#ifdef WALK_IMITATES_PEGASUS
constexpr ObjectManagerKind kImitated = ObjectManagerKind::Pegasus;
constexpr const char* kInterop = "root/PG_InterOp";
#else
constexpr ObjectManagerKind kImitated = ObjectManagerKind::Sfcb;
constexpr const char* kInterop = "root/interop";
#endif

struct RichControllersWithStagedClasses : RichControllers {
  static void prepare(SimProviderHost& host) {
    loadStagedClasses(host.broker(), STAGED_CLASS_DIR, CIM_SCHEMA_DIR, kNs, kInterop);
    host.broker().imitate(kImitated);
  }
};

// Methods that read and change nothing: an answer of 0 from them needs no
// command.
const std::set<std::string> kReadingMethods = {"getroutinelist", "createfile", "getfile", "isuserroleadmin",
                                               "verifyuser"};

// Arguments whose absence the method's rules answer with 0 and nothing
// done (UnassignSpares without extents releases no drive); the walk's other
// arguments are placeholders (a pool reference with no InstanceID), so a
// refusal of those, with nothing sent, counts as well.
const std::set<std::pair<std::string, std::string>> kNothingToDoWhenLeftOut = {{"unassignspares", "inextents"}};

// Values outside what an argument takes, where the method's rules give its
// range (task priorities 0 to 2).
struct OutOfRange {
  const char* method;
  const char* argument;
  uint64_t value;
};
const OutOfRange kOutOfRange[] = {{"ChangeTaskPriority", "PriorityLevel", 3}, {"InitVD", "TaskPriority", 3}};

class MethodArgumentWalk : public ClassWalk<KalvorinHost<RichControllersWithStagedClasses>> {
 protected:
  static CMPIType scalarType(const std::string& word) {
    static const std::pair<const char*, CMPIType> kTypes[] = {
        {"boolean", CMPI_boolean}, {"uint8", CMPI_uint8}, {"uint16", CMPI_uint16}, {"uint32", CMPI_uint32},
        {"uint64", CMPI_uint64},   {"sint8", CMPI_sint8}, {"sint16", CMPI_sint16}, {"sint32", CMPI_sint32},
        {"sint64", CMPI_sint64},   {"string", CMPI_string}, {"ref", CMPI_ref}};
    for (const auto& [name, type] : kTypes) {
      if (word == name) return type;
    }
    ADD_FAILURE() << "no CMPI type for " << word;
    return CMPI_string;
  }
  // One element of the type: numbers `n` (ids of nothing for the large
  // ones), a text, a reference to nothing.
  static CMPIData element(CMPIType type, uint64_t n) {
    if (type == CMPI_string) return broker->text("none");
    if (type == CMPI_ref) {
      return SimBroker::reference(broker->newPath(kNs, "QEL_StorageExtent", {{"DeviceID", broker->text("none")}}));
    }
    return SimBroker::number(type, type == CMPI_boolean ? 0 : n);
  }
  // A value of the declared type word ("uint16", "sint8[]", "ref[]").
  static CMPIData declared(const std::string& word, uint64_t n) {
    const bool isArray = word.size() > 2 && word.compare(word.size() - 2, 2, "[]") == 0;
    const CMPIType type = scalarType(isArray ? word.substr(0, word.size() - 2) : word);
    if (!isArray) return element(type, n);
    return SimBroker::array(static_cast<CMPIType>(type | CMPI_ARRAY), broker->newArray(type, {element(type, n)}));
  }
  static uint64_t baseNumber(const std::string& word) { return word.rfind("uint32", 0) == 0 ? 999 : 1; }

  struct Shape {
    std::string what;
    bool leftOut = false;
    CMPIData value{};
    // What the answer must be: "type" (13 naming the argument, or the
    // declared call's refusal), "refused", "declared" (the declared call's
    // very answer), or "any".
    std::string rule;
    // The name the argument is sent under; empty: its declared name.
    std::string sentAs;
  };
  // The name with the case of every letter turned: CIM names compare
  // without regard to case.
  static std::string otherCase(const std::string& name) {
    std::string turned = name;
    for (char& c : turned) {
      const unsigned char u = static_cast<unsigned char>(c);
      c = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
    }
    return turned;
  }
  static std::vector<Shape> shapes(const MofMethod& method, const MofParameter& argument) {
    const std::string& word = argument.type;
    const bool isArray = word.size() > 2 && word.compare(word.size() - 2, 2, "[]") == 0;
    const std::string scalarWord = isArray ? word.substr(0, word.size() - 2) : word;
    const CMPIType type = scalarType(scalarWord);
    std::vector<Shape> out;
    out.push_back({"of the declared type", false, declared(word, baseNumber(word)), "any", ""});
    out.push_back({"of the declared type, named " + otherCase(argument.name), false, declared(word, baseNumber(word)),
                   "declared", otherCase(argument.name)});
    const CMPIData other = type == CMPI_string ? SimBroker::number(CMPI_uint16, 1) : broker->text("1");
    out.push_back({"of another type", false, other, "type", ""});
    if (isArray) {
      out.push_back({"a single value for the array", false, element(type, baseNumber(scalarWord)), "type", ""});
    } else {
      out.push_back({"an array for the single value", false, declared(word + "[]", baseNumber(word)), "type", ""});
    }
    CMPIData none = declared(word, 0);
    none.state = CMPI_nullValue;
    out.push_back({"without a value", false, none, "refused", ""});
    out.push_back({"left out", true, {}, "refused", ""});
    for (const OutOfRange& range : kOutOfRange) {
      if (lowerCimName(range.method) == lowerCimName(method.name) &&
          lowerCimName(range.argument) == lowerCimName(argument.name)) {
        out.push_back({"out of range (" + std::to_string(range.value) + ")", false, declared(word, range.value),
                       "refused", ""});
      }
    }
    return out;
  }

  struct Answer {
    CMPIrc rc;
    std::string message;
    std::string text;  // status, result events and out-argument names
    bool refused;
  };
  static Answer call(CMPIObjectPath* path, const std::string& method, CMPIArgs* in) {
    SimResult* result = broker->newResult();
    CMPIArgs* out = broker->newArgs();
    const CMPIStatus status =
        mis.method->ft->invokeMethod(mis.method, broker->newContext("root"), &result->face, path, method.c_str(), in, out);
    Answer answer{status.rc, status.msg != nullptr ? status.msg->ft->getCharPtr(status.msg, nullptr) : "", "", false};
    answer.text = "rc " + std::to_string(status.rc);
    for (const std::string& event : result->events) answer.text += " " + event.substr(0, 80);
    for (const SimNamedData& named : static_cast<SimArgs*>(static_cast<SimObject*>(out->hdl))->args) {
      answer.text += " out " + named.name;
    }
    const bool returnedZero =
        std::find(result->events.begin(), result->events.end(), "data uint32=0") != result->events.end();
    answer.refused = status.rc != CMPI_RC_OK || !returnedZero;
    return answer;
  }
};

TEST_F(MethodArgumentWalk, EveryShapeOfEveryArgumentOfEveryMethodGetsTheRefusalOrTheTrueAnswer) {
  ASSERT_TRUE(storageSideIsUp());
  holdClock();
  const std::set<CommandKind> refreshReads = kindsReceived(*simulator);
  testsupport::InstanceNamingWalk walk(*broker, mis.instance, kNs);
  std::vector<std::string> faults;
  size_t calls = 0;
  for (const std::string& className : registeredClasses()) {
    const SimClassStore::HeldClass* held = broker->classes().find(kNs, className);
    if (held == nullptr || std::none_of(held->methods.begin(), held->methods.end(), [](const auto& method) {
          return method.second.declaredBy.rfind("QEL_", 0) == 0;
        })) {
      continue;
    }
    const std::vector<SimObjectPath*> paths = walk.names(className);
    // The first instance's keys, or none for a class without instances;
    // taken before the calls, whose objects end with each method.
    std::vector<std::pair<std::string, std::string>> keys;
    if (!paths.empty()) {
      for (const auto& [name, data] : testsupport::keysOf(paths.front())) {
        if (data.type != CMPI_string) ADD_FAILURE() << className << "." << name << " is no string key";
        keys.emplace_back(name, data.value.string->ft->getCharPtr(data.value.string, nullptr));
      }
    }
    for (const auto& [key, method] : held->methods) {
      if (method.declaredBy.rfind("QEL_", 0) != 0) continue;
      CMPIObjectPath* path = requestPath(className, keys);
      const MofMethod& declaration = method.declaration;
      // The arguments of the call, each of its declared type, but `changed`.
      const auto arguments = [&](const MofParameter* changed, const Shape* shape) {
        std::vector<std::pair<std::string, CMPIData>> in;
        for (const MofParameter& argument : declaration.parameters) {
          if (!argument.in) continue;
          if (&argument != changed) {
            in.emplace_back(argument.name, declared(argument.type, baseNumber(argument.type)));
          } else if (!shape->leftOut) {
            in.emplace_back(shape->sentAs.empty() ? argument.name : shape->sentAs, shape->value);
          }
        }
        return in;
      };
      // The answer of the call with every argument as declared.
      std::string everyDeclared;
      for (const MofParameter& argument : declaration.parameters) {
        if (!argument.in) continue;
        std::string declaredAnswer;
        for (const Shape& shape : shapes(declaration, argument)) {
          ++calls;
          const std::string named =
              className + "." + declaration.name + " with " + argument.name + " " + shape.what + ": ";
          const size_t sent = commandsSent();
          const Answer answer = call(path, declaration.name, broker->newArgs(arguments(&argument, &shape)));
          const std::string beyond = commandsBeyond(*simulator, sent, refreshReads);
          if (shape.rule == "any") declaredAnswer = answer.text;
          if (shape.rule == "any" && everyDeclared.empty()) everyDeclared = answer.text;
          if (shape.rule == "declared" && answer.text != declaredAnswer) {
            faults.push_back(named + "not read as its declared name: " + answer.text + " " + answer.message +
                             " (declared: " + declaredAnswer + ")");
          }
          const bool mismatchNamed =
              answer.rc == CMPI_RC_ERR_TYPE_MISMATCH && answer.message.find(argument.name) != std::string::npos;
          if (shape.rule == "type" && !mismatchNamed && !(answer.refused && answer.text == declaredAnswer)) {
            faults.push_back(named + "not refused as another type: " + answer.text + " " + answer.message +
                             " (declared: " + declaredAnswer + ")");
          }
          const bool nothingToDo =
              shape.leftOut && kNothingToDoWhenLeftOut.count({key, lowerCimName(argument.name)}) != 0;
          if (shape.rule == "refused" && !answer.refused && !nothingToDo) {
            faults.push_back(named + "not refused: " + answer.text);
          }
          if (nothingToDo && !beyond.empty()) {
            faults.push_back(named + "not 0 with nothing done: " + answer.text + beyond);
          }
          if (answer.refused && !beyond.empty()) faults.push_back(named + "refused after sending" + beyond);
          if (!answer.refused && beyond.empty() && kReadingMethods.count(key) == 0 && !nothingToDo) {
            faults.push_back(named + "answered 0 with no command sent");
          }
        }
      }
      // An argument the method does not declare, beside the declared ones:
      // both object managers hand a typed argument on as the client sent it
      // (sfcb checks names against the declaration only for untyped ones or
      // when configured to), and the routines read only their own names, so
      // the call is answered as the declared one.
      if (!everyDeclared.empty()) {
        ++calls;
        std::vector<std::pair<std::string, CMPIData>> in = arguments(nullptr, nullptr);
        in.emplace_back("NoSuchArgument", SimBroker::number(CMPI_uint16, 1));
        const size_t sent = commandsSent();
        const Answer answer = call(path, declaration.name, broker->newArgs(in));
        if (answer.text != everyDeclared) {
          faults.push_back(className + "." + declaration.name + " with an undeclared argument: " + answer.text + " " +
                           answer.message + " (declared: " + everyDeclared + ")");
        }
        if (answer.refused && !commandsBeyond(*simulator, sent, refreshReads).empty()) {
          faults.push_back(className + "." + declaration.name + " with an undeclared argument: refused after sending");
        }
      }
      broker->endCall();
    }
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " of " << calls << "\n" << testsupport::lines(faults);
  EXPECT_GT(calls, 100u);
  EXPECT_TRUE(broker->faults().empty()) << testsupport::lines(broker->faults());
}

}  // namespace
}  // namespace kalvorintest
