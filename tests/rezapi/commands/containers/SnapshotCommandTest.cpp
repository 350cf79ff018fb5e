// The snapshot command and the host's split and snapshot sequence, and the
// fixed answers of the hooks that other hosts serve.

#include <functional>
#include <vector>

#include "tests/rezapi/ContainerFixture.h"
#include "rezapi/commands/containers/CtSnapshotCommands.h"
#include "rezapi/os/host/FaosOtherOs.h"
#include "rezapi/os/host/FauxCtrExpand.h"
#include "rezapi/os/host/FauxCtrPrep.h"
#include "rezapi/commands/containers/FauxSnapshot.h"
#include "rezapi/vocabulary/RezStatus.h"

namespace adaptertest {
namespace {


// Runs CT_MakeSnapshot and faos_TakeContainerSnapshot against simulated controller 0, then calls
// the hooks with fixed answers on a null context. A snapshot case first scripts the reply to
// command 104, then makes the call, and then checks the words in the simulator's FIB log or the
// status thrown. SetUp provides containers 3 and 4, which serve as source and target. The sync and
// FIB counts add up within one test, so later expectations depend on the calls before them.
class SnapshotCommandTest : public ContainerTest {
 protected:
  void SetUp() override {
    openController(0);
    setup(0).containers = {container(3, 0x300, 2), container(4, 0x400, 1)};
  }
  // The reply is marked to serve once, so each snapshot call that needs a chosen answer must be
  // preceded by its own call here. In these tests 232 is the answer that lets the call succeed.
  void answer104(uint32_t r0) {
    SimScript s;
    s.r[0] = r0;
    s.once = true;
    sim_.controller(0).engine().script(104, s);
  }
  // Reads the words straight from the FIB bytes, the first at byte 64 and each next one 4 bytes
  // on, so word 5 sits at byte 84. The result is empty if no command 500 FIB carried the code.
  std::vector<uint32_t> lastRequest(uint32_t code, size_t words) const {
    std::vector<uint32_t> out;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command != 500 || r.ctCode != code) continue;
      // Starting over at each match leaves only the words of the newest matching request.
      out.clear();
      for (size_t i = 0; i < words; ++i) out.push_back(recordU32(r.bytes.data(), 64 + 4 * i));
    }
    return out;
  }
};

TEST_F(SnapshotCommandTest, SnapshotRequestAndItsAnswers) {
  answer104(232);
  // The arguments 5 and 6 go out in reverse order, as words 4 and 3. The signature argument 0 is
  // replaced by kSplitSignature in word 5, while a nonzero one such as 0x1234 below is sent as
  // given.
  CT_MakeSnapshot(ctx_, 3, 4, 200, 5, 6, 0, 1);
  EXPECT_EQ((std::vector<uint32_t>{3, 4, 200, 6, 5, kSplitSignature, 1}), lastRequest(104, 7));
  answer104(232);
  CT_MakeSnapshot(ctx_, 3, 4, 200, 0, 0, 0x1234, 0);
  EXPECT_EQ(0x1234u, lastRequest(104, 7)[5]);

  // Each pair holds the controller's first result word and the status the wrapper must throw for
  // it. A reply of 0 is a refusal here too, mapped to 183.
  const std::pair<uint32_t, unsigned int> refusals[] = {{3, 42}, {242, 245}, {250, 190}, {327, 472}, {0, 183}};
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.first);
    answer104(refusal.first);
    EXPECT_EQ(refusal.second, thrown([&] { CT_MakeSnapshot(ctx_, 3, 4, 200, 0, 0, 0, 0); }));
  }
}

