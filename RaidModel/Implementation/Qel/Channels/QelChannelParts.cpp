/*
 * Reaches a channel's controller data through its generic attachment pointer, and rebuilds its
 * devices for a replicated tree. The value readers and the identify go through
 * qelChannelAttachOf(), which checks the attachment's kind before casting, so a missing or foreign
 * attachment gives 0, false or an error. The device copy needs no attachment: it searches the
 * source channel by class name and adds a new object to the target channel for each match.
 */
#include "RaidModel/Implementation/Qel/Channels/QelChannelParts.h"

#include <memory>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Channels/QelChannelAttach.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Implementation/Qel/Enclosures/QelSES2EnclosureDevice.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Tree/FilterCollection.h"

STOR_NAMESPACE_BEGIN

QelChannelAttach* qelChannelAttachOf(const Channel& channel) {
  Serializable* a = channel.pAttachment;
  if (a == nullptr || !a->isInstanceOf("QelChannelAttach")) return nullptr;
  return static_cast<QelChannelAttach*>(a);
}

bool qelChannelIsClustered(const Channel& channel) {
  const QelChannelAttach* a = qelChannelAttachOf(channel);
  return a != nullptr && a->getIsClustered();
}

bool qelChannelIsPaused(const Channel& channel) {
  const QelChannelAttach* a = qelChannelAttachOf(channel);
  return a != nullptr && a->getIsPaused();
}

int qelChannelStatus(const Channel& channel) {
  const QelChannelAttach* a = qelChannelAttachOf(channel);
  return a != nullptr ? static_cast<int>(a->word(QelChannelAttach::CHANNEL_STATUS)) : 0;
}

unsigned int qelChannelPartnerID(const Channel& channel) {
  const QelChannelAttach* a = qelChannelAttachOf(channel);
  return a != nullptr ? a->word(QelChannelAttach::PARTNER_SCSI_ID) : 0;
}

Ret qelChannelIdentify(const Channel& channel, bool on, const char* traceName, const char* sourceFile) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, traceName);
  Ret ret(RETURN_SUCCESS);
  try {
    // Null is tested separately because qelChannelAttachOf() returns null both for no attachment
    // and for one of another kind, and the logged text has to tell them apart.
    if (channel.pAttachment == nullptr) {
      qelBadParameter(sourceFile, __LINE__, ret, "pAttach==NULL", 0);
      return ret;
    }
    QelChannelAttach* attach = qelChannelAttachOf(channel);
    if (attach == nullptr) {
      qelBadParameter(sourceFile, __LINE__, ret, "pAttach != QelChannelAttach", 0);
      return ret;
    }
    ret = attach->identifyDevice(on);
  } catch (...) {
    qelExceptionCaught(sourceFile, __LINE__, ret);
  }
  return ret;
}

namespace {

// Every node of kind className below source, in the filter's order.
template <class Copy>
void copyEach(const Channel& source, const char* className, Copy&& copy) {
  FilterCollection found(const_cast<Channel*>(&source));
  found.apply(className, false);
  for (unsigned long i = 0; i < found.size(); ++i) {
    RaidObject* node = found.elementAt(static_cast<int>(i));
    // The class is checked again because the callbacks cast the node statically to the class they
    // asked for.
    if (node != nullptr && node->isInstanceOf(className)) copy(node);
  }
}

}  // namespace

// Both passes add directly to copy, so a drive that sat deeper below source becomes an immediate
// child of the copied channel.
void qelCopyChannelDevices(QelAdapter* adapter, Channel* copy, const Channel& source) {
  copyEach(source, "QelSES2EnclosureDevice", [&](RaidObject* node) {
    // The pointer holds the new device until release() hands it over in the addChild() call; copy
    // is also given to the constructor.
    std::unique_ptr<RaidObject> device(
        new QelSES2EnclosureDevice(adapter, copy, *static_cast<QelSES2EnclosureDevice*>(node)));
    copy->addChild(device.release());
  });
  copyEach(source, "QelHardDrive", [&](RaidObject* node) {
    std::unique_ptr<RaidObject> drive(new QelHardDrive(adapter, copy, *static_cast<QelHardDrive*>(node)));
    copy->addChild(drive.release());
  });
}

STOR_NAMESPACE_END
