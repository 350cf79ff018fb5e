#pragma once
// Reads the class declarations of MOF text as an object manager's MOF
// compiler sees them for its class store: each class's name, superclass and
// own properties with their CIM types and default values. Qualifiers,
// methods, instance and qualifier declarations and #pragma lines are read
// past.
#include <string>
#include <vector>

namespace cmpisim {

struct MofProperty {
  std::string name;
  // The CIM type in lower case ("uint16", "string", "datetime"), "ref" for
  // a reference, with "[]" after an array's.
  std::string type;
  // The default value as the MOF writes it (a number, a quoted string, TRUE,
  // FALSE, NULL, or an array in braces); empty when the class gives none.
  std::string defaultValue;
};

struct MofClass {
  std::string name;
  std::string superClass;  // empty for a root class
  std::vector<MofProperty> properties;
};

struct MofText {
  std::vector<MofClass> classes;
  // Empty when the whole text was read, else what stopped the reading (the
  // classes before it are kept).
  std::string error;
};

MofText readMof(const std::string& text);

// A CIM name in lower case, as names compare without case.
std::string lowerCimName(std::string name);

}  // namespace cmpisim
