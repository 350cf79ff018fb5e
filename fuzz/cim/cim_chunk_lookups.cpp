// A client's chunk "InstanceID" (the drive it names and the extent it seeks)
// and the chunk lists the storage side answers for it: the logical drive
// that holds the extent, and the chunks of a drive or logical drive that a
// mask selects. The gateway answers "GetPartition" and "GetVDPartition"
// with the chunks the input lists.
//
// Input: a mask byte, then lines. The first line is the client's
// InstanceID, the second the drive or logical drive key of the listing
// requests; every further line is a chunk: its SEDeviceID, PoolId,
// ChunkType and GroupNum separated by '|' (an empty field leaves the
// property out, ChunkType "t" gives it as text).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/values/CIMMethodParam.h"
#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/StorageGateway.h"
#include "CIM_Providers/framework/StorageSide.h"

using namespace qel::cim::fwf;

namespace {

const char kHost[] = "host1";
const char kNamespace[] = "root/kyv/qel/smi_15";

CIMProperty text(const std::string& name, const std::string& value, bool isKey = false) {
  return CIMProperty(name, CIMValue<std::string>(value, false, false), isKey, PDT_STRING, false);
}

CIMProperty number(const std::string& name, const std::string& value) {
  const auto parsed = static_cast<unsigned short>(std::strtoul(value.c_str(), nullptr, 10));
  return CIMProperty(name, CIMValue<unsigned short>(parsed, false, false), false, PDT_UINT16, false);
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == '|') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  out.resize(4);
  return out;
}

CIMInstance chunkOf(const std::string& line) {
  const std::vector<std::string> f = fields(line);
  CIMInstance chunk("QEL_StorageExtent");
  chunk.setPath(CIMObjectPath(kHost, kNamespace, "QEL_StorageExtent", {}));
  chunk.addProperty(text("SEDeviceID", f[0]));
  if (!f[1].empty()) chunk.addProperty(text("PoolId", f[1]));
  if (f[2] == "t") {
    chunk.addProperty(text("ChunkType", "1"));
  } else if (!f[2].empty()) {
    chunk.addProperty(number("ChunkType", f[2]));
  }
  if (!f[3].empty()) chunk.addProperty(number("GroupNum", f[3]));
  return chunk;
}

// Answers both listing routines with the input's chunks.
class ListingGateway : public StorageGateway {
 public:
  ListingGateway() : guard_(KyvMutexInit()) {}
  ~ListingGateway() { KyvMutexDelete(&guard_); }
  KyvMutexHandle getStorlibGuard() override { return guard_; }
  uint32_t initialize(bool, bool, bool, bool) override { return 0; }
  uint32_t terminate() override { return 0; }
  uint32_t modifyInstance(_eQELObjectType, std::vector<CIMProperty>&, std::vector<CIMProperty>&) override { return 0; }
  uint32_t execute(const CIMObjectPath&, const std::string& routine, const CIMMethodParam&,
                   CIMMethodParam& out) override {
    if (routine != "GetPartition" && routine != "GetVDPartition") return 1;
    out.addArgument(CIMProperty("Partition", CIMValue<CIMInstance>(chunks, true, false), false, PDT_INSTANCE_ARRAY,
                                false));
    return 0;
  }

  std::vector<CIMInstance> chunks;

 private:
  KyvMutexHandle guard_;
};

ListingGateway* g_gateway = nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mask = data[0];
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  std::string instanceId;
  std::string key;
  std::getline(lines, instanceId);
  std::getline(lines, key);
  ListingGateway gateway;
  for (std::string line; std::getline(lines, line);) gateway.chunks.push_back(chunkOf(line));

  g_gateway = &gateway;
  StorageSide::Accessors accessors;
  accessors.gateway = [] { return static_cast<StorageGateway*>(g_gateway); };
  StorageSide::install(accessors);

  CIMObjectPath extentPath(kHost, kNamespace, "QEL_StorageExtent", {text("InstanceID", instanceId, true)});
  CommonFunctions::GetVdID(extentPath);
  std::vector<CIMInstance> selected;
  CIMObjectPath drive(kHost, kNamespace, "QEL_DiskDriveView", {text("DDDeviceID", key, true)});
  CommonFunctions::GetPDChunks(drive, mask, selected);
  CIMObjectPath pool(kHost, kNamespace, "QEL_ConcretePoolView", {text("SPInstanceID", key, true)});
  CommonFunctions::GetVDChunks(pool, mask, selected);
  if (selected.size() > 2 * gateway.chunks.size()) abort();  // each listing selects from its own chunks

  StorageSide::install(StorageSide::Accessors());
  g_gateway = nullptr;
  return 0;
}
