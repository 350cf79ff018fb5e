/*
 * Formats typed values as name="value" attributes, puts them into elements and appends it all to
 * one growing text block. The typed writers meet in grabAttribute, which reserves an attribute
 * whole; appendAttribute copies a finished value into the gap, while writeString and writeBinary
 * fill it themselves. Trees go through writeNode, which lets an object write its attributes back
 * through this writer and then descends into its children with a deeper indent. A piece that finds
 * no room is dropped and sets allocFailed while writing goes on, so the text is complete only if
 * failed() is still false at the end.
 */
#include "RaidModel/Serialization/XMLWriter.h"

#include <cstdio>
#include <cstring>

#include "RaidLib/Util/Addr.h"
#include "RaidModel/Serialization/AttributeText.h"
#include "RaidModel/Interface/Tree/RaidObject.h"
#include "RaidModel/Serialization/DecimalText.h"
#include "RaidModel/Serialization/TextAppend.h"

STOR_NAMESPACE_BEGIN

namespace {

const uint64_t kMaxOpenIndent = 62;
const uint64_t kMaxCloseIndent = 61;
const char kSpaces[] = "                                                              ";  // 62
static_assert(sizeof(kSpaces) - 1 == kMaxOpenIndent, "one run of spaces covers every indentation");

// Compares exactly with the object's serializedName. A match drops the element and its whole
// subtree from the user configuration.
bool isLeftOutOfUserConfig(const char* elementName) {
  return std::strcmp(elementName, "SESEnclosureDevice") == 0 || std::strcmp(elementName, "SASPhy") == 0 ||
         std::strcmp(elementName, "SASConnector") == 0;
}

}  // namespace

XMLWriter::XMLWriter(char** ppOut)
    : pBuffer(ppOut != nullptr ? *ppOut : nullptr),
      ppBufferOut(ppOut),
      scratch(),
      buffSize(0),
      strSize(0),
      indent(0),
      indentStep(4),
      allocFailed(false) {}

XMLWriter::~XMLWriter() { textRelease(block()); }

// Holds references to the writer's fields, so textGrab can replace the block and update the sizes
// directly. A pointer into the text taken before an append may be stale after it.
TextBlockRef XMLWriter::block() { return TextBlockRef{pBuffer, ppBufferOut, buffSize, strSize, allocFailed}; }

uint64_t XMLWriter::getBuffSize() const { return buffSize; }
uint64_t XMLWriter::getStrSize() const { return strSize; }

void XMLWriter::append(const char* text, uint64_t n) {
  textAppend(block(), text, n);
}

void XMLWriter::append(const char* text) { append(text, std::strlen(text)); }

// Room for one attribute, taken as one piece: a blank, the name, =, and a
// value of valueLength characters in double quotes. All but the value is
// written; the answer is where the value goes, null when the text could not
// grow.
char* XMLWriter::grabAttribute(const char* name, uint64_t valueLength) {
  const uint64_t nameLength = std::strlen(name);
  // The 4 counts the blank, the equals sign and two quotes: name id with value 12 takes 2 + 2 + 4
  // = 8 bytes.
  const uint64_t n = nameLength + valueLength + 4;
  // Before the first append buffSize is 0, so this answers null and textGrab allocates the block.
  char* at = textRoomInPlace(pBuffer, buffSize, strSize, n);
  if (at == nullptr) at = textGrab(block(), n);
  if (at == nullptr) return nullptr;
  *at++ = ' ';
  std::memcpy(at, name, nameLength);
  at += nameLength;
  *at++ = '=';
  *at++ = '"';
  // The closing quote is placed before the value exists, so the caller must write exactly
  // valueLength characters in front of it.
  at[valueLength] = '"';
  return at;
}

void XMLWriter::appendAttribute(const char* name, const char* value, uint64_t valueLength) {
  char* at = grabAttribute(name, valueLength);
  if (at != nullptr) std::memcpy(at, value, valueLength);
}

void XMLWriter::appendUnsigned(const char* name, unsigned long long value) {
  // The largest 64-bit value has 20 digits. No NUL is stored; the length comes from the two
  // pointers.
  char digits[24];
  char* end = digits + sizeof(digits);
  char* start = unsignedDigits(value, end);
  appendAttribute(name, start, end - start);
}

