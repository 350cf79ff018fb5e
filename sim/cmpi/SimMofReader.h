#pragma once
// Reads the class declarations of MOF text as an object manager's MOF
// compiler sees them for its class store: each class's name, superclass and
// own properties with their CIM types and default values, and its own
// methods with their parameters. Qualifiers (but a parameter's IN and OUT),
// instance and qualifier declarations and #pragma lines are read past.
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

struct MofParameter {
  std::string name;
  // As a property's type ("uint16", "ref", "sint8[]").
  std::string type;
  // A parameter is an input unless its qualifiers say IN (false); OUT makes
  // it an output too.
  bool in = true;
  bool out = false;
};

struct MofMethod {
  std::string name;
  std::string returnType;
  std::vector<MofParameter> parameters;
};

struct MofClass {
  std::string name;
  std::string superClass;  // empty for a root class
  std::vector<MofProperty> properties;
  std::vector<MofMethod> methods;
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
