#pragma once
// Builders of SES-2 diagnostic pages from their fields, and an enclosure test
// double that records the pages and download requests sent to it and answers
// download status reads from a script.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "RaidLib/Util/Buffer.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"

namespace enclosuretest {

using Bytes = std::vector<uint8_t>;

inline STORLIB_NS::Buffer buffer(const Bytes& bytes) {
  return STORLIB_NS::Buffer(bytes.size(), bytes.empty() ? nullptr : bytes.data());
}

inline Bytes fromBuffer(const STORLIB_NS::Buffer& b) {
  return b.CPtr() == nullptr ? Bytes() : Bytes(b.CPtr(), b.CPtr() + b.Size());
}

// Grows and copies rather than inserting at the end: an optimised build of
// insert() into a vector built from a brace list warns of an out-of-bounds
// move of the (empty) tail.
inline void append(Bytes& to, const Bytes& more) {
  const size_t at = to.size();
  to.resize(at + more.size());
  std::copy(more.begin(), more.end(), to.begin() + static_cast<std::ptrdiff_t>(at));
}

// A page: code, byte 1, big-endian length of the body, then the body.
inline Bytes page(uint8_t code, uint8_t byte1, const Bytes& body) {
  Bytes p = {code, byte1, static_cast<uint8_t>(body.size() >> 8), static_cast<uint8_t>(body.size() & 0xff)};
  append(p, body);
  return p;
}

inline Bytes padded(const std::string& text, size_t size) {
  Bytes b(size, ' ');
  for (size_t i = 0; i < text.size() && i < size; ++i) b[i] = static_cast<uint8_t>(text[i]);
  return b;
}

struct TypeHeader {
  uint8_t type;
  uint8_t count;
};

struct Subenclosure {
  uint8_t id;
  std::vector<TypeHeader> headers;
};

// Configuration page: generation code 0x01020304, one 48-byte enclosure
// descriptor per subenclosure (the first carries identity and WWN bytes),
// then every type descriptor header, then no texts.
inline Bytes configurationPage(const std::vector<Subenclosure>& subs, const std::string& vendor = "ACME",
                               const std::string& product = "JB-4000", Bytes logicalID = {0x50, 0x06, 0x05, 0xB0,
                                                                                          0x00, 0xC7, 0x43, 0x7F},
                               Bytes vendorSpecific = Bytes(8, 0)) {
  Bytes body = {0x01, 0x02, 0x03, 0x04};
  for (size_t s = 0; s < subs.size(); ++s) {
    Bytes d = {0x11, subs[s].id, static_cast<uint8_t>(subs[s].headers.size()), 44};
    append(d, logicalID);
    append(d, padded(vendor, 8));
    append(d, padded(product, 16));
    append(d, padded("0001", 4));
    append(d, vendorSpecific);
    append(body, d);
  }
  for (const Subenclosure& s : subs)
    for (const TypeHeader& h : s.headers) append(body, Bytes{h.type, h.count, s.id, 0});
  return page(0x01, static_cast<uint8_t>(subs.size() - 1), body);
}

// Status page from the status elements in page order (overall ones included).
inline Bytes statusPage(const std::vector<Bytes>& elements) {
  Bytes body = {0, 0, 0, 0};
  for (const Bytes& e : elements) append(body, e);
  return page(0x02, 0, body);
}

// Element descriptor page from the texts in page order.
inline Bytes descriptorPage(const std::vector<std::string>& texts) {
  Bytes body = {0, 0, 0, 0};
  for (const std::string& t : texts) {
    append(body, Bytes{0, 0, static_cast<uint8_t>(t.size() >> 8), static_cast<uint8_t>(t.size() & 0xff)});
    append(body, Bytes(t.begin(), t.end()));
  }
  return page(0x07, 0, body);
}

// A 28-byte phy descriptor with its attached address, address and phy id.
inline Bytes phyDescriptor(uint64_t attached, uint64_t address, uint8_t phyID) {
  Bytes d(28, 0);
  for (int i = 0; i < 8; ++i) {
    d[4 + i] = static_cast<uint8_t>(attached >> (56 - 8 * i));
    d[12 + i] = static_cast<uint8_t>(address >> (56 - 8 * i));
  }
  d[20] = phyID;
  return d;
}

// A SAS additional element status descriptor with EIP set.
inline Bytes sasDescriptorEip(uint8_t elementIndex, uint8_t byte5, uint8_t bay, const std::vector<Bytes>& phys,
                              bool invalid = false) {
  // Byte 3 element index, 4 phy count, 5 descriptor type and NOT ALL PHYS, 7 bay number.
  Bytes d = {static_cast<uint8_t>((invalid ? 0x80 : 0) | 0x10 | 0x06), 0, 0, elementIndex,
       static_cast<uint8_t>(phys.size()), byte5, 0, bay};
  for (const Bytes& p : phys) append(d, p);
  d[1] = static_cast<uint8_t>(d.size() - 2);
  return d;
}

// A SAS additional element status descriptor without EIP.
inline Bytes sasDescriptor(bool notAllPhys, const std::vector<Bytes>& phys) {
  Bytes d = {0x06, 0, static_cast<uint8_t>(phys.size()), static_cast<uint8_t>(notAllPhys ? 1 : 0)};
  for (const Bytes& p : phys) append(d, p);
  d[1] = static_cast<uint8_t>(d.size() - 2);
  return d;
}

inline Bytes additionalStatusPage(const std::vector<Bytes>& descriptors) {
  Bytes body = {0, 0, 0, 0};
  for (const Bytes& d : descriptors) append(body, d);
  return page(0x0A, 0, body);
}

// A download microcode status page with one descriptor per (id, status).
inline Bytes downloadStatusPage(const std::vector<std::pair<uint8_t, uint8_t>>& subs, uint8_t additional = 0) {
  Bytes body = {0, 0, 0, 0};
  for (const auto& s : subs) {
    Bytes d(16, 0);
    d[1] = s.first;
    d[2] = s.second;
    d[3] = additional;
    append(body, d);
  }
  return page(0x0E, static_cast<uint8_t>(subs.size() - 1), body);
}

struct DownloadRequest {
  uint8_t subEnclosure;
  uint8_t mode;
  uint8_t bufferID;
  unsigned long offset;
  unsigned long imageLength;
  Bytes data;
};

// The enclosure double: records what is sent; status reads pop the script
// (its last entry repeats); a scripted Ret code fails the matching call.
class RecordingEnclosure : public STORLIB_NS::SES2EnclosureDevice {
 public:
  STORLIB_NS::Ret sendDiagnosticPage(STORLIB_NS::EnumSESPageCodes code, unsigned char* bytes,
                                     unsigned long length) override {
    sentCodes.push_back(code);
    sentPages.push_back(Bytes(bytes, bytes + length));
    return STORLIB_NS::Ret(sendResult);
  }
  STORLIB_NS::Ret sendDownloadMicrocodeControlPage(unsigned char sub, unsigned char mode, unsigned char bufferID,
                                                   unsigned long offset, unsigned long imageLength,
                                                   STORLIB_NS::Buffer& data) override {
    requests.push_back({sub, mode, bufferID, offset, imageLength, fromBuffer(data)});
    events.push_back("send");
    if (failSendAt >= 0 && static_cast<long>(requests.size()) == failSendAt + 1) return STORLIB_NS::Ret(-5);
    return STORLIB_NS::Ret(0);
  }
  STORLIB_NS::Ret getDownloadMicrocodeStatusPage(STORLIB_NS::Buffer& out) override {
    ++statusReads;
    if (statusScript.empty()) return STORLIB_NS::Ret(-4);
    const Bytes next = statusScript.front();
    if (statusScript.size() > 1) statusScript.pop_front();
    if (next.empty()) return STORLIB_NS::Ret(-4);
    out = buffer(next);
    return STORLIB_NS::Ret(0);
  }
  STORLIB_NS::Ret quiesceForDownload(bool quiesce) override {
    events.push_back(quiesce ? "quiesce" : "release");
    return STORLIB_NS::Ret(quiesce ? quiesceResult : releaseResult);
  }

  // Status pages for subenclosure 0 with these statuses, in order.
  void scriptStatuses(const std::vector<uint8_t>& statuses) {
    for (uint8_t s : statuses) statusScript.push_back(downloadStatusPage({{0, s}}));
  }

  int sendResult = 0;
  int quiesceResult = 0;
  int releaseResult = 0;
  long failSendAt = -1;
  int statusReads = 0;
  std::vector<int> sentCodes;
  std::vector<Bytes> sentPages;
  std::vector<DownloadRequest> requests;
  std::vector<std::string> events;
  std::deque<Bytes> statusScript;
};

}  // namespace enclosuretest
