/*
 * Turns the arguments of a client's method call into a LogicalDriveSpec, or into drive numbers,
 * and passes them to the storage library's create, modify and delete calls. Create and modify
 * share one path: key, arguments, block sizes, log, member drive check, library call, and the
 * first step that fails ends the routine with its code. The block size step comes after the
 * arguments because it may read the device tree again, and the member check has to see that newer
 * tree. The deletes need no request and go from the key and arguments straight to the library.
 */
#include "CIM_Providers/access/creation/VolumeRoutines.h"

#include <vector>

#include "CIM_Providers/access/creation/ChunkSpecText.h"
#include "CIM_Providers/access/creation/EngineTree.h"
#include "CIM_Providers/access/creation/MemberDriveChecks.h"
#include "CIM_Providers/access/creation/MethodArguments.h"
#include "CIM_Providers/access/creation/StorLibCreate.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/access/wrappers/ControllerWrappers.h"
#include "CIM_Providers/access/wrappers/DriveRoleChecks.h"
#include "CIM_Providers/access/wrappers/LogicalDriveWrappers.h"
#include "CIM_Providers/access/wrappers/WrapperShape.h"
#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidModel/Interface/Logical/LogicalDriveEnums.h"
#include "rezapi/exports/events_tasks/RezEvent.h"

ACCESS_NAMESPACE_BEGIN

using namespace STORLIB_NS;

