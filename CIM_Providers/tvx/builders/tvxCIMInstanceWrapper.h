#pragma once
// Builds one CIM instance property by property, each C++ value type mapped to
// its CIM type; the tiering builders, wrappers and routines fill instances
// and out-arguments through it.
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/values/DateAndTime.h"
#include "CIM_Providers/tvx/TvxNamespace.h"

TVX_NAMESPACE_BEGIN

class tvxCIMInstanceWrapper {
 public:
  tvxCIMInstanceWrapper() = default;
  explicit tvxCIMInstanceWrapper(std::string className) : m_instance(std::move(className)) {}

  // Appends one property; a key property also goes to the key list. Callers
  // pass the same value for flag and isKey.
  void tvxAddProp(std::string name, const std::string& value, bool flag, bool isKey);
  void tvxAddProp(std::string name, const char* value, bool flag, bool isKey);
  void tvxAddProp(std::string name, const std::vector<std::string>& value, bool flag, bool isKey);
  void tvxAddProp(std::string name, unsigned char value, bool flag, bool isKey);
  void tvxAddProp(std::string name, const std::vector<unsigned char>& value, bool flag, bool isKey);
  void tvxAddProp(std::string name, unsigned short value, bool flag, bool isKey);
  void tvxAddProp(std::string name, const std::vector<unsigned short>& value, bool flag, bool isKey);
  void tvxAddProp(std::string name, unsigned int value, bool flag, bool isKey);
  void tvxAddProp(std::string name, const std::vector<unsigned int>& value, bool flag, bool isKey);
  void tvxAddProp(std::string name, unsigned long long value, bool flag, bool isKey);
  void tvxAddProp(std::string name, const std::vector<unsigned long long>& value, bool flag, bool isKey);
  void tvxAddProp(std::string name, short value, bool flag, bool isKey);
  void tvxAddProp(std::string name, bool value, bool flag, bool isKey);
  void tvxAddProp(std::string name, const tvxCIMInstanceWrapper& value, bool flag, bool isKey);
  void tvxAddProp(std::string name, const DateAndTime& value, bool flag, bool isKey);

  // Appends the value to the array property `name`, made (non-key) when the
  // instance has none yet.
  void tvxPushBack(std::string name, const std::string& value);
  void tvxPushBack(std::string name, unsigned char value);
  void tvxPushBack(std::string name, unsigned int value);

  CIMInstance& instance() { return m_instance; }
  const CIMInstance& instance() const { return m_instance; }

 private:
  template <typename T>
  void pushBack(const std::string& name, const T& value, Primitive_DataType arrayType,
                CIMValue<T>& (CIMProperty::*member)());

  CIMInstance m_instance;
};

TVX_NAMESPACE_END
