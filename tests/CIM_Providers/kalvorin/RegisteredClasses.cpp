/*
 * Lists the key of each registration table row, in table order.
 */
#include "tests/CIM_Providers/kalvorin/RegisteredClasses.h"

#include "CIM_Providers/framework/PluginRegistrationTable.h"

namespace kalvorintest {

std::vector<std::string> registeredClasses() {
  using Table = CIM_NS::fwf::PluginRegistrationTable;
  std::vector<std::string> out;
  // Keys are taken as stored, with no case change or removal of duplicates.
  for (size_t i = 0; i < Table::kRowCount; ++i) out.push_back(Table::row(i).key);
  return out;
}

}  // namespace kalvorintest
