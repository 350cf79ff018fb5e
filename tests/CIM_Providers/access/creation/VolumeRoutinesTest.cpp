// The logical-drive methods that take the client's own chunk list or numbers:
// the chunk text, the request that reaches the storage library with each
// argument, the out-arguments, and the refusals that reach nothing.
#include "CIM_Providers/access/creation/ChunkSpecText.h"
#include "tests/CIM_Providers/access/creation/CreationFixture.h"

namespace accesstest {
namespace {

using namespace STORLIB_NS;

// In chunk text this is the decimal 2147483647, standing for an ID that is not given. The largest
// value the logical-drive field accepts is this one: 2147483648 is refused below.
constexpr unsigned long kUnset = 0x7fffffff;

TEST(ChunkSpecText, SevenDecimalFieldsOrNothing) {
  // A refused row gives only its text and `false`; the remaining members keep their defaults,
  // which the loop does not compare.
  struct Case {
    const char* text;
    bool parsed;
    unsigned long channel = 0, device = 0, logical = 0, group = 0;
    unsigned long long count = 0, start = 0;
    int type = 0;
  };
  // The text order differs from the member order: channel, type, device, group, logical drive,
  // count, start. So "4,1,5,2,7,100,0" gives type 1, group 2, logical drive 7 and count 100, while
  // its channel 4 and device 5 are replaced by kUnset. Type 65537 comes out as 1, its low 16 bits.
  // Count and start use the full 64 bits: 18446744073709551615 is accepted as a start, and a count
  // one higher is refused. Signs, spaces, hex digits and empty fields are refused too.
  const Case cases[] = {
      {"0,1,3,0,2147483647,1048576,2048", true, 0, 3, kUnset, 0, 1048576, 2048, 1},
      // A chunk of an existing logical drive names no drive.
      {"4,1,5,2,7,100,0", true, kUnset, kUnset, 7, 2, 100, 0, 1},
      {"0,65537,3,0,2147483647,5000000000,18446744073709551615", true, 0, 3, kUnset, 0, 5000000000ULL,
       18446744073709551615ULL, 1},
      {"0,1,3,0,2147483647,1048576", false},
      {"0,1,3,0,2147483647,1048576,2048,9", false},
      {"0,1,3,0,2147483647,1048576,", false},
      {"0,1,,0,2147483647,1048576,2048", false},
      {"0,1,3,0,2147483648,1048576,2048", false},
      {"0,1,3,0,2147483647,18446744073709551616,2048", false},
      {"-1,1,3,0,2147483647,1048576,2048", false},
      {"0,1,3,0,2147483647,1048576,2048 ", false},
      {"0,1,0x3,0,2147483647,1048576,2048", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ChunkSpec chunk;
    // A marker no row expects: finding 42 afterwards shows that a refused text did not write the
    // start field.
    chunk.start = 42;
    ASSERT_EQ(parseChunkSpecText(c.text, chunk), c.parsed);
    if (!c.parsed) {
      EXPECT_EQ(chunk.start, 42u);
      continue;
    }
    EXPECT_EQ(chunk.channelID, c.channel);
    EXPECT_EQ(chunk.deviceID, c.device);
    EXPECT_EQ(chunk.logicalID, c.logical);
    EXPECT_EQ(chunk.group, c.group);
    EXPECT_EQ(chunk.count, c.count);
    EXPECT_EQ(chunk.start, c.start);
    EXPECT_EQ(static_cast<int>(chunk.type), c.type);
  }
}

// A null name gives a path with no key at all, which the routines answer with 13, unlike a key
// whose number is bad, which gives 4.
CIMObjectPath controllerPath(const char* csName) {
  std::vector<CIMProperty> keys;
  if (csName != nullptr) keys.push_back(keyOf("CSName", csName));
  return CIMObjectPath("host1", "root/kyv/qel/smi_15", "QEL_ControllerView", keys);
}
// ModifyVD is addressed through the pool, with no drive argument: in "0_3" the part after the
// underscore is the logical drive, 3.
CIMObjectPath poolPath(const char* id) {
  return CIMObjectPath("host1", "root/kyv/qel/smi_15", "QEL_ConcreteStoragePoolView", {keyOf("SPInstanceID", id)});
}

// A complete argument list that both CreateVD and ModifyVD accept; the tests drop or replace
// single entries to reach one rule at a time. The three chunks lie on devices 0, 1 and 2 of
// channel 0, each 40960 long from 2048.
std::vector<CIMProperty> createArguments() {
  return {boolArg("IsVandrell3", false),
          boolArg("VerifyWithOs", true),
          textsArg("InChunkSpec", {"0,1,0,0,2147483647,40960,2048", "0,1,1,0,2147483647,40960,2048",
                                   "0,1,2,0,2147483647,40960,2048"}),
          uint16Arg("RaidLevel", 5),
          textArg("VDName", "data"),
          uint16Arg("StripeSize", 256),
          uint16Arg("ReadCacheSetting", 1),
          uint16Arg("WriteCacheSetting", 2),
          uint16Arg("VandrellSetting", 3),
          uint16Arg("InitMethod", 2),
          uint16Arg("TaskPriority", 1)};
}

// Works on its own copy, so the caller's list stays whole. It leaves the loop right after the
// erase, because erasing invalidates the iterator; a name that is not in the list changes nothing.
std::vector<CIMProperty> without(std::vector<CIMProperty> arguments, const std::string& name) {
  for (auto it = arguments.begin(); it != arguments.end(); ++it) {
    if (it->getName() != name) continue;
    arguments.erase(it);
    break;
  }
  return arguments;
}
// Overwrites in place and keeps the order. It does not add an argument: if the name is not in the
// list already, the result equals the input and the test would exercise the unchanged request.
std::vector<CIMProperty> replacing(std::vector<CIMProperty> arguments, const CIMProperty& argument) {
  for (CIMProperty& a : arguments)
    if (a.getName() == argument.getName()) a = argument;
  return arguments;
}

// The chunks of createArguments use three of the four drives set up here.
class VolumeRoutines : public EngineTest {
 protected:
  VolumeRoutines() : EngineTest({kGiB, kGiB, kGiB, kGiB}) {}
  // Goes through the gateway's execute, so path parsing, argument checks and the library request
  // are tested together. The return value is the method's result; a status from the library comes
  // back separately in `out`.
  uint32_t call(const CIMObjectPath& path, const char* method, const std::vector<CIMProperty>& arguments,
                CIMMethodParam& out) {
    CIMMethodParam in;
    for (const CIMProperty& a : arguments) in.addArgument(a);
    return gateway().execute(path, method, in, out);
  }
  // Keeps the order of the out-arguments, so comparing the list checks their number, names and
  // sequence at once.
  static std::vector<std::string> outNames(const CIMMethodParam& out) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < out.getArgumentCount(); ++i) names.push_back(out.getArgument(i).getName());
    return names;
  }
};

TEST_F(VolumeRoutines, CreateVDSendsTheClientsRequestAndAnswersThePoolAndStatus) {
  // Only device 2, which the last chunk names, gets this block size, so the 4096 expected in the
  // request tells which drive it was taken from.
  drive(2)->blockSize = 4096;
  CIMMethodParam out;
  ASSERT_EQ(call(controllerPath("qelController_0"), "CreateVD", createArguments(), out), 0u);
  ASSERT_EQ(library_.requests.size(), 1u);
  const LogicalDriveSpec& spec = library_.requests[0];
  EXPECT_STREQ(spec.name, "data");
  EXPECT_EQ(spec.raidLevel, RAID5);
  EXPECT_EQ(static_cast<int>(spec.stripeSize), 256);
  EXPECT_EQ(spec.readCacheSetting, 1);
  EXPECT_EQ(spec.writeCacheSetting, 2);
  EXPECT_EQ(spec.vandrellPreferredSetting, 3);
  // These two stay 0 in a plain request; the SSD-cache request below sets them to 1 and 9.
  EXPECT_EQ(spec.vandrellWriteCachePreferredSetting, 0);
  EXPECT_EQ(spec.vandrellWriteCachePolicySetting, 0);
  EXPECT_EQ(spec.initMethod, 2);
  EXPECT_EQ(static_cast<int>(spec.taskPriority), 1);
  EXPECT_FALSE(spec.isVandrell);
  EXPECT_EQ(spec.blockSize, 4096u);  // the last chunk on a known drive
  ASSERT_EQ(spec.chunks.size(), 3u);
  EXPECT_EQ(spec.chunks[2].deviceID, 2u);
  EXPECT_EQ(spec.chunks[2].start, 2048u);
  EXPECT_EQ(spec.chunks[2].count, 40960u);
  EXPECT_EQ(outNames(out), (std::vector<std::string>{"PoolID", "RetStat"}));
  EXPECT_EQ(out.getArgument(0).uint32Value().m_data.at(0), library_.newContainer);
  EXPECT_EQ(out.getArgument(1).uint32Value().m_data.at(0), 0u);

  // An SSD-cache request takes fixed settings and answers no pool.
  library_.requests.clear();
  // A fresh object for each call, since the names compared below must come from this call alone.
  CIMMethodParam ssd;
  std::vector<CIMProperty> arguments = replacing(createArguments(), boolArg("IsVandrell3", true));
  // The request succeeds without these four, although a plain one without StripeSize is refused
  // with 4.
  for (const char* name : {"StripeSize", "ReadCacheSetting", "WriteCacheSetting", "VandrellSetting"})
    arguments = without(arguments, name);
  ASSERT_EQ(call(controllerPath("qelController_0"), "CreateVD", arguments, ssd), 0u);
  const LogicalDriveSpec& cache = library_.requests.at(0);
  EXPECT_EQ(static_cast<int>(cache.stripeSize), 1024);
  EXPECT_EQ(cache.vandrellWriteCachePreferredSetting, 1);
  EXPECT_EQ(cache.vandrellWriteCachePolicySetting, 9);
  EXPECT_TRUE(cache.isVandrell);
  EXPECT_EQ(outNames(ssd), std::vector<std::string>{"RetStat"});

  // Without "IsVandrell3" the request is a plain one, after a line saying so;
  // a long name is cut to 31 characters.
  library_.requests.clear();
  CIMMethodParam plain;
  arguments = replacing(without(createArguments(), "IsVandrell3"), textArg("VDName", std::string(40, 'n')));
  ASSERT_EQ(call(controllerPath("qelController_0"), "CreateVD", arguments, plain), 0u);
  EXPECT_TRUE(log.has(LogCapture::debug("No valid data for IsVandrell3")));
  EXPECT_EQ(std::string(library_.requests.at(0).name), std::string(31, 'n'));

  // A refused creation still answers pool 0 and the controller's status.
  library_.answer = RecordingLibrary::Answer::Failure;
  CIMMethodParam failed;
  // The method result 6 reports that the library refused; the reason travels in RetStat, so
  // callers need both.
  EXPECT_EQ(call(controllerPath("qelController_0"), "CreateVD", createArguments(), failed), 6u);
  ASSERT_EQ(outNames(failed), (std::vector<std::string>{"PoolID", "RetStat"}));
  EXPECT_EQ(failed.getArgument(0).uint32Value().m_data.at(0), 0u);
  EXPECT_EQ(failed.getArgument(1).uint32Value().m_data.at(0), static_cast<unsigned>(library_.failureStatus));
}

TEST_F(VolumeRoutines, RefusedArgumentsReachNothing) {
  struct Case {
    const char* what;
    CIMObjectPath path;
    const char* method;
    std::vector<CIMProperty> arguments;
    uint32_t result;
    // Null means that the row does not check the log, not that nothing is logged.
    const char* logged;
  };
  const CIMObjectPath controller = controllerPath("qelController_0");
  // Each row breaks one thing in an otherwise accepted call. Controller 65536 is one above the
  // 16-bit range: cut to 16 bits it would become 0 and address the controller the other rows use.
  // The level row has the right digit in the wrong type, which counts as no valid data.
  const Case cases[] = {
      {"no VerifyWithOs", controller, "CreateVD", without(createArguments(), "VerifyWithOs"), 4,
       "No valid data for VerifyWithOS"},
      {"no chunks", controller, "CreateVD", without(createArguments(), "InChunkSpec"), 4,
       "No valid data for Chunk Spec"},
      {"six-field chunk", controller, "CreateVD",
       replacing(createArguments(), textsArg("InChunkSpec", {"0,1,0,0,2147483647,40960"})), 4, nullptr},
      {"no stripe", controller, "CreateVD", without(createArguments(), "StripeSize"), 4,
       "No valid data for Stripe Size"},
      {"no name", controller, "CreateVD", without(createArguments(), "VDName"), 4, "No valid data for VD Name"},
      {"no priority", controller, "CreateVD", without(createArguments(), "TaskPriority"), 4,
       "No valid data for Task Priority"},
      {"level as text", controller, "CreateVD", replacing(createArguments(), textArg("RaidLevel", "5")), 4,
       "No valid data for Raid Level"},
      {"no controller key", controllerPath(nullptr), "CreateVD", createArguments(), 13, nullptr},
      {"controller above 16 bits", controllerPath("qelController_65536"), "CreateVD", createArguments(), 4, nullptr},
      {"modify: no name", poolPath("0_1"), "ModifyVD", without(createArguments(), "VDName"), 4,
       "No valid data for VD Name"},
      {"modify: 0_abc", poolPath("0_abc"), "ModifyVD", createArguments(), 4, nullptr},
      {"delete: no PoolID", controller, "DeleteVD", {}, 4, "No valid data for PoolID"},
      {"delete: no controller key", controllerPath(nullptr), "DeleteVD", {uint32Arg("PoolID", 1)}, 13, nullptr},
      {"delete: non-numeric controller", controllerPath("qelController_x"), "DeleteVD", {uint32Arg("PoolID", 1)}, 4,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both are emptied for each row, because rows share messages: "No valid data for VD Name" is
    // expected for create and for modify, and a line left from the first would satisfy the second.
    log.reset();
    library_.calls.clear();
    CIMMethodParam out;
    EXPECT_EQ(call(c.path, c.method, c.arguments, out), c.result);
    if (c.logged != nullptr) {
      EXPECT_TRUE(log.has(LogCapture::debug(c.logged)));
    }
    EXPECT_EQ(out.getArgumentCount(), 0u);
    // No call of any kind, so the arguments are refused even before the tree could be read again.
    EXPECT_TRUE(library_.calls.empty());
  }
  // Comes last because the gateway stays down for the rest of the test. The arguments are ones
  // that succeed elsewhere, so 21 comes from the terminated gateway alone.
  gateway().terminate();
  CIMMethodParam out;
  EXPECT_EQ(call(controller, "CreateVD", createArguments(), out), 21u);
  EXPECT_EQ(call(poolPath("0_1"), "ModifyVD", createArguments(), out), 21u);
}

// A drive pushed back into its bay since the tree was last read is not in
// it: the routine reads the tree again before it looks the named drives up,
// and takes the drive's block size from the new tree. A tree that holds
// every named drive is not read again.
TEST_F(VolumeRoutines, ATreeWithoutANamedDriveIsReadAgainFirst) {
  rezsim::ControllerSimulator& simulator = controllers_.simulator();
  // Gives drive 2 a block size of 4096 only in a freshly read tree, so that value in a request
  // proves the new tree was used. The null check covers a tree read while the drive is out.
  library_.afterReload = [](QelLib& library) {
    if (HardDrive* back = treeDriveAt(library, driveAddress(_pdiskIdf{0, 0, 2}))) back->blockSize = 4096;
  };
  struct Case {
    const char* method;
    CIMObjectPath path;
    const char* sent;
  };
  const Case cases[] = {{"CreateVD", controllerPath("qelController_0"), "createLogicalDrive"},
                        {"ModifyVD", poolPath("0_3"), "modifyLogicalDrive"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // Removing the drive, reading the tree and then returning the drive leaves it present in the
    // simulator but absent from the tree. ModifyVD needs the same steps again, because the
    // CreateVD round has already repaired the tree.
    ASSERT_TRUE(simulator.removeDrive(0, 0, 2));
    {
      // The guard covers just this read and is released at the end of the block, before the
      // routine is called.
      StorlibGuardLock guard;
      library_.getSystemConfig();
    }
    ASSERT_EQ(drive(2), nullptr);
    ASSERT_TRUE(simulator.returnDrive(0, 0, 2));
    // The order matters: the first call finds the drive missing and reads the tree again, and the
    // second relies on that tree. The expected operations are therefore "getSystemConfig" and the
    // request, then the request alone.
    for (const bool gone : {true, false}) {
      library_.calls.clear();
      library_.requests.clear();
      CIMMethodParam out;
      ASSERT_EQ(call(c.path, c.method, createArguments(), out), 0u);
      std::vector<std::string> expected{c.sent};
      if (gone) expected.insert(expected.begin(), "getSystemConfig");
      EXPECT_EQ(library_.operations(), expected);
      EXPECT_EQ(library_.requests.at(0).blockSize, 4096u);
    }
  }
}

TEST_F(VolumeRoutines, ModifyAndDeleteAddressTheNamedDrive) {
  CIMMethodParam out;
  // IsVandrell3 may be absent for modify as it may for create.
  ASSERT_EQ(call(poolPath("0_3"), "ModifyVD", without(createArguments(), "IsVandrell3"), out), 0u);
  EXPECT_TRUE(log.has(LogCapture::debug("Returning success form RezifExModifyVD")));
  ASSERT_EQ(library_.calls.back().operation, "modifyLogicalDrive");
  EXPECT_EQ(library_.calls.back().logicalDrive, 3u);
  EXPECT_EQ(library_.requests.at(0).chunks.size(), 3u);
  EXPECT_EQ(out.getArgumentCount(), 0u);

  library_.calls.clear();
  EXPECT_EQ(call(controllerPath("qelController_0"), "DeleteVD", {uint32Arg("PoolID", 7)}, out), 0u);
  ASSERT_EQ(library_.calls.back().operation, "deleteLogicalDrive");
  EXPECT_EQ(library_.calls.back().logicalDrive, 7u);
  EXPECT_EQ(out.getArgumentCount(), 0u);

  // Several at once: the list, force option and all-flag as sent; both
  // out-arguments even when the library refuses.
  library_.calls.clear();
  CIMMethodParam several;
  ASSERT_EQ(call(controllerPath("qelController_0"), "DeleteMultipleVD",
                 {uint32sArg("PoolIDList", {1, 2}), uint32Arg("forceFlag", 1), boolArg("bAllFlag", true)}, several),
            0u);
  ASSERT_EQ(library_.operations(), std::vector<std::string>{"deleteMultipleLogicalDrives"});
  // In order: the number of IDs, the force option and the all-flag. Two IDs with force 1 and the
  // flag set give 2, 1, 1.
  EXPECT_EQ(library_.lastArguments, (std::vector<long>{2, 1, 1}));
  EXPECT_EQ(outNames(several), (std::vector<std::string>{"PoolIDList", "APIReturnCode"}));
  // The answer repeats the list the client sent.
  EXPECT_EQ(several.getArgument(0).uint32Value().m_data, (std::vector<unsigned int>{1, 2}));
  // A list without a value holds a zero no client gave, and an option of
  // another type no value of its own: refused before the library, which
  // would delete logical drive 0 for the one and take no force for the other.
  library_.calls.clear();
  // The argument is present but marked null, with 0 as the placeholder inside it.
  const CIMProperty nullList("PoolIDList", CIMValue<unsigned int>(0u, true, true), false, PDT_UINT32_ARRAY, false);
  // An array where a single number is expected; its element 1 must not be taken as the option.
  const CIMProperty forceList("forceFlag", CIMValue<unsigned int>(std::vector<unsigned int>{1}, true, false), false,
                              PDT_UINT32_ARRAY, false);
  for (const std::vector<CIMProperty>& refused :
       {std::vector<CIMProperty>{nullList}, std::vector<CIMProperty>{uint32sArg("PoolIDList", {1}), forceList}}) {
    CIMMethodParam untouched;
    EXPECT_EQ(call(controllerPath("qelController_0"), "DeleteMultipleVD", refused, untouched), 4u);
    EXPECT_EQ(untouched.getArgumentCount(), 0u);
  }
  EXPECT_TRUE(library_.operations().empty());
  library_.answer = RecordingLibrary::Answer::Failure;
  CIMMethodParam none;
  // Absent arguments differ from malformed ones: with none given, the call does reach the library,
  // as an empty list with force 0 and the all-flag off. The 6 comes from the library's refusal,
  // and its status 451 is handed out as APIReturnCode.
  EXPECT_EQ(call(controllerPath("qelController_0"), "DeleteMultipleVD", {}, none), 6u);
  EXPECT_EQ(library_.lastArguments, (std::vector<long>{0, 0, 0}));
  ASSERT_EQ(outNames(none), (std::vector<std::string>{"PoolIDList", "APIReturnCode"}));
  EXPECT_EQ(none.getArgument(1).uint32Value().m_data, std::vector<unsigned int>{451});
}

}  // namespace
}  // namespace accesstest
