#pragma once
// BasicLogicalDrive: the concrete logical drive below a controller. It reads
// itself from a LogicalDrive element of the configuration XML, with its chunks
// and its nested (second-level) drives, and pairs each chunk with the hard
// drive's chunk of the same address. The controller family derives its own
// logical drive from it.

#include "RaidModel/Interface/Logical/LogicalDrive.h"

STOR_NAMESPACE_BEGIN

class ChunkPairing;
class SimpleXmlParser;

class BasicLogicalDrive : public LogicalDrive {
 public:
  BasicLogicalDrive();
  BasicLogicalDrive(Adapter* adapter, Array* array, unsigned long logicalDriveID, EnumLogicalDeviceState state,
                    EnumRaidLevel raidLevel, unsigned long long dataSpace, unsigned long long paritySpace,
                    bool blockedAccess, EnumLogicalDriveCacheMode writeCacheMode, bool lastDriveInArray,
                    bool osPartition);
  BasicLogicalDrive(const BasicLogicalDrive& other);
  // Reads the element the parser stands on (its start event) and leaves the
  // parser on its end event. The controller is needed to pair the chunks.
  BasicLogicalDrive(Adapter* adapter, SimpleXmlParser& parser);
  // Reads the element likewise with a given index of the controller's drive
  // chunks: the controller's reader shares one index among all its logical
  // drives, so that reading stays linear in the number of drives.
  BasicLogicalDrive(Adapter* adapter, SimpleXmlParser& parser, ChunkPairing& pairing);
  ~BasicLogicalDrive() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;

  virtual void build(SimpleXmlParser& parser);

 private:
  // Logical drives nest two levels deep; a document may nest them deeper,
  // but not so deep that reading, writing or deleting the tree runs out of
  // stack. Elements below this depth are passed over.
  static constexpr int kMaxNesting = 32;

  // A nested drive at the given depth, read with the outer drive's index of
  // drive chunks.
  BasicLogicalDrive(Adapter* adapter, SimpleXmlParser& parser, ChunkPairing& pairing, int depth);
  void readGuarded(SimpleXmlParser& parser, ChunkPairing* pairing, int depth);
  void walk(SimpleXmlParser& parser, ChunkPairing& pairing, int depth);
  void readNestedDrive(SimpleXmlParser& parser, ChunkPairing& pairing, int depth);
  void readChunk(SimpleXmlParser& parser, ChunkPairing& pairing);
  // nameLengths: the length of each name of the attribute list, or null.
  void applyAttributes(const uint32_t* nameLengths);
};

STOR_NAMESPACE_END