void XMLWriter::appendSigned(const char* name, long long value) {
  char digits[24];
  char* end = digits + sizeof(digits);
  char* start = signedDigits(value, end);
  appendAttribute(name, start, end - start);
}

void XMLWriter::appendFormatted(const char* name, const char* format, double value) {
  // Six decimals of a value of great magnitude take over 300 characters.
  char text[400];
  const int n = std::snprintf(text, sizeof(text), format, value);
  // A formatting error leaves the attribute out and does not set allocFailed.
  if (n < 0) return;
  // snprintf answers the length the full text would have had, so it is capped at what the array
  // holds without its NUL.
  appendAttribute(name, text, static_cast<uint64_t>(n) < sizeof(text) ? n : sizeof(text) - 1);
}

void XMLWriter::writeCharacter(const char* name, unsigned char value) {
  if (const char* e = xmlEntityOf(value)) {
    appendAttribute(name, e, std::strlen(e));
    return;
  }
  // A NUL character has no text of its own: an empty value.
  const char c = static_cast<char>(value);
  appendAttribute(name, &c, value == 0 ? 0 : 1);
}

void XMLWriter::writeChar(const char* name, char value) { writeCharacter(name, static_cast<unsigned char>(value)); }
void XMLWriter::writeUChar(const char* name, unsigned char value) { writeCharacter(name, value); }
// Only the low 32 bits of a long are kept, here and in writeULong: where long has 64 bits,
// 4294967295 is written here as -1.
void XMLWriter::writeLong(const char* name, long value) { appendSigned(name, static_cast<int32_t>(value)); }
void XMLWriter::writeULong(const char* name, unsigned long value) {
  appendUnsigned(name, static_cast<uint32_t>(value));
}
void XMLWriter::writeShort(const char* name, short value) { appendSigned(name, value); }
void XMLWriter::writeUShort(const char* name, unsigned short value) { appendUnsigned(name, value); }
void XMLWriter::writeInt(const char* name, int value) { appendSigned(name, value); }
void XMLWriter::writeUInt(const char* name, unsigned int value) { appendUnsigned(name, value); }

void XMLWriter::writeUIntHex(const char* name, unsigned int value) {
  char text[16];
  const int n = std::snprintf(text, sizeof(text), "0x%x", value);
  appendAttribute(name, text, n);
}

void XMLWriter::writeFloat(const char* name, float value) { appendFormatted(name, "%f", value); }
void XMLWriter::writeDouble(const char* name, double value) { appendFormatted(name, "%f", value); }
void XMLWriter::writeDoubleToThreeDecimal(const char* name, double value) { appendFormatted(name, "%.3f", value); }
void XMLWriter::writeU64(const char* name, unsigned long long value) { appendUnsigned(name, value); }
void XMLWriter::writeI64(const char* name, long long value) { appendSigned(name, value); }
void XMLWriter::writeBlockT(const char* name, unsigned long long value) { writeU64(name, value); }

void XMLWriter::writeBool(const char* name, bool value) {
  if (value) {
    appendAttribute(name, "true", 4);
  } else {
    appendAttribute(name, "false", 5);
  }
}

void XMLWriter::writeString(const char* name, const char* value) {
  // A null text is written as the empty text rather than dereferenced.
  const unsigned char* v = reinterpret_cast<const unsigned char*>(value != nullptr ? value : "");
  // The value is measured first and then copied, so both passes must agree on every character's
  // length or the closing quote would be misplaced.
  char* at = grabAttribute(name, attributeTextLength(v));
  if (at != nullptr) copyAttributeText(v, at);
}

void XMLWriter::writeASCIIString(const char* name, char* value) {
  // Works in the caller's buffer, which stays changed after the call: byte 0xC1 becomes 0x41, the
  // letter A.
  clearHighBits(value);
  writeString(name, value);
}

void XMLWriter::writeBinary(const char* name, const char* data, unsigned long length) {
  static const char kHex[] = "0123456789abcdef";
  // Two hex digits per byte with a blank between bytes: 3 bytes take 3 * 3 - 1 = 8 characters.
  // Length 0 is handled apart because the subtraction would wrap to a huge number.
  const uint64_t valueLength = length == 0 ? 0 : length * 3 - 1;
  char* at = grabAttribute(name, valueLength);
  if (at == nullptr) return;
  for (unsigned long i = 0; i < length; ++i) {
    const unsigned char b = static_cast<unsigned char>(data[i]);
    if (i != 0) *at++ = ' ';
    *at++ = kHex[b >> 4];
    *at++ = kHex[b & 0x0f];
  }
}