TEST_F(SnapshotCommandTest, HostSequenceSplitsOrSnapshotsAfterFlushing) {
  // Kind 6 is refused before anything is flushed or sent.
  sim_.clearFibLog();
  EXPECT_EQ(31u, thrown([&] { faos_TakeContainerSnapshot(ctx_, static_cast<FAOS_SNAPSHOT_TYPE>(6), nullptr, 3, 4); }));
  EXPECT_EQ(0u, sim_.syncs());
  EXPECT_TRUE(sim_.fibLog().empty());

  // Each split adds two syncs, so the running total is 2 after the primary split and 4 after the
  // secondary one. The primary kind sends command 30 and the secondary kind command 31.
  faos_TakeContainerSnapshot(ctx_, FA_SPLIT_PRIMARY, nullptr, 3, 5);
  EXPECT_EQ(2u, sim_.syncs());
  EXPECT_EQ(1u, sentCount(30));
  faos_TakeContainerSnapshot(ctx_, FA_SPLIT_SECONDARY, nullptr, 3, 6);
  EXPECT_EQ(4u, sim_.syncs());
  EXPECT_EQ(1u, sentCount(31));

  const FAOS_COW_INFO cow{{1, 0, 200, 1}, 0, 0};
  answer104(232);
  // The 200 in the cow record becomes word 2 of the request, and the signature is filled in as for
  // a direct call. The sync total stays at 4, so this kind does not flush.
  faos_TakeContainerSnapshot(ctx_, FA_SNAPSHOT_ALTERNATE, &cow, 3, 4);
  EXPECT_EQ((std::vector<uint32_t>{3, 4, 200, 1, 0, kSplitSignature, 1}), lastRequest(104, 7));
  EXPECT_EQ(4u, sim_.syncs());

  // The controller's refusal passes through unchanged.
  answer104(3);
  EXPECT_EQ(42u, thrown([&] { faos_TakeContainerSnapshot(ctx_, FA_SNAPSHOT, &cow, 3, 4); }));
  // Here the simulator refuses by itself because container 3 is locked, with no scripted reply.
  // The lock comes last because the earlier splits use the same source.
  setup(0).containers[0].locked = true;
  EXPECT_EQ(42u, thrown([&] { faos_TakeContainerSnapshot(ctx_, FA_SPLIT_PRIMARY, nullptr, 3, 4); }));
}

