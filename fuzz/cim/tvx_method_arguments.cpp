// A CIM client's method call to the tiering provider: the routine's name and
// its in-arguments (names, CIM types, scalars, arrays of any length, empty
// values) are outside input. The routine table reads them over a seeded
// simulated tiering driver; whatever arrives, the call ends with one of the
// routines' results and the driver receives only whole requests.
//
// Input: byte 0 chooses the routine (the fourteen names, or an unknown one);
// then one argument per newline-separated line: its first byte chooses the
// name (a routine argument name, or the rest of the line as the name), its
// second the CIM type and whether it is an array, and the remaining bytes
// are the values (one per byte, at most 16 values).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CIM_Providers/tvx/interface/TVXInterface.h"
#include "RaidLib/Util/StorLibGlobals.h"
#include "RaidLib/Util/SystemPaths.h"
#include "fuzz/FuzzScratchRoot.h"
#include "sim/jov/JovSimControl.h"
#include "tests/RaidModel/Implementation/Harnoke/JovSimFixture.h"

namespace zelt {
const char* pStorLibAppName = "tvx_fuzz";
EnumStorLibType gStorDebugDefaultStorLibType = STORLIB_ZELT;
bool disableDebugLog = false;
}  // namespace zelt

using namespace tvx::cim::fwf;

void setTieringLibraryRoot(const std::string& root);

namespace {

const char* const kRoutines[] = {"CreateVirtualPool",     "DeleteVirtualPool",       "CreateVirtualVolume",
                                 "DeleteVirtualVolume",   "ModifyVirtualPool",       "ModifyVirtualVolume",
                                 "FlushVirtualVolume",    "GetVirtualVolumeStats",   "ResetVirtualVolumeStats",
                                 "GetVirtualPoolMembers", "GetVirtualVolumeMembers", "CreateDataCacheVolume",
                                 "DeleteDataCacheVolume", "getRoutineList",          "NoSuchRoutine"};

const char* const kNames[] = {"Name",
                              "Description",
                              "NumberOfLogicalDevice",
                              "LDDeviceNumbers",
                              "CapacityInSectors",
                              "ChunkSize",
                              "TierLevel",
                              "VirtualPoolId",
                              "VolumeName",
                              "VolumeType",
                              "VirtualPoolsCount",
                              "ListOfVirtualPoolIds",
                              "UsedSizeInSectors",
                              "KnobSetting",
                              "VirtualVolumeId",
                              "SSDPoolId",
                              "reqCapacityFromSSDPool",
                              "LDDeviceNumber",
                              "LDCapacityInSectors"};

const Primitive_DataType kTypes[] = {PDT_STRING, PDT_UINT8, PDT_UINT16, PDT_UINT32, PDT_UINT64, PDT_BOOLEAN};

template <typename T>
CIMValue<T> valueOf(const std::string& bytes, bool isArray) {
  std::vector<T> values;
  for (size_t i = 0; i < bytes.size() && i < 16; ++i)
    values.push_back(static_cast<T>(static_cast<unsigned char>(bytes[i])));
  if (!isArray && values.size() > 1) values.resize(1);
  return CIMValue<T>(values, isArray, false);
}

CIMProperty argumentFrom(const std::string& line) {
  const unsigned char nameByte = line.empty() ? 0 : static_cast<unsigned char>(line[0]);
  const unsigned char typeByte = line.size() > 1 ? static_cast<unsigned char>(line[1]) : 0;
  const std::string values = line.size() > 2 ? line.substr(2) : std::string();
  const size_t known = sizeof kNames / sizeof kNames[0];
  const std::string name = nameByte < known ? kNames[nameByte] : values;
  const bool isArray = (typeByte & 0x10) != 0;
  const Primitive_DataType scalar = kTypes[(typeByte & 0x0F) % (sizeof kTypes / sizeof kTypes[0])];
  CIMProperty argument;
  argument.setName(name);
  switch (scalar) {
    case PDT_STRING:
      argument.mutableStringValue() = CIMValue<std::string>(std::vector<std::string>{values}, isArray, false);
      argument.setType(isArray ? PDT_STRING_ARRAY : PDT_STRING);
      break;
    case PDT_UINT8:
      argument.mutableUint8Value() = valueOf<unsigned char>(values, isArray);
      argument.setType(isArray ? PDT_UINT8_ARRAY : PDT_UINT8);
      break;
    case PDT_UINT16:
      argument.mutableUint16Value() = valueOf<unsigned short>(values, isArray);
      argument.setType(isArray ? PDT_UINT16_ARRAY : PDT_UINT16);
      break;
    case PDT_UINT32:
      argument.mutableUint32Value() = valueOf<unsigned int>(values, isArray);
      argument.setType(isArray ? PDT_UINT32_ARRAY : PDT_UINT32);
      break;
    case PDT_UINT64:
      argument.mutableUint64Value() = valueOf<unsigned long long>(values, isArray);
      argument.setType(isArray ? PDT_UINT64_ARRAY : PDT_UINT64);
      break;
    default:
      argument.mutableBoolValue() = CIMValue<bool>(!values.empty() && values[0] != 0, false, false);
      argument.setType(PDT_BOOLEAN);
      break;
  }
  return argument;
}

void prepare() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  const std::string root = fuzzroot::scratchRoot("tvxargs");
  tvx::cim::setSystemRoot(root);
  setTieringLibraryRoot(root);
  std::filesystem::create_directories(root + "/dev/mapper");
  std::ofstream(root + "/dev/mapper/jov_dev").close();
  std::filesystem::create_directories(root + "/jov");
  if (jovsim_set_directory((root + "/jov").c_str()) != 0) abort();
  char error[256] = "";
  if (jovsim_reset() != 0 || jovsim_seed_text(kSeededDriver, error, sizeof error) != 0) abort();
  TVXInterface::getInstance()->initialize(false, false);
  // The library object goes before the root is removed.
  std::atexit([] { TVXInterface::getInstance()->terminate(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  prepare();
  if (size == 0) return 0;
  char error[256] = "";
  if (jovsim_reset() != 0 || jovsim_seed_text(kSeededDriver, error, sizeof error) != 0) abort();
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const char* routine = kRoutines[data[0] % (sizeof kRoutines / sizeof kRoutines[0])];
  CIMMethodParam in;
  size_t start = 0;
  while (start < input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    in.addArgument(argumentFrom(input.substr(start, end - start)));
    start = end + 1;
  }
  std::vector<CIMProperty> keys;
  if (size > 1 && (data[1] & 1) != 0) {
    keys.push_back(CIMProperty("VirtualPoolId", CIMValue<unsigned int>(10u, false, false), true, PDT_UINT32, false));
    keys.push_back(CIMProperty("VirtualVolumeId", CIMValue<unsigned int>(20u, false, false), true, PDT_UINT32, false));
  }
  const CIMObjectPath path("host", "root/kyv/tvx/smi_15", "TVX_TierService", keys);
  CIMMethodParam out;
  {
    TvxLibraryLock lock;
    TVXInterface::getInstance()->GetConfig();
  }
  const unsigned int result = TVXInterface::getInstance()->execute(path, routine, in, out);
  // The routines answer success, failure, a missing member key or an unknown name.
  if (result != 0 && result != 1 && result != 3 && result != 15) abort();
  return 0;
}
