#include "CIM_Providers/framework/values/CIMInstance.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace CIM_NS::fwf;

namespace {

CIMProperty str(const std::string& name, const std::string& value, bool isKey = false) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), isKey, PDT_STRING, false);
}

std::vector<std::string> names(const std::vector<CIMProperty>& list) {
  std::vector<std::string> out;
  for (const CIMProperty& p : list) out.push_back(p.getName());
  return out;
}

}  // namespace

TEST(CIMInstance, PropertyAndKeyLists) {
  CIMInstance inst("QEL_DiskDrive");
  inst.addProperty(str("Plain", "p"));
  inst.addProperty(str("DeviceID", "0_1", true));
  CIMProperty callers = str("SystemName", "sys");
  inst.addCimKeyBinding(callers);
  inst.addProperty(str("Plain", "second"));
  inst.addProperty(str("Last", "l"));

  EXPECT_FALSE(callers.m_isKey);  // the caller's property is not changed
  EXPECT_EQ(inst.getPropertyCount(), 5u);
  EXPECT_EQ(names(inst.getPropertyList()), (std::vector<std::string>{"Plain", "DeviceID", "SystemName", "Plain", "Last"}));
  EXPECT_EQ(names(inst.getKeyPropertyList()), (std::vector<std::string>{"DeviceID", "SystemName"}));
  EXPECT_TRUE(inst.getKeyPropertyByName("SystemName")->m_isKey);
  EXPECT_TRUE(inst.getPropertyByName("SystemName")->m_isKey);

  const struct {
    const char* name;
    const char* property;  // value found by getPropertyByName, null when none
    const char* key;       // value found by getKeyPropertyByName, null when none
  } lookups[] = {
      {"Plain", "p", nullptr},  // the first of two, and not a key
      {"plain", nullptr, nullptr},
      {"DeviceID", "0_1", "0_1"},
      {"Device", nullptr, nullptr},
      {"Absent", nullptr, nullptr},
  };
  for (const auto& l : lookups) {
    CIMProperty* p = inst.getPropertyByName(l.name);
    CIMProperty* k = inst.getKeyPropertyByName(l.name);
    EXPECT_EQ(p != nullptr, l.property != nullptr) << l.name;
    EXPECT_EQ(k != nullptr, l.key != nullptr) << l.name;
    if (p && l.property) {
      EXPECT_EQ(p->getStringValue().m_data.at(0), l.property) << l.name;
    }
    if (k && l.key) {
      EXPECT_EQ(k->getStringValue().m_data.at(0), l.key) << l.name;
    }
  }

  EXPECT_EQ(inst.getProperty(4).getName(), "Last");
  EXPECT_THROW(inst.getProperty(5), std::out_of_range);
  EXPECT_EQ(CIMInstance().getPropertyByName("x"), nullptr);
}

TEST(CIMInstance, PathFromKeys) {
  CIMInstance inst("QEL_DiskDrive");
  inst.setPath(CIMObjectPath("h", "root/interop", "QEL_Other",
                             {CIMProperty("Ignored", CIMValue<std::string>("x", false, false), true, PDT_STRING, false)}));
  EXPECT_EQ(inst.getClassName(), "QEL_Other");
  EXPECT_TRUE(inst.getKeyPropertyList().empty());
  EXPECT_TRUE(inst.getPath().getKeyBindings().empty());

  inst.addCimKeyBinding(str("DeviceID", "0_1"));
  inst.addProperty(str("Name", "n"));
  // A change through the property list does not reach the key list.
  inst.getPropertyByName("DeviceID")->mutableStringValue().m_data[0] = "changed";
  const CIMObjectPath p = inst.getPath();
  EXPECT_EQ(p.toString(), "//h/root/interop:QEL_Other.DeviceID=\"0_1\"");

  CIMInstance same("qel_other");
  same.addCimKeyBinding(str("DeviceID", "0_1"));
  EXPECT_TRUE(same.getPath() == p);

  // Copies are independent; assignment replaces everything.
  CIMInstance copy(inst);
  CIMInstance assigned("X");
  assigned.addProperty(str("Stale", "s", true));
  assigned = inst;
  inst.removeAllProperties();
  EXPECT_EQ(inst.getPropertyCount(), 0u);
  EXPECT_TRUE(inst.getKeyPropertyList().empty());
  EXPECT_EQ(inst.getPath().toString(), "//h/root/interop:QEL_Other.");
  EXPECT_EQ(copy.getPropertyCount(), 2u);
  EXPECT_EQ(names(assigned.getPropertyList()), (std::vector<std::string>{"DeviceID", "Name"}));
  EXPECT_EQ(assigned.getPath().toString(), p.toString());
}

