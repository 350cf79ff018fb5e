/*
 * Moves the monitor's snapshot between memory and disk through a single tree that the builder
 * owns. A save is build() followed by writeXML(), which serializes the tree, discards it and swaps
 * the finished text into place, so the next save needs a new build(). A load is readXML(), which
 * must keep the file's text in xmlText for as long as the tree read from it is in use.
 */
#include "CIM_Providers/monitor/snapshot/NRMConfigBuilder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "CIM_Providers/monitor/snapshot/NRMProgressCollection.h"
#include "CIM_Providers/monitor/snapshot/NRMSystem.h"
#include "RaidLib/Util/XmlReading/SimpleXmlException.h"
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/XmlReading/XmlDocumentCheck.h"
#include "RaidModel/Serialization/XMLWriter.h"

CIM_NAMESPACE_BEGIN

namespace {

// write() may take only part of the text, so the loop moves on by what was accepted: if 60 of 100
// bytes go out, the next call starts at byte 60 with 40 left. A length of zero succeeds without a
// call.
bool writeAll(int fd, const char* text, size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, text, length);
    if (written < 0) return false;
    text += written;
    length -= static_cast<size_t>(written);
  }
  return true;
}

// Writes the text to a new file beside the target and renames it over the
// target once it is on disk.
bool replaceFile(const std::string& path, const char* text, size_t length) {
  std::string temporary = path + ".XXXXXX";
  // mkstemp fills in the six X characters in place and therefore needs a writable string. Staying
  // in the target's directory keeps the later rename within one file system.
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  // mkstemp creates the file for its owner alone, so the mode is widened to let other accounts
  // read it. fsync has to succeed before the rename, or a crash could leave the snapshot's name on
  // incomplete data.
  const bool written = fchmod(fd, 0644) == 0 && writeAll(fd, text, length) && fsync(fd) == 0;
  // Closed even after a failed write, so the descriptor does not leak; an error reported by close
  // also keeps the old file.
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

NRMConfigBuilder::NRMConfigBuilder(std::string fileName) : configFileName(std::move(fileName)) {}

NRMConfigBuilder::~NRMConfigBuilder() { dropTree(); }

void NRMConfigBuilder::dropTree() {
  if (nrmSystem) nrmSystem->deleteAllChildren();
  nrmSystem.reset();
}

void NRMConfigBuilder::build(STORLIB_NS::System* live, NRMProgressCollection* progress) {
  dropTree();
  nrmSystem = std::make_unique<NRMSystem>(STORLIB_NS::EnumStorLibType(0));
  if (live != nullptr) nrmSystem->build(live);
  auto* collection = new NRMProgressCollection();
  if (progress != nullptr) collection->build(progress);
  nrmSystem->addChild(collection);
}

bool NRMConfigBuilder::writeXML() {
  char* text = nullptr;
  STORLIB_NS::XMLWriter writer(&text);
  if (!nrmSystem) nrmSystem = std::make_unique<NRMSystem>(STORLIB_NS::EnumStorLibType(0));
  writer.writeTree(nrmSystem.get());
  // The tree goes before the outcome is known, so a failed write discards it too.
  dropTree();
  if (configFileName.empty() || writer.failed()) return false;
  const char* written = text != nullptr ? text : "";
  return replaceFile(configFileName, written, writer.getStrSize());
}

bool NRMConfigBuilder::readXML() {
  lastReadError.clear();
  // The old tree must go before xmlText is cleared, because its attribute lists point into that
  // text.
  dropTree();
  xmlText.clear();
  bool fileRead = false;
  if (!configFileName.empty()) {
    std::ifstream file(configFileName, std::ios::binary);
    fileRead = file.is_open();
    if (fileRead) xmlText.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  const size_t length = xmlText.size();
  // The terminator is added after the length is taken: a 500-byte file gives length 500 and a
  // 501-byte buffer.
  xmlText.push_back('\0');
  nrmSystem = std::make_unique<NRMSystem>(STORLIB_NS::EnumStorLibType(0));
  // The parser reads a file cut short after a complete element as a
  // smaller, valid snapshot; only a whole document is compared with.
  if (fileRead) {
    const STORLIB_NS::XmlDocumentVerdict verdict = STORLIB_NS::checkXmlDocument(xmlText.data(), length);
    if (!verdict.whole) {
      lastReadError = "malformed XML at byte " + std::to_string(verdict.offset) + ": " + verdict.reason;
      return false;
    }
  }
  try {
    STORLIB_NS::SimpleXmlParser parser(xmlText.data(), length);
    nrmSystem->build(parser);
  } catch (const STORLIB_NS::SimpleXmlException& error) {
    // A snapshot cut short or damaged compares like no snapshot at all.
    char what[96];
    // The longest message is 59 characters (22 of text, 20 digits, 14 of text, 2 hex digits and
    // the bracket), so it fits the buffer.
    std::snprintf(what, sizeof(what), "malformed XML at byte %llu (character 0x%02X)",
                  static_cast<unsigned long long>(error.offset), static_cast<unsigned char>(error.badChar));
    lastReadError = what;
    // The exception can arrive with part of the tree already built, so that part is thrown away
    // for an empty "System".
    dropTree();
    nrmSystem = std::make_unique<NRMSystem>(STORLIB_NS::EnumStorLibType(0));
    return false;
  }
  return true;
}

void NRMConfigBuilder::resetConfigFile(std::string fileName) { configFileName = std::move(fileName); }

CIM_NAMESPACE_END
