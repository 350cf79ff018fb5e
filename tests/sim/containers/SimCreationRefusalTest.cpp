// The simulated controller refuses the creation and migration requests a
// controller refuses, whatever the library checked before sending: each
// request here is built by hand and sent as a raw FIB, below the library.
// A refusal carries the firmware's status, leaves one line in the
// controller's refusal log and changes no container.

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/SimFixture.h"
#include "tests/sim/containers/SimRawContainerCommand.h"
#include "tests/sim/containers/SimRawCreation.h"
#include "rezapi/vocabulary/ByteRecord.h"

namespace transporttest {
namespace creationrefusal {

constexpr uint32_t kCreate = 237, kMorph64 = 252;
// The two commands answer differently: a creation gives 112 or 219, while for a migration 0 is the
// refusal and any other value means it was taken.
constexpr uint32_t kCreated = 112, kCreationRefused = 219, kMorphRefused = 0;
constexpr uint16_t kWholeArea = RawContainerCommand::kWholeArea;
constexpr uint16_t kPayloadFormExtra = 48;

class SimCreationRefusalTest : public SimTest {
 protected:
  // The scenario has to supply drives, as the creations below place segments on targets 0 to 3.
  SimCreationRefusalTest() : SimTest(SimScenario::arrayDrives()) {}
  void SetUp() override { openChannel(true); }

  SimController& controller() { return sim_.controller(0); }

