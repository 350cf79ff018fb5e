#pragma once
// SASConnector: one lane of a connector of the controller: the lane's
// channel, device and PHY numbers and SAS address, the connector's number,
// type and name, and the lane's capability flags and functional mode.

#include <cstdint>

#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

class SimpleXmlParser;

class SASConnector : public RaidObject {
 public:
  static const unsigned long kTextSize = 32;

  SASConnector();
  explicit SASConnector(SimpleXmlParser& parser);
  ~SASConnector() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;

  void build(SimpleXmlParser& parser);

  int32_t getChannelID() const { return channelID; }
  int32_t getDeviceID() const { return deviceID; }
  int32_t getLaneID() const { return laneID; }
  int32_t getPhyID() const { return phyID; }
  int32_t getConnectorID() const { return connectorID; }
  int32_t getConnectorType() const { return connectorType; }
  const char* getSASaddress() const { return SASaddress; }
  const char* getConnectorName() const { return connectorName; }
  bool getHBACapable() const { return bHBACapable; }
  bool getRAIDCapable() const { return bRAIDCapable; }
  bool getTransitMode() const { return bTransitMode; }
  int32_t getFunctionalMode() const { return functionalMode; }
  void setSASaddress(const char* text);
  void setConnectorName(const char* text);

  int32_t channelID;
  int32_t deviceID;
  int32_t laneID;
  char SASaddress[kTextSize];
  int32_t phyID;
  int32_t connectorID;
  int32_t connectorType;
  char connectorName[kTextSize];
  bool bHBACapable;
  bool bRAIDCapable;
  bool bTransitMode;
  int32_t functionalMode;
};

STOR_NAMESPACE_END
