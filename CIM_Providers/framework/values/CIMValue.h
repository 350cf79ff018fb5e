#pragma once
// A holder for the values of one element type: the values in order (a single
// value is a list of one) and two flags that the creator sets and nobody here
// interprets. Whether a property's value is an array is told by the property's
// type code, not by m_isArray.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

class CIMObjectPath;
class CIMInstance;

// Assignment from a holder with an empty list keeps the target's values for
// most element types; boolean, sint16 and embedded-instance holders become an
// exact copy instead. Callers rely on both behaviours (a property assigned from
// one with an empty member keeps what it held), so they stay.
template <typename T>
struct CIMValueAssignsExactly : std::false_type {};
template <>
struct CIMValueAssignsExactly<bool> : std::true_type {};
template <>
struct CIMValueAssignsExactly<short> : std::true_type {};
template <>
struct CIMValueAssignsExactly<CIMInstance> : std::true_type {};

template <typename T>
class CIMValue {
 public:
  CIMValue() = default;
  CIMValue(const T& value, bool isArray, bool isNull) : m_data(1, value), m_isArray(isArray ? 1 : 0), m_isNull(isNull) {}
  CIMValue(const std::vector<T>& values, bool isArray, bool isNull)
      : m_data(values), m_isArray(isArray ? 1 : 0), m_isNull(isNull) {}
  CIMValue(std::vector<T>&& values, bool isArray, bool isNull)
      : m_data(std::move(values)), m_isArray(isArray ? 1 : 0), m_isNull(isNull) {}
  CIMValue(const CIMValue&) = default;
  CIMValue(CIMValue&&) noexcept = default;
  ~CIMValue() = default;

  CIMValue& operator=(const CIMValue& other) {
    if (this == &other) return *this;
    if constexpr (CIMValueAssignsExactly<T>::value) {
      m_data = other.m_data;
      m_isArray = other.m_isArray;
      m_isNull = other.m_isNull;
    } else {
      // An empty source keeps the list; the array flag always stays.
      if (!other.m_data.empty()) m_data = other.m_data;
      m_isNull = other.m_isNull;
    }
    return *this;
  }
  // The same rules as the copy; the source's list is taken instead of copied.
  CIMValue& operator=(CIMValue&& other) noexcept {
    if (this == &other) return *this;
    if constexpr (CIMValueAssignsExactly<T>::value) {
      m_data = std::move(other.m_data);
      m_isArray = other.m_isArray;
      m_isNull = other.m_isNull;
    } else {
      if (!other.m_data.empty()) m_data = std::move(other.m_data);
      m_isNull = other.m_isNull;
    }
    return *this;
  }
  // Back to a default holder: no values, both flags clear.
  void reset() noexcept {
    std::vector<T>().swap(m_data);
    m_isArray = 0;
    m_isNull = false;
  }

  // Copies of the list, one accessor per element type.
  void getStringData(std::vector<std::string>& out) const { copyTo<std::string>(out); }
  void getBooleanData(std::vector<bool>& out) const { copyTo<bool>(out); }
  void getsint8Data(std::vector<signed char>& out) const { copyTo<signed char>(out); }
  void getuint8Data(std::vector<unsigned char>& out) const { copyTo<unsigned char>(out); }
  void getsint16Data(std::vector<short>& out) const { copyTo<short>(out); }
  void getuint16Data(std::vector<unsigned short>& out) const { copyTo<unsigned short>(out); }
  void getsint32Data(std::vector<int>& out) const { copyTo<int>(out); }
  void getsint64Data(std::vector<long long>& out) const { copyTo<long long>(out); }
  void getObjPathData(std::vector<CIMObjectPath>& out) const { copyTo<CIMObjectPath>(out); }
  void getInstanceData(std::vector<CIMInstance>& out) const { copyTo<CIMInstance>(out); }
  std::vector<unsigned int> getuint32Data() const {
    static_assert(std::is_same<T, unsigned int>::value, "getuint32Data needs a uint32 value");
    return m_data;
  }
  std::vector<unsigned long long> getuint64Data() const {
    static_assert(std::is_same<T, unsigned long long>::value, "getuint64Data needs a uint64 value");
    return m_data;
  }

  std::vector<T> m_data;
  uint32_t m_isArray = 0;  // 0 or 1
  bool m_isNull = false;

 private:
  template <typename U>
  void copyTo(std::vector<U>& out) const {
    static_assert(std::is_same<T, U>::value, "data accessor of another element type");
    out = m_data;
  }
};

CIM_FWF_NAMESPACE_END
