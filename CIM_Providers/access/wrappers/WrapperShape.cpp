/*
 * Turns the providers' drive identifiers into storage-library addresses, and a finished library
 * call into the wrappers' result code.
 */
#include "CIM_Providers/access/wrappers/WrapperShape.h"

ACCESS_NAMESPACE_BEGIN

STORLIB_NS::Addr logicalDriveAddress(_vdiskIdf drive) {
  STORLIB_NS::Addr address;
  address.clear();
  address.setAdapterID(static_cast<STORID_T>(static_cast<int64_t>(drive.adapterId)));
  address.setLogicalDriveID(static_cast<STORID_T>(static_cast<int64_t>(drive.logicalDriveId)));
  return address;
}

STORLIB_NS::Addr driveAddress(const _pdiskIdf& drive) {
  STORLIB_NS::Addr address;
  address.clear();
  address.setAdapterID(static_cast<STORID_T>(static_cast<int64_t>(drive.adapterId)));
  address.setChannelID(static_cast<STORID_T>(static_cast<int64_t>(drive.channelId)));
  address.setDeviceID(static_cast<STORID_T>(static_cast<int64_t>(drive.deviceId)));
  return address;
}

unsigned int foldLibraryResult(const STORLIB_NS::Ret& result, STORLIB_NS::Ret& ret) {
  ret = result;
  // Every nonzero library code folds into the same failure result, so ret is filled first, on
  // failure too: only there can the caller still read the exact code.
  return ret.getReturn() == 0 ? REZIF_SUCCESS : REZIF_FW_FAILURE;
}

ACCESS_NAMESPACE_END