namespace {

// Null when there is no gateway as well as when the gateway has no library; callers answer both
// with REZIF_NO_LIBRARY.
StorLibPlugin* gatewayLibraryOrNull() {
  QelREZInterface* gateway = QelREZInterface::getInstance();
  return gateway != nullptr ? gateway->library() : nullptr;
}

CIMProperty uint32Out(const char* name, unsigned int value) {
  return CIMProperty(name, CIMValue<unsigned int>(value, false, false), false, PDT_UINT32, false);
}
CIMProperty uint32ArrayOut(const char* name, const std::vector<unsigned int>& values) {
  return CIMProperty(name, CIMValue<unsigned int>(values, true, false), false, PDT_UINT32_ARRAY, false);
}

// The drives the chunks name on the controller; a chunk of an existing
// logical drive names none.
std::vector<Addr> namedDrives(uint16_t controller, const std::vector<ChunkSpec>& chunks) {
  std::vector<Addr> drives;
  for (const ChunkSpec& chunk : chunks) {
    if (chunk.channelID == engine::kUnsetId || chunk.deviceID == engine::kUnsetId) continue;
    drives.push_back(driveAddress(
        _pdiskIdf{controller, static_cast<int>(chunk.channelID), static_cast<int>(chunk.deviceID)}));
  }
  return drives;
}

// The chunks of "InChunkSpec".
_REZIF_Return readChunks(const CIMMethodParam& in, LogicalDriveSpec& request) {
  std::vector<std::string> texts;
  // The chunk list is required, so an absent argument and a refused one end the same way.
  if (readStringListArgument(in, "InChunkSpec", texts) != ArgumentRead::Found) {
    KyvLogMsg(KYV_LOG_DEBUG, "No valid data for Chunk Spec");
    return REZIF_INVALID_PARAM;
  }
  for (const std::string& text : texts) {
    ChunkSpec chunk;
    if (!parseChunkSpecText(text, chunk)) {
      KyvLogMsg(KYV_LOG_DEBUG, "Invalid Chunk Spec : %s", text.c_str());
      return REZIF_INVALID_PARAM;
    }
    // Chunks keep the client's order, which readBlockSizes relies on when the last known drive
    // decides. A bad text further on leaves the earlier chunks in the request, but the callers
    // then return without using it.
    request.chunks.push_back(chunk);
  }
  return REZIF_SUCCESS;
}

// The block size of each chunk's drive looked up, once every argument is
// read: the last chunk on a known drive sets the request's block size. A
// drive pushed back since the monitor's last read is looked up on the tree
// read again, as are the checks and the library's own request after.
void readBlockSizes(StorLibPlugin& library, uint16_t controller, LogicalDriveSpec& request) {
  readTreeAgainForGoneDrives(library, namedDrives(controller, request.chunks));
  for (const ChunkSpec& chunk : request.chunks) {
    const uint32_t blockSize = StorLibCreate::getInstance()->getBlockSize(
        &library, controller, static_cast<uint32_t>(chunk.channelID), static_cast<uint32_t>(chunk.deviceID));
    KyvLogMsg(KYV_LOG_DEBUG, "[LDSPEC] BlockSize = %d", static_cast<int>(blockSize));
    // Zero must not overwrite a size already found: looked-up sizes of 512, 0 leave 512, while
    // 512, 0, 4096 leave 4096. If all are zero, the request keeps the block size it had.
    if (blockSize != 0) request.blockSize = blockSize;
  }
}

// Writes the field only when the argument was read, so on failure it keeps its earlier value. The
// 16-bit value is widened to int, which holds its full range 0 to 65535.
_REZIF_Return readUint16Into(const CIMMethodParam& in, const char* name, const char* description, int& field) {
  uint16_t value = 0;
  const _REZIF_Return read = requireArgument(readUint16Argument, in, name, description, value);
  if (read == REZIF_SUCCESS) field = value;
  return read;
}

// The order decides which argument is reported when both are missing or malformed: with nameFirst
// the name, otherwise the level. Create asks for the level first, modify for the name.
_REZIF_Return readNameAndLevel(const CIMMethodParam& in, LogicalDriveSpec& request, bool nameFirst) {
  std::string name;
  uint16_t level = 0;
  _REZIF_Return result = REZIF_SUCCESS;
  // Captures result by reference, so the code of a failed name read is still there for the return
  // after each test below.
  auto readName = [&] {
    result = requireArgument(readStringArgument, in, "VDName", "VD Name", name);
    if (result == REZIF_SUCCESS) request.setName(name.c_str());
    return result;
  };
  if (nameFirst && readName() != REZIF_SUCCESS) return result;
  if ((result = requireArgument(readUint16Argument, in, "RaidLevel", "Raid Level", level)) != REZIF_SUCCESS)
    return result;
  request.raidLevel = static_cast<EnumRaidLevel>(level);
  if (!nameFirst && readName() != REZIF_SUCCESS) return result;
  return REZIF_SUCCESS;
}

// Stripe size and the three cache settings as the client sends them.
_REZIF_Return readStripeAndCaches(const CIMMethodParam& in, LogicalDriveSpec& request) {
  // Read into a plain int first, because readUint16Into takes an int reference and an enum field
  // cannot bind to one. The cast follows only after a successful read.
  int stripe = 0;
  _REZIF_Return result = readUint16Into(in, "StripeSize", "Stripe Size", stripe);
  if (result != REZIF_SUCCESS) return result;
  request.stripeSize = static_cast<EnumStripeSize>(stripe);
  if ((result = readUint16Into(in, "ReadCacheSetting", "Read Cache Settings", request.readCacheSetting)) !=
      REZIF_SUCCESS)
    return result;
  if ((result = readUint16Into(in, "WriteCacheSetting", "Write Cache Settings", request.writeCacheSetting)) !=
      REZIF_SUCCESS)
    return result;
  return readUint16Into(in, "VandrellSetting", "Orvel Settings", request.vandrellPreferredSetting);
}

_REZIF_Return readInitAndPriority(const CIMMethodParam& in, LogicalDriveSpec& request) {
  _REZIF_Return result = readUint16Into(in, "InitMethod", "Init Method", request.initMethod);
  if (result != REZIF_SUCCESS) return result;
  // Goes through a local int for the same reason as the stripe size; initMethod is an int field
  // and is filled directly.
  int priority = 0;
  if ((result = readUint16Into(in, "TaskPriority", "Task Priority", priority)) != REZIF_SUCCESS) return result;
  request.taskPriority = static_cast<EnumPriorityLevel>(priority);
  return REZIF_SUCCESS;
}

// Called after readBlockSizes so that the logged BlockSize is the one the library will get. The
// format specifiers match the arguments by position and type, so a field that changes its type
// needs its specifier changed too.
void logRequest(unsigned controller, const LogicalDriveSpec& request) {
  KyvLogMsg(KYV_LOG_DEBUG,
            "[LDSPEC] Controller = %u, Name = %s, RaidLevel = %d, StripeSize = %d, ReadCache = %d, WriteCache = %d, "
            "Vandrell = %d, VandrellWriteCache = %d, VandrellWritePolicy = %d, InitMethod = %d, TaskPriority = %d, "
            "BlockSize = %u, Chunks = %zu",
            controller, request.name, static_cast<int>(request.raidLevel), static_cast<int>(request.stripeSize),
            request.readCacheSetting, request.writeCacheSetting, request.vandrellPreferredSetting,
            request.vandrellWriteCachePreferredSetting, request.vandrellWriteCachePolicySetting, request.initMethod,
            static_cast<int>(request.taskPriority), request.blockSize, request.chunks.size());
  for (const ChunkSpec& c : request.chunks) {
    KyvLogMsg(KYV_LOG_DEBUG,
              "[LDSPEC] Chunk : Channel = %lu, Device = %lu, LogicalID = %lu, Start = %llu, Count = %llu, Group = "
              "%lu, Type = %d",
              c.channelID, c.deviceID, c.logicalID, c.start, c.count, c.group, static_cast<int>(c.type));
  }
}

}  // namespace

