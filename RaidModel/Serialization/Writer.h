#pragma once
// The attribute writer through which every object of the configuration tree
// describes itself: one typed call per attribute (name and value), plus raw
// text, addresses and whole trees. The order of the operations is part of the
// library's class interface.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class Addr;
class RaidObject;

class Writer {
 public:
  virtual ~Writer() {}
  virtual void writeChar(const char* name, char value) = 0;
  virtual void writeUChar(const char* name, unsigned char value) = 0;
  virtual void writeLong(const char* name, long value) = 0;
  virtual void writeULong(const char* name, unsigned long value) = 0;
  virtual void writeShort(const char* name, short value) = 0;
  virtual void writeUShort(const char* name, unsigned short value) = 0;
  virtual void writeInt(const char* name, int value) = 0;
  virtual void writeUInt(const char* name, unsigned int value) = 0;
  virtual void writeUIntHex(const char* name, unsigned int value) = 0;
  virtual void writeFloat(const char* name, float value) = 0;
  virtual void writeDouble(const char* name, double value) = 0;
  virtual void writeU64(const char* name, unsigned long long value) = 0;
  virtual void writeI64(const char* name, long long value) = 0;
  virtual void writeBlockT(const char* name, unsigned long long value) = 0;
  virtual void writeBool(const char* name, bool value) = 0;
  virtual void writeString(const char* name, const char* value) = 0;
  virtual void writeASCIIString(const char* name, char* value) = 0;
  virtual void writeObject(const RaidObject* object) = 0;
  virtual void writeObject(const RaidObject& object) = 0;
  virtual void writeObject(const Addr* address) = 0;
  virtual void writeObject(const Addr& address) = 0;
  virtual void writeAddr(const Addr* address) = 0;
  virtual void writeAddrDefinedIDsOnly(const Addr& address) = 0;
  virtual void writeAddr(const Addr& address) = 0;
  virtual void writeTree(const RaidObject* root) = 0;
  virtual void writeTree(const RaidObject& root) = 0;
  virtual void writeRawString(const char* text) = 0;
  virtual void writeBinary(const char* name, const char* data, unsigned long length) = 0;
  virtual void addTag(const char* text) = 0;
};

STOR_NAMESPACE_END