TEST(OtherHostHooks, AnswerWithTheirFixedValues) {
  REZAPI_CONTEXT* ctx = nullptr;
  // Rows with several calls add up the results, so a failure names the row but not the single
  // hook.
  const std::pair<const char*, std::function<long long()>> answers[] = {
      {"drive letter", [&] { return fant_GetDriveLetter(ctx, 1); }},
      {"disk signature", [&] { return fant_GetDiskSignature(ctx, 1); }},
      {"fault-tolerant disk", [&] { return NTC_lcl_CheckFTDiskOnContainer(ctx, 1); }},
      {"dynamic disk", [&] { return NTV_IsDynamicDiskContainer(ctx, 1) + NTV_IsDynamicDisk(ctx, 1); }},
      {"dynamic spans", [&] { return NTV_DoesCtrDynamicDiskSpanCtrs(ctx, 1) + NTV_DoesDynamicDiskSpanCtrs(ctx, 1); }},
      {"dynamic file system", [&] { return NTV_DoesCtrDynamicDiskHaveFs(ctx, 1) + NTV_DoesDynamicDiskHaveFs(ctx, 1); }},
      {"dynamic partitions", [&] { return NTV_GetDynamicDiskPartitionCountCtr(ctx, 1) + GetDynamicDiskDL(ctx, 1); }},
      {"system devices", [&] {
         // The argument types pick the overloads: 'C' selects a char form where there is one, 1
         // the integer form, and the extra 0 the three-argument form.
         return faos_CtrIsSystemDevice(ctx, 1) + faos_DrvLtrIsSystemDevice(ctx, 'C') +
                faos_CtrIsSystemBootDevice(ctx, 'C') + faos_CtrIsSystemBootDevice(ctx, 1) +
                faos_CtrIsSystemBootDevice(ctx, 1, 0) + faos_DriveIsSystemDevice(ctx, 1) +
                faos_DriveIsSystemBootDevice(ctx, 1);
       }},
      {"file system fills the container", [&] { return faos_DoesFileSystemNotTakeUpFullContainer(ctx, 1, REZ_CU_NONE); }},
  };
  for (const auto& a : answers) EXPECT_EQ(0, a.second()) << a.first;
  EXPECT_EQ(0xFFFFFFFFu, fant_GetDiskNumber(ctx, 1));
  // Starting from 5 shows that the hook itself stores the 0, alongside its -1 result.
  int out = 5;
  EXPECT_EQ(-1, faos_GetMaxExtensionForFileSys(ctx, 1, &out));
  EXPECT_EQ(0, out);
  EXPECT_EQ(1, faos_CtrValid(ctx, 1));

  const std::pair<const char*, std::function<unsigned int()>> refusals[] = {
      {"driver call", [&] { return fant_DeviceDriverCall(ctx, 1, nullptr, 0, nullptr, 0); }},
      {"letter usage", [&] { return fant_GetDriveLetterUsage(ctx, 'C', nullptr); }},
      {"format", [&] { return NTC_lcl_FormatW(ctx, 1, L"x"); }},
      {"update snapshot", [&] { return NTC_lcl_UpdateSnapshotW(ctx, 1, L"x"); }},
      {"extend", [&] { return NTC_lcl_ExtendNativeFileSystem(ctx, 1); }},
      {"set benchmark", [&] { return NTV_lcl_SetBenchmarkState(ctx, 1); }},
      {"get benchmark", [&] { return NTV_lcl_GetBenchmarkState(ctx, &out); }},
  };
  // Set to 5 again because the benchmark getter in the table writes through this variable, and the
  // check after the loop expects it to have stored 0.
  out = 5;
  for (const auto& r : refusals) EXPECT_EQ(514u, r.second()) << r.first;
  EXPECT_EQ(0, out);

  // In the two rows that pass an Is... result to a setter, the inner call runs first and may be
  // the one that throws. The later rows pass 1, so the setters are reached on their own.
  const std::pair<const char*, std::function<void()>> throwers[] = {
      {"delete remote", [&] { fant_DeleteForRemote(ctx); }},
      {"init remote", [&] { fant_InitForRemote(ctx); }},
      {"by letter", [&] { NTC_lcl_GetByDriveLetter(ctx, 'C', nullptr); }},
      {"by container", [&] { NTC_lcl_GetByContainer(ctx, 1, 0, nullptr); }},
      {"remove partition", [&] { NTC_lcl_RemovePartition(ctx, 1); }},
      {"create file system", [&] { NTC_lcl_CreateFileSystem(ctx, 1); }},
      {"create partition", [&] { NTC_lcl_CreatePartition(ctx, 1); }},
      {"remove letters", [&] { NTC_lcl_RemoveDriveLetters(ctx, 1); }},
      {"remove letter", [&] { NTC_lcl_RemoveDriveLetter(ctx, 'C'); }},
      {"assign letter", [&] { NTC_lcl_AssignDriveLetter(ctx, 1, 'C'); }},
      {"file system counters", [&] { faos_UtilSetFSPerfMonEnabled(ctx, faos_UtilIsFSPerfMonEnabled(ctx)); }},
      {"adapter counters", [&] { faos_UtilSetAdapPerfMonEnabled(ctx, faos_UtilIsAdapPerfMonEnabled(ctx)); }},
      {"set file system counters", [&] { faos_UtilSetFSPerfMonEnabled(ctx, 1); }},
      {"set adapter counters", [&] { faos_UtilSetAdapPerfMonEnabled(ctx, 1); }},
  };
  for (const auto& t : throwers) {
    // Stays 0 if the hook returns normally, which then fails the comparison with 514.
    unsigned int status = 0;
    try {
      t.second();
    } catch (REZ_STATUS s) {
      status = s;
    }
    EXPECT_EQ(514u, status) << t.first;
  }
}

}  // namespace
}  // namespace adaptertest