TEST(CIMInstance, EmbeddedInstancesNestByValue) {
  CIMInstance inner("Inner");
  inner.addCimKeyBinding(str("K", "v"));
  CIMInstance outer("Outer");
  outer.addProperty(CIMProperty("Source", CIMValue<CIMInstance>(inner, false, false), false, PDT_INSTANCE, false));
  const CIMInstance copy(outer);
  const std::vector<CIMInstance> held = copy.getProperty(0).getInstanceValue().m_data;
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].getPath().toString(), "///:Inner.K=\"v\"");
}

namespace {

// Every member of a property with its flags, so that two properties that
// differ anywhere read differently.
template <typename T>
std::string member(const char* label, const CIMValue<T>& value) {
  return std::string(label) + "#" + std::to_string(value.m_data.size()) + "a" + std::to_string(value.m_isArray) +
         "n" + std::to_string(value.m_isNull) + " ";
}

std::string describe(const CIMProperty& p) {
  std::string out = p.getName() + " t" + std::to_string(p.getType()) + " k" + std::to_string(p.m_isKey) + " v" +
                    std::to_string(p.m_isViewKey) + " ";
  for (const std::string& s : p.stringValue().m_data) out += "'" + s + "' ";
  out += member("s", p.stringValue()) + member("u8", p.uint8Value()) + member("s8", p.sint8Value()) +
         member("u16", p.uint16Value()) + member("s16", p.sint16Value()) + member("u32", p.uint32Value()) +
         member("s32", p.sint32Value()) + member("r32", p.real32Value()) + member("r64", p.real64Value()) +
         member("u64", p.uint64Value()) + member("s64", p.sint64Value()) + member("b", p.boolValue()) +
         member("ref", p.objectPathValue()) + member("inst", p.instanceValue());
  return out;
}

// The properties as the instance holds them (the list getters hand out
// copies, which would hide members a copy drops).
std::string describe(CIMInstance& instance) {
  std::string out = instance.getPath().toString() + "\n";
  for (const CIMProperty& p : instance.getPropertyList()) out += describe(*instance.getPropertyByName(p.getName())) + "\n";
  for (const CIMProperty& p : instance.getKeyPropertyList())
    out += "key " + describe(*instance.getKeyPropertyByName(p.getName())) + "\n";
  return out;
}

// Properties whose members a copy treats differently: values in members the
// type code does not select, array flags a copy does not carry, the real
// members no code selects, an embedded instance and a null value.
CIMInstance awkwardInstance() {
  CIMInstance inst("QEL_Awkward");
  inst.addCimKeyBinding(str("DeviceID", "0_1"));
  inst.addProperty(CIMProperty("Names", CIMValue<std::string>(std::vector<std::string>{"a", "b"}, true, false), false,
                               PDT_STRING_ARRAY, false));
  inst.addProperty(CIMProperty("Counts", CIMValue<unsigned short>(std::vector<unsigned short>{1, 2}, true, true),
                               false, PDT_UINT16_ARRAY, true));
  inst.addProperty(CIMProperty("Flags", CIMValue<bool>(std::vector<bool>{true, false}, true, false), false,
                               PDT_BOOLEAN_ARRAY, false));
  inst.addProperty(CIMProperty("Inner", CIMValue<CIMInstance>(CIMInstance("Inner"), false, false), false,
                               PDT_INSTANCE, false));
  return inst;
}

// Members a copy drops, placed straight into the lists the instance keeps.
void misfileMembers(CIMInstance& inst) {
  CIMProperty* names = inst.getPropertyByName("Names");
  names->mutableBoolValue() = CIMValue<bool>(true, false, false);
  names->mutableReal64Value() = CIMValue<double>(2.5, false, false);
  CIMProperty* key = inst.getKeyPropertyByName("DeviceID");
  key->setType(PDT_UINT32);
}

}  // namespace

