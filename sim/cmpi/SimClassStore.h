#pragma once
// The classes an object manager keeps per namespace, loaded from MOF text as
// its MOF compiler loads them: a class's superclass must be held first, so a
// superclass not yet held is loaded from the schema folder (the file named
// after the class, as the CIM schema names its files). A class is held with
// its own and its inherited properties and methods. As OpenPegasus does, a class whose
// property has a superclass property's name (without case) with another type
// is refused, and so is every class after it in the same text.
#include <map>
#include <string>
#include <vector>

#include "CIM_Providers/cmpi/Cmpi.h"
#include "sim/cmpi/SimMofReader.h"

namespace cmpisim {

class SimClassStore {
 public:
  struct Answer {
    CMPIrc rc = CMPI_RC_OK;
    std::string message;
  };
  struct HeldClass {
    std::string name;
    std::string superClass;
    // lower-case property name -> its declaration (own and inherited)
    std::map<std::string, MofProperty> properties;
    struct Method {
      MofMethod declaration;
      std::string declaredBy;  // the class whose MOF declares it
    };
    // lower-case method name -> its declaration (own and inherited)
    std::map<std::string, Method> methods;
  };

  // The folder whose "<Class>.mof" files (in any subfolder) declare the
  // schema's classes.
  void setSchemaFolder(const std::string& folder);
  Answer loadMof(const std::string& nameSpace, const std::string& text);
  Answer loadMofFile(const std::string& nameSpace, const std::string& file);
  // Null when the namespace does not hold the class (names without case).
  const HeldClass* find(const std::string& nameSpace, const std::string& className) const;
  // The namespaces that hold a class, in lower case.
  std::vector<std::string> namespaces() const;

 private:
  Answer load(const std::string& nameSpace, const MofClass& declared, int depth);
  Answer loadSuperclass(const std::string& nameSpace, const std::string& className, int depth);
  Answer loadText(const std::string& nameSpace, const std::string& text, const std::string& origin, int depth);

  std::map<std::string, std::string> schemaFiles_;  // lower-case class -> file
  // lower-case namespace -> lower-case class -> class
  std::map<std::string, std::map<std::string, HeldClass>> namespaces_;
};

}  // namespace cmpisim