// Every check comes before the library call, and out is filled only after that call, so a refused
// request returns a code and no output arguments.
_REZIF_Return RezifExCreateVD(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out) {
  StorLibPlugin* library = gatewayLibraryOrNull();
  if (library == nullptr) return REZIF_NO_LIBRARY;
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExCreateVD Enter");
  uint16_t controller = 0;
  _REZIF_Return result = readControllerKey(path, controller);
  if (result != REZIF_SUCCESS) return result;
  LogicalDriveSpec request;
  bool isVandrell3 = false;
  const ArgumentRead vandrell3 = readBoolArgument(in, "IsVandrell3", isVandrell3);
  // The flag is optional, with three outcomes: absent is logged and counts as false, a malformed
  // one refuses the call, and a good one selects the branch below.
  if (vandrell3 == ArgumentRead::Refused) {
    KyvLogMsg(KYV_LOG_DEBUG, "No valid data for IsVandrell3");
    return REZIF_INVALID_PARAM;
  }
  if (vandrell3 == ArgumentRead::Absent) KyvLogMsg(KYV_LOG_DEBUG, "No valid data for IsVandrell3");
  bool verifyWithOs = false;
  if ((result = requireArgument(readBoolArgument, in, "VerifyWithOs", "VerifyWithOS", verifyWithOs)) != REZIF_SUCCESS)
    return result;
  if ((result = readChunks(in, request)) != REZIF_SUCCESS) return result;
  if ((result = readNameAndLevel(in, request, false)) != REZIF_SUCCESS) return result;
  // This branch sets the stripe size and cache settings itself and does not read the client's, so
  // "StripeSize", "ReadCacheSetting", "WriteCacheSetting" and "VandrellSetting" may be missing
  // here. In the other branch each of them is required.
  if (isVandrell3) {
    request.stripeSize = static_cast<EnumStripeSize>(1024);
    request.readCacheSetting = 1;
    request.writeCacheSetting = 1;
    request.vandrellPreferredSetting = 1;
    request.vandrellWriteCachePreferredSetting = 1;
    request.vandrellWriteCachePolicySetting = 9;
  } else {
    if ((result = readStripeAndCaches(in, request)) != REZIF_SUCCESS) return result;
    // The client has no argument for these two, so an ordinary drive gets fixed zeros.
    request.vandrellWriteCachePreferredSetting = 0;
    request.vandrellWriteCachePolicySetting = 0;
  }
  request.isVandrell = isVandrell3;
  if ((result = readInitAndPriority(in, request)) != REZIF_SUCCESS) return result;
  readBlockSizes(*library, controller, request);
  logRequest(controller, request);
  // Runs after readBlockSizes, which may have refreshed the tree the drives are checked on. Create
  // passes WholeDriveOnly for JBOD members, where modify passes Refused.
  if ((result = checkNamedMemberDrives(*library, controller, request, JbodMembers::WholeDriveOnly)) != REZIF_SUCCESS)
    return result;
  // Value-initialized, so "PoolID" has a defined value even if the call returns without filling
  // the container.
  tag_REZ_CONTAINER container{};
  Ret ret;
  const unsigned int created = rezifCreateLogicalDrive(controller, request, container, isVandrell3, verifyWithOs, ret);
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExCreateVD APIReturnCode = %d", ret.getAPIReturn());
  // The output arguments are added whether or not the call succeeded. The client gets two results:
  // the return value is the library call's own code, "RetStat" the status held in ret.
  if (!isVandrell3) out.addArgument(uint32Out("PoolID", container.container));
  out.addArgument(uint32Out("RetStat", static_cast<unsigned int>(ret.getAPIReturn())));
  return static_cast<_REZIF_Return>(created);
}

