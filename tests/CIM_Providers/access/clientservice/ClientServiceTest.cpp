// The client service's provider class: its one instance with the host's
// name and first address that is not a loopback one (the address list read
// within its eight entries whatever count it carries), and its methods,
// handed to the gateway's method table or answered by the class.
#include <cstring>

#include "CIM_Providers/access/clientservice/ClientServiceHostFacts.h"
#include "CIM_Providers/access/clientservice/QEL_ClientService.h"
#include "tests/CIM_Providers/access/GatewayFixture.h"
#include "tests/CIM_Providers/access/routines/MethodArguments.h"

namespace accesstest {
namespace {

using CIM_NS::fwf::QEL_ClientService;

// Feeds the client service a made-up host name and address list through two replaceable host
// functions, then checks the instance and the method answers it produces. The functions read their
// answers from the two globals here, so a test changes the globals first and then enumerates. The
// fixture resets both and installs the functions before each test, and puts default facts back
// afterwards.
KyvIPAddressList g_addresses;
bool g_hostNameFails = false;

KyvReturnCode fixtureHostName(char* buffer, int length) {
  if (g_hostNameFails) return KYV_FAILURE;
  snprintf(buffer, static_cast<size_t>(length), "%s", "raidhost");
  return KYV_SUCCESS;
}

KyvReturnCode fixtureAddresses(KyvIPAddressList* list) {
  *list = g_addresses;
  return KYV_SUCCESS;
}

// The count is passed separately from the entries so that a test can make it disagree with them,
// as with 0 for one entry or 255 for eight.
void setAddresses(uint8_t count, const std::vector<std::string>& entries) {
  // Clears the entries of an earlier call too; otherwise a shorter list would leave old addresses
  // behind it.
  memset(&g_addresses, 0, sizeof g_addresses);
  g_addresses.count = count;
  for (size_t i = 0; i < entries.size() && i < KYV_MAX_IP_ADDRESSES; ++i) {
    // Copies at most the width of an entry and adds no terminator, so a text that fills the entry
    // ends without a zero byte and the reader has to stop by width.
    memcpy(g_addresses.address[i], entries[i].data(), std::min<size_t>(entries[i].size(), KYV_IP_ADDRESS_TEXT));
  }
}

class ClientServiceTest : public GatewayTest {
 protected:
  ClientServiceTest() {
    // The globals outlive a single test, so a failure switched on by one test would otherwise
    // carry over to the next.
    g_hostNameFails = false;
    setAddresses(0, {});
    ClientServiceHostFacts facts;
    facts.hostName = fixtureHostName;
    facts.addresses = fixtureAddresses;
    setClientServiceHostFacts(facts);
  }
  // Later tests in the same process would otherwise keep getting this fixture's host name and
  // addresses.
  ~ClientServiceTest() override { setClientServiceHostFacts(ClientServiceHostFacts()); }

  std::vector<CIMInstance> enumerate() {
    CIMObjectPath path("host1", "root/kyv/qel/smi_15", "QEL_ClientService", {});
    std::vector<CIMInstance> out;
    service_.enumerateInstances(path, out, false);
    return out;
  }
  // The two bracketed texts mark a missing instance and a missing property, so an expected ""
  // means that the property is there with no address in it.
  std::string address() {
    const std::vector<CIMInstance> instances = enumerate();
    if (instances.size() != 1) return "(no instance)";
    CIMInstance instance = instances[0];
    CIMProperty* property = instance.getPropertyByName("IPAddress");
    return property != nullptr ? firstString(*property) : "(none)";
  }
  uint32_t invoke(const char* method, const std::vector<CIMProperty>& arguments, CIMMethodParam& out) {
    return service_.invokeMethod(CIMObjectPath("host1", "root/kyv/qel/smi_15", "QEL_ClientService", {}), method,
                                 argumentsOf(arguments), out);
  }

  QEL_ClientService service_;
};

TEST_F(ClientServiceTest, OneInstanceNamesTheHostAndItsService) {
  // The loopback entry comes first and has to be skipped. The second carries a leading space and a
  // trailing tab, which are expected to be gone from the property.
  setAddresses(2, {"127.0.0.1", " 10.1.2.3\t"});
  const std::vector<CIMInstance> instances = enumerate();
  ASSERT_EQ(instances.size(), 1u);
  CIMInstance instance = instances[0];
  std::vector<std::string> keys;
  for (const CIMProperty& property : instance.getPropertyList()) {
    if (property.m_isKey) keys.push_back(property.getName());
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"SystemName", "Name", "CreationClassName", "SystemCreationClassName"}));
  EXPECT_EQ(accesstest::namesOf(instance), (std::vector<std::string>{"SystemName", "Name", "CreationClassName",
                                                          "SystemCreationClassName", "HostName", "IPAddress"}));
  EXPECT_EQ(firstString(*instance.getPropertyByName("SystemName")), "raidhost");
  EXPECT_EQ(firstString(*instance.getPropertyByName("SystemCreationClassName")), "QEL_ControllerComputerSystem");
  EXPECT_EQ(firstString(*instance.getPropertyByName("IPAddress")), "10.1.2.3");
  EXPECT_EQ(log.count("Ip Address 127.0.0.1 127.0.0"), 1u);

  // When the name can't be read, SystemName and HostName are left out, but the instance is still
  // served with its address.
  g_hostNameFails = true;
  CIMInstance nameless = enumerate().at(0);
  EXPECT_EQ(accesstest::namesOf(nameless),
            (std::vector<std::string>{"Name", "CreationClassName", "SystemCreationClassName", "IPAddress"}));
}

TEST_F(ClientServiceTest, TheAddressWalkStaysWithinTheList) {
  setAddresses(2, {"127.0.0.1", "127.0.0.2"});
  EXPECT_EQ(address(), "");
  // The entry holds a usable address, but a count of 0 means that it must not be read.
  setAddresses(0, {"10.0.0.1"});
  EXPECT_EQ(address(), "");
  // A count past the eight entries, every entry filled to its last byte.
  setAddresses(255, std::vector<std::string>(8, "127.0.0.1234567890"));
  EXPECT_EQ(address(), "");
  std::vector<std::string> entries(8, "127.0.0.9");
  // Only the eighth and last entry is not a loopback one, so the walk has to reach it and still
  // stop there despite the count of 255. Its 18 characters must also come back whole.
  entries[7] = "192.168.100.200:99";
  setAddresses(255, entries);
  EXPECT_EQ(address(), "192.168.100.200:99");
}

TEST_F(ClientServiceTest, MethodsGoToTheMethodTableOrAreAnsweredHere) {
  CIMMethodParam role;
  EXPECT_EQ(invoke("IsUserRoleAdmin", {}, role), 0u);
  EXPECT_EQ(outNames(role), std::vector<std::string>{"Role"});
  EXPECT_EQ(outText(role, "Role"), "Administrator");

  // The name in another case is the declared method.
  CIMMethodParam lowerCased;
  EXPECT_EQ(invoke("isuserroleadmin", {}, lowerCased), 0u);
  EXPECT_EQ(outText(lowerCased, "Role"), "Administrator");
  CIMMethodParam none;
  // A routine's refusal reaches the client as 3, with the class's line.
  EXPECT_EQ(invoke("VerifyUser", {sint8sIn("Username", "root")}, none), 3u);
  EXPECT_TRUE(log.has(LogCapture::error("invokeMethod :: Method VerifyUser failed on QEL_ClientService.")));
  // A refused call must not hand back any output arguments.
  EXPECT_EQ(none.getArgumentCount(), 0u);
}

}  // namespace
}  // namespace accesstest
