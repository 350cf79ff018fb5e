#pragma once
// XMLWriter: turns Writer calls into configuration XML text in a growing
// memory block published through the caller's pointer variable, and walks a
// configuration tree to write it as nested elements. The destructor releases
// the text; a caller that keeps it copies it first.

#include <cstdint>

#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

class Addr2;
struct TextBlockRef;

class XMLWriter : public Writer {
 public:
  // *ppBufferOut is null, or a block from new[] that the writer takes over.
  explicit XMLWriter(char** ppBufferOut);
  ~XMLWriter() override;
  XMLWriter(const XMLWriter&) = delete;
  XMLWriter& operator=(const XMLWriter&) = delete;

  void writeChar(const char* name, char value) override;
  void writeUChar(const char* name, unsigned char value) override;
  void writeLong(const char* name, long value) override;
  void writeULong(const char* name, unsigned long value) override;
  void writeShort(const char* name, short value) override;
  void writeUShort(const char* name, unsigned short value) override;
  void writeInt(const char* name, int value) override;
  void writeUInt(const char* name, unsigned int value) override;
  void writeUIntHex(const char* name, unsigned int value) override;
  void writeFloat(const char* name, float value) override;
  void writeDouble(const char* name, double value) override;
  void writeU64(const char* name, unsigned long long value) override;
  void writeI64(const char* name, long long value) override;
  void writeBlockT(const char* name, unsigned long long value) override;
  void writeBool(const char* name, bool value) override;
  void writeString(const char* name, const char* value) override;
  void writeASCIIString(const char* name, char* value) override;
  void writeObject(const RaidObject* object) override;
  void writeObject(const RaidObject& object) override;
  void writeObject(const Addr* address) override;
  void writeObject(const Addr& address) override;
  void writeAddr(const Addr* address) override;
  void writeAddrDefinedIDsOnly(const Addr& address) override;
  void writeAddr(const Addr& address) override;
  void writeTree(const RaidObject* root) override;
  void writeTree(const RaidObject& root) override;
  void writeRawString(const char* text) override;
  void writeBinary(const char* name, const char* data, unsigned long length) override;
  void addTag(const char* text) override;

  virtual void writeDoubleToThreeDecimal(const char* name, double value);
  virtual void writeObject(const Addr2* address);
  virtual void writeObject(const Addr2& address);
  virtual void writeAddrAll(const Addr* address);
  virtual void writeAddrAll(const Addr& address);
  virtual void writeAddr2(const Addr2* address);
  virtual void writeAddr2(const Addr2& address);
  virtual void writeAddr2All(const Addr2* address);
  virtual void writeAddr2All(const Addr2& address);
  virtual void writeUserConfigTree(const RaidObject* root);
  virtual uint64_t getBuffSize() const;
  virtual uint64_t getStrSize() const;

  // True once an allocation failed: some piece is missing from the text, so
  // it must not be handed out (callers answer -3).
  bool failed() const { return allocFailed; }

  char* pBuffer;
  char** ppBufferOut;
  char scratch[64];
  uint64_t buffSize;
  uint64_t strSize;
  uint64_t indent;
  uint64_t indentStep;
  bool allocFailed;

 private:
  TextBlockRef block();
  char* grabAttribute(const char* name, uint64_t valueLength);
  void append(const char* text, uint64_t n);
  void append(const char* text);
  void appendIndent(uint64_t maxSpaces, const char* tag);
  void appendAttribute(const char* name, const char* value, uint64_t valueLength);
  void appendUnsigned(const char* name, unsigned long long value);
  void appendSigned(const char* name, long long value);
  void appendFormatted(const char* name, const char* format, double value);
  void writeCharacter(const char* name, unsigned char value);
  void writeNode(const RaidObject* node, bool userConfig);
};

STOR_NAMESPACE_END
