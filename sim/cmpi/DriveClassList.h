#pragma once
// The drive, port, endpoint, package and software-identity classes of the
// RAID provider and their associations, as the object manager's schema
// knows them: each class's CIM superclass and key names, for classPathIsA
// and for handing every class key over.
#include <string>
#include <vector>

namespace cmpisim {

class SimBroker;

struct SimClassRow {
  const char* className;
  const char* superClass;
  std::vector<std::string> keys;
};

// Makes each row's class and keys known to the broker.
void addClassRows(SimBroker& broker, const std::vector<SimClassRow>& rows);

const std::vector<SimClassRow>& driveClassRows();
void addDriveClasses(SimBroker& broker);
// Makes the rows' classes known to the broker with their superclasses and
// keys.
void addClassRows(SimBroker& broker, const std::vector<SimClassRow>& rows);

}  // namespace cmpisim
