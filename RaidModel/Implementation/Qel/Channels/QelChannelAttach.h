#pragma once
// QelChannelAttach: the controller family's data of one channel, held as the
// channel's attachment: a copy of the controller API's channel record, which
// it writes into the channel's configuration element, and the identify of
// every hard drive on the channel.

#include <cstdint>

#include "RaidLib/Util/Ret.h"
#include "RaidModel/Interface/Tree/Serializable.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"

STOR_NAMESPACE_BEGIN

class Channel;

class QelChannelAttach : public Serializable {
 public:
  // The attachment keeps room for the controller family's full channel
  // record; the controller API hands over only its first words, and the rest
  // stays zero.
  static constexpr size_t kRecordSize = 84;
  static_assert(sizeof(_tagREZ_CHANNEL_ENUM_INFO) <= kRecordSize, "the API record fits the attachment's copy");

  // Byte positions of the values it reads.
  enum : size_t {
    CHANNEL_NUMBER = 0,
    ADAPTER_SCSI_ID = 4,
    TARGETS_AVAILABLE = 8,
    PHYSICAL_TYPE = 12,
    MAX_USAGE_TYPE = 16,
    CLUSTER_WORD = 20,
    PARTNER_CHANNEL = 24,
    PARTNER_SCSI_ID = 28,
    CHANNEL_STATUS = 32,
    PORTS_MAPPED = 36,
    MAX_SPEED = 40
  };

  // Attaches itself to the channel (which then owns it) and takes the record
  // when there is one.
  QelChannelAttach(Channel* pChannelIN, const _tagREZ_CHANNEL_ENUM_INFO* info);
  // The copy for a replicated channel: flags and record of right.
  QelChannelAttach(Channel* pChannelIN, const QelChannelAttach& right);
  QelChannelAttach(const QelChannelAttach&) = delete;
  QelChannelAttach& operator=(const QelChannelAttach&) = delete;
  ~QelChannelAttach() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;
  // The user configuration carries no channel-record values.
  void writeToXML(Writer*) const override {}

  // Copies the record and derives the cluster flag; null changes nothing.
  void setRezInfo(const _tagREZ_CHANNEL_ENUM_INFO* pChanInfoIN);
  // Switches the identify light of every hard drive below the channel; every
  // drive is asked, and the result is the last failure (or 0).
  Ret identifyDevice(bool on);

  uint32_t word(size_t at) const;
  Channel* getChannel() const { return pChannel; }
  bool getIsPaused() const { return isPaused; }
  bool getIsClustered() const { return isClustered; }
  const unsigned char* record() const { return rezChannelInfo; }

 private:
  Channel* pChannel;  // not owned: the channel owns this attachment
  unsigned char rezChannelInfo[kRecordSize] = {};
  bool isPaused = false;
  bool isClustered = false;
};

STOR_NAMESPACE_END
