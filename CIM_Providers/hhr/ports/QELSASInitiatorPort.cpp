/*
 * Builds port instances from the "SP" arrays of the controller views; DeviceID sets how many ports
 * there are, and gaps in the other arrays are tolerated. enumerateInstances collects the ports of
 * all views, then returns them all or lets portNamed pick one by controller and device number.
 * getCIMInstance goes round that number match: it enumerates without keys and compares full paths.
 * enumerateInstanceNames lists the paths of what the enumeration returns for the given request.
 */
#include "CIM_Providers/hhr/ports/QELSASInitiatorPort.h"

#include <algorithm>
#include <optional>
#include <string>

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/hhr/PropertyValues.h"
#include "CIM_Providers/hhr/associations/MatchRule.h"
#include "CIM_Providers/hhr/ports/ControllerArrays.h"
#include "CIM_Providers/hhr/ports/TracedInstanceNames.h"

HHR_NAMESPACE_BEGIN

namespace {

constexpr char kClass[] = "QEL_SASInitiatorPort";
constexpr size_t kMostPorts = 8;

// In the order the instances carry them; the keys come first.
const ArrayProperty kPortProperties[] = {
    {"SystemCreationClassName", ElementKind::Text, true},   {"CreationClassName", ElementKind::Text, true},
    {"SystemName", ElementKind::Text, true},                {"DeviceID", ElementKind::Text, true},
    {"EnabledDefault", ElementKind::Number, false},         {"EnabledState", ElementKind::Number, false},
    {"PermanentAddress", ElementKind::Text, false},         {"PortType", ElementKind::Number, false},
    {"OperationalStatus", ElementKind::NumberList, false},  {"UsageRestriction", ElementKind::Number, false},
    {"RequestedState", ElementKind::Number, false},         {"Name", ElementKind::Text, false},
    {"ConnectorType", ElementKind::Number, false},          {"PhyID", ElementKind::Number, false},
    {"LaneId", ElementKind::Number, false},                 {"ConnectorID", ElementKind::Number, false},
    {"DevID", ElementKind::Number, false},                  {"ElementName", ElementKind::Text, false},
};

// The ports of one controller view, in position order.
std::vector<CIMInstance> portsOf(const CIMInstance& view, const CIMObjectPath& path) {
  const std::vector<CIMProperty> arrays = view.getPropertyList();
  const CIMProperty* ids = findProperty(arrays, "DeviceID");
  if (ids == nullptr) return {};
  // DeviceID alone decides the count: 4 entries make four ports, 12 entries make only the first
  // eight.
  const size_t count = std::min(ids->getStringValue().m_data.size(), kMostPorts);
  std::vector<CIMInstance> ports(count);
  for (CIMInstance& port : ports) port.setPath(path);
  // Going property by property looks each array up once per view and gives every port its
  // properties in table order.
  for (const ArrayProperty& wanted : kPortProperties) {
    const CIMProperty* array = findProperty(arrays, wanted.name);
    // A missing array only leaves its property off the ports. A short one leaves it off the later
    // ports: with four DeviceIDs and two Names, ports 0 and 1 get a Name and ports 2 and 3 do not.
    if (array == nullptr) continue;
    for (size_t k = 0; k < count; ++k) {
      if (std::optional<CIMProperty> value = elementAt(*array, wanted, k)) ports[k].addProperty(*value);
    }
  }
  return ports;
}

// The number that part `part` of the text holds (1 before the first "_",
// 2 after it, 3 after the second); absent when it holds none.
std::optional<uint32_t> numberAt(const std::optional<std::string>& text, unsigned part) {
  uint32_t number = 0;
  // The conversion's success is checked, so text that is not a number becomes an absent value and
  // is not mistaken for 0.
  if (!text || !readStrictNumber(CommonFunctions::getStringAt(*text, part), number)) return std::nullopt;
  return number;
}

// The first port whose controller number (from SystemName) and device
// number (from its own DeviceID) are those the request's DeviceID names. A
// request without a DeviceID key names device 0 of controller 0.
std::optional<CIMInstance> portNamed(const CIMObjectPath& path, const std::vector<CIMInstance>& ports) {
  const std::vector<CIMProperty> keys = path.getKeyBindings();
  // The zeros stand only while the request has no DeviceID key. A key that is present but
  // unreadable overwrites them with absent values, so it does not fall back to device 0.
  std::optional<uint32_t> controller = 0;
  std::optional<uint32_t> device = 0;
  if (findProperty(keys, "DeviceID") != nullptr) {
    // A requested DeviceID "1_0_3" gives controller 1 and device 3; the middle part is not
    // compared.
    const std::optional<std::string> requested = firstString(keys, "DeviceID");
    controller = numberAt(requested, 1);
    device = numberAt(requested, 3);
  }
  // Two empty optionals compare equal, so without this check an unreadable request would match a
  // port whose own numbers are unreadable.
  if (!controller || !device) return std::nullopt;
  for (const CIMInstance& port : ports) {
    // The port's controller number comes from its SystemName, so "a_1" matches a request whose
    // DeviceID starts with "1_".
    if (numberAt(firstString(port, "SystemName"), 2) == controller &&
        numberAt(firstString(port, "DeviceID"), 3) == device) {
      return port;
    }
  }
  return std::nullopt;
}

}  // namespace

void QELSASInitiatorPort::enumerateInstances(CIMObjectPath& path, std::vector<CIMInstance>& out, bool) {
  KyvLogMsg(KYV_LOG_DEBUG, "Entering QELSASInitiatorPort::enumerateInstances");
  // A path for another class yields nothing and does not reach the cache.
  if (!CommonFunctions::sameName(path.getClassName(), kClass)) {
    KyvLogMsg(KYV_LOG_DEBUG, "Exiting QELSASInitiatorPort::enumerateInstances");
    return;
  }
  std::vector<CIMInstance> ports;
  for (const CIMInstance& view : controllerArrays(path, "SP")) {
    // portsOf returns a fresh vector that nobody else uses, so its ports can be moved out instead
    // of copied.
    for (CIMInstance& port : portsOf(view, path)) ports.push_back(std::move(port));
  }
  if (path.getKeyBindings().empty()) {
    out.insert(out.end(), ports.begin(), ports.end());
  } else if (std::optional<CIMInstance> named = portNamed(path, ports)) {
    out.push_back(*named);
  }
  KyvLogMsg(KYV_LOG_DEBUG, "Exiting QELSASInitiatorPort::enumerateInstances");
}

void QELSASInitiatorPort::getCIMInstance(CIMObjectPath& path, std::vector<CIMInstance>& out) {
  KyvLogMsg(KYV_LOG_DEBUG, "Entering QELSASInitiatorPort::getCIMInstance");
  // The path is rebuilt without keys so that the enumeration returns every port. Passing the
  // request's own keys would send it through portNamed, which ignores the other keys and takes a
  // missing DeviceID for device 0 of controller 0.
  CIMObjectPath all(path.getHostName(), path.getNameSpace(), kClass, {});
  std::vector<CIMInstance> ports;
  enumerateInstances(all, ports, false);
  for (const CIMInstance& port : ports) {
    if (port.getPath() == path) {
      out.push_back(port);
      // At most one port is returned, the first whose whole path equals the requested one.
      break;
    }
  }
  KyvLogMsg(KYV_LOG_DEBUG, "Exiting QELSASInitiatorPort::getCIMInstance");
}

void QELSASInitiatorPort::enumerateInstanceNames(CIMObjectPath& path, std::vector<CIMObjectPath>& out) {
  tracedInstanceNames(*this, "QELSASInitiatorPort", path, out);
}

HHR_NAMESPACE_END
