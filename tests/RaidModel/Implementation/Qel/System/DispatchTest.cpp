// The library object's per-address operations over a hand-built tree whose
// objects record what they are asked: each operation reaches the right
// object's operation with the caller's arguments and hands its record back
// whole; a missing tree, an address with nothing there and an object of the
// wrong kind are refused with their codes and lines; the operations with a
// mapping of their own; and a sample on the simulated controllers.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RaidLib/Util/Buffer.h"
#include "RaidLib/Util/ChunkSpec.h"
#include "RaidLib/Util/LogicalDriveSpec.h"
#include "RaidLib/Util/SATACommand.h"
#include "RaidLib/Util/SCSICommand.h"
#include "RaidLib/Util/ShMem.h"
#include "RaidLib/Util/StorEventCollection.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapterRecords.h"
#include "tests/RaidModel/Implementation/Qel/System/DispatchFixture.h"
#include "rezapi/exports/settings/RezDynamicProperties.h"
#include "rezapi/exports/passthrough/RezPassThrough.h"

namespace qeltest {
namespace {

// Makes an address with the adapter set and lets the callback fill in more fields. Fields left
// alone keep their unset value, which the log prints as 0x7fffffff: addressOf(5) appears there as
// adapterID=0x00000005 with the other four at 0x7fffffff. Without a callback the address names a
// controller.
Addr addressOf(unsigned long adapter, std::function<void(Addr&)> set = nullptr) {
  Addr address(adapter);
  if (set) set(address);
  return address;
}

// These constants mirror the tree built in the fixture's constructor. Changing an ID on one side
// only would turn the expected answers into -12, object not found.
const Addr kCtl = addressOf(0);
const Addr kChan = addressOf(0, [](Addr& a) { a.setChannelID(0); });
// The drive, both enclosures and the plain device share channel 0 and differ only in the device
// ID, 0 to 3.
const Addr kDrive = addressOf(0, [](Addr& a) { a.setChannelID(0), a.setDeviceID(0); });
const Addr kSafte = addressOf(0, [](Addr& a) { a.setChannelID(0), a.setDeviceID(1); });
const Addr kSes = addressOf(0, [](Addr& a) { a.setChannelID(0), a.setDeviceID(2); });
// The last of the three elements under the SES-2 enclosure. It differs from kSes only in the item
// ID, so the two rows for setSesControlBytes show that the item is taken into account.
const Addr kElement = addressOf(0, [](Addr& a) { a.setChannelID(0), a.setDeviceID(2), a.setItemID(2); });
const Addr kDevice = addressOf(0, [](Addr& a) { a.setChannelID(0), a.setDeviceID(3); });
const Addr kLd = addressOf(0, [](Addr& a) { a.setLogicalDriveID(0); });
const Addr kArray = addressOf(0, [](Addr& a) { a.setArrayID(0); });
const Addr kBareCtl = addressOf(1);  // a controller of no family
// The tree holds only adapters 0 and 1, so nothing can be found here, whichever operation is
// asked.
const Addr kNoObject = addressOf(5);

// Has no work to do: the runDiagnosticTest row needs a function whose address can be recognised in
// the journal.
void diagnosticStatus(HARDWARE_DIAG_STATUS_STRUCT*) {}

// Builds a small tree by hand for each test: one controller of recording objects with a drive, two
// kinds of enclosure, a plain device, a logical drive and an array, and a second controller that
// is a plain Adapter. The recording nodes share one journal, which notes the calls they get and
// supplies the answer they give, so a test can compare what went in and what came back.
class DispatchTest : public LibraryTest {
 protected:
  DispatchTest() {
    auto* tree = new DispatchTree();
    adapter_ = place(new RecordingAdapter(), tree, kCtl);
    channel_ = place(new RecordingChannel(), adapter_, kChan);
    drive_ = place(new RecordingHardDrive(), channel_, kDrive);
    place(new RecordingEnclosure(), channel_, kSafte);
    ses_ = place(new RecordingSES2Enclosure(), channel_, kSes);
    // Item 0 is the enclosure element, items 1 and 2 are array device elements. The expected
    // positions fit the SES control page, which has an 8-byte header and a 4-byte overall
    // descriptor ahead of each element type. Item 0 comes at 8 + 4 = 12. Its 4 bytes end at 16,
    // the array devices' overall descriptor fills 16 to 19, item 1 is at 20 and item 2 at 24.
    for (unsigned long item = 0; item < 3; ++item) {
      const unsigned int type = item == 0 ? SES_ELEMENT_ENCLOSURE : RecordingSES2Enclosure::kArrayDeviceElement;
      place(new SESElement(0, "element", type), ses_,
            addressOf(0, [&](Addr& a) { a.setChannelID(0), a.setDeviceID(2), a.setItemID(item); }));
    }
    device_ = place(new RecordingDevice(), channel_, kDevice);
    logical_ = place(new RecordingLogicalDrive(), adapter_, kLd);
    place(new RecordingArray(), adapter_, kArray);
    // A plain Adapter and not a recording one: it has no journal and no children, which serves the
    // tests for a controller of no family and for one without physical devices.
    bareAdapter_ = new Adapter();
    static_cast<Addr&>(bareAdapter_->getAddr2()) = kBareCtl;
    tree->addChild(bareAdapter_);
    tree_.Set(tree);
    // The library object under test gets its tree here and not from getSystemConfig, so no
    // controller is queried to build it.
    lib_.use(tree);
    // The tests here expect -1, -2, -12 and -13 from the library itself, so -7 together with the
    // API code 1234 can be recognised as the object's own answer.
    answer_.setReturn(-7);
    answer_.setAPIReturn(1234);
    // Copied after both codes are set; setting them later would change answer_ but not what the
    // objects return.
    journal_.answer = answer_;
  }

  // Gives a new node its address, connects it to the journal if it records, and hangs it under its
  // parent. It returns the node with its own type, so the constructor can keep it as a member or
  // use it as the parent of the next one.
  template <typename Node>
  Node* place(Node* node, RaidObject* parent, const Addr& address) {
    // Writes through the reference that getAddr2 returns, so the address inside the node itself is
    // replaced.
    static_cast<Addr&>(node->getAddr2()) = address;
    // The test is made at compile time because node types not derived from Recorder need not have
    // a journal member; an ordinary if would still have to compile the assignment for them.
    if constexpr (std::is_base_of<Recorder, Node>::value) node->journal = &journal_;
    parent->addChild(node);
    return node;
  }
  // Runs the action and returns only the text it added to the error log. If the log held 100
  // characters before and 160 after, the last 60 come back. It relies on the log only growing:
  // were it shorter afterwards, substr would throw.
  std::string loggedBy(const std::function<void()>& action) {
    const std::string before = errorLog();
    action();
    return errorLog().substr(before.size());
  }

