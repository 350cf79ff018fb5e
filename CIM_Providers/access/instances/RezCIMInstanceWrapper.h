#pragma once
// rezCIMInstanceWrapper: the CIMInstance that the cache builders fill one
// typed property at a time; stored in the cache as a plain CIMInstance.

#include <string>
#include <utility>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/values/DateAndTime.h"

ACCESS_NAMESPACE_BEGIN

class rezCIMInstanceWrapper : public CIMInstance {
 public:
  // Adds one property of T's type code holding the value (a list type holds
  // its elements in order); the key flag makes it an identity key of the
  // cached object, the view-key flag a key of the view class under its
  // prefix. An existing property of the same name is not looked for.
  template <typename T>
  void rezAddProp(std::string name, T value, bool viewKey, bool instanceKey) {
    addProperty(makeProperty(std::move(name), std::move(value), instanceKey, viewKey));
  }

  // Appends one value to the array property of that name, or adds a
  // one-element array without key flags. For uint8, string and uint32.
  template <typename T>
  void rezPushBack(std::string name, T value) {
    pushBackValue(name, value);
  }

 private:
  static CIMProperty makeProperty(std::string name, bool value, bool key, bool viewKey);
  static CIMProperty makeProperty(std::string name, const std::vector<bool>& value, bool key, bool viewKey);
  static CIMProperty makeProperty(std::string name, const DateAndTime& value, bool key, bool viewKey);
  static CIMProperty makeProperty(std::string name, short value, bool key, bool viewKey);
  static CIMProperty makeProperty(std::string name, std::string value, bool key, bool viewKey);
  static CIMProperty makeProperty(std::string name, const char* value, bool key, bool viewKey);
  static CIMProperty makeProperty(std::string name, std::vector<std::string> value, bool key, bool viewKey);
  static CIMProperty makeProperty(std::string name, unsigned short value, bool key, bool viewKey);
  static CIMProperty makeProperty(std::string name, const std::vector<unsigned short>& value, bool key, bool viewKey);
  static CIMProperty makeProperty(std::string name, unsigned int value, bool key, bool viewKey);
  static CIMProperty makeProperty(std::string name, const std::vector<unsigned int>& value, bool key, bool viewKey);
  static CIMProperty makeProperty(std::string name, unsigned long long value, bool key, bool viewKey);
  static CIMProperty makeProperty(std::string name, const std::vector<unsigned long long>& value, bool key,
                                  bool viewKey);
  static CIMProperty makeProperty(std::string name, unsigned char value, bool key, bool viewKey);
  static CIMProperty makeProperty(std::string name, const rezCIMInstanceWrapper& value, bool key, bool viewKey);

  void pushBackValue(const std::string& name, unsigned char value);
  void pushBackValue(const std::string& name, const std::string& value);
  void pushBackValue(const std::string& name, unsigned int value);
};

ACCESS_NAMESPACE_END
