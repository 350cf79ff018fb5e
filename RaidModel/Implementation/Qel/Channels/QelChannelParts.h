#pragma once
// What the controller family's three channel classes share: the identify of
// a channel's hard drives through its attachment, and the copy of a
// channel's SES-2 enclosures and hard drives into a replicated tree.

#include "RaidLib/Util/Ret.h"

STOR_NAMESPACE_BEGIN

class Channel;
class QelAdapter;
class QelChannelAttach;

// The channel's attachment as a channel attachment: -2 with "pAttach==NULL"
// or "pAttach != QelChannelAttach" (logged with the caller's source name)
// when it is missing or of another kind; otherwise the attachment's
// identify. An exception becomes -13.
Ret qelChannelIdentify(const Channel& channel, bool on, const char* traceName, const char* sourceFile);

// Copies, onto copy and the new controller, every SES-2 enclosure device
// below source and then every hard drive below it (breadth-first order).
// SAF-TE enclosures and other devices are not copied.
void qelCopyChannelDevices(QelAdapter* adapter, Channel* copy, const Channel& source);

// The attachment of a channel when it is a channel attachment, else null.
QelChannelAttach* qelChannelAttachOf(const Channel& channel);

// The attachment's flags, channel status and partner SCSI ID; 0 (false) when
// the channel has no channel attachment.
bool qelChannelIsClustered(const Channel& channel);
bool qelChannelIsPaused(const Channel& channel);
int qelChannelStatus(const Channel& channel);
unsigned int qelChannelPartnerID(const Channel& channel);

STOR_NAMESPACE_END