void XMLWriter::addTag(const char* text) { append(text); }

void XMLWriter::writeRawString(const char* text) {
  if (text == nullptr || *text == '\0') return;
  append(text);
}

void XMLWriter::writeAddr2(const Addr2* a) {
  if (a == nullptr) return;
  // A type of 0 is left out here, while writeAddr2All writes it as well.
  if (a->storlibType != 0) writeInt("storlibType", a->storlibType);
  writeAddr(static_cast<const Addr*>(a));
}

void XMLWriter::writeAddr2(const Addr2& a) { writeAddr2(&a); }

void XMLWriter::writeAddr2All(const Addr2* a) {
  if (a == nullptr) return;
  writeInt("storlibType", a->storlibType);
  writeAddrAll(static_cast<const Addr*>(a));
}

void XMLWriter::writeAddr2All(const Addr2& a) { writeAddr2All(&a); }

void XMLWriter::writeObject(const Addr* a) {
  if (a == nullptr) return;
  append("<Addr", 5);
  writeAddr(a);
  append("/>", 2);
}

void XMLWriter::writeObject(const Addr& a) { writeObject(&a); }

void XMLWriter::writeObject(const Addr2* a) {
  if (a == nullptr) return;
  append("<Addr", 5);
  writeAddr2(a);
  append("/>", 2);
}

void XMLWriter::writeObject(const Addr2& a) { writeObject(&a); }

void XMLWriter::writeObject(const RaidObject* object) {
  if (object == nullptr) return;
  append("<", 1);
  append(object->serializedName());
  // The tag is still open here, so the attributes that the object writes land inside it. Children
  // are not written; that takes writeTree.
  object->writeTo(this);
  append("/>", 2);
}

void XMLWriter::writeObject(const RaidObject& object) { writeObject(&object); }

void XMLWriter::appendIndent(uint64_t maxSpaces, const char* tag) {
  // With a step of 4 from indent 0, depth 15 gives 60 spaces for both tags; from depth 16 on the
  // opening tag stays at 62 and the closing tag at 61.
  const uint64_t spaces = indent < maxSpaces ? indent : maxSpaces;
  const uint64_t tagLength = std::strlen(tag);
  char* at = textGrab(block(), spaces + tagLength);
  if (at == nullptr) return;
  std::memcpy(at, kSpaces, spaces);
  std::memcpy(at + spaces, tag, tagLength);
}

void XMLWriter::writeNode(const RaidObject* node, bool userConfig) {
  const char* name = node->serializedName();
  appendIndent(kMaxOpenIndent, "<");
  append(name);
  if (userConfig) {
    node->writeToXML(this);
  } else {
    node->writeTo(this);
  }
  // Counts children before any are filtered, so a node whose children are all left out still gets
  // separate opening and closing tags.
  const unsigned long count = node->getChildCount();
  if (count == 0) {
    append("/>\n", 3);
    return;
  }
  append(">\n", 2);
  indent += indentStep;
  for (unsigned long i = 0; i < count; ++i) {
    const RaidObject* child = node->getChild(static_cast<int>(i));
    // Goes back through the public tree methods rather than writeNode, so that null children are
    // skipped and the user configuration filter applies at every level.
    if (userConfig) {
      writeUserConfigTree(child);
    } else {
      writeTree(child);
    }
  }
  // Must undo the step taken before the loop, so that the closing tag lines up with its opening
  // tag and later siblings keep their depth.
  indent -= indentStep;
  appendIndent(kMaxCloseIndent, "</");
  append(name);
  append(">\n", 2);
}

void XMLWriter::writeTree(const RaidObject* root) {
  if (root != nullptr) writeNode(root, false);
}

void XMLWriter::writeTree(const RaidObject& root) { writeTree(&root); }

void XMLWriter::writeUserConfigTree(const RaidObject* root) {
  if (root == nullptr || isLeftOutOfUserConfig(root->serializedName())) return;
  writeNode(root, true);
}

STOR_NAMESPACE_END