  // Declared before the tree and the library object and therefore destroyed after them, so the
  // nodes' pointers to it stay valid while those two are torn down.
  CallJournal journal_;
  // Kept apart from the journal's copy, so a test can change what the objects answer and still
  // have the original to compare with.
  Ret answer_;
  RefSystem tree_;
  DispatchLib lib_;
  // Plain pointers to nodes that hang in the tree. They are good only as long as the tree is, and
  // must not be deleted here.
  RecordingAdapter* adapter_;
  RecordingChannel* channel_;
  RecordingHardDrive* drive_;
  RecordingSES2Enclosure* ses_;
  RecordingDevice* device_;
  RecordingLogicalDrive* logical_;
  Adapter* bareAdapter_;

  // Arguments the rows hand over and expect to arrive as they are.
  LogicalDriveSpec spec_;
  // The rows hand such members over by reference and expect their addresses in the journal, so
  // what is checked is that the same object arrives, not what it contains.
  Buffer buffer_;
  std::vector<GenericRecord> records_;
  StorEventCollection events_{1, 1, 16};
  char text_[32] = "text";
  // Two separate variables, so that a log call taking two lengths shows by their addresses which
  // one arrived in which place.
  unsigned long length_ = 5;
  unsigned long extraLength_ = 6;
  int first_ = 0;
  int second_ = 0;
  unsigned char data_[16] = {};
  PERF_MODE_PARAMS perf_{};
  std::vector<unsigned int> ids_{1, 2};
  std::vector<ChunkSpec> chunks_;
  AddrCollection drives_;
  SCSICommand scsi_;
  SATACommand sata_;
  DISK_DIAGNOSTIC_STATE diagnostic_{};
  ERROR_TUNABLE_PARAM_STRUCT tunable_{};
  STORLIB_NS::_PBSI_REQ_RESP_STRUCT pbsi_{};
  bool paused_ = false;
  int list_[4] = {};
  // Matches the four entries of list_, since the two are handed over together as a list and its
  // count.
  int count_ = 4;
};

// Turns a plain number into whichever enum a member takes, so that a row can show the same number
// going in and arriving: code<EnumAlarmState>(4) is expected in the journal as 4. The number need
// not have a named enumerator.
template <typename E>
E code(int value) {
  return static_cast<E>(value);
}

using Lib = StorLibPlugin;
using Member = std::function<Ret(Lib&, const Addr&)>;

// One library operation with an address it serves and one it must refuse. The call takes the
// library object and the address as parameters because the test repeats the same call with other
// addresses and with a library object that has no tree.
struct MemberRow {
  const char* member;
  Addr address;    // an object of a kind the member serves
  Addr wrongKind;  // an object of none of its kinds
  Member call;
  std::string expected;  // the operation the object is asked
};

// Puts each row through five situations in turn: the right object, an object of the wrong kind, an
// address with nothing there, an object that throws, and a library without a tree. A new member
// needs just a row here to be held to the same rules, unless it translates its arguments or treats
// some values specially.
TEST_F(DispatchTest, EveryMemberReachesItsObjectOrRefusesWithItsLine) {
  char* text = text_;
  unsigned char* data = data_;
  const EnumLogTypeRequest log = code<EnumLogTypeRequest>(3);
  // The same buffer as text, but typed void*, so that callText is given a pointer and not a C
  // string for it.
  void* logBuffer = text_;
  // The wrong-kind address has to name an object that exists in the tree, otherwise the answer
  // would be -12 instead of -2. Members that serve several kinds need care: setAlarmState accepts
  // the controller and both enclosures, so its rows use the channel. For getControllerStats even a
  // controller can be wrong, namely the plain Adapter at kBareCtl.
  const MemberRow rows[] = {
      {"createLogicalDrive", kCtl, kChan, [&](Lib& l, const Addr& a) { return l.createLogicalDrive(a, spec_, true); },
       callText("createLogicalDrive", &spec_, true)},
      {"getEvents(records)", kCtl, kChan, [&](Lib& l, const Addr& a) { return l.getEvents(a, 9, records_); },
       callText("getEvents", 9ul, &records_)},
      {"getEvents(collection)", kCtl, kChan, [&](Lib& l, const Addr& a) { return l.getEvents(a, events_); },
       callText("getEvents", &events_)},
      {"setAlarmState controller", kCtl, kChan,
       [&](Lib& l, const Addr& a) { return l.setAlarmState(a, code<EnumAlarmState>(4)); },
       callText("Adapter::setAlarmState", 4)},
      {"setAlarmState SAF-TE", kSafte, kChan,
       [&](Lib& l, const Addr& a) { return l.setAlarmState(a, code<EnumAlarmState>(2)); },
       callText("Enclosure::setAlarmState", 2)},
      {"setAlarmState SES-2", kSes, kChan,
       [&](Lib& l, const Addr& a) { return l.setAlarmState(a, code<EnumAlarmState>(3)); },
       callText("SES2EnclosureDevice::setAlarmState", 3)},
      {"setControllerConfiguration", kCtl, kChan,
       [&](Lib& l, const Addr& a) {
         // The expected entry names only the buffer, so the source value 2 is not visible in the
         // journal.
         return l.setControllerConfiguration(a, code<EnumConfigurationSource>(2), buffer_);
       },
       callText("setConfiguration", &buffer_)},
      {"getControllerConfiguration", kCtl, kChan,
       [&](Lib& l, const Addr& a) { return l.getControllerConfiguration(a, buffer_); },
       callText("getConfiguration", &buffer_)},
      {"getControllerLog(char*)", kCtl, kChan,
       [&](Lib& l, const Addr& a) { return l.getControllerLog(a, log, text, length_, true, 7u); },
       callText("getControllerLog", 3, logBuffer, &length_, true, 7u)},
      {"getControllerLog(char*, char*)", kCtl, kChan,
       [&](Lib& l, const Addr& a) {
         // One array serves as both buffers; the order is seen from the two lengths, whose
         // addresses differ.
         return l.getControllerLog(a, log, text, length_, text, extraLength_, false);
       },
       callText("getControllerLog", 3, logBuffer, &length_, logBuffer, &extraLength_, false)},
      {"clearControllerLog", kCtl, kChan,
       [&](Lib& l, const Addr& a) {
         // The arguments 1 and 2 are expected in the journal as unsigned values, in the caller's
         // order between the log type and the error counter.
         return l.clearControllerLog(a, log, 1, 2, code<EnumDeviceLogErrorCounter>(3));
       },
       callText("clearControllerLog", 3, 1u, 2u, 3)},
      {"getControllerInternalLogInfo", kCtl, kChan,
       [&](Lib& l, const Addr& a) {
         // All the pointers are valid here, as the call has to reach the object. A null for the
         // first number or for the text is refused beforehand, which
         // NullArgumentsTheObjectWouldWriteThroughAreRefused checks.
         return l.getControllerInternalLogInfo(a, 4, &first_, &second_, text, data, 16);
       },
       callText("getControllerInternalLogInfo", 4u, &first_, &second_, logBuffer, data, 16ul)},
      {"getControllerInternalLogData", kCtl, kChan,
       [&](Lib& l, const Addr& a) { return l.getControllerInternalLogData(a, 4, data, 16); },
       callText("getControllerInternalLogData", 4u, data, 16ul)},
      {"setDataScrubActive", kCtl, kChan, [&](Lib& l, const Addr& a) { return l.setDataScrubActive(a, true); },
       callText("setDataScrubActive", true)},
      {"setDataScrubRate(level)", kCtl, kChan,
       [&](Lib& l, const Addr& a) { return l.setDataScrubRate(a, PRIORITY_MEDIUM); },
       callText("setDataScrubRate(level)", 1)},
      {"setDataScrubRate(rate)", kCtl, kChan, [&](Lib& l, const Addr& a) { return l.setDataScrubRate(a, 77ul); },
       callText("setDataScrubRate(rate)", 77ul)},
      {"pauseResumeIO", kCtl, kChan, [&](Lib& l, const Addr& a) { return l.pauseResumeIO(a, 30); },
       callText("pauseResumeIO", 30ul)},
      {"upgradeControllerFirmware never forces", kCtl, kChan,
       [&](Lib& l, const Addr& a) { return l.upgradeControllerFirmware(a, "image.ufi", true, true); },
       callText("upgradeControllerFirmware", "image.ufi", false, true)},
      {"upgradeSASDriveMicrocode", kDrive, kCtl,
       [&](Lib& l, const Addr& a) { return l.upgradeSASDriveMicrocode(a, "sas.bin", 5, 1); },
       callText("upgradeSASDriveFirmware", "sas.bin", 5ul, static_cast<unsigned char>(1))},
      {"upgradeSATADriveMicrocode", kDrive, kCtl,
       [&](Lib& l, const Addr& a) { return l.upgradeSATADriveMicrocode(a, "sata.bin", 7, 0); },
       callText("upgradeSATADriveFirmware", "sata.bin", 7ul, static_cast<unsigned char>(0))},
      {"upgradeSES2EnclosureFirmware", kSes, kSafte,
       [&](Lib& l, const Addr& a) {
         // The SAF-TE enclosure serves as the wrong kind for this row: being an enclosure is not
         // enough, it has to be the SES-2 one.
         return l.upgradeSES2EnclosureFirmware(a, "exp.bin", code<EnumSES2EnclosureUpgradeType>(2), 4096, 1);
       },
       callText("upgradeSES2EnclosureFirmware", "exp.bin", 2, 4096ul, static_cast<unsigned char>(1))},
      {"isControllerPaused", kCtl, kChan, [&](Lib& l, const Addr& a) { return l.isControllerPaused(a, paused_); },
       callText("isPaused", &paused_)},
      {"setAutoFailover", kCtl, kChan, [&](Lib& l, const Addr& a) { return l.setAutoFailover(a, false); },
       callText("setAutoFailoverEnabled", false)},
      {"resetController", kCtl, kChan, [&](Lib& l, const Addr& a) { return l.resetController(a); },
       callText("resetController")},
      {"setControllerPhysicalDriveCache", kCtl, kChan,
       [&](Lib& l, const Addr& a) {
         // Both arguments have the same enum type, so the compiler would accept them swapped; the
         // different values 1 and 2 bring that out. This is the setting for the whole controller,
         // while setPhysicalDriveCache for one drive is translated and tested with the mapped
         // members.
         return l.setControllerPhysicalDriveCache(a, code<EnumHardDriveCacheMode>(1), code<EnumHardDriveCacheMode>(2));
       },
       callText("Adapter::setPhysicalDriveCache", 1, 2)},
      {"setDefaultLDTaskPriority", kCtl, kChan,
       [&](Lib& l, const Addr& a) { return l.setDefaultLDTaskPriority(a, PRIORITY_HIGH, true); },
       callText("setDefaultLDTaskPriority", 2, true)},
      {"setPerformanceMode", kCtl, kChan,
       [&](Lib& l, const Addr& a) { return l.setPerformanceMode(a, code<EnumPerformanceMode>(3)); },
       callText("setPerformanceMode", 3)},
      {"setPMControllerStayAwakePeriod", kCtl, kChan,
       [&](Lib& l, const Addr& a) { return l.setPMControllerStayAwakePeriod(a, 1, 2, 3, 4); },
       callText("setPMStayAwakePeriod", 1ul, 2ul, 3ul, static_cast<unsigned char>(4))},
      {"setPMControllerSpinupLimits", kCtl, kChan,
       [&](Lib& l, const Addr& a) { return l.setPMControllerSpinupLimits(a, 8, 9); },
       callText("setPMSpinupLimits", 8ul, 9ul)},
      {"enableVandrellCoherencyCheck", kCtl, kChan,
       [&](Lib& l, const Addr& a) { return l.enableVandrellCoherencyCheck(a, true); },
       callText("setVandrellBgCheck", true)},
      {"startVandrellCoherencyCheck", kCtl, kChan,
       [&](Lib& l, const Addr& a) { return l.startVandrellCoherencyCheck(a); },
       callText("StartVandrellCoherencyCheck")},
      {"clearControllerNvsRam", kCtl, kChan, [&](Lib& l, const Addr& a) { return l.clearControllerNvsRam(a); },
       callText("clearNvsRam")},
      {"GetPerfModeParameters", kCtl, kChan,
       [&](Lib& l, const Addr& a) { return l.GetPerfModeParameters(a, code<EnumPerformanceMode>(1), perf_); },
       callText("GetPerfModeParameters", 1, &perf_)},
      {"SetPerfModeParameters", kCtl, kChan,
       [&](Lib& l, const Addr& a) { return l.SetPerfModeParameters(a, code<EnumPerformanceMode>(2), perf_); },
       callText("SetPerfModeParameters", 2, &perf_)},
      {"setLogicalDriveName", kLd, kCtl, [&](Lib& l, const Addr& a) { return l.setLogicalDriveName(a, "Data"); },
       callText("setName", "Data")},
      {"setLogicalDriveCache", kLd, kCtl,
       [&](Lib& l, const Addr& a) {
         // Two values of one enum type again, kept different so that the entry "1, 2" proves their
         // order.
         return l.setLogicalDriveCache(a, code<EnumLogicalDriveCacheMode>(1), code<EnumLogicalDriveCacheMode>(2));
       },
       callText("setCache", 1, 2)},
      {"initializeLogicalDrive", kLd, kCtl,
       [&](Lib& l, const Addr& a) { return l.initializeLogicalDrive(a, code<EnumInitMethod>(2), PRIORITY_LOW); },
       callText("initializeLogicalDrive", 2, 0)},
      {"deleteLogicalDrive", kLd, kCtl, [&](Lib& l, const Addr& a) { return l.deleteLogicalDrive(a); },
       callText("deleteLogicalDrive")},
      {"deleteMultipleLogicalDrives", kCtl, kLd,
       [&](Lib& l, const Addr& a) {
         // The operation belongs to the controller although it concerns logical drives: the drives
         // are named by the ID list, and the address of a logical drive is refused.
         return l.deleteMultipleLogicalDrives(a, ids_, code<EnumDeleteAllLDForceOption>(1), true);
       },
       callText("deleteMultipleLogicalDrives", &ids_, 1, true)},
      {"deleteArray", kArray, kLd, [&](Lib& l, const Addr& a) { return l.deleteArray(a); }, callText("deleteArray")},
      {"setStripeSize", kLd, kCtl, [&](Lib& l, const Addr& a) { return l.setStripeSize(a, code<EnumStripeSize>(256)); },
       callText("setStripeSize", 256)},
      {"increaseLogicalDriveSize", kLd, kCtl,
       [&](Lib& l, const Addr& a) { return l.increaseLogicalDriveSize(a, chunks_, PRIORITY_HIGH); },
       callText("increaseSize", &chunks_, 2)},
      {"modifyLogicalDrive", kLd, kCtl, [&](Lib& l, const Addr& a) { return l.modifyLogicalDrive(a, spec_); },
       callText("modify", &spec_)},
      {"setLogicalDriveBootable", kLd, kCtl,
       [&](Lib& l, const Addr& a) { return l.setLogicalDriveBootable(a, true); }, callText("setBootable", true)},
      {"setLogicalDriveState", kLd, kCtl,
       [&](Lib& l, const Addr& a) {
         // The entry carries the class name because hard drives have a setState as well, reached
         // through setDeviceState.
         return l.setLogicalDriveState(a, code<EnumLogicalDeviceState>(5), code<EnumLogicalDeviceFOCmd>(1), 3);
       },
       callText("LogicalDrive::setState", 5, 1, 3ul)},
      {"setPMLogicalDriveEnabled", kLd, kCtl,
       [&](Lib& l, const Addr& a) { return l.setPMLogicalDriveEnabled(a, true); }, callText("setPMEnabled", true)},
      {"setPMLogicalDriveTimers", kLd, kCtl,
       [&](Lib& l, const Addr& a) { return l.setPMLogicalDriveTimers(a, 10, 20, 30); },
       callText("setPMTimers", 10ul, 20ul, 30ul)},
      {"createJBOD", kDrive, kCtl, [&](Lib& l, const Addr& a) { return l.createJBOD(a); }, callText("createJBOD")},
      {"deleteJBOD", kDrive, kCtl, [&](Lib& l, const Addr& a) { return l.deleteJBOD(a); }, callText("deleteJBOD")},
      {"setDeviceState", kDrive, kLd,
       [&](Lib& l, const Addr& a) { return l.setDeviceState(a, code<EnumPhysicalDeviceState>(5)); },
       callText("HardDrive::setState", 5)},
      {"createGlobalHotSpare", kDrive, kCtl, [&](Lib& l, const Addr& a) { return l.createGlobalHotSpare(a); },
       callText("createGlobalHotSpare")},
      {"createCandidateHotSpare", kDrive, kCtl,
       [&](Lib& l, const Addr& a) { return l.createCandidateHotSpare(a); }, callText("createCandidateHotSpare")},
      {"createAssignedHotSpare", kDrive, kCtl,
       [&](Lib& l, const Addr& a) { return l.createAssignedHotSpare(a, drives_); },
       callText("createAssignedHotSpare", &drives_)},
      {"deleteHotSpare", kDrive, kCtl, [&](Lib& l, const Addr& a) { return l.deleteHotSpare(a); },
       callText("deleteHotSpare")},
      {"deleteAssignedHotSpare", kDrive, kCtl,
       [&](Lib& l, const Addr& a) { return l.deleteAssignedHotSpare(a, drives_); },
       callText("deleteAssignedHotSpare", &drives_)},
      {"initializeHardDrive", kDrive, kCtl, [&](Lib& l, const Addr& a) { return l.initializeHardDrive(a); },
       callText("initializeHardDrive")},
      {"initializeHardDriveSet", kCtl, kDrive,
       [&](Lib& l, const Addr& a) { return l.initializeHardDriveSet(a, drives_, true); },
       callText("initializeHardDriveSet", &drives_, true)},
      {"protectHardDriveSet", kCtl, kDrive,
       [&](Lib& l, const Addr& a) { return l.protectHardDriveSet(a, drives_, true, false); },
       callText("protectHardDriveSet", &drives_, true, false)},
      {"scsiPassThruCommand", kDrive, kLd, [&](Lib& l, const Addr& a) { return l.scsiPassThruCommand(a, scsi_); },
       callText("scsiPassThruCommand", &scsi_)},
      {"downHardDrive", kDrive, kCtl, [&](Lib& l, const Addr& a) { return l.downHardDrive(a, true); },
       callText("downHardDrive", true)},
      {"syncRescan", kCtl, kDrive, [&](Lib& l, const Addr& a) { return l.syncRescan(a); },
       callText("scanForDrives", false)},
      {"asyncRescan", kCtl, kDrive, [&](Lib& l, const Addr& a) { return l.asyncRescan(a); },
       callText("scanForDrives", true)},
      {"setTaskPriority controller", kCtl, kDrive,
       [&](Lib& l, const Addr& a) { return l.setTaskPriority(a, 12, PRIORITY_LOW); },
       callText("Adapter::setTaskPriority", 12ul, 0)},
      {"setTaskPriority logical drive", kLd, kDrive,
       [&](Lib& l, const Addr& a) { return l.setTaskPriority(a, 13, PRIORITY_HIGH); },
       callText("LogicalDrive::setTaskPriority", 13ul, 2)},
      {"abortTask", kCtl, kLd, [&](Lib& l, const Addr& a) { return l.abortTask(a, 14); },
       callText("abortTask", 14ul)},
      {"testAllSpares", kCtl, kLd, [&](Lib& l, const Addr& a) { return l.testAllSpares(a); },
       callText("testAllSpares")},
      {"setITNexusLossTime drive", kDrive, kLd,
       [&](Lib& l, const Addr& a) { return l.setITNexusLossTime(a, 60); },
       callText("HardDrive::setITNexusLossTime", static_cast<unsigned short>(60))},
      {"createSnapshot", kLd, kCtl, [&](Lib& l, const Addr& a) { return l.createSnapshot(a, kArray, true); },
       callText("createSnapshot", &kArray, true)},
      {"removeSnapshot", kLd, kCtl, [&](Lib& l, const Addr& a) { return l.removeSnapshot(a); },
       callText("removeSnapshot")},
      {"setCopyBack", kCtl, kLd, [&](Lib& l, const Addr& a) { return l.setCopyBack(a, true); },
       callText("setCopyBack", true)},
      {"setVandrellWrite", kCtl, kLd, [&](Lib& l, const Addr& a) { return l.setVandrellWrite(a, false); },
       callText("setVandrellWrite", false)},
      {"startDiskDiagnostic", kDrive, kCtl,
       [&](Lib& l, const Addr& a) { return l.startDiskDiagnostic(a, code<EnumDiskDiagType>(2)); },
       callText("startDiskDiagnostic", 2)},
      {"abortDiskDiagnostic", kDrive, kCtl, [&](Lib& l, const Addr& a) { return l.abortDiskDiagnostic(a); },
       callText("abortDiskDiagnostic")},
      {"getDiskDiagnosticProgress", kDrive, kCtl,
       [&](Lib& l, const Addr& a) { return l.getDiskDiagnosticProgress(a, diagnostic_); },
       callText("getDiskDiagnosticProgress", &diagnostic_)},
      {"getDiskDiagnosticResults", kDrive, kCtl,
       [&](Lib& l, const Addr& a) { return l.getDiskDiagnosticResults(a, diagnostic_); },
       callText("getDiskDiagnosticResults", &diagnostic_)},
      {"startControllerDiagnostic", kCtl, kLd,
       [&](Lib& l, const Addr& a) { return l.startControllerDiagnostic(a, code<EnumAdapterDiagType>(1)); },
       callText("startControllerDiagnostic", 1)},
      {"startBatteryCalibration", kCtl, kLd, [&](Lib& l, const Addr& a) { return l.startBatteryCalibration(a); },
       callText("startBatteryCalibration")},
      {"startHardDriveTask", kDrive, kLd,
       [&](Lib& l, const Addr& a) { return l.startHardDriveTask(a, code<EnumHardDriveTask>(3)); },
       callText("startTask", 3, static_cast<const char*>(nullptr))},
      {"clearPPITable", kCtl, kLd, [&](Lib& l, const Addr& a) { return l.clearPPITable(a); },
       callText("clearPPITable")},
      {"setSesControlBytes enclosure", kSes, kSafte,
       [&](Lib& l, const Addr& a) { return l.setSesControlBytes(a, 0x80, 1, 2, 3); },
       callText("sendDiagnosticPage", 2, 12ul, static_cast<unsigned char>(0x80), static_cast<unsigned char>(1),
                static_cast<unsigned char>(2), static_cast<unsigned char>(3))},
      {"setSesControlBytes element", kElement, kSafte,
       [&](Lib& l, const Addr& a) { return l.setSesControlBytes(a, 0x80, 4, 5, 6); },
       callText("sendDiagnosticPage", 2, 24ul, static_cast<unsigned char>(0x80), static_cast<unsigned char>(4),
                static_cast<unsigned char>(5), static_cast<unsigned char>(6))},
      {"addDriveToVandrellPool", kCtl, kLd, [&](Lib& l, const Addr& a) { return l.addDriveToVandrellPool(a, drives_); },
       callText("addDriveToVandrellPool", &drives_)},
      {"removeDriveFromVandrellPool", kCtl, kLd,
       [&](Lib& l, const Addr& a) { return l.removeDriveFromVandrellPool(a, drives_); },
       callText("removeDriveFromVandrellPool", &drives_)},
      {"clearVandrellPool", kCtl, kLd, [&](Lib& l, const Addr& a) { return l.clearVandrellPool(a); },
       callText("clearVandrellPool")},
      {"isVandrellHasDirtyData controller", kCtl, kDrive,
       [&](Lib& l, const Addr& a) { return l.isVandrellHasDirtyData(a); },
       callText("Adapter::isVandrellHasDirtyData")},
      {"isVandrellHasDirtyData logical drive", kLd, kDrive,
       [&](Lib& l, const Addr& a) { return l.isVandrellHasDirtyData(a); },
       callText("LogicalDrive::isVandrellHasDirtyData")},
      {"setVandrellPreferredCache", kLd, kCtl,
       [&](Lib& l, const Addr& a) { return l.setVandrellPreferredCache(a, code<EnumVandrellPreferredSetting>(2)); },
       callText("setVandrellPreferredCache", 2)},
      {"setPreferredVandrellWriteCache logical drive", kLd, kDrive,
       [&](Lib& l, const Addr& a) {
         // On a logical drive both values are handed on unchanged, in contrast to the controller
         // row that follows.
         return l.setPreferredVandrellWriteCache(a, code<EnumVandrellWriteCachePreferredSetting>(2),
                                                 code<EnumVandrellWriteCachePolicySetting>(1));
       },
       callText("setPreferredVandrellWriteCache", 2, 1)},
      {"setPreferredVandrellWriteCache controller", kCtl, kDrive,
       [&](Lib& l, const Addr& a) {
         // For a controller the preferred setting 1 with policy 0 becomes a call without arguments
         // that disables the write cache for all. The settings 0 and 2 with the same policy are
         // refused, as MappedMembersHandOnWhatTheObjectUnderstands shows.
         return l.setPreferredVandrellWriteCache(a, code<EnumVandrellWriteCachePreferredSetting>(1),
                                                 code<EnumVandrellWriteCachePolicySetting>(0));
       },
       callText("setVandrellWriteDisableAll")},
      {"getVandrellContainerList", kCtl, kLd,
       [&](Lib& l, const Addr& a) { return l.getVandrellContainerList(a, list_, &count_); },
       callText("getVandrellContainerList", static_cast<int*>(list_), &count_)},
      {"setVandrellFlushAndFetchRate", kCtl, kLd,
       [&](Lib& l, const Addr& a) { return l.setVandrellFlushAndFetchRate(a, 3); },
       callText("setVandrellFlushAndFetchRate", 3ul)},
      {"setDirtyPageThresholdValue", kCtl, kLd,
       [&](Lib& l, const Addr& a) { return l.setDirtyPageThresholdValue(a, 40); },
       callText("setDirtyPageThresholdValue", 40ul)},
      {"setVandrellRWFactor", kCtl, kLd, [&](Lib& l, const Addr& a) { return l.setVandrellRWFactor(a, 2, 3); },
       callText("setVandrellRWFactor", 2ul, 3ul)},
      {"setSataNCQ", kCtl, kLd, [&](Lib& l, const Addr& a) { return l.setSataNCQ(a, true); },
       callText("setSataNCQ", true)},
      {"containerSwapDrives", kLd, kCtl, [&](Lib& l, const Addr& a) { return l.containerSwapDrives(a); },
       callText("containerSwapDrives")},
      {"getSmartStats", kCtl, kDrive, [&](Lib& l, const Addr& a) { return l.getSmartStats(a, text, length_); },
       callText("getSmartStats", logBuffer, &length_)},
      {"getSASSmartStats", kCtl, kDrive, [&](Lib& l, const Addr& a) { return l.getSASSmartStats(a, text, length_); },
       callText("getSASSmartStats", logBuffer, &length_)},
      {"getControllerStats", kCtl, kBareCtl, [&](Lib& l, const Addr& a) { return l.getControllerStats(a, text); },
       callText("getAdapterStats", logBuffer, 0x200200ul)},
      {"getControllerStats sized", kCtl, kBareCtl,
       [&](Lib& l, const Addr& a) { return l.getControllerStats(a, text, 32); },
       callText("getAdapterStats", logBuffer, 32ul)},
      {"setStatisticDataCollectionMode", kCtl, kLd,
       [&](Lib& l, const Addr& a) { return l.setStatisticDataCollectionMode(a, true); },
       callText("setStatisticDataCollectionMode", true)},
      {"configureATAPassword set", kDrive, kSafte,
       [&](Lib& l, const Addr& a) { return l.configureATAPassword(a, "secret", true); },
       callText("setATASecurePassword", "secret")},
      {"configureATAPassword clear", kDrive, kLd,
       [&](Lib& l, const Addr& a) { return l.configureATAPassword(a, "secret", false); },
       callText("clearATASecurePassword", "secret")},
      {"resetStatisticsCounters", kCtl, kLd, [&](Lib& l, const Addr& a) { return l.resetStatisticsCounters(a); },
       callText("resetStatisticsCounters")},
      {"setFunctionalMode", kCtl, kLd,
       [&](Lib& l, const Addr& a) { return l.setFunctionalMode(a, code<EnumFunctionalMode>(2)); },
       callText("setFunctionalMode", 2)},
      {"setConnectorFunctionalMode", kCtl, kLd,
       [&](Lib& l, const Addr& a) { return l.setConnectorFunctionalMode(a, 5); },
       callText("setConnectorFunctionalMode", 5u)},
      {"updatePallexDeviceProperties", kCtl, kLd,
       [&](Lib& l, const Addr& a) { return l.updatePallexDeviceProperties(a); },
       callText("updatePallexDeviceProperties")},
      {"uninitializeHardDriveSet", kCtl, kLd,
       [&](Lib& l, const Addr& a) { return l.uninitializeHardDriveSet(a, drives_); },
       callText("uninitializeHardDriveSet", &drives_)},
      {"setDDRCachePreservation", kCtl, kLd, [&](Lib& l, const Addr& a) { return l.setDDRCachePreservation(a, true); },
       callText("setDDRCachePreservation", true)},
      {"setGlobalPhysicalDevicesWriteCachePolicy", kCtl, kLd,
       [&](Lib& l, const Addr& a) {
         // The value is handed on as it is; the 2 that goes in is the 2 expected in the entry.
         return l.setGlobalPhysicalDevicesWriteCachePolicy(a, code<EnumGlobalPhysicalDevicesWriteCachePolicy>(2));
       },
       callText("setGlobalPhysicalDevicesWriteCachePolicy", 2)},
      {"setMonitorLogSeverityLevel", kCtl, kLd,
       [&](Lib& l, const Addr& a) { return l.setMonitorLogSeverityLevel(a, code<EnumHistoryBufferLogSevLevel>(4)); },
       callText("setMonitorLogSeverityLevel", 4)},
      {"setGlobalMaxSASPhyLinkRate", kCtl, kLd,
       [&](Lib& l, const Addr& a) { return l.setGlobalMaxSASPhyLinkRate(a, code<EnumGlobalMaxSASPhyLinkRate>(9)); },
       callText("setGlobalMaxSASPhyLinkRate", 9)},
      {"getErrorTunableParam", kCtl, kLd,
       [&](Lib& l, const Addr& a) { return l.getErrorTunableParam(a, code<EnumErrorTunableProfile>(1), &tunable_); },
       callText("getErrorTunableParam", 1, &tunable_)},
      {"setErrorTunableParam", kCtl, kLd, [&](Lib& l, const Addr& a) { return l.setErrorTunableParam(a, &tunable_); },
       callText("setErrorTunableParam", &tunable_)},
      {"setErrorTunableProfile", kCtl, kLd,
       [&](Lib& l, const Addr& a) { return l.setErrorTunableProfile(a, code<EnumErrorTunableProfile>(2)); },
       callText("setErrorTunableProfile", 2)},
      {"runDiagnosticTest", kCtl, kLd,
       [&](Lib& l, const Addr& a) {
         // Only the function's address matters: the expected entry is built from the same pointer
         // cast to void*.
         return l.runDiagnosticTest(a, code<EnumHardwareType>(1), code<EnumHardwareDiagSubTask>(2), diagnosticStatus);
       },
       callText("runDiagnosticTest", 1, 2, reinterpret_cast<void*>(diagnosticStatus))},
      {"setPbsiConfiguration", kCtl, kLd, [&](Lib& l, const Addr& a) { return l.setPbsiConfiguration(a, pbsi_); },
       callText("setPbsiConfiguration", &pbsi_)},
      {"getPbsiConfiguration", kCtl, kLd, [&](Lib& l, const Addr& a) { return l.getPbsiConfiguration(a, pbsi_); },
       callText("getPbsiConfiguration", &pbsi_)},
  };
  // The parameter value in the line is 0 whatever address was refused, so one text fits all rows.
  const std::string invalidKind = "*** Bad Parameter: addrIN identified invalid object type, paramValue=0 ***";
  for (const MemberRow& row : rows) {
    SCOPED_TRACE(row.member);
    // The journal is shared by all rows, so what the previous row left has to go before the exact
    // comparison of the list.
    journal_.calls.clear();
    // Compares complete records and not just the return code, so an answer rebuilt from -7 alone,
    // without the API code 1234, would fail.
    EXPECT_EQ(answer_, row.call(lib_, row.address)) << "the object's record is handed back whole";
    // Comparing the whole list also shows that the object was asked once and nothing else was
    // called along the way.
    EXPECT_EQ(std::vector<std::string>{row.expected}, journal_.calls);

    // Cleared once for all four refusals that follow; the count at the end of the loop body
    // depends on no further clearing in between.
    journal_.calls.clear();
    Ret ret;
    // The action stores its result in ret because loggedBy returns the log text.
    std::string logged = loggedBy([&] { ret = row.call(lib_, row.wrongKind); });
    EXPECT_EQ(-2, ret.getReturn());
    // The refusal sets the return code only; the signed return stays 0.
    EXPECT_EQ(0, ret.getSignedReturn());
    EXPECT_NE(std::string::npos, logged.find(invalidKind)) << logged;

    // No row brings its own missing address: adapter 5 is absent for the members of controllers,
    // drives and logical drives alike.
    logged = loggedBy([&] { ret = row.call(lib_, kNoObject); });
    EXPECT_EQ(-12, ret.getReturn());
    // The line prints all five IDs, and those never set in the address show as 0x7fffffff. This
    // pins the hexadecimal form with eight digits too.
    EXPECT_NE(std::string::npos,
              logged.find("*** Object Not Found (adapterID=0x00000005, channelID=0x7fffffff, deviceID=0x7fffffff, "
                          "logicalDriveID=0x7fffffff, arrayID=0x7fffffff) ***"))
        << logged;

    // Makes the objects throw when asked. It is switched off right after the call, since the
    // journal is shared and the next row expects normal answers.
    journal_.throwing = true;
    logged = loggedBy([&] { ret = row.call(lib_, row.address); });
    journal_.throwing = false;
    // The exception must not leave the library call: it comes back as -13 with a line in the log.
    EXPECT_EQ(-13, ret.getReturn());
    EXPECT_NE(std::string::npos, logged.find("*** Exception Caught ***")) << logged;

    // A library object that was never given a tree. The address is a good one, so the missing tree
    // alone causes the refusal.
    DispatchLib treeless;
    logged = loggedBy([&] { ret = row.call(treeless, row.address); });
    // The same code as for an object of the wrong kind; only the log line tells the two refusals
    // apart.
    EXPECT_EQ(-2, ret.getReturn());
    EXPECT_NE(std::string::npos, logged.find("*** Bad Parameter: curSystem==NULL ***")) << logged;
    // The throwing object notes the call before it throws, which accounts for the single entry. An
    // operation that reached some object by mistake in one of the other three cases would raise
    // the count.
    EXPECT_EQ(1u, journal_.calls.size()) << "of the refused calls only the throwing one reached the object";
  }
}

// Covers the members that translate their arguments instead of handing them on. For drives the
// task types 1, 4, 5, 13 and 18 become 3, 2, 1, 4 and 5, and type 7 goes on as 0. For logical
// drives 5 verifies, 4 synchronises, 1 initialises and 7 is refused. Identify option 0 means on,
// while 1 and 2 arrive as off.
TEST_F(DispatchTest, MappedMembersHandOnWhatTheObjectUnderstands) {
  // Every startTask row gets this text, but only drive task 13 is expected to hand it on; the
  // other drive tasks must arrive with a null pointer.
  char text[] = "sanitize";
  // A typed null, so that callText gets a const char* as it does for a real text, and not a bare
  // nullptr.
  const char* none = nullptr;
  struct Row {
    const char* name;
    Addr address;
    Member call;
    // The value -7 is the object's own answer, -1 the default of an object that does not offer the
    // operation, and -2 a refusal by the library.
    int result;
    // Left empty where no recording object may be asked, which then is checked as strictly as a
    // call would be.
    std::vector<std::string> calls;
  } rows[] = {
      {"drive task 1",
       kDrive,
       [&](Lib& l, const Addr& a) { return l.startTask(a, code<EnumTaskType>(1), text); },
       -7,
       {callText("startTask", 3, none)}},
      {"drive task 4",
       kDrive,
       [&](Lib& l, const Addr& a) { return l.startTask(a, code<EnumTaskType>(4), text); },
       -7,
       {callText("startTask", 2, none)}},
      {"drive task 5",
       kDrive,
       [&](Lib& l, const Addr& a) { return l.startTask(a, code<EnumTaskType>(5), text); },
       -7,
       {callText("startTask", 1, none)}},
      {"drive task 13 takes the text",
       kDrive,
       [&](Lib& l, const Addr& a) { return l.startTask(a, code<EnumTaskType>(13), text); },
       -7,
       {callText("startTask", 4, "sanitize")}},
      {"drive task 18",
       kDrive,
       [&](Lib& l, const Addr& a) { return l.startTask(a, code<EnumTaskType>(18), text); },
       -7,
       {callText("startTask", 5, none)}},
      {"drive task 7 goes as task 0",
       kDrive,
       [&](Lib& l, const Addr& a) { return l.startTask(a, code<EnumTaskType>(7), text); },
       -7,
       {callText("startTask", 0, none)}},
      {"logical drive task 5 verifies",
       kLd,
       [&](Lib& l, const Addr& a) { return l.startTask(a, code<EnumTaskType>(5), text); },
       -7,
       {"verify()"}},
      {"logical drive task 4 synchronises",
       kLd,
       [&](Lib& l, const Addr& a) { return l.startTask(a, code<EnumTaskType>(4), text); },
       -7,
       {"synchronize()"}},
      {"logical drive task 1 initialises",
       kLd,
       [&](Lib& l, const Addr& a) { return l.startTask(a, code<EnumTaskType>(1), text); },
       -7,
       {callText("initializeLogicalDrive", 1, 2)}},
      {"logical drive task 7 is refused",
       kLd,
       [&](Lib& l, const Addr& a) { return l.startTask(a, code<EnumTaskType>(7), text); },
       -2,
       {}},
      {"identify drive on",
       kDrive,
       [&](Lib& l, const Addr& a) { return l.identifyDevice(a, code<EnumIdentifyOption>(0)); },
       -7,
       {callText("HardDrive::identifyDevice", true)}},
      {"identify drive off",
       kDrive,
       [&](Lib& l, const Addr& a) { return l.identifyDevice(a, code<EnumIdentifyOption>(1)); },
       -7,
       {callText("HardDrive::identifyDevice", false)}},
      {"identify logical drive on",
       kLd,
       [&](Lib& l, const Addr& a) { return l.identifyDevice(a, code<EnumIdentifyOption>(0)); },
       -7,
       {callText("LogicalDrive::identifyDevice", true)}},
      {"identify logical drive off",
       kLd,
       [&](Lib& l, const Addr& a) { return l.identifyDevice(a, code<EnumIdentifyOption>(2)); },
       -7,
       {callText("LogicalDrive::identifyDevice", false)}},
      {"identify channel on",
       kChan,
       [&](Lib& l, const Addr& a) { return l.identifyDevice(a, code<EnumIdentifyOption>(0)); },
       -7,
       {callText("Channel::identifyDevice", true)}},
      {"identify channel off",
       kChan,
       [&](Lib& l, const Addr& a) { return l.identifyDevice(a, code<EnumIdentifyOption>(1)); },
       -7,
       {callText("Channel::identifyDevice", false)}},
      {"drive cache mode 0 turns the write cache on",
       kDrive,
       [&](Lib& l, const Addr& a) { return l.setPhysicalDriveCache(a, code<EnumHardDriveCacheMode>(0)); },
       -7,
       {callText("setWriteCacheEnable", true)}},
      {"drive cache mode 1 turns it off",
       kDrive,
       [&](Lib& l, const Addr& a) { return l.setPhysicalDriveCache(a, code<EnumHardDriveCacheMode>(1)); },
       -7,
       {callText("setWriteCacheEnable", false)}},
      {"synchronize",
       kLd,
       [&](Lib& l, const Addr& a) { return l.synchronizeLogicalDrive(a, true); },
       -7,
       {"synchronize()"}},
      {"synchronize false verifies",
       kLd,
       [&](Lib& l, const Addr& a) { return l.synchronizeLogicalDrive(a, false); },
       -7,
       {"verify()"}},
      {"controller write cache other than disable-all",
       kCtl,
       [&](Lib& l, const Addr& a) {
         // The same call with the preferred setting 1 is accepted for a controller. With 2 it is
         // refused although the address is right, so here the value decides and not the kind of
         // object.
         return l.setPreferredVandrellWriteCache(a, code<EnumVandrellWriteCachePreferredSetting>(2),
                                                 code<EnumVandrellWriteCachePolicySetting>(0));
       },
       -2,
       {}},
      {"state of a device that is no hard drive: the default",
       kDevice,
       [&](Lib& l, const Addr& a) { return l.setDeviceState(a, code<EnumPhysicalDeviceState>(5)); },
       -1,
       {}},
      {"SATA pass-through: the default",
       kDrive,
       [&](Lib& l, const Addr& a) { return l.sataPassThruCommand(a, sata_); },
       -1,
       {}},
      {"statistics of a controller of no family",
       kBareCtl,
       [&](Lib& l, const Addr& a) { return l.getControllerStats(a, text); },
       -2,
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    journal_.calls.clear();
    // Only the return code is compared, since the rows mix the object's answers with refusals; the
    // full record is checked in the test of all members.
    EXPECT_EQ(row.result, row.call(lib_, row.address).getReturn());
    // An extra call fails the row just as a missing one does, for instance if a drive task were
    // started twice.
    EXPECT_EQ(row.calls, journal_.calls);
  }
  // Stands outside the table because a row has no place for a log line. It also covers the
  // preferred setting 0, which no row uses for a controller.
  const std::string refusal = loggedBy([&] {
    lib_.setPreferredVandrellWriteCache(kCtl, code<EnumVandrellWriteCachePreferredSetting>(0),
                                        code<EnumVandrellWriteCachePolicySetting>(0));
  });
  EXPECT_NE(std::string::npos,
            refusal.find("*** Bad Parameter: Only disable allowed for target ALL, paramValue=0 ***"));
}

// Shows that the alarm state comes from the field stored in the tree's adapter and that no
// operation of the object is called for it. The value is therefore as old as the last build of the
// tree.
TEST_F(DispatchTest, AlarmStateIsReadFromTheTree) {
  adapter_->alarmState = 4;
  // Starts at a value other than the 4 stored in the adapter, so the later comparison can only
  // succeed if the call wrote the variable.
  EnumAlarmState state = code<EnumAlarmState>(0);
  EXPECT_EQ(Ret(), lib_.getAlarmState(kCtl, state));
  EXPECT_EQ(4, static_cast<int>(state));
  EXPECT_TRUE(journal_.calls.empty());
  // A drive exists at this address but is no controller, hence -2 and not -12.
  EXPECT_EQ(-2, lib_.getAlarmState(kDrive, state).getReturn());
}

// A controller passes the setting on to each of its physical devices and sums up their answers in
// one record. A failure replaces an earlier one, a success leaves it standing, and with no devices
// at all the result is success.
TEST_F(DispatchTest, ITNexusLossTimeOfAControllerAnswersWithTheLastFailingDevice) {
  // Replaces the failing answer from the constructor, so that the drive succeeds and the result
  // depends on the devices after it.
  journal_.answer = Ret();
  // Neither code occurs elsewhere in the tree's answers, so the last device's record can be
  // recognised, API code included.
  Ret deviceFailure(-5);
  deviceFailure.setAPIReturn(77);
  // Four devices hang on the channel but only two leave an entry, the drive and the plain device.
  // The list also fixes the order: drive first, plain device last.
  const std::vector<std::string> eachDeviceOnce = {
      callText("HardDrive::setITNexusLossTime", static_cast<unsigned short>(90)),
      callText("PhysicalDevice::setITNexusLossTime", static_cast<unsigned short>(90))};
  struct Row {
    const char* name;
    Addr address;
    Ret lastDevice;
    Ret expected;
    std::vector<std::string> asked;
  } rows[] = {
      // The drive succeeds; the SAF-TE and SES-2 enclosures answer with the
      // default; the last device decides when it fails.
      {"last device fails", kCtl, deviceFailure, deviceFailure, eachDeviceOnce},
      {"last device succeeds", kCtl, Ret(), Ret(RETURN_NOT_SUPPORTED), eachDeviceOnce},
      {"no physical devices", kBareCtl, deviceFailure, Ret(), {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    journal_.calls.clear();
    // Sets the last device's answer for this row, and has to come before the call. With a success
    // here the two enclosures' earlier refusals remain the result, which gives
    // RETURN_NOT_SUPPORTED.
    device_->failingAnswer = row.lastDevice;
    // Compares the whole record, so the failing device's API code 77 must come through along with
    // its -5.
    EXPECT_EQ(row.expected, lib_.setITNexusLossTime(row.address, 90));
    EXPECT_EQ(row.asked, journal_.calls);
  }
}

// These members pass a pointer on to the object, and the library turns a null away before the
// object is asked. For setErrorTunableParam the pointer is the input, and a null is refused in the
// same way.
TEST_F(DispatchTest, NullArgumentsTheObjectWouldWriteThroughAreRefused) {
  char* text = text_;
  struct Row {
    const char* name;
    Member call;
    // Just the part that differs between rows; the loop puts the fixed beginning and end around
    // it.
    const char* line;
  } rows[] = {
      {"internal log info",
       [&](Lib& l, const Addr& a) { return l.getControllerInternalLogInfo(a, 1, nullptr, &second_, text, data_, 16); },
       "first==NULL"},
      {"internal log name",
       [&](Lib& l, const Addr& a) {
         // The two numbers have valid pointers here, so the null text alone is the reason for the
         // refusal and is the one the line names.
         return l.getControllerInternalLogInfo(a, 1, &first_, &second_, nullptr, data_, 16);
       },
       "text==NULL"},
      {"SMART statistics", [&](Lib& l, const Addr& a) { return l.getSmartStats(a, nullptr, length_); },
       "pBuffer==NULL"},
      {"SAS SMART statistics", [&](Lib& l, const Addr& a) { return l.getSASSmartStats(a, nullptr, length_); },
       "pBuffer==NULL"},
      {"statistics", [&](Lib& l, const Addr& a) { return l.getControllerStats(a, nullptr); }, "pBuffer==NULL"},
      {"sized statistics", [&](Lib& l, const Addr& a) { return l.getControllerStats(a, nullptr, 64); },
       "pBuffer==NULL"},
      {"error tunables read",
       [&](Lib& l, const Addr& a) { return l.getErrorTunableParam(a, code<EnumErrorTunableProfile>(1), nullptr); },
       "params==NULL"},
      {"error tunables written", [&](Lib& l, const Addr& a) { return l.setErrorTunableParam(a, nullptr); },
       "params==NULL"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    journal_.calls.clear();
    Ret ret;
    // The address is a controller that serves all these members, so a refusal cannot be due to the
    // address.
    const std::string logged = loggedBy([&] { ret = row.call(lib_, kCtl); });
    EXPECT_EQ(-2, ret.getReturn());
    // For the first row this looks for "*** Bad Parameter: first==NULL, paramValue=0 ***". The
    // text is needed because -2 alone would also fit a wrong kind of object or a missing tree.
    EXPECT_NE(std::string::npos, logged.find(std::string("*** Bad Parameter: ") + row.line + ", paramValue=0 ***"))
        << logged;
    // The object must not have seen the call at all; a -2 returned after asking it would not be
    // enough.
    EXPECT_TRUE(journal_.calls.empty());
  }
}

}  // namespace
}  // namespace qeltest
