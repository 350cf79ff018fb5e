/*
 * Takes the text by value and moves it into the member without checking its form; a
 * default-constructed object holds an empty text.
 */
#include "CIM_Providers/framework/values/DateAndTime.h"

#include <utility>

CIM_FWF_NAMESPACE_BEGIN

DateAndTime::DateAndTime() = default;
DateAndTime::DateAndTime(std::string text) : m_text(std::move(text)) {}
DateAndTime::DateAndTime(const DateAndTime& other) = default;
DateAndTime& DateAndTime::operator=(const DateAndTime& other) = default;
DateAndTime::~DateAndTime() = default;

void DateAndTime::setDateAndTimeStringValue(std::string text) { m_text = std::move(text); }

CIM_FWF_NAMESPACE_END