TEST(CIMInstance, MovedInstancesAndPropertiesHoldWhatACopyHolds) {
  for (bool misfiled : {false, true}) {
    SCOPED_TRACE(misfiled ? "with members a copy drops" : "plain");
    CIMInstance source = awkwardInstance();
    if (misfiled) misfileMembers(source);
    CIMInstance copy(source);
    const std::string expected = describe(copy);
    if (misfiled) { EXPECT_NE(describe(source), expected); }

    CIMInstance moveSource(source);
    if (misfiled) misfileMembers(moveSource);
    CIMInstance moved(std::move(moveSource));
    EXPECT_EQ(describe(moved), expected);

    // Assignment replaces every property of the target, as a copy does.
    CIMInstance assigned = awkwardInstance();
    assigned.addProperty(str("Extra", "gone"));
    CIMInstance assignSource(source);
    if (misfiled) misfileMembers(assignSource);
    assigned = std::move(assignSource);
    EXPECT_EQ(describe(assigned), expected);

    // A growing list moves its elements along.
    std::vector<CIMInstance> grown;
    for (int i = 0; i < 40; ++i) {
      CIMInstance element(source);
      if (misfiled) misfileMembers(element);
      grown.push_back(std::move(element));
    }
    for (CIMInstance& element : grown) EXPECT_EQ(describe(element), expected);

    // A single property moved reads as its copy.
    for (const CIMProperty& property : source.getPropertyList()) {
      CIMProperty misfiledProperty(property);
      misfiledProperty.mutableSint32Value() = CIMValue<int>(7, true, true);
      const CIMProperty copied(misfiledProperty);
      CIMProperty taken(std::move(misfiledProperty));
      EXPECT_EQ(describe(taken), describe(copied));
    }
  }
}

// Once a key is handed out for change, the key list and the property list
// are two lists: a change through either stays in it, keys added later go
// into both, and copies and moves carry both as they are.
TEST(CIMInstance, AKeyHandedOutForChangeLeavesThePropertyListAsAdded) {
  CIMInstance inst("QEL_DiskDrive");
  inst.addProperty(str("Plain", "p"));
  inst.addCimKeyBinding(str("DeviceID", "0_1"));
  inst.addProperty(str("SystemName", "sys", true));
  inst.getKeyPropertyByName("DeviceID")->mutableStringValue().m_data[0] = "through the key list";
  inst.getPropertyByName("SystemName")->mutableStringValue().m_data[0] = "through the property list";
  inst.addProperty(str("Tag", "t", true));

  const auto firstValues = [](const std::vector<CIMProperty>& list) {
    std::vector<std::string> out;
    for (const CIMProperty& p : list) out.push_back(p.getName() + "=" + p.getStringValue().m_data.at(0));
    return out;
  };
  const std::vector<std::string> properties = {"Plain=p", "DeviceID=0_1", "SystemName=through the property list",
                                               "Tag=t"};
  const std::vector<std::string> keys = {"DeviceID=through the key list", "SystemName=sys", "Tag=t"};
  const std::string path = "///:QEL_DiskDrive.DeviceID=\"through the key list\",SystemName=\"sys\",Tag=\"t\"";

  CIMInstance copied(inst);
  CIMInstance assigned;
  assigned = inst;
  CIMInstance moveSource(inst);
  CIMInstance moved(std::move(moveSource));
  for (const CIMInstance* each : {&inst, &copied, &assigned, &moved}) {
    EXPECT_EQ(firstValues(each->getPropertyList()), properties);
    EXPECT_EQ(firstValues(each->getKeyPropertyList()), keys);
    ASSERT_EQ(each->getKeyPropertyCount(), 3u);
    EXPECT_EQ(each->keyPropertyAt(0).getStringValue().m_data.at(0), "through the key list");
    EXPECT_EQ(each->getPath().toString(), path);
  }
  EXPECT_THROW(inst.keyPropertyAt(3), std::out_of_range);
}

