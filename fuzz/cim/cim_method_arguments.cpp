// What a CIM client sends with a method call, one input line per item, read
// by the strict reader of the method routines: each line is tried as every
// target key ("CSName", "SPInstanceID", "DDDeviceID", a job's "InstanceID")
// and as a method argument whose type code and value count come from its
// first byte. A key is read into numbers in range or refused, and an
// argument is found only with its own type and a value.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "CIM_Providers/access/routines/RoutineArguments.h"

using namespace qel::cim::access;

namespace {

CIMObjectPath pathWith(const char* key, const std::string& value) {
  return CIMObjectPath("", "root/kyv/qel/smi_15", "QEL_Any",
                       {CIMProperty(key, CIMValue<std::string>(value, false, false), true, PDT_STRING, true)});
}

bool digitsAndSeparators(const std::string& text) {
  for (char c : text) {
    if ((c < '0' || c > '9') && c != '_') return false;
  }
  return true;
}

void readKeys(const std::string& text) {
  uint16_t controller = 0;
  const uint32_t named = readControllerKey(pathWith("CSName", text), controller);
  if (named != 0 && named != 4) abort();
  if (named == 0 && !digitsAndSeparators(text.substr(text.find('_') + 1))) abort();

  _vdiskIdf drive{-1, -1};
  const uint32_t logical = readLogicalDriveKey(pathWith("SPInstanceID", text), drive);
  if (logical != 0 && logical != 4) abort();
  if (logical == 0 && (!digitsAndSeparators(text) || drive.adapterId < 0 || drive.adapterId > 0xffff ||
                       drive.logicalDriveId < 0))
    abort();
  if (logical != 0 && drive.adapterId != -1) abort();

  _pdiskIdf device{-1, -1, -1};
  const uint32_t physical = readDeviceKey(pathWith("DDDeviceID", text), device);
  if (physical != 0 && physical != 4) abort();
  if (physical == 0 && (!digitsAndSeparators(text) || device.adapterId < 0 || device.adapterId > 0xffff ||
                        device.channelId < 0 || device.deviceId < 0))
    abort();

  uint32_t task = 0;
  const uint32_t job = readJobKey(pathWith("InstanceID", text), controller, task);
  if (job != 0 && job != 4) abort();
}

CIMProperty argumentFrom(const std::string& line) {
  const unsigned char head = line.empty() ? 0 : static_cast<unsigned char>(line[0]);
  const auto type = static_cast<Primitive_DataType>(head % 32);
  const bool withValue = (head & 0x20) == 0;
  const std::string name = line.size() > 1 ? line.substr(1) : std::string();
  CIMProperty argument;
  argument.setName(name);
  argument.setType(type);
  if (withValue) {
    argument.mutableStringValue().m_data = {name};
    argument.mutableUint16Value().m_data = {static_cast<unsigned short>(head)};
    argument.mutableUint32Value().m_data = {head};
    argument.mutableBoolValue().m_data = {(head & 1) != 0};
  }
  return argument;
}

void readArguments(const CIMMethodParam& in, const std::string& name) {
  bool flag = false;
  uint16_t small = 0;
  uint32_t large = 0;
  std::string text;
  const ArgumentRead reads[] = {readBoolArgument(in, name, flag), readUint16Argument(in, name, small),
                                readUint32Argument(in, name, large), readStringArgument(in, name, text)};
  const Primitive_DataType types[] = {PDT_BOOLEAN, PDT_UINT16, PDT_UINT32, PDT_STRING};
  for (size_t i = 0; i < 4; ++i) {
    if (reads[i] != ArgumentRead::Found) continue;
    // The first argument of the name decides: it has this type and a value.
    for (uint32_t a = 0; a < in.getArgumentCount(); ++a) {
      const CIMProperty argument = in.getArgument(a);
      if (argument.getName() != name) continue;
      if (argument.getType() != types[i]) abort();
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  CIMMethodParam in;
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    readKeys(line);
    const CIMProperty argument = argumentFrom(line);
    in.addArgument(argument);
    names.push_back(argument.getName());
  }
  for (const std::string& name : names) readArguments(in, name);
  return 0;
}
