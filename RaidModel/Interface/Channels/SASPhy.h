/*
 * Declares a tree node that holds the state of one PHY link: its own address and protocols, those
 * of the attached side, link rates and error counters. The fields are public and filled by a
 * constructor, by assignment or by build() from XML. Both addresses live in fixed buffers inside
 * the object, so a PHY owns no separate text memory for them.
 */
#pragma once
// SASPhy: one SAS PHY with its link, below the controller or below a device
// with SAS ports. Its number is the sasPhyID of its address ("phyID").

#include "RaidLib/Util/Ret.h"
#include "RaidModel/Interface/Channels/EnumSAS.h"
#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

class SimpleXmlParser;
// The controller API's equaliser reply of one PHY; opaque to the model.
struct _DFE_RESP_STRUCT;

class SASPhy : public RaidObject {
 public:
  // Size in bytes of each address buffer: 31 characters and the terminating null.
  static const unsigned long kAddressSize = 32;

  SASPhy();
  SASPhy(unsigned long phyID, const char* SASaddress, unsigned char initiatorProtocols, unsigned char targetProtocols,
         unsigned long attachedPhyID, const char* attachedSASaddress, unsigned char attachedInitiatorProtocols,
         unsigned char attachedTargetProtocols, EnumSASDeviceType attachedDeviceType,
         EnumSASNegotiatedLinkRate negPhyLinkRate, EnumSASProgrammedLinkRate progMinPhyLinkRate,
         EnumSASProgrammedLinkRate progMaxPhyLinkRate, EnumSASHardwareLinkRate hwMinPhyLinkRate,
         EnumSASHardwareLinkRate hwMaxPhyLinkRate, unsigned char phyChangeCount, bool virtualPhy,
         unsigned char pathTimeout, EnumSASRoutingType routingType, unsigned char errorLogPhyID, unsigned int counter0,
         unsigned int counter1, unsigned int counter2, unsigned int counter3);
  SASPhy(const SASPhy& other);
  explicit SASPhy(SimpleXmlParser& parser);
  ~SASPhy() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;

  // The base version leaves info untouched and returns RETURN_NOT_SUPPORTED.
  virtual Ret getPhySASDfeInfo(_DFE_RESP_STRUCT& info);

  SASPhy& operator=(const SASPhy& other);
  // Any two PHYs compare equal.
  bool operator==(const SASPhy&) const { return true; }
  // Follows operator==, so neither operator can tell whether a PHY has changed.
  bool operator!=(const SASPhy&) const { return false; }

  unsigned long getPhyID() const { return addr2.sasPhyID; }
  const char* getSASaddress() const { return SASaddress; }
  const char* getAttachedSASaddress() const { return attachedSASaddress; }
  void setSASaddress(const char* text);
  void setAttachedSASaddress(const char* text);

  void build(SimpleXmlParser& parser);

  EnumSASDeviceType attachedDeviceType;
  EnumSASNegotiatedLinkRate negPhyLinkRate;
  unsigned char initiatorProtocols;
  unsigned char targetProtocols;
  unsigned char attachedInitiatorProtocols;
  unsigned char attachedTargetProtocols;
  char SASaddress[kAddressSize];
  char attachedSASaddress[kAddressSize];
  unsigned long attachedPhyID;
  EnumSASProgrammedLinkRate progMinPhyLinkRate;
  EnumSASProgrammedLinkRate progMaxPhyLinkRate;
  EnumSASHardwareLinkRate hwMinPhyLinkRate;
  EnumSASHardwareLinkRate hwMaxPhyLinkRate;
  unsigned char phyChangeCount;
  bool virtualPhy;
  unsigned char pathTimeout;
  EnumSASRoutingType routingType;
  // This field and the counters are neither written to XML nor read from it, so a PHY built from
  // XML has them at 0.
  unsigned char errorLogPhyID;
  unsigned int errorLogCounters[4];

 private:
  // Shared by the copy constructor and assignment. A new field must be added here too, or copies
  // silently lose it.
  void copyFields(const SASPhy& other);
};

STOR_NAMESPACE_END