// Follows the steps of RezifExCreateVD with the logical drive taken from the pool path. There is
// no "IsVandrell3" here, so the stripe size and cache settings are always required from the
// client, and nothing is written to the output arguments.
_REZIF_Return RezifExModifyVD(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  StorLibPlugin* library = gatewayLibraryOrNull();
  if (library == nullptr) return REZIF_NO_LIBRARY;
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExModifyVD Enter");
  _vdiskIdf target;
  _REZIF_Return result = readLogicalDriveKey(path, target);
  if (result != REZIF_SUCCESS) return result;
  LogicalDriveSpec request;
  if ((result = readNameAndLevel(in, request, true)) != REZIF_SUCCESS) return result;
  if ((result = readChunks(in, request)) != REZIF_SUCCESS) return result;
  if ((result = readStripeAndCaches(in, request)) != REZIF_SUCCESS) return result;
  request.vandrellWriteCachePreferredSetting = 0;
  request.vandrellWriteCachePolicySetting = 0;
  if ((result = readInitAndPriority(in, request)) != REZIF_SUCCESS) return result;
  // The controller comes from the pool key, not from an argument, so the chunks are looked up on
  // the controller that holds the drive being changed.
  readBlockSizes(*library, static_cast<uint16_t>(target.adapterId), request);
  logRequest(static_cast<unsigned>(target.adapterId), request);
  if ((result = checkNamedMemberDrives(*library, static_cast<uint32_t>(target.adapterId), request,
                                       JbodMembers::Refused)) != REZIF_SUCCESS)
    return result;
  Ret ret;
  const unsigned int modified = rezifModifyLogicalDrive(target, request, ret);
  if (modified == REZIF_SUCCESS) KyvLogMsg(KYV_LOG_DEBUG, "Returning success form RezifExModifyVD");
  return static_cast<_REZIF_Return>(modified);
}

// The drive is identified by two parts: the controller from the path and the number from "PoolID".
// The status in ret is not passed on; the client sees only the returned code.
_REZIF_Return RezifExDeleteVD(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam&) {
  uint16_t controller = 0;
  _REZIF_Return result = readControllerKey(path, controller);
  if (result != REZIF_SUCCESS) return result;
  uint32_t pool = 0;
  if ((result = requireArgument(readUint32Argument, in, "PoolID", "PoolID", pool)) != REZIF_SUCCESS) return result;
  _vdiskIdf drive;
  drive.adapterId = controller;
  drive.logicalDriveId = static_cast<int>(pool);
  Ret ret;
  return static_cast<_REZIF_Return>(rezifDeleteLogicalDrive(drive, ret));
}

_REZIF_Return RezifExDeleteMultipleVD(const CIMObjectPath& path, const CIMMethodParam& in, CIMMethodParam& out) {
  uint16_t controller = 0;
  const _REZIF_Return key = readControllerKey(path, controller);
  if (key != REZIF_SUCCESS) return key;
  // Each argument is optional; one given is read with its type and a value,
  // as every routine reads its arguments: a null list is no list of drives.
  std::vector<unsigned int> ids;
  bool all = false;
  uint32_t force = 0;
  // Only Refused stops the call. An absent argument leaves its default: an empty list, all false,
  // force 0. The tests stop at the first refused argument, so the ones after it are not read.
  if (readUint32ListArgument(in, "PoolIDList", ids) == ArgumentRead::Refused ||
      readBoolArgument(in, "bAllFlag", all) == ArgumentRead::Refused ||
      readUint32Argument(in, "forceFlag", force) == ArgumentRead::Refused) {
    KyvLogMsg(KYV_LOG_DEBUG, "No valid data for DeleteMultipleVD");
    return REZIF_INVALID_PARAM;
  }
  Ret ret;
  const unsigned int deleted =
      rezifDeleteMultipleVD(controller, ids, static_cast<EnumDeleteAllLDForceOption>(force), all, ret);
  out.addArgument(uint32ArrayOut("PoolIDList", ids));
  // An array with a single element, however many drives were named: there is one status for the
  // whole call.
  out.addArgument(uint32ArrayOut("APIReturnCode", {static_cast<unsigned int>(ret.getAPIReturn())}));
  return static_cast<_REZIF_Return>(deleted);
}

ACCESS_NAMESPACE_END
