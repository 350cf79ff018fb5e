#pragma once
// A CIM datetime text, so that a property builder can tell a date-time
// property from a plain string. The text is carried as given.

#include <string>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

class DateAndTime {
 public:
  DateAndTime();
  explicit DateAndTime(std::string text);
  DateAndTime(const DateAndTime& other);
  DateAndTime& operator=(const DateAndTime& other);
  ~DateAndTime();

  std::string getDateAndTimeStringValue() const { return m_text; }
  void setDateAndTimeStringValue(std::string text);

 private:
  std::string m_text;
};

CIM_FWF_NAMESPACE_END
