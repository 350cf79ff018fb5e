// The cached SMART statistics text as a drive's one-attribute query walks
// it: any text, a buffer of the size the first byte chooses, and the answer
// held within that buffer. No controller is opened (the enumeration
// record's availability is 4).

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <memory>
#include <string>

#include "fuzz/QelFuzzAdapter.h"
#include "RaidModel/Implementation/Qel/Devices/QelHardDrive.h"
#include "RaidModel/Interface/Channels/SCSIChannel.h"

using namespace STORLIB_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  QelAdapter* adapter = qelFuzzAdapter();
  static QelHardDrive* drive = [adapter] {
    auto* channel = new SCSIChannel(adapter, 0, 7, EnumSpeed(80));
    adapter->addChild(channel);
    auto* d = new QelHardDrive(adapter, channel, 0, 0);
    channel->addChild(d);
    return d;
  }();
  delete[] adapter->pSmartStatXml;
  adapter->pSmartStatXml = new char[size - 1];
  memcpy(adapter->pSmartStatXml, data + 1, size - 1);
  adapter->smartStatXmlLen = size - 1;

  const unsigned long room = 1 + data[0] * 4u;
  std::unique_ptr<char[]> buffer(new char[room]);
  unsigned long length = room;
  char id[] = "c2";
  const Ret ret = drive->getSmartInfoById(id, buffer.get(), length);
  if (ret.getReturn() != -13 && (length >= room || buffer[length] != '\0')) __builtin_trap();
  return 0;
}
