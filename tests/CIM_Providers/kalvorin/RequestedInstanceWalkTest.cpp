// Every class the RAID provider registers, walked through the strict test
// object manager as a client walks it, with the class name in lower and in
// upper case: GetInstance answers each enumerated path with exactly the
// instance enumerated under it (also with its key names in lower or upper
// case), and refuses a request without keys, with a key missing, with a key
// more, or with a string key sent as a number. The classes that take
// modifications refuse a change of a key, of a read-only property and of a
// property they do not have, and keep the instance as it was.
//
// Built a second time with WALK_IMITATES_PEGASUS: the test object manager
// then keeps to the staged classes as OpenPegasus does, so a property a
// provider returns that its staged class does not declare is dropped and
// fails the walk, and only the classes staged in a namespace are asked there.
#include <functional>
#include <set>

#include "tests/CIM_Providers/kalvorin/ClassWalk.h"
#include "tests/CIM_Providers/kalvorin/RegisteredClasses.h"
#include "sim/cmpi/SfcbClientInstance.h"
#include "sim/cmpi/SimClassDefaults.h"
#include "sim/cmpi/SimModifyRequest.h"
#include "sim/machine/SimController.h"
#include "tests/support/InstanceNamingWalk.h"
#ifdef STAGED_CLASS_DIR
#include "tests/CIM_Providers/kalvorin/StagedClasses.h"
#endif

