/*
 * Reads the host's name and its first non-loopback address through two function pointers that can
 * be replaced. setHostFacts stores new pointers, and each read loads its pointer afresh, so a
 * replacement takes effect at the next call.
 */
#include "CIM_Providers/hhr/host/HostFacts.h"

#include <atomic>
#include <cstring>

HHR_NAMESPACE_BEGIN

namespace {

std::atomic<KyvReturnCode (*)(char*, int)> g_readName{KyvGetHostName};
std::atomic<KyvReturnCode (*)(KyvIPAddressList*)> g_readAddresses{KyvGetHostIPAddress};

constexpr KyvReturnCode kNameCut = 1;

}  // namespace

void setHostFacts(const HostFacts& facts) {
  g_readName.store(facts.readName);
  g_readAddresses.store(facts.readAddresses);
}

KyvReturnCode hostName(std::string& name) {
  char buffer[kHostNameBuffer] = {0};
  KyvReturnCode result = g_readName.load()(buffer, kHostNameBuffer);
  if (result != 0) return result;
  const size_t length = strnlen(buffer, kHostNameBuffer);
  // A 255-character name leaves room only for the terminator and looks the same as a cut one, so
  // 254 is the longest name accepted.
  if (length >= kHostNameBuffer - 1) return kNameCut;
  name.assign(buffer, length);
  return 0;
}

std::string firstExternalAddress() {
  KyvIPAddressList list;
  memset(&list, 0, sizeof(list));
  if (g_readAddresses.load()(&list) != 0) return std::string();
  // Capping the reported count keeps the loop inside list.address.
  const unsigned count = list.count < KYV_MAX_IP_ADDRESSES ? list.count : KYV_MAX_IP_ADDRESSES;
  for (unsigned i = 0; i < count; ++i) {
    const std::string address(list.address[i], strnlen(list.address[i], KYV_IP_ADDRESS_TEXT));
    if (address.find("127.0.0") == std::string::npos) return address;
    KyvLogMsg(KYV_LOG_DEBUG, "Ip Address %s %s", address.c_str(), "127.0.0");
  }
  return std::string();
}

HHR_NAMESPACE_END