  // Sends a container command in a 2048-byte FIB: Size covers the whole data
  // area, or (sizeWord given) the payload form. Answers result word 0.
  uint32_t send(uint32_t code, const std::vector<uint8_t>& payload, uint16_t sizeWord = kWholeArea) {
    RawContainerCommand command;
    command.code = code;
    command.payload = payload;
    command.sizeWord = sizeWord;
    return command.send(sim_, ctx_.pCommContext->fd);
  }
  // Rounds the payload up to a multiple of 8 and adds 48: 152 gives 200, 156 gives 160 + 48 = 208,
  // 164 gives 168 + 48 = 216.
  static uint16_t payloadForm(size_t length) { return static_cast<uint16_t>(((length + 7) & ~size_t{7}) + 48); }
};

// Each row starts from a default creation, a stripe of two segments that the controller would
// take, and spoils one thing about it. That keeps the cause of a refusal certain; a row that broke
// two rules would pass or fail by the order of the controller's checks.
TEST_F(SimCreationRefusalTest, MalformedCreationRequestsAreRefusedAndChangeNothing) {
  struct Row {
    const char* what;
    // Edits the request, whereas arrange edits the controller; a null arrange leaves the
    // controller as the scenario made it.
    std::function<void(Creation&)> change;
    std::function<void(SimControllerSpec&)> arrange;  // the controller's state before the request
    int sizeDelta;  // payload form with this many bytes more (0: whole data area)
    const char* why;  // in the refusal's log line
  };
  const Row rows[] = {
      {"header version 2", [](Creation& c) { c.version = 2; }, nullptr, 0, "header version 2"},
      {"RAID 5 with 2 segments", [](Creation& c) { c.code = kRaid5; }, nullptr, 0, "RAID code 7 with 2 segments"},
      {"RAID 10 with 2 segments", [](Creation& c) { c.code = kRaid10; }, nullptr, 0, "RAID code 4 with 2 segments"},
      {"RAID 50 whose 6 segments do not make 4 legs",
       [](Creation& c) {
         // Six segments do not divide evenly into four legs. The targets repeat drives 0 and 1, so
         // four drives are enough for six segments.
         c.code = kRaid50;
         c.legs = 4;
         c.targets = {0, 1, 2, 3, 0, 1};
       },
       nullptr, 0, "in 4 legs"},
      {"RAID 1 with 3 segments, the mirror level takes 2",
       [](Creation& c) {
         c.code = kMirror;
         c.targets = {0, 1, 2};
       },
       nullptr, 0, "the level takes 2"},
      {"a header naming more segments than the FIB carries", [](Creation& c) { c.declaredSegments = 200; }, nullptr,
       0, "for 200 segments"},
      {"a payload shorter than its header says", [](Creation&) {}, nullptr, -16, "payload of 136 bytes, not 152"},
      {"a payload longer than its header says", [](Creation&) {}, nullptr, 16, "payload of 168 bytes, not 152"},
      {"a chunk of 100 blocks", [](Creation& c) { c.chunkBlocks = 100; }, nullptr, 0, "chunk of 100 blocks"},
      {"a chunk beyond the controller's largest", [](Creation& c) { c.chunkBlocks = 4096; }, nullptr, 0, "chunk of 4096 blocks"},
      {"a member on a global hot spare", [](Creation&) {}, [](SimControllerSpec& s) { s.failover.global = {1}; }, 0, "slice 1 is a hot spare"},
      {"a member on a dedicated hot spare", [](Creation&) {},
       [](SimControllerSpec& s) { s.failover.dedicated[0x4242] = {0}; }, 0, "slice 0 is a hot spare"},
      {"a number above the top-level logical-drive limit", [](Creation& c) { c.number = 2; },
       [](SimControllerSpec& s) {
         // Builds a 46-byte count block with 1 in the 16-bit words at offsets 0 and 30; container
         // number 2 then lies above the top-level limit.
         s.firmware.containerCountBlock.assign(46, 0);
         setRecordU16(s.firmware.containerCountBlock.data(), 0, 1);
         setRecordU16(s.firmware.containerCountBlock.data(), 30, 1);
       },
       0, "above the top-level"},
      {"a number beyond the controller's containers", [](Creation& c) { c.number = 300; },
       [](SimControllerSpec& s) { s.firmware.containerLimit = 400; }, 0, "beyond the controller's"},
  };
  // Copied before the loop and put back for every row, so a hot spare or limit arranged for one
  // row does not cause the refusal in the next.
  const SimControllerSpec original = controller().spec();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    controller().spec() = original;
    if (row.arrange) row.arrange(controller().spec());
    Creation creation;
    row.change(creation);
    const std::vector<uint8_t> payload = creation.payload();
    // The default payload is 152 bytes, already a multiple of 8, so its payload form is 200. A
    // delta of -16 makes that 184, which the controller reads as 136 bytes; +16 makes it 216, or
    // 168 bytes. Only the declared size changes, not the payload itself.
    const uint16_t size = row.sizeDelta == 0 ? kWholeArea
                                             : static_cast<uint16_t>(payloadForm(payload.size()) + row.sizeDelta);
    // The log keeps growing across the rows, so the check is on the increase and not on the total.
    const size_t refusals = controller().refusals().size();
    EXPECT_EQ(send(kCreate, payload, size), kCreationRefused);
    // Must stop the test on failure, because the next check calls back(), which is undefined on an
    // empty log.
    ASSERT_EQ(controller().refusals().size(), refusals + 1);
    // The status is the same for all rows, so only the logged text shows that the intended rule
    // refused the request and not some other one.
    EXPECT_NE(controller().refusals().back().find(row.why), std::string::npos) << controller().refusals().back();
    // The scenario starts without containers, so an empty list means nothing was created; the
    // table must also have kept its size.
    EXPECT_TRUE(controller().spec().containers.containers.empty());
    EXPECT_EQ(controller().spec().containers.table.size(), original.containers.table.size());
  }
}

// The counterpart of the refusals: without it, a controller that refused everything would pass the
// test above. The stripe goes out with the whole data area as its size, the mirror in the payload
// form.
TEST_F(SimCreationRefusalTest, WellFormedCreationsAreTakenInEitherFibForm) {
  Creation stripe;
  EXPECT_EQ(send(kCreate, stripe.payload()), kCreated);
  Creation mirror;
  mirror.code = kMirror;
  // The mirror gets a number and drives of its own, clear of the stripe's, and a chunk of 0, which
  // is accepted for a mirror.
  mirror.number = 1;
  mirror.chunkBlocks = 0;
  mirror.targets = {2, 3};
  EXPECT_EQ(send(kCreate, mirror.payload(), payloadForm(mirror.payload().size())), kCreated);
  EXPECT_TRUE(controller().refusals().empty());
  EXPECT_EQ(controller().spec().containers.containers.size(), 2u);
}

TEST_F(SimCreationRefusalTest, AMigrationRequestOfAnotherLengthThanItsOwnIsRefused) {
  // Puts a container in place first, so that the migration has something to act on.
  ASSERT_EQ(send(kCreate, Creation().payload()), kCreated);
  std::vector<uint8_t> morph(156, 0);
  setRecordU32(morph.data(), 4, 3);  // stay a stripe
  setRecordU32(morph.data(), 12, 256);  // new chunk
  setRecordU32(morph.data(), 24, 1);    // members stay
  const size_t refusals = controller().refusals().size();
  // 164 bytes declare a size of 216, where the proper 156-byte request declares 208. The refusal
  // must also add a line to the log.
  EXPECT_EQ(send(kMorph64, std::vector<uint8_t>(164, 0), payloadForm(164)), kMorphRefused);
  EXPECT_EQ(controller().refusals().size(), refusals + 1);
  EXPECT_NE(send(kMorph64, morph, payloadForm(morph.size())), kMorphRefused) << "its own length is taken";
  // Still one more than at the start: the accepted request logged no refusal.
  EXPECT_EQ(controller().refusals().size(), refusals + 1);
}

}  // namespace creationrefusal
}  // namespace transporttest
