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
  inst.getPropertyByName("DeviceID")->m_stringValue.m_data[0] = "changed";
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
