// The controller object's container records, looked up by container number.

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"

STOR_NAMESPACE_BEGIN

QelLogicalDriveInfo* QelAdapter::getLogicalInfoByContainerNum(unsigned long number) const {
  for (QelLogicalDriveInfo* info : ldInfoList) {
    if (info != nullptr && info->containerNumber() == number) return info;
  }
  return nullptr;
}

STOR_NAMESPACE_END