// The lists handed over are what the key list and copies of the other
// properties give, whatever was changed through handed-out properties.
TEST(CIMInstance, TakenKeysAndOthersAreWhatCopiesWouldBe) {
  auto render = [](const std::vector<CIMProperty>& list) {
    std::string out;
    for (const CIMProperty& p : list) {
      out += p.m_name + (p.m_isKey ? "*" : "") + ":" + std::to_string(p.getType()) + "=";
      for (const std::string& text : p.stringValue().m_data) out += text + ",";
      for (unsigned short number : p.uint16Value().m_data) out += std::to_string(number) + ",";
      out += ";";
    }
    return out;
  };
  const struct {
    const char* what;
    void (*change)(CIMInstance&);
    const char* keys;
    const char* others;
  } cases[] = {
      {"as added", [](CIMInstance&) {}, "A*:18=a,;C*:18=c,;", "B:18=b,;D:20=4,;"},
      {"a key changed in the property list",
       [](CIMInstance& i) { i.getPropertyByName("A")->mutableStringValue() = CIMValue<std::string>("new", false, false); },
       "A*:18=a,;C*:18=c,;", "B:18=b,;D:20=4,;"},
      {"a plain property flagged as a key", [](CIMInstance& i) { i.getPropertyByName("B")->m_isKey = true; },
       "A*:18=a,;C*:18=c,;", "D:20=4,;"},
      {"a plain property given another type", [](CIMInstance& i) { i.getPropertyByName("D")->setType(PDT_UINT32); },
       "A*:18=a,;C*:18=c,;", "B:18=b,;D:22=;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CIMInstance inst("QEL_X");
    inst.addProperty(str("A", "a", true));
    inst.addProperty(str("B", "b"));
    inst.addCimKeyBinding(str("C", "c"));
    inst.addProperty(CIMProperty("D", CIMValue<unsigned short>(4, false, false), false, PDT_UINT16, false));
    c.change(inst);

    const CIMInstance copy(inst);
    std::vector<CIMProperty> copiedOthers;
    for (const CIMProperty& p : copy.properties())
      if (!p.m_isKey) copiedOthers.push_back(p);
    std::vector<CIMProperty> keys;
    std::vector<CIMProperty> others;
    inst.takeKeysAndOthers(keys, others);
    EXPECT_EQ(render(keys), render(copy.getKeyPropertyList()));
    EXPECT_EQ(render(others), render(copiedOthers));
    EXPECT_EQ(render(keys), c.keys);
    EXPECT_EQ(render(others), c.others);
    EXPECT_EQ(inst.getPropertyCount(), 0u);
    EXPECT_EQ(inst.getKeyPropertyCount(), 0u);
  }
}

TEST(CIMInstance, ATakenPathIsTheOneGetPathGives) {
  // Keys kept once in the property list, and keys given copies of their own
  // by a change through either list, one of them holding a value in a member
  // its type code does not select.
  CIMInstance keysOnce("QEL_DiskDrive");
  keysOnce.setPath(CIMObjectPath("h", "root/kyv", "QEL_DiskDrive", {}));
  keysOnce.addProperty(str("Plain", "p"));
  keysOnce.addCimKeyBinding(str("DeviceID", "0_1"));
  keysOnce.addProperty(str("SystemName", "sys", true));

  CIMInstance keysApart(keysOnce);
  keysApart.getPropertyByName("SystemName")->mutableStringValue().m_data[0] = "only in the property list";
  keysApart.getKeyPropertyByName("DeviceID")->mutableUint32Value() = CIMValue<unsigned int>(7u, false, false);

  for (CIMInstance* instance : {&keysOnce, &keysApart}) {
    const CIMObjectPath expected = instance->getPath();
    const CIMObjectPath taken = instance->takePath();
    EXPECT_EQ(taken.toString(), "//h/root/kyv:QEL_DiskDrive.DeviceID=\"0_1\",SystemName=\"sys\"");
    EXPECT_TRUE(taken == expected);
    ASSERT_EQ(taken.getKeyBindings().size(), 2u);
    EXPECT_TRUE(taken.getKeyBindings()[0].uint32Value().m_data.empty());  // as a copy carries it
    EXPECT_EQ(instance->getPropertyCount(), 0u);
    EXPECT_EQ(instance->getKeyPropertyCount(), 0u);
    EXPECT_EQ(instance->getPath().toString(), "///:.");
  }
}