namespace kalvorintest {
namespace {

using namespace cmpisim;
using testsupport::InstanceNamingWalk;
using Keys = testsupport::RequestKeys;

// OpenPegasus's interop namespace, where the profile classes are staged.
constexpr const char* kPegasusInterop = "root/PG_InterOp";

#ifdef WALK_IMITATES_PEGASUS
// The rich controllers under an object manager that holds the staged
// classes, its interop namespace OpenPegasus's.
struct RichControllersUnderPegasus : RichControllers {
  static void prepare(SimProviderHost&);
};
using RequestedInstanceWalk = ClassWalk<KalvorinHost<RichControllersUnderPegasus>>;
void RichControllersUnderPegasus::prepare(SimProviderHost& host) {
  SimBroker& broker = host.broker();
  loadStagedClasses(broker, STAGED_CLASS_DIR, CIM_SCHEMA_DIR, kNs, kPegasusInterop);
  broker.imitate(ObjectManagerKind::Pegasus);
}
#elif defined(STAGED_CLASS_DIR)
// The rich controllers under sfcb, which holds the staged classes too, its
// interop namespace its own.
struct RichControllersUnderSfcb : RichControllers {
  static void prepare(SimProviderHost& host) {
    loadStagedClasses(host.broker(), STAGED_CLASS_DIR, CIM_SCHEMA_DIR, kNs, host.broker().interopNamespace());
  }
};
using RequestedInstanceWalk = ClassWalk<KalvorinHost<RichControllersUnderSfcb>>;
#else
using RequestedInstanceWalk = ClassWalk<KalvorinProvider>;
#endif

// The classes a client can ask for in the provider's namespace: every
// registered one, or under an object manager that holds its classes, those it
// holds there. There every registered class is held in the provider's
// namespace or the interop one; one held in neither is a fault.
std::vector<std::string> askableClasses(SimBroker& broker, std::vector<std::string>& faults) {
  std::vector<std::string> askable;
  for (const std::string& className : registeredClasses()) {
    if (broker.imitated() == ObjectManagerKind::Sfcb || broker.classes().find(kNs, className) != nullptr) {
      askable.push_back(className);
    } else if (broker.classes().find(kPegasusInterop, className) == nullptr) {
      faults.push_back(className + ": registered, not staged");
    }
  }
  return askable;
}

// The two longest walks go over the classes in slices, each slice a test
// of its own, so that the program's shards run them side by side (the
// provider starts once in a process, so the slices share the fixture).
constexpr size_t kSlices = 3;
// The tests of a walk, one per slice.
#define SLICED_WALK(name, walk)                 \
  TEST_F(RequestedInstanceWalk, name##Slice1) { \
    ASSERT_TRUE(storageSideIsUp());             \
    walk(*broker, mis, 0);                      \
  }                                             \
  TEST_F(RequestedInstanceWalk, name##Slice2) { \
    ASSERT_TRUE(storageSideIsUp());             \
    walk(*broker, mis, 1);                      \
  }                                             \
  TEST_F(RequestedInstanceWalk, name##Slice3) { \
    ASSERT_TRUE(storageSideIsUp());             \
    walk(*broker, mis, 2);                      \
  }                                             \
  static_assert(kSlices == 3, "a test per slice")

template <typename T>
std::vector<T> sliceOf(const std::vector<T>& all, size_t slice) {
  std::vector<T> sliced;
  for (size_t i = slice; i < all.size(); i += kSlices) sliced.push_back(all[i]);
  return sliced;
}

bool isAssociationPath(const SimObjectPath* path) {
  return path->keys.size() >= 2 && std::all_of(path->keys.begin(), path->keys.end(), [](const SimNamedData& key) {
           return key.data.type == CMPI_ref;
         });
}

// Of the askable classes, those whose enumeration names instances, and
// the associations among them (their names' keys all references). Each
// slice counts every class, so its counts are those of the whole walk; the
// count is taken once in a process: no test here adds or removes an instance.
struct ClassCensus {
  std::vector<std::string> withInstances;
  std::vector<std::string> associations;
};
// The profile classes, which the provider's registration places in the
// interop namespace only (HhrInterop.reg): an object manager never routes
// an association request from them in the provider's namespace.
bool registeredInInteropOnly(const std::string& className) {
  for (const char* profileClass : {"QEL_RegisteredProfile", "QEL_RegisteredSubProfile", "QEL_SubProfileRequiresProfile"}) {
    if (lowerCimName(className) == lowerCimName(profileClass)) return true;
  }
  return false;
}

const ClassCensus& censusOf(SimBroker& broker, InstanceNamingWalk& walk, const std::vector<std::string>& askable) {
  static const ClassCensus census = [&] {
    ClassCensus counted;
    for (const std::string& className : askable) {
      const std::vector<SimObjectPath*> names = walk.names(className);
      if (!names.empty()) counted.withInstances.push_back(className);
      if (!names.empty() && isAssociationPath(names.front()) && !registeredInInteropOnly(className)) {
        counted.associations.push_back(className);
      }
      broker.endCall();
    }
    return counted;
  }();
  return census;
}

void getInstanceWalk(SimBroker& broker, const ProviderMIs& mis, size_t slice) {
  InstanceNamingWalk walk(broker, mis.instance, kNs);
  std::vector<std::string> faults;
  const std::vector<std::string> askable = askableClasses(broker, faults);
  for (const std::string& className : sliceOf(askable, slice)) walk.walkInBothCases(className, faults);
  EXPECT_TRUE(faults.empty()) << testsupport::lines(faults);
  // The walk reaches most classes with instances to get.
  EXPECT_GT(censusOf(broker, walk, askable).withInstances.size(), 120u);
}

SLICED_WALK(GetInstanceAnswersOnlyTheInstanceAPathNamesInEveryClassWhateverTheCase, getInstanceWalk);

// Whether the object manager hands the provider a client's value of type
// `sent` for the property: sfcb, which makes the instance from the class it
// holds, does not set a value of another kind on a declared text, date,
// reference or array (a number or an array for a text, a single value for
// an array), so the property arrives without a value and the provider sees
// no change.
bool handedOver(SimBroker& broker, const std::string& className, const std::string& property, CMPIType sent) {
  if (broker.imitated() != ObjectManagerKind::Sfcb) return true;
  const SimClassStore::HeldClass* staged = broker.classes().find(kNs, className);
  if (staged == nullptr) return true;
  const auto declared = staged->properties.find(lowerCimName(property));
  return declared == staged->properties.end() || sfcbSetsValueOf(declaredCmpiType(declared->second), sent);
}

TEST_F(RequestedInstanceWalk, ModificationsOfKeysReadOnlyOrUnknownPropertiesAreRefusedAndChangeNothing) {
  ASSERT_TRUE(storageSideIsUp());
  struct Row {
    const char* className;
    Keys keys;
    std::pair<std::string, CMPIData> change;
    bool named = false;  // the refusal is the adapter's own: 4, naming the property
  };
  const Keys controller = {{"CSCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                           {"CSName", broker->text("qelController_0")}};
  const Keys system = {{"CreationClassName", broker->text("QEL_ControllerComputerSystem")},
                       {"Name", broker->text("qelController_0")}};
  const Keys pool = {{"SPInstanceID", broker->text("0_1")}};
  const Row rows[] = {
      {"QEL_ControllerView", controller, {"CSName", broker->text("qelController_1")}},
      {"QEL_ControllerView", controller, {"CSElementName", broker->text("renamed")}},
      {"QEL_ControllerView", controller, {"NoSuchProperty", SimBroker::number(CMPI_uint16, 1)}},
      {"QEL_ControllerComputerSystem", system, {"Name", broker->text("qelController_1")}},
      {"QEL_ControllerComputerSystem", system, {"ElementName", broker->text("renamed")}},
      {"QEL_ControllerComputerSystem", system, {"NoSuchProperty", SimBroker::number(CMPI_uint16, 1)}},
      {"QEL_ConcreteStoragePoolView", pool, {"SPInstanceID", broker->text("0_2")}},
      {"QEL_ConcreteStoragePoolView", pool, {"SPTotalManagedSpace", SimBroker::number(CMPI_uint64, 1)}},
      {"QEL_ConcreteStoragePoolView", pool, {"NoSuchProperty", SimBroker::number(CMPI_uint16, 1)}},
      // Properties the provider's instances lack, which OpenPegasus's own
      // CMNewInstance filled with the client's values during the request.
      {"QEL_ControllerView", controller, {"ElementName", broker->text("renamed")}, true},
      {"QEL_ControllerView", controller, {"Caption", broker->text("renamed")}, true},
      {"QEL_ConcreteStoragePoolView", pool, {"ElementName", broker->text("renamed")}, true},
      {"QEL_ConcreteStoragePoolView", pool, {"Caption", broker->text("renamed")}, true},
      {"QEL_ControllerComputerSystem", system, {"EnabledState", SimBroker::number(CMPI_uint16, 2)}, true},
      // Values of another type than the property's: a text, another width, a
      // signed number, an array for a scalar.
      {"QEL_ControllerView", controller, {"CSPerfMode", broker->text("1")}, true},
      {"QEL_ControllerView", controller, {"CSPerfMode", SimBroker::number(CMPI_uint32, 1)}, true},
      {"QEL_ControllerView", controller, {"CSPerfMode", SimBroker::number(CMPI_sint32, 1)}, true},
      {"QEL_ControllerView", controller,
       {"CSPerfMode", SimBroker::array(CMPI_uint16A, broker->newArray(CMPI_uint16, {SimBroker::number(CMPI_uint16, 1)}))},
       true},
      {"QEL_ControllerView", controller, {"CSCopyBack", broker->text("true")}, true},
      {"QEL_ControllerComputerSystem", system, {"EnabledState", broker->text("5")}, true},
      {"QEL_ConcreteStoragePoolView", pool, {"SPElementName", SimBroker::number(CMPI_uint16, 1)}, true},
  };
  const auto settings = [] { return simulator->controller(0).spec().firmware.settings.properties; };
  InstanceNamingWalk walk(*broker, mis.instance, kNs);
  for (const Row& row : rows) {
    const auto settingsBefore = settings();
    const InstanceNamingWalk::Got before = walk.get(row.className, row.keys);
    ASSERT_EQ(before.instances.size(), 1u) << row.className;
    CMPIObjectPath* path = broker->newPath(kNs, row.className, row.keys);
    const std::vector<std::string> named{row.change.first};
    const CMPIStatus status =
        modifyAsObjectManager(*broker, mis.instance, broker->newContext("root"), &broker->newResult()->face, path,
                              broker->newInstance(path, {row.change}), &named);
    const CMPIrc rc = status.rc;
    const bool reaches = handedOver(*broker, row.className, row.change.first, row.change.second.type);
    if (!reaches) {
      EXPECT_EQ(rc, CMPI_RC_OK) << row.className << " " << row.change.first;
    } else {
      EXPECT_TRUE(rc == CMPI_RC_ERR_INVALID_PARAMETER || rc == CMPI_RC_ERR_NOT_SUPPORTED)
          << row.className << " " << row.change.first << " rc " << rc;
    }
    if (row.named && reaches) {
      const std::string message = status.msg != nullptr ? status.msg->ft->getCharPtr(status.msg, nullptr) : "";
      EXPECT_EQ(rc, CMPI_RC_ERR_INVALID_PARAMETER) << row.className << " " << row.change.first;
      EXPECT_NE(message.find(row.change.first), std::string::npos) << message;
    }
    // The refused change reached nothing: the controller's settings and the
    // instance read back are as they were.
    EXPECT_EQ(settings(), settingsBefore) << row.className << " " << row.change.first;
    EXPECT_EQ(walk.get(row.className, row.keys).instances, before.instances) << row.className << " " << row.change.first;
  }
}

// The four association operations from one source with the association
// class given (or null): the status and the number of items answered.
enum class AssociationOperation { AssociatorNames, Associators, ReferenceNames, References };
constexpr AssociationOperation kAssociationOperations[] = {
    AssociationOperation::AssociatorNames, AssociationOperation::Associators, AssociationOperation::ReferenceNames,
    AssociationOperation::References};
const char* nameOf(AssociationOperation operation) {
  switch (operation) {
    case AssociationOperation::AssociatorNames: return "AssociatorNames";
    case AssociationOperation::Associators: return "Associators";
    case AssociationOperation::ReferenceNames: return "ReferenceNames";
    case AssociationOperation::References: return "References";
  }
  return "";
}
struct Asked {
  CMPIrc rc;
  size_t items;
};
Asked askAssociation(SimBroker& broker, CMPIAssociationMI* mi, AssociationOperation operation,
                     CMPIObjectPath* source, const char* assocClass) {
  SimResult* result = broker.newResult();
  const CMPIContext* context = broker.newContext();
  CMPIStatus status{CMPI_RC_OK, nullptr};
  switch (operation) {
    case AssociationOperation::AssociatorNames:
      status = mi->ft->associatorNames(mi, context, &result->face, source, assocClass, nullptr, nullptr, nullptr);
      break;
    case AssociationOperation::Associators:
      status = mi->ft->associators(mi, context, &result->face, source, assocClass, nullptr, nullptr, nullptr, nullptr);
      break;
    case AssociationOperation::ReferenceNames:
      status = mi->ft->referenceNames(mi, context, &result->face, source, assocClass, nullptr);
      break;
    case AssociationOperation::References:
      status = mi->ft->references(mi, context, &result->face, source, assocClass, nullptr, nullptr);
      break;
  }
  return {status.rc, result->ofKind("path").size() + result->ofKind("instance").size()};
}

// Every association class, asked from each end of one of its pairs in the
// four operations. From the end as enumerated each operation succeeds, with
// the class named and without a class (AssociatorNames with an answer), and
// answers the same with the end's key names in lower case. From the end's class with a path that names nothing (a
// key with a value no instance has, a key missing, a key more) each answers
// nothing and succeeds, with the class named and without a class: one class
// failing there fails the whole answer of an object manager that asks every
// provider.
void associationWalk(SimBroker& broker, const ProviderMIs& mis, size_t slice) {
  InstanceNamingWalk walk(broker, mis.instance, kNs);
  std::vector<std::string> faults;
  const std::vector<std::string> associations = censusOf(broker, walk, askableClasses(broker, faults)).associations;
  size_t requests = 0;
  for (const std::string& className : sliceOf(associations, slice)) {
    const std::vector<SimObjectPath*> pairs = walk.names(className);
    for (const SimNamedData& end : pairs.front()->keys) {
      const SimObjectPath* endPath = objectOf<SimObjectPath>(end.data.value.ref);
      const std::string from = className + " from " + end.name + " " + renderPath(&endPath->face);
      const Keys keys = testsupport::keysOf(endPath);
      const auto source = [&](const Keys& given) {
        return broker.newPath(endPath->nameSpace, endPath->className, given);
      };
      Keys lowerCasedNames = keys;
      for (auto& key : lowerCasedNames) key.first = testsupport::lowerCased(key.first);
      for (AssociationOperation operation : kAssociationOperations) {
        for (const char* assocClass : {className.c_str(), static_cast<const char*>(nullptr)}) {
          ++requests;
          const Asked asked = askAssociation(broker, mis.association, operation, source(keys), assocClass);
          // The walk found the pair's far end through AssociatorNames; the
          // other operations must succeed there too.
          const bool answers = asked.items > 0 || operation != AssociationOperation::AssociatorNames;
          if (asked.rc != CMPI_RC_OK || !answers) {
            faults.push_back(from + ": " + nameOf(operation) + (assocClass ? "" : " without a class") +
                             " answers rc " + std::to_string(asked.rc) + " with " + std::to_string(asked.items));
          }
        }
        // The key names in another case name the same end.
        ++requests;
        const Asked named = askAssociation(broker, mis.association, operation, source(keys), className.c_str());
        const Asked cased =
            askAssociation(broker, mis.association, operation, source(lowerCasedNames), className.c_str());
        if (cased.rc != named.rc || cased.items != named.items) {
          faults.push_back(from + " with its key names in lower case: " + nameOf(operation) + " answers rc " +
                           std::to_string(cased.rc) + " with " + std::to_string(cased.items));
        }
      }
      for (const auto& [what, unnaming] : testsupport::pathsNamingNothing(broker, keys)) {
        for (AssociationOperation operation : kAssociationOperations) {
          for (const char* assocClass : {className.c_str(), static_cast<const char*>(nullptr)}) {
            ++requests;
            const Asked asked = askAssociation(broker, mis.association, operation, source(unnaming), assocClass);
            if (asked.rc == CMPI_RC_OK && asked.items == 0) continue;
            faults.push_back(from + " " + what + ": " + nameOf(operation) + (assocClass ? "" : " without a class") +
                             " answers rc " + std::to_string(asked.rc) + " with " + std::to_string(asked.items));
          }
        }
      }
    }
    broker.endCall();
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults in " << requests << " requests\n"
                              << testsupport::lines(faults);
  ::testing::Test::RecordProperty("AssociationRequests", static_cast<int>(requests));
  // Every association class the provider registers has pairs to walk.
  EXPECT_GT(associations.size(), broker.imitated() == ObjectManagerKind::Sfcb ? 80u : 60u);
}
SLICED_WALK(AssociationsAnswerOnlyForASourceThatNamesAnInstanceInTheFourOperations, associationWalk);

// The filters of an association request; null leaves one out. Each is
// sent as AssociatorNames, some also as Associators.
struct Filters {
  const char* role;
  const char* resultRole;
  const char* resultClass;
  bool instancesToo;
};

std::string describe(const Filters& f) {
  const auto shown = [](const char* text) { return text == nullptr ? std::string("-") : std::string(text); };
  return "role " + shown(f.role) + ", result role " + shown(f.resultRole) + ", result class " + shown(f.resultClass);
}

// A path as the four operations are compared by: its class and its keys,
// names without regard to case, in name order.
std::string comparable(const SimObjectPath* path) {
  std::vector<std::string> keys;
  for (const SimNamedData& key : path->keys) keys.push_back(lowerCimName(key.name) + "=" + renderData(key.data));
  std::sort(keys.begin(), keys.end());
  std::string text = lowerCimName(path->className);
  for (const std::string& key : keys) text += "," + key;
  return text;
}

// One association instance that refers to the source: the source's role,
// the far end's role and the far end.
struct ReferencedPair {
  std::string sourceRole;
  std::string farRole;
  const SimObjectPath* farEnd;
};

// Whether the object manager holds the class as that class or one below it.
bool isKindOf(SimBroker& broker, const std::string& nameSpace, std::string className, const std::string& ancestor) {
  for (size_t depth = 0; depth < 32 && !className.empty(); ++depth) {
    if (lowerCimName(className) == lowerCimName(ancestor)) return true;
    const SimClassStore::HeldClass* held = broker.classes().find(nameSpace, className);
    if (held == nullptr) return false;
    className = held->superClass;
  }
  return false;
}

// The far ends an Associators request with these filters finds, by the
// references of the source: those whose roles and class the filters allow.
std::vector<std::string> farEndsAllowed(SimBroker& broker, const std::vector<ReferencedPair>& pairs,
                                        const Filters& f) {
  const auto allows = [](const char* filter, const std::string& name) {
    return filter == nullptr || lowerCimName(filter) == lowerCimName(name);
  };
  std::vector<std::string> kept;
  for (const ReferencedPair& pair : pairs) {
    const bool classAllowed = f.resultClass == nullptr ||
                              isKindOf(broker, pair.farEnd->nameSpace, pair.farEnd->className, f.resultClass);
    if (allows(f.role, pair.sourceRole) && allows(f.resultRole, pair.farRole) && classAllowed) {
      kept.push_back(comparable(pair.farEnd));
    }
  }
  std::sort(kept.begin(), kept.end());
  return kept;
}

// Every association class, asked from each end of one of its pairs with
// the role, result role and result class filters, each alone and together
// (all three naming the far end, and each in turn naming the source's own
// end instead), and with a result class that the far end's class derives
// from, wherever the object manager holds the far end's class (a profile in
// the interop namespace from an element in the provider's namespace among
// them): AssociatorNames finds exactly the far ends of the
// references the filters allow, Associators (with no filter, a result role
// alone, and all three) the same objects, and ReferenceNames and References
// with the role keep the references where the source plays it.
void associationFilterWalk(SimBroker& broker, const ProviderMIs& mis, size_t slice) {
  // An object manager holds the software identities' classes below the
  // standard class the conforms-to association names, in the provider's
  // namespace only, as sfcb does from their MOF; the imitation of
  // OpenPegasus has them from the staged files.
  for (const char* identity : {"QEL_FirmwareSoftwareIdentity", "QEL_DriverSoftwareIdentity",
                               "QEL_DiskDriveSoftwareIdentity", "QEL_BiosSoftwareIdentity",
                               "QEL_ApplicationSoftwareIdentity"}) {
    if (broker.imitated() == ObjectManagerKind::Sfcb) broker.addClass(kNs, identity, "CIM_SoftwareIdentity");
  }
  InstanceNamingWalk walk(broker, mis.instance, kNs);
  std::vector<std::string> faults;
  const std::vector<std::string> associations = censusOf(broker, walk, askableClasses(broker, faults)).associations;
  size_t requests = 0;
  for (const std::string& className : sliceOf(associations, slice)) {
    const SimObjectPath* pair = walk.names(className).front();
    for (const SimNamedData& end : pair->keys) {
      const SimObjectPath* endPath = objectOf<SimObjectPath>(end.data.value.ref);
      const std::string from = className + " from " + end.name + " " + renderPath(&endPath->face);
      const auto source = [&] {
        return broker.newPath(endPath->nameSpace, endPath->className, testsupport::keysOf(endPath));
      };
      // The association instances that refer to the source, unfiltered.
      SimResult* referenced = broker.newResult();
      mis.association->ft->referenceNames(mis.association, broker.newContext(), &referenced->face, source(),
                                          className.c_str(), nullptr);
      std::vector<ReferencedPair> pairs;
      for (const SimObjectPath* association : referenced->paths) {
        if (association->keys.size() != 2) continue;
        const SimObjectPath* first = objectOf<SimObjectPath>(association->keys[0].data.value.ref);
        const bool sourceFirst = comparable(first) == comparable(endPath);
        const SimNamedData& own = association->keys[sourceFirst ? 0 : 1];
        const SimNamedData& far = association->keys[sourceFirst ? 1 : 0];
        pairs.push_back({own.name, far.name, objectOf<SimObjectPath>(far.data.value.ref)});
      }
      if (pairs.empty()) {
        faults.push_back(from + ": no references to filter");
        continue;
      }
      const std::string ownRole = pairs.front().sourceRole;
      const std::string farRole = pairs.front().farRole;
      const std::string farClass = pairs.front().farEnd->className;
      const char* const ownClass = endPath->className.c_str();
      // The standard class the far end's class derives from, where the
      // object manager holds the far end's class (in its own namespace).
      const SimClassStore::HeldClass* farHeld = broker.classes().find(pairs.front().farEnd->nameSpace, farClass);
      const std::string farSuperClass = farHeld != nullptr ? farHeld->superClass : std::string();
      const Filters cases[] = {
          {nullptr, nullptr, nullptr, true},
          {ownRole.c_str(), nullptr, nullptr, false},
          {farRole.c_str(), nullptr, nullptr, false},
          {nullptr, farRole.c_str(), nullptr, true},
          {nullptr, ownRole.c_str(), nullptr, true},
          {nullptr, nullptr, farClass.c_str(), false},
          {nullptr, nullptr, ownClass, false},
          {ownRole.c_str(), farRole.c_str(), farClass.c_str(), true},
          {farRole.c_str(), farRole.c_str(), farClass.c_str(), false},
          {ownRole.c_str(), ownRole.c_str(), farClass.c_str(), false},
          {ownRole.c_str(), farRole.c_str(), ownClass, false},
          {nullptr, "NoSuchRole", nullptr, false},
          {nullptr, nullptr, farSuperClass.empty() ? nullptr : farSuperClass.c_str(), false},
      };
      // The object managers differ in their class questions only: the
      // imitation of OpenPegasus is asked the result class cases.
      const bool classCasesOnly = broker.imitated() != ObjectManagerKind::Sfcb;
      for (const Filters& f : cases) {
        // A result class that is a kind of the far end's class finds it too.
        if (f.resultClass == ownClass && lowerCimName(ownClass) == lowerCimName(farClass)) continue;
        if (classCasesOnly && f.resultClass == nullptr && (f.role != nullptr || f.resultRole != nullptr)) continue;
        // The far end's class is not held: no superclass to name.
        if (&f == &cases[std::size(cases) - 1] && farSuperClass.empty()) continue;
        const std::vector<std::string> expected = farEndsAllowed(broker, pairs, f);
        SimResult* names = broker.newResult();
        const CMPIStatus namesStatus = mis.association->ft->associatorNames(
            mis.association, broker.newContext(), &names->face, source(), className.c_str(), f.resultClass, f.role,
            f.resultRole);
        ++requests;
        std::vector<std::string> found;
        for (const SimObjectPath* path : names->paths) found.push_back(comparable(path));
        std::sort(found.begin(), found.end());
        SimResult* objects = broker.newResult();
        CMPIStatus objectsStatus{CMPI_RC_OK, nullptr};
        size_t objectsFound = expected.size();
        if (f.instancesToo) {
          objectsStatus = mis.association->ft->associators(mis.association, broker.newContext(), &objects->face,
                                                           source(), className.c_str(), f.resultClass, f.role,
                                                           f.resultRole, nullptr);
          objectsFound = objects->ofKind("instance").size();
          ++requests;
        }
        if (namesStatus.rc != CMPI_RC_OK || objectsStatus.rc != CMPI_RC_OK || found != expected ||
            objectsFound != expected.size()) {
          faults.push_back(from + " with " + describe(f) + ": AssociatorNames rc " + std::to_string(namesStatus.rc) +
                           " finds " + std::to_string(found.size()) + ", Associators rc " +
                           std::to_string(objectsStatus.rc) + " finds " + std::to_string(objectsFound) +
                           ", the references allow " +
                           std::to_string(expected.size()));
        }
      }
      for (const std::string& role : {ownRole, farRole}) {
        if (classCasesOnly) break;
        const size_t expected = role == ownRole ? pairs.size() : 0;
        SimResult* names = broker.newResult();
        mis.association->ft->referenceNames(mis.association, broker.newContext(), &names->face, source(),
                                            className.c_str(), role.c_str());
        SimResult* objects = broker.newResult();
        mis.association->ft->references(mis.association, broker.newContext(), &objects->face, source(),
                                        className.c_str(), role.c_str(), nullptr);
        requests += 2;
        if (names->ofKind("path").size() != expected || objects->ofKind("instance").size() != expected) {
          faults.push_back(from + " with role " + role + ": ReferenceNames finds " +
                           std::to_string(names->ofKind("path").size()) + ", References " +
                           std::to_string(objects->ofKind("instance").size()) + ", expected " +
                           std::to_string(expected));
        }
      }
    }
    broker.endCall();
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults in " << requests << " requests\n"
                              << testsupport::lines(faults);
  ::testing::Test::RecordProperty("FilteredAssociationRequests", static_cast<int>(requests));
}
SLICED_WALK(AssociationFiltersAloneAndTogetherAgreeInTheFourOperations, associationFilterWalk);

// Every association class, asked from each end of one of its pairs with the
// end's path moved into each other namespace a client can name (the object
// manager's interop namespace for an end of the provider's own namespace,
// the provider's namespace for a profile end, and one the provider is not
// registered in): each of the four operations answers nothing and succeeds,
// with the class named and without one. From the namespace the end was
// enumerated in, the walk above finds its far ends.
void otherNamespaceWalk(SimBroker& broker, const ProviderMIs& mis, size_t slice) {
  InstanceNamingWalk walk(broker, mis.instance, kNs);
  std::vector<std::string> faults;
  const std::vector<std::string> associations = censusOf(broker, walk, askableClasses(broker, faults)).associations;
  const std::string interop = broker.interopNamespace();
  size_t requests = 0;
  for (const std::string& className : sliceOf(associations, slice)) {
    const SimObjectPath* pair = walk.names(className).front();
    for (const SimNamedData& end : pair->keys) {
      const SimObjectPath* endPath = objectOf<SimObjectPath>(end.data.value.ref);
      const bool profileEnd = lowerCimName(endPath->nameSpace) != lowerCimName(kNs);
      for (const std::string& nameSpace : {profileEnd ? std::string(kNs) : interop, std::string("root/cimv2")}) {
        for (AssociationOperation operation : kAssociationOperations) {
          for (const char* assocClass : {className.c_str(), static_cast<const char*>(nullptr)}) {
            // Without a class the request walks every association class; one
            // end class of each association is enough for it.
            if (assocClass == nullptr && &end != &pair->keys.front()) continue;
            ++requests;
            const Asked asked = askAssociation(
                broker, mis.association, operation,
                broker.newPath(nameSpace, endPath->className, testsupport::keysOf(endPath)), assocClass);
            if (asked.rc == CMPI_RC_OK && asked.items == 0) continue;
            faults.push_back(className + " from " + renderPath(&endPath->face) + " moved to " + nameSpace + ": " +
                             nameOf(operation) + (assocClass ? "" : " without a class") + " answers rc " +
                             std::to_string(asked.rc) + " with " + std::to_string(asked.items));
          }
        }
      }
    }
    broker.endCall();
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults in " << requests << " requests\n"
                              << testsupport::lines(faults);
}
SLICED_WALK(ASourceInANamespaceWhereItsClassIsNotServedNamesNothing, otherNamespaceWalk);

// What a client sends back after reading an instance and changing one
// property: every property it received, the other properties its class
// declares without a value (a client builds the instance from the class),
// and the change.
CMPIInstance* editedWhole(SimBroker& broker, CMPIObjectPath* path, const std::vector<SimNamedData>& received,
                          const std::string& changed, CMPIData value) {
  std::vector<std::pair<std::string, CMPIData>> properties;
  const auto has = [&properties](const std::string& name) {
    return std::any_of(properties.begin(), properties.end(),
                       [&name](const auto& p) { return lowerCimName(p.first) == lowerCimName(name); });
  };
  for (const SimNamedData& property : received) {
    properties.emplace_back(property.name,
                            lowerCimName(property.name) == lowerCimName(changed) ? value : property.data);
  }
  if (!has(changed)) properties.emplace_back(changed, value);
  const SimObjectPath* request = objectOf<SimObjectPath>(path);
  if (const SimClassStore::HeldClass* held = broker.classes().find(request->nameSpace, request->className)) {
    for (const auto& declared : held->properties) {
      if (!has(declared.second.name))
        properties.emplace_back(declared.second.name, CMPIData{CMPI_null, CMPI_nullValue, {}});
    }
  }
  return broker.newInstance(path, properties);
}

// A client edits the usual way: it reads the instance, changes one property
// and sends the whole instance back without a property list (the object
// manager imitating OpenPegasus then lists every property sent, those
// without a value among them). The change is taken and read back; a
// read-only property changed the same way is refused as it is alone, with
// nothing changed. A property named in another case is the property the
// class declares.
TEST_F(RequestedInstanceWalk, AnInstanceSentBackWholeTakesItsChangeAndRefusesAReadOnlyOne) {
  ASSERT_TRUE(storageSideIsUp());
  // Both controllers report their property block, where the performance
  // mode is set (bytes 0x58 to 0x5B).
  simulator->locked([] {
    for (int c : {0, 1}) simulator->controller(c).spec().identity.supplementFeatures |= 1u << 16;
  });
  const auto performanceModeOf = [](int c) {
    uint32_t mode = 0;
    simulator->locked([&] {
      const auto& block = simulator->controller(c).spec().firmware.settings.properties;
      for (int i = 3; i >= 0; --i) mode = (mode << 8) | block[0x58 + i];
    });
    return mode;
  };
  const auto controller = [](const char* name) {
    return broker->newPath(
        kNs, "QEL_ControllerView",
        {{"CSCreationClassName", broker->text("QEL_ControllerComputerSystem")}, {"CSName", broker->text(name)}});
  };
  // The controller took the mode and the provider reads it back.
  const auto modeShows = [&](int c, uint32_t mode) {
    const std::string name = "qelController_" + std::to_string(c);
    return performanceModeOf(c) == mode &&
           cacheShows(controller(name.c_str()), "CSPerfMode:uint16=" + std::to_string(mode));
  };
  const auto read = [](CMPIObjectPath* path) {
    SimResult* result = broker->newResult();
    EXPECT_EQ(mis.instance->ft->getInstance(mis.instance, broker->newContext("root"), &result->face, path, nullptr).rc,
              CMPI_RC_OK);
    return result->instances.empty() ? std::vector<SimNamedData>{} : result->instances.front();
  };
  struct Row {
    CMPIObjectPath* path;
    std::string property;
    CMPIData value;
    bool whole;  // else the property alone, named in the client's list
    CMPIrc rc;
    std::function<bool()> changed;  // whether the change is in
  };
  // Each change is read back through the provider before the next row reads
  // its instance.
  const auto system = [] {
    return broker->newPath(kNs, "QEL_ControllerComputerSystem",
                           {{"CreationClassName", broker->text("QEL_ControllerComputerSystem")},
                            {"Name", broker->text("qelController_0")}});
  };
  const Row rows[] = {
      // The system class names properties of its CIM superclasses that the
      // provider never sets; OpenPegasus hands their defaults back.
      {system(), "CopyBack", SimBroker::number(CMPI_boolean, 1), true, CMPI_RC_OK,
       [&] { return cacheShows(system(), "CopyBack:boolean=true"); }},
      {system(), "CopyBack", SimBroker::number(CMPI_boolean, 0), false, CMPI_RC_OK,
       [&] { return cacheShows(system(), "CopyBack:boolean=false"); }},
      {poolPath("0_1"), "SPElementName", broker->text("edited"), true, CMPI_RC_OK,
       [] { return cacheShows(poolPath("0_1"), "SPElementName:string=\"edited\""); }},
      {controller("qelController_0"), "CSPerfMode", SimBroker::number(CMPI_uint16, 2), true, CMPI_RC_OK,
       [&] { return modeShows(0, 2); }},
      {controller("qelController_1"), "csperfmode", SimBroker::number(CMPI_uint16, 2), false, CMPI_RC_OK,
       [&] { return modeShows(1, 2); }},
      {controller("qelController_1"), "CSPERFMODE", SimBroker::number(CMPI_uint16, 1), true, CMPI_RC_OK,
       [&] { return modeShows(1, 1); }},
      {controller("qelController_0"), "CSElementName", broker->text("renamed"), true, CMPI_RC_ERR_INVALID_PARAMETER,
       nullptr},
      // A property the provider lacks, and one of another type, changed in
      // the whole instance as read (with the defaults the object manager
      // filled in).
      {system(), "EnabledState", SimBroker::number(CMPI_uint16, 2), true, CMPI_RC_ERR_INVALID_PARAMETER, nullptr},
      {system(), "ElementName", broker->text("renamed"), true, CMPI_RC_ERR_INVALID_PARAMETER, nullptr},
      {controller("qelController_0"), "CSPerfMode", broker->text("1"), true, CMPI_RC_ERR_INVALID_PARAMETER, nullptr},
      {poolPath("0_1"), "SPTotalManagedSpace", SimBroker::number(CMPI_uint64, 1), true, CMPI_RC_ERR_INVALID_PARAMETER,
       nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.property + (row.whole ? " in the whole instance" : " alone"));
    const std::vector<SimNamedData> before = read(row.path);
    ASSERT_FALSE(before.empty());
    const std::vector<std::string> list{row.property};
    CMPIInstance* sent = row.whole ? editedWhole(*broker, row.path, before, row.property, row.value)
                                   : broker->newInstance(row.path, {{row.property, row.value}});
    const CMPIStatus status =
        modifyAsObjectManager(*broker, mis.instance, broker->newContext("root"), &broker->newResult()->face, row.path,
                              sent, row.whole ? nullptr : &list);
    ASSERT_EQ(status.rc, row.rc) << (status.msg != nullptr ? status.msg->ft->getCharPtr(status.msg, nullptr) : "");
    if (row.changed) {
      EXPECT_TRUE(row.changed());
    } else {
      EXPECT_EQ(renderNamed(read(row.path)), renderNamed(before));
    }
  }
}

// Every class with instances, each sent back unchanged as the client read it
// (under OpenPegasus with the defaults it filled in), with no property list
// and with the list of every property read: a class that takes changes
// answers 0, one that takes none answers "not supported"; none answers that
// a key or a property it lacks cannot change, and the controllers' settings
// stay as they were.
TEST_F(RequestedInstanceWalk, AnInstanceSentBackUnchangedIsTakenOrNotSupportedInEveryClass) {
  ASSERT_TRUE(storageSideIsUp());
  const auto settings = [] {
    return std::make_pair(simulator->controller(0).spec().firmware.settings.properties,
                          simulator->controller(1).spec().firmware.settings.properties);
  };
  const auto settingsBefore = settings();
  InstanceNamingWalk walk(*broker, mis.instance, kNs);
  std::vector<std::string> faults;
  size_t sentBack = 0;
  for (const std::string& className : askableClasses(*broker, faults)) {
    const std::vector<SimObjectPath*> paths = walk.names(className);
    if (paths.empty()) continue;
    CMPIObjectPath* path = broker->newPath(kNs, className, testsupport::keysOf(paths.front()));
    SimResult* got = broker->newResult();
    mis.instance->ft->getInstance(mis.instance, broker->newContext("root"), &got->face, path, nullptr);
    if (got->instances.size() != 1) {
      faults.push_back(className + ": no instance to send back");
      continue;
    }
    const std::vector<SimNamedData>& read = got->instances.front();
    std::vector<std::pair<std::string, CMPIData>> properties;
    std::vector<std::string> every;
    for (const SimNamedData& property : read) {
      properties.emplace_back(property.name, property.data);
      every.push_back(property.name);
    }
    const std::vector<std::string>* const lists[] = {nullptr, &every};
    for (const std::vector<std::string>* list : lists) {
      ++sentBack;
      const CMPIStatus status = modifyAsObjectManager(*broker, mis.instance, broker->newContext("root"),
                                                      &broker->newResult()->face, path,
                                                      broker->newInstance(path, properties), list);
      if (status.rc == CMPI_RC_OK || status.rc == CMPI_RC_ERR_NOT_SUPPORTED) continue;
      faults.push_back(className + (list == nullptr ? " without a list" : " with every property listed") +
                       ": rc " + std::to_string(status.rc) + " " +
                       (status.msg != nullptr ? status.msg->ft->getCharPtr(status.msg, nullptr) : ""));
    }
    broker->endCall();
  }
  EXPECT_TRUE(faults.empty()) << testsupport::lines(faults);
  EXPECT_GT(sentBack, 200u);
  EXPECT_EQ(settings(), settingsBefore);
}

// A value of each shape for each property a client can name: every property
// of the instance of each class that takes changes (with the staged classes
// held also those its class declares that the instance lacks), and the
// first non-key property of every other class, each sent alone as the
// client's list names it. Another type and an array for a scalar are
// refused naming the property (4), unless sfcb keeps the value out of what
// it hands over (handedOver); no value and the instance's own value are no
// change (0, or "not supported" from a class that takes none). A name no class has,
// listed with or without a value, is refused naming it (4). The provider stays up
// and sound (no fault of its own in the strict object manager) and the
// controllers hold what they held.
TEST_F(RequestedInstanceWalk, EveryShapeOfValueForEveryPropertyGetsTheRefusalOrTheTrueAnswer) {
  ASSERT_TRUE(storageSideIsUp());
  const auto settings = [] {
    return std::make_pair(simulator->controller(0).spec().firmware.settings.properties,
                          simulator->controller(1).spec().firmware.settings.properties);
  };
  const auto settingsBefore = settings();
  const std::set<std::string> takingChanges = {"qel_controllerview", "qel_controllercomputersystem",
                                               "qel_concretestoragepoolview"};
  InstanceNamingWalk walk(*broker, mis.instance, kNs);
  std::vector<std::string> faults;
  size_t sent = 0;
  // Another type than the one given: a text for anything but a text.
  const auto anotherType = [](const CMPIData& own) {
    return (own.type & ~CMPI_ARRAY) == CMPI_string ? SimBroker::number(CMPI_uint16, 1) : broker->text("1");
  };
  for (const std::string& className : askableClasses(*broker, faults)) {
    const std::vector<SimObjectPath*> paths = walk.names(className);
    if (paths.empty()) continue;
    const Keys keys = testsupport::keysOf(paths.front());
    CMPIObjectPath* path = broker->newPath(kNs, className, keys);
    SimResult* got = broker->newResult();
    mis.instance->ft->getInstance(mis.instance, broker->newContext("root"), &got->face, path, nullptr);
    if (got->instances.size() != 1) continue;
    const bool takesChanges = takingChanges.count(lowerCimName(className)) != 0;
    std::vector<SimNamedData> properties;
    for (const SimNamedData& property : got->instances.front()) {
      const bool isKey = std::any_of(keys.begin(), keys.end(), [&](const auto& key) {
        return lowerCimName(key.first) == lowerCimName(property.name);
      });
      if (isKey || property.data.state != CMPI_goodValue) continue;
      properties.push_back(property);
      if (!takesChanges) break;
    }
    // The staged class's properties the instance lacks, as a uint16 zero.
    if (const SimClassStore::HeldClass* held = broker->classes().find(kNs, className); held != nullptr && takesChanges) {
      for (const auto& declared : held->properties) {
        const bool had = std::any_of(got->instances.front().begin(), got->instances.front().end(),
                                     [&](const SimNamedData& p) { return lowerCimName(p.name) == declared.first; });
        if (!had && declared.second.type == "uint16") {
          properties.push_back({declared.second.name, SimBroker::number(CMPI_uint16, 0)});
        }
      }
    }
    // A name the class does not have, listed alone, left out of the
    // instance or given a value: refused naming it.
    for (const bool valued : {false, true}) {
      ++sent;
      const char* undeclared = "NoSuchProperty";
      const std::vector<std::string> listed{undeclared};
      std::vector<std::pair<std::string, CMPIData>> given;
      if (valued) given.emplace_back(undeclared, broker->text("1"));
      const CMPIStatus status =
          modifyAsObjectManager(*broker, mis.instance, broker->newContext("root"), &broker->newResult()->face, path,
                                broker->newInstance(path, given), &listed);
      const std::string message = status.msg != nullptr ? status.msg->ft->getCharPtr(status.msg, nullptr) : "";
      if (status.rc != CMPI_RC_ERR_INVALID_PARAMETER || message.find(undeclared) == std::string::npos) {
        faults.push_back(className + "." + undeclared + (valued ? " with a value" : " left out") + ": rc " +
                         std::to_string(status.rc) + " " + message);
      }
    }
    for (const SimNamedData& property : properties) {
      struct Shape {
        const char* what;
        CMPIData value;
        bool refused;  // 4 naming the property; else no change
      };
      std::vector<Shape> shapes = {{"another type", anotherType(property.data), true},
                                   {"no value", CMPIData{property.data.type, CMPI_nullValue, {}}, false}};
      const bool had = std::any_of(got->instances.front().begin(), got->instances.front().end(),
                                   [&](const SimNamedData& p) { return p.name == property.name; });
      if (had) shapes.push_back({"its own value", property.data, false});
      if (had && (property.data.type & CMPI_ARRAY) == 0 && (property.data.type & ~CMPI_ARRAY) != CMPI_ref) {
        shapes.push_back({"an array for the scalar",
                          SimBroker::array(static_cast<CMPIType>(property.data.type | CMPI_ARRAY),
                                           broker->newArray(property.data.type, {property.data})),
                          true});
      }
      if (!had) shapes.back() = {"a value the instance lacks", property.data, true};
      for (Shape shape : shapes) {
        if (!handedOver(*broker, className, property.name, shape.value.type)) shape.refused = false;
        ++sent;
        const std::vector<std::string> listed{property.name};
        const CMPIStatus status =
            modifyAsObjectManager(*broker, mis.instance, broker->newContext("root"), &broker->newResult()->face, path,
                                  broker->newInstance(path, {{property.name, shape.value}}), &listed);
        const std::string message = status.msg != nullptr ? status.msg->ft->getCharPtr(status.msg, nullptr) : "";
        const bool answered =
            shape.refused ? status.rc == CMPI_RC_ERR_INVALID_PARAMETER && message.find(property.name) != std::string::npos
                          : status.rc == CMPI_RC_OK || (!takesChanges && status.rc == CMPI_RC_ERR_NOT_SUPPORTED);
        if (!answered) {
          faults.push_back(className + "." + property.name + " " + shape.what + ": rc " + std::to_string(status.rc) +
                           " " + message);
        }
      }
    }
    broker->endCall();
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " of " << sent << "\n" << testsupport::lines(faults);
  EXPECT_GT(sent, 300u);
  EXPECT_TRUE(broker->faults().empty()) << testsupport::lines(broker->faults());
  EXPECT_EQ(settings(), settingsBefore);
}

// Every conforms-to association asked from the element side (the host, each
// controller, each port controller and each software identity) names its
// profile in the object manager's interop namespace, and each profile it
// names is got there.
TEST_F(RequestedInstanceWalk, ConformsToReferencesFromTheElementSideNameTheObjectManagersInterop) {
  ASSERT_TRUE(storageSideIsUp());
  const std::string interop = broker->interopNamespace();
  const std::pair<const char*, std::vector<const char*>> associations[] = {
      {"QEL_HostComputerSystemConformsToProfile", {"QEL_HostComputerSystem"}},
      {"QEL_ControllerComputerSystemConformsToProfile", {"QEL_ControllerComputerSystem"}},
      {"QEL_PortControllerConformsToProfile", {"QEL_PortController"}},
      {"QEL_SoftwareIdentityConformsToProfile",
       {"QEL_FirmwareSoftwareIdentity", "QEL_DriverSoftwareIdentity", "QEL_DiskDriveSoftwareIdentity",
        "QEL_BiosSoftwareIdentity", "QEL_ApplicationSoftwareIdentity"}},
  };
  size_t resolved = 0;
  for (const auto& [association, elementClasses] : associations) {
    for (const char* elementClass : elementClasses) {
      for (const std::string& element : names(elementClass)) {
        SCOPED_TRACE(std::string(association) + " from " + element);
        const std::vector<std::string> profiles = associatorNames(pathOf(element), association);
        EXPECT_FALSE(profiles.empty());
        for (const std::string& profile : profiles) {
          const RenderedPath named = takenApart(profile);
          EXPECT_EQ(named.nameSpace, interop) << profile;
          std::vector<std::pair<std::string, CMPIData>> keys;
          for (const auto& key : named.keys) keys.emplace_back(key.first, broker->text(key.second));
          SimResult* result = broker->newResult();
          const CMPIStatus status =
              mis.instance->ft->getInstance(mis.instance, broker->newContext(), &result->face,
                                            broker->newPath(named.nameSpace, named.className, keys), nullptr);
          EXPECT_EQ(status.rc, CMPI_RC_OK) << profile;
          EXPECT_EQ(result->ofKind("instance").size(), 1u) << profile;
          ++resolved;
        }
        for (const std::string& reference : referenceNames(pathOf(element), association)) {
          EXPECT_NE(reference.find("/" + interop + ":QEL_Registered"), std::string::npos) << reference;
        }
        broker->endCall();
      }
    }
  }
  EXPECT_GT(resolved, 4u);
}

// The profile classes answer in the namespace a request names, whatever the
// object manager calls its interop namespace, and an association request
// that names a CIM parent class finds them there, where the object manager
// knows them.
TEST_F(RequestedInstanceWalk, ProfilesAnswerInTheRequestsNamespaceAlsoThroughTheirParentClasses) {
  ASSERT_TRUE(storageSideIsUp());
  constexpr const char* kInterop = "root/PG_InterOp";
  broker->addClass(kInterop, "QEL_RegisteredProfile", "CIM_RegisteredProfile");
  broker->addClass(kInterop, "QEL_RegisteredSubProfile", "CIM_RegisteredSubProfile");
  broker->addClass(kInterop, "QEL_SubProfileRequiresProfile", "CIM_SubProfileRequiresProfile");
  broker->addClass(kInterop, "QEL_SoftwareIdentityConformsToProfile", "CIM_ElementConformsToProfile");
  broker->addClass("CIM_RegisteredSubProfile", "CIM_RegisteredProfile");
  broker->addClass("CIM_SubProfileRequiresProfile", "CIM_ReferencedProfile");
  for (const char* className : {"QEL_RegisteredProfile", "QEL_RegisteredSubProfile", "QEL_SubProfileRequiresProfile",
                                "QEL_SoftwareIdentityConformsToProfile"}) {
    const std::vector<std::string> all = enumerated(kInterop, className);
    EXPECT_FALSE(all.empty()) << className;
    for (const std::string& instance : all) {
      EXPECT_EQ(instance.find("/root/PG_InterOp:"), instance.find('/', 2)) << instance;
      EXPECT_EQ(instance.find("root/interop"), std::string::npos) << instance;
    }
  }
  broker->endCall();
  struct Row {
    const char* profileClass;
    const char* profile;
    const char* association;
    const char* parent;
  };
  const Row rows[] = {
      {"QEL_RegisteredProfile", "SNIA+HHRC+1.3.0", "QEL_SubProfileRequiresProfile", "CIM_ReferencedProfile"},
      {"QEL_RegisteredSubProfile", "DMTF+SoftwareInventory+1.0.0", "QEL_SoftwareIdentityConformsToProfile",
       "CIM_ElementConformsToProfile"},
      {"QEL_RegisteredSubProfile", "SNIA+DiskDriveLite+1.5.0", "QEL_SoftwareIdentityConformsToProfile",
       "CIM_ElementConformsToProfile"},
  };
  for (const Row& row : rows) {
    const auto profile = [&] {
      return broker->newPath(kInterop, row.profileClass, {{"InstanceID", broker->text(row.profile)}});
    };
    // The pairs' keys, whichever class the answer is named by.
    const auto pairs = [&](const char* association) {
      std::vector<std::string> keys;
      for (const std::string& path : referenceNames(profile(), association)) keys.push_back(path.substr(path.find('.')));
      return keys;
    };
    const std::vector<std::string> byOwnClass = pairs(row.association);
    EXPECT_FALSE(byOwnClass.empty()) << row.profile;
    EXPECT_EQ(pairs(row.parent), byOwnClass) << row.profile;
    broker->endCall();
  }
}

}  // namespace
}  // namespace kalvorintest
