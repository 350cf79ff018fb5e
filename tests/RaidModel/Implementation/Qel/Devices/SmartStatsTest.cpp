// Drive health of a controller's drives as XML: the SMART attribute tables of
// serial ATA drives in every maker's dialect, and the log pages and defect
// list of SAS drives, read from simulated drives through the pass-through.

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/RaidModel/Implementation/Qel/Devices/QelDeviceFixture.h"
#include "RaidModel/Implementation/Qel/Stats/QelSmartLogPages.h"
#include "sim/drives/SimDriveHealth.h"
#include "tests/support/TextPattern.h"

namespace qeltest {
namespace {

// Builds simulated drives with health data, puts a QelHardDrive over each and lets the adapter
// write one XML document for its SATA drives and another for its SAS drives. The tests cut a
// single drive's element out of the text and compare it whole, so attribute order and number
// format count. A drive's answers can be changed after it is attached, by editing its log pages or
// queueing outcomes, and the SCSI log tells whether it was asked. The last test calls the page
// readers directly with hand-made bytes.
constexpr uint32_t kSasBus = 1;

// A test makes drives with sataDrive or sasDrive, calls an adapter method through run and takes
// the text apart with elementOf. The simulated drive and the QelHardDrive are tied together by bus
// and target, so both must be made with the same pair.
class SmartStatsTest : public QelDeviceTest {
 protected:
  // The reference points into the drive list, whose entries may move when another drive is added.
  // Code that needs the model later looks it up again with simModel.
  SimTargetModel& simDrive(uint32_t bus, uint32_t target) {
    SimDrive d;
    d.bus = bus;
    d.target = target;
    sim_.controller(0).spec().drives.push_back(d);
    return sim_.controller(0).spec().drives.back().model;
  }
  // Takes the first drive with this address, so a second entry with the same bus and target would
  // stay hidden. Throws when there is none, so that a wrong address ends the test instead of
  // changing nothing.
  SimTargetModel& simModel(uint32_t bus, uint32_t target) {
    for (SimDrive& d : sim_.controller(0).spec().drives)
      if (d.bus == bus && d.target == target) return d.model;
    throw std::runtime_error("no such simulated drive");
  }
  // The field must have at least 32 bytes. strncpy adds no NUL when the text fills the 31 bytes it
  // may copy, hence the explicit one.
  static void setText(char* field, const std::string& text) {
    strncpy(field, text.c_str(), 31);
    field[31] = '\0';
  }

  // The identity strings come from the same maker as the simulated attribute table. solidState is
  // separate from the maker, so that a maker's table can be tried on a spinning drive as well.
  QelHardDrive* sataDrive(uint32_t target, SimSataMaker maker, bool solidState) {
    simMakeSataHealthDrive(simDrive(0, target), maker);
    QelHardDrive* d = drive(scsi_, DeviceRecord().at(0, target), target);
    const SimSataIdentity identity = simSataIdentity(maker);
    setText(d->vendor, identity.vendor);
    setText(d->model, identity.product);
    setText(d->firmwareLevel, identity.revision);
    d->nonSpinning = solidState;
    // Zero stands for a drive that is awake; the tests put 2 or 3 here for one that must not be
    // asked.
    d->pmState = 0;
    d->setInterfaceType(EnumChannelType(1));
    return d;
  }
  // The change works on the simulated drive once the QelHardDrive exists. Without a change the
  // drive gives the element in kFullSasElement.
  QelHardDrive* sasDrive(uint32_t target, const std::function<void(SimTargetModel&)>& change = nullptr) {
    simMakeSasHealthDrive(simDrive(kSasBus, target));
    QelHardDrive* d = drive(sas_, DeviceRecord().at(kSasBus, target), target);
    // After the attachment's own inquiries, so that scripted answers reach
    // the statistics.
    if (change) change(simModel(kSasBus, target));
    d->pmState = 0;
    d->setInterfaceType(EnumChannelType(4));
    return d;
  }

  using Operation = Ret (QelAdapter::*)(char*, unsigned long&);
  // The size goes in as the buffer's capacity and comes back as the length of the text without its
  // NUL, so the result is cut by that size and not at a terminator.
  std::string run(Operation op, Ret& ret, unsigned long capacity = 1 << 20) {
    // The filler is not NUL, so a terminator found later was written by the call.
    buffer_.assign(capacity, '\x7F');
    unsigned long size = capacity;
    ret = (adapter_.get()->*op)(buffer_.data(), size);
    // Building the string from a size above the capacity would read past the buffer; the marker
    // text makes the comparison fail instead.
    if (size > capacity) return "<size past the buffer>";
    return std::string(buffer_.data(), size);
  }
  // The drive's element, from its start tag to its end.
  static std::string elementOf(const std::string& text, int channel, int id) {
    // The search text ends with the quote after the id, which keeps id 1 from matching id 10. What
    // follows is left out because SATA and SAS elements go on differently.
    const std::string start =
        "<PhysicalDriveSmartStats channel=\"" + std::to_string(channel) + "\" id=\"" + std::to_string(id) + "\"";
    const size_t from = text.find(start);
    if (from == std::string::npos) return "";
    const size_t open = text.find('\n', from);
    // A sleeping drive's element closes itself on its first line. Looking for an end tag there
    // would run on into the next drive's element.
    if (text.compare(open - 3, 3, " />") == 0) return text.substr(from, open + 1 - from);
    const std::string end = "</PhysicalDriveSmartStats>\n";
    const size_t to = text.find(end, from);
    // When the end tag is missing the rest of the text is returned, so the comparison fails and
    // shows what was written.
    return to == std::string::npos ? text.substr(from) : text.substr(from, to + end.size() - from);
  }
  // INQUIRY (0x12) is left out because attaching a drive already sends it. A count of zero
  // therefore means that the statistics sent the drive nothing.
  size_t commandsTo(uint32_t bus, uint32_t target) {
    size_t n = 0;
    for (const SimScsiRecord& r : sim_.scsi().log)
      n += r.channel == bus && r.target == target && !r.cdb.empty() && r.cdb[0] != 0x12;
    return n;
  }

  // Outlives run, so that a test can look at the byte behind the text, or at the first byte after
  // a refusal.
  std::vector<char> buffer_;
};

struct SataCase {
  const char* name;
  SimSataMaker maker;
  bool solidState;
  // The id in this text must be the target that the loop below gives to the case.
  const char* element;
};

// The drives share one document, and each case is checked on its own element. Attributes without a
// name in the maker's dialect come out as Unknown Attribute. Raw values can be wider than 32 bits:
// 1099511627778 in the Samsung element is 2^40 + 2.
TEST_F(SmartStatsTest, EachMakersTableInItsDialect) {
  // The longevity figures are the amount used so far, times the normalized wear value, divided by
  // the share worn. Intel: 1000 * 75 / (100 - 75) = 3000 hours and 10 * 75 / 25 = 30. Zo: 2000 *
  // 80 / 20 = 8000. At 100 no wear shows yet, and the OCZ figures fit a divisor of 1: 500 * 100 /
  // 1 = 50000. The Intel drive that spins has no longevity line, and its wear attribute has the
  // raw value 0 in place of 10.000000.
  const SataCase cases[] = {
      {"Intel", SimSataMaker::Intel, true,
       "<PhysicalDriveSmartStats channel=\"0\" id=\"10\" nonSpinning=\"true\" isDescriptionAvailable=\"true\" >\n"
       "<Attribute id=\"0x05\" name=\"Reallocated Sectors Count\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"0\" />\n"
       "<Attribute id=\"0xE1\" name=\"Load/Unload Cycle Count\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"320\" />\n"
       "<Attribute id=\"0x09\" name=\"Power-On Hours\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"1000\" />\n"
       "<Attribute id=\"0xE9\" name=\"Media Wearout Indicator\" normalizedCurrent=\"75\" normalizedWorst=\"75\" rawValue=\"10.000000\" />\n"
       "<Attribute id=\"0xC2\" name=\"Current Internal Temperature\" normalizedCurrent=\"70\" normalizedWorst=\"60\" rawValue=\"26\" />\n"
       "<CalculatedLongevity powerOnHoursBased=\"3000.000000\" futureWritesBased=\"30.000000\" />\n"
       "</PhysicalDriveSmartStats>\n"},
      {"Zo", SimSataMaker::Zo, true,
       "<PhysicalDriveSmartStats channel=\"0\" id=\"11\" nonSpinning=\"true\" isDescriptionAvailable=\"true\" >\n"
       "<Attribute id=\"0x09\" name=\"Power-On Hours\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"2000\" />\n"
       "<Attribute id=\"0xAD\" name=\"Media Wearout Indicator\" normalizedCurrent=\"80\" normalizedWorst=\"80\" rawValue=\"20.000000\" />\n"
       "<Attribute id=\"0x0C\" name=\"Unknown Attribute\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"17\" />\n"
       "<CalculatedLongevity powerOnHoursBased=\"8000.000000\" futureWritesBased=\"80.000000\" />\n"
       "</PhysicalDriveSmartStats>\n"},
      {"OCZ, life 100", SimSataMaker::OCZ, true,
       "<PhysicalDriveSmartStats channel=\"0\" id=\"12\" nonSpinning=\"true\" isDescriptionAvailable=\"true\" >\n"
       "<Attribute id=\"0x09\" name=\"Power-On Hours\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"500\" />\n"
       "<Attribute id=\"0xE7\" name=\"SSD Life Left\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"3.000000\" />\n"
       "<Attribute id=\"0xF1\" name=\"Lifetime Writes from Host\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"123456\" />\n"
       "<CalculatedLongevity powerOnHoursBased=\"50000.000000\" futureWritesBased=\"300.000000\" />\n"
       "</PhysicalDriveSmartStats>\n"},
      {"Toshiba", SimSataMaker::Toshiba, true,
       "<PhysicalDriveSmartStats channel=\"0\" id=\"13\" nonSpinning=\"true\" isDescriptionAvailable=\"true\" >\n"
       "<Attribute id=\"0xA7\" name=\"SSD Protect Mode\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"52\" />\n"
       "<Attribute id=\"0xA8\" name=\"SATA PHY Error Count\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"188900967593046\" />\n"
       "<Attribute id=\"0xAD\" name=\"Erase Count (User Data)\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"65535\" />\n"
       "<Attribute id=\"0x09\" name=\"Power-On Hours Count\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"16\" />\n"
       "</PhysicalDriveSmartStats>\n"},
      {"SandForce", SimSataMaker::SandForce, true,
       "<PhysicalDriveSmartStats channel=\"0\" id=\"14\" nonSpinning=\"true\" isDescriptionAvailable=\"true\" >\n"
       "<Attribute id=\"0x01\" name=\"Raw Read Error Rate\" normalizedCurrent=\"120\" normalizedWorst=\"120\" rawValue=\"4660\" />\n"
       "<Attribute id=\"0xE6\" name=\"Drive Life Protection Status\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"0\" />\n"
       "<Attribute id=\"0xE7\" name=\"SSD Life Left\" normalizedCurrent=\"95\" normalizedWorst=\"95\" rawValue=\"35\" />\n"
       "<Attribute id=\"0x09\" name=\"Power-On Hours(POH)\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"9\" />\n"
       "</PhysicalDriveSmartStats>\n"},
      {"Samsung", SimSataMaker::Samsung, true,
       "<PhysicalDriveSmartStats channel=\"0\" id=\"15\" nonSpinning=\"true\" isDescriptionAvailable=\"true\" >\n"
       "<Attribute id=\"0xCA\" name=\"SSD Mode Status\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"24\" />\n"
       "<Attribute id=\"0xB1\" name=\"Wear Leveling Count\" normalizedCurrent=\"99\" normalizedWorst=\"99\" rawValue=\"1\" />\n"
       "<Attribute id=\"0xBE\" name=\"Air Flow Temperature\" normalizedCurrent=\"70\" normalizedWorst=\"60\" rawValue=\"28\" />\n"
       "<Attribute id=\"0x05\" name=\"Reallocated Sector Count\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"1099511627778\" />\n"
       "</PhysicalDriveSmartStats>\n"},
      {"spinning drive", SimSataMaker::Generic, false,
       "<PhysicalDriveSmartStats channel=\"0\" id=\"16\" nonSpinning=\"false\" isDescriptionAvailable=\"true\" >\n"
       "<Attribute id=\"0x05\" name=\"Reallocated Sectors Count\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"0\" />\n"
       "<Attribute id=\"0xC2\" name=\"Current Internal Temperature\" normalizedCurrent=\"36\" normalizedWorst=\"50\" rawValue=\"36\" />\n"
       "<Attribute id=\"0x09\" name=\"Power-On Hours\" normalizedCurrent=\"90\" normalizedWorst=\"90\" rawValue=\"1234\" />\n"
       "<Attribute id=\"0xA0\" name=\"Unknown Attribute\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"1\" />\n"
       "</PhysicalDriveSmartStats>\n"},
      {"SSD of an unknown maker", SimSataMaker::Generic, true,
       "<PhysicalDriveSmartStats channel=\"0\" id=\"17\" nonSpinning=\"true\" isDescriptionAvailable=\"true\" >\n"
       "<Attribute id=\"0x05\" name=\"Reallocated Sectors Count\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"0\" />\n"
       "<Attribute id=\"0xC2\" name=\"Current Internal Temperature\" normalizedCurrent=\"36\" normalizedWorst=\"50\" rawValue=\"36\" />\n"
       "<Attribute id=\"0x09\" name=\"Power-On Hours\" normalizedCurrent=\"90\" normalizedWorst=\"90\" rawValue=\"1234\" />\n"
       "<Attribute id=\"0xA0\" name=\"Unknown Attribute\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"1\" />\n"
       "</PhysicalDriveSmartStats>\n"},
      {"Intel drive that spins: no longevity", SimSataMaker::Intel, false,
       "<PhysicalDriveSmartStats channel=\"0\" id=\"18\" nonSpinning=\"false\" isDescriptionAvailable=\"true\" >\n"
       "<Attribute id=\"0x05\" name=\"Reallocated Sectors Count\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"0\" />\n"
       "<Attribute id=\"0xE1\" name=\"Load/Unload Cycle Count\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"320\" />\n"
       "<Attribute id=\"0x09\" name=\"Power-On Hours\" normalizedCurrent=\"100\" normalizedWorst=\"100\" rawValue=\"1000\" />\n"
       "<Attribute id=\"0xE9\" name=\"Media Wearout Indicator\" normalizedCurrent=\"75\" normalizedWorst=\"75\" rawValue=\"0\" />\n"
       "<Attribute id=\"0xC2\" name=\"Current Internal Temperature\" normalizedCurrent=\"70\" normalizedWorst=\"60\" rawValue=\"26\" />\n"
       "</PhysicalDriveSmartStats>\n"},
  };
  // Targets count up from 10 in the order of the cases. A case put in the middle shifts the ids of
  // those after it, and their expected elements with them.
  uint32_t target = 10;
  for (const SataCase& c : cases) sataDrive(target++, c.maker, c.solidState);
  sasDrive(20);  // not a SATA drive: not in the text

  Ret ret;
  const std::string text = run(&QelAdapter::getSmartStats, ret);
  EXPECT_EQ(0, ret.getReturn());
  EXPECT_TRUE(testsupport::containsMatch(text, "^<SmartStats controllerID=\"0\" time=\"\\d+\" "
                                               "deviceVendor=\"[^\"]*\" deviceName=\"[^\"]*\" serialNumber=\"[^\"]*\">\n"))
      << text;
  target = 10;
  for (const SataCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.element, elementOf(text, 0, static_cast<int>(target++)));
  }
  EXPECT_EQ("", elementOf(text, 1, 20));
  EXPECT_EQ(0u, commandsTo(kSasBus, 20));
  // The last end tag must also be the end of the text, with nothing behind it.
  EXPECT_EQ(text.size() - strlen("</SmartStats>\n"), text.rfind("</SmartStats>\n"));
  // The terminator follows the text but is not counted in the size.
  EXPECT_EQ('\0', buffer_[text.size()]);
  // The Intel and Zo drives tell the controller where their wear level is;
  // the Zo drive was last.
  EXPECT_EQ((std::vector<uint32_t>{11, 0xAD, 10}), sim_.controller(0).spec().firmware.deviceOperations.wearOut);

  // The text is kept, byte for byte, without its NUL.
  std::vector<char> cached(text.size() + 1, '\0');
  // The method is given no size, so the caller's buffer must have room for the whole kept text.
  // The zeroed extra byte serves as the terminator here, and the return value is the caller's own
  // pointer.
  EXPECT_EQ(cached.data(), adapter_->getCachedSmartStatXml(cached.data()));
  EXPECT_EQ(text, std::string(cached.data()));
  EXPECT_EQ(nullptr, adapter_->getCachedSmartStatXml(nullptr));
}

// A sleeping drive keeps a short element and gets no command, a drive that refuses drops out of
// the text, and the others are written as usual.
TEST_F(SmartStatsTest, SleepingFailingAndMissingDrives) {
  QelHardDrive* sleeping = sataDrive(10, SimSataMaker::Intel, true);
  sleeping->pmState = 3;
  sataDrive(11, SimSataMaker::Samsung, true);
  SimScsiOutcome refused;
  // A queued outcome is used up by one command. Queued after the attachment, it meets the first
  // statistics command to drive 11; in the second run it is gone, and the drive is back in the
  // text.
  refused.firmwareStatus = 2;
  simModel(0, 11).outcomes.push_back(refused);
  // Added last and so asked last, which makes this drive's outcome the result of the whole call.
  sataDrive(12, SimSataMaker::Generic, false);

  Ret ret;
  std::string text = run(&QelAdapter::getSmartStats, ret);
  EXPECT_EQ(0, ret.getReturn());  // the last drive asked answered
  EXPECT_EQ(
      "<PhysicalDriveSmartStats channel=\"0\" id=\"10\" nonSpinning=\"true\" isDescriptionAvailable=\"true\" sleeping=\"true\" />\n",
      elementOf(text, 0, 10));
  EXPECT_EQ(0u, commandsTo(0, 10));
  EXPECT_EQ("", elementOf(text, 0, 11));  // left out: it did not answer
  EXPECT_NE("", elementOf(text, 0, 12));

  // When the last drive asked fails, its failure is the result; the text is
  // still complete.
  simModel(0, 12).outcomes.push_back(refused);
  text = run(&QelAdapter::getSmartStats, ret);
  EXPECT_NE(0, ret.getReturn());
  EXPECT_EQ("", elementOf(text, 0, 12));
  EXPECT_NE("", elementOf(text, 0, 11));
  EXPECT_EQ(text.size() - strlen("</SmartStats>\n"), text.rfind("</SmartStats>\n"));
}

TEST_F(SmartStatsTest, ControllerWithoutSataDrivesAndBufferLimits) {
  // With a SAS drive alone, the SATA document has its start and end tags and nothing between them.
  sasDrive(20);
  Ret ret;
  std::string text = run(&QelAdapter::getSmartStats, ret);
  EXPECT_EQ(0, ret.getReturn());
  EXPECT_TRUE(testsupport::matchesWhole(text, "<SmartStats controllerID=\"0\" [^>]*>\n</SmartStats>\n")) << text;
  // A copy of the good text, taken before the failing calls so that the kept text can be compared
  // afterwards.
  std::vector<char> kept(text.size() + 1, '\0');
  adapter_->getCachedSmartStatXml(kept.data());

  // No room: nothing is written, -14, and the kept text stays the last
  // complete one.
  for (Operation op : {&QelAdapter::getSmartStats, &QelAdapter::getSASSmartStats}) {
    // 40 bytes do not hold even the start tag. The size comes back as 0 and the first byte is NUL,
    // so the caller is not left with half a document.
    text = run(op, ret, 40);
    EXPECT_EQ(-14, ret.getReturn());
    EXPECT_EQ("", text);
    EXPECT_EQ('\0', buffer_[0]);
  }
  std::vector<char> after(kept.size(), '\0');
  adapter_->getCachedSmartStatXml(after.data());
  EXPECT_EQ(kept, after);

  for (Operation op : {&QelAdapter::getSmartStats, &QelAdapter::getSASSmartStats}) {
    // A size of zero is a bad argument and gives -2, unlike a buffer that is merely too small,
    // which gives -14.
    unsigned long size = 0;
    char one = 0;
    EXPECT_EQ(-2, (adapter_.get()->*op)(&one, size).getReturn());
  }
  EXPECT_NE(errorLog().find("Buffer must be greater than zero in size"), std::string::npos);
  EXPECT_NE(errorLog().find("*** Output Overflow: "), std::string::npos);
}

// The baseline for the SAS cases, which drop or change lines of it. Signs such as less-than are
// escaped inside attribute values, and id 20 is part of the text, so a drive with another id needs
// it replaced.
const char* const kFullSasElement =
    "<PhysicalDriveSmartStats channel=\"1\" id=\"20\" >\n"
    "<Attribute name=\"SMART Health Status\" Status=\"OK\" />\n"
    "<Attribute name=\"Current Drive Temperature in Celcius\" Value=\"38\" />\n"
    "<Attribute name=\"Drive Trip Temperature in Celcius\" Value=\"68\" />\n"
    "<Attribute name=\"Length of Defect List\" Value=\"24\" />\n"
    "<Attribute name=\"Total Uncorrected Read Errors\" Value=\"3\" />\n"
    "<Attribute name=\"Total Uncorrected Write Errors\" Value=\"4\" />\n"
    "<Attribute name=\"Blocks sent to initiator\" Value=\"5001\" />\n"
    "<Attribute name=\"Blocks received from initiator\" Value=\"5002\" />\n"
    "<Attribute name=\"Blocks read from cache and sent to initiator\" Value=\"5003\" />\n"
    "<Attribute name=\"Number of read and write commands whose size &lt;= segment size\" Value=\"5004\" />\n"
    "<Attribute name=\"Number of read and write commands whose size &gt; segment size\" Value=\"5005\" />\n"
    "<Attribute name=\"Number of hours powered up\" Value=\"12345\" />\n"
    "<Attribute name=\"Number of minutes until next internal SMART test\" Value=\"42\" />\n"
    "</PhysicalDriveSmartStats>\n";

struct SasCase {
  const char* name;
  // May be null, which leaves the drive as sasDrive made it.
  std::function<void(SimTargetModel&)> change;
  const char* element;  // "" when the drive is left out
};

// A page missing from the drive's list takes its lines out of the element, while a page that is
// present but too short keeps them with the value Not Available. The health line differs: with its
// page short or refused it reads OK.
TEST_F(SmartStatsTest, SasDrivesWithMissingAndShortPages) {
  const SasCase cases[] = {
      {"every page", nullptr, kFullSasElement},
      {"failure predicted, defects in format 0",
       [](SimTargetModel& m) {
         // 0x5D and 0x10 are the additional sense code and its qualifier, printed in decimal as 93
         // and 16 in place of the OK status.
         m.health.logPages[0x2F] = simLogPage(0x2F, {{0x0000, {0x5D, 0x10, 40}}});
         // Format 0 has entries of 4 bytes, so the 40 bytes set below make 10 defects.
         m.health.defectFormat = 0;
         m.health.defectListBytes = 40;
         // Without page 0x37 the cache lines go, and the hours and minutes go with them although
         // page 0x3E is left in place.
         m.health.logPages.erase(0x37);
       },
       "<PhysicalDriveSmartStats channel=\"1\" id=\"20\" >\n"
       "<Attribute name=\"SMART Health Status\" Additional Sense Code=\"93\" Additional Sense Code Qualifier=\"16\" />\n"
       "<Attribute name=\"Current Drive Temperature in Celcius\" Value=\"38\" />\n"
       "<Attribute name=\"Drive Trip Temperature in Celcius\" Value=\"68\" />\n"
       "<Attribute name=\"Length of Defect List\" Value=\"10\" />\n"
       "<Attribute name=\"Total Uncorrected Read Errors\" Value=\"3\" />\n"
       "<Attribute name=\"Total Uncorrected Write Errors\" Value=\"4\" />\n"
       "</PhysicalDriveSmartStats>\n"},
      {"only the temperature page, no sensor; defect list in the 10-byte form",
       [](SimTargetModel& m) {
         m.health.logPages.clear();
         // A reading of 255 means that there is no sensor and is printed as Not Available. The
         // trip temperature in parameter 1 is still used.
         m.health.logPages[0x0D] = simLogPage(0x0D, {{0x0000, {0x00, 255}}, {0x0001, {0x00, 70}}});
         // Turns off the 12-byte defect command, so that the count has to come through the 10-byte
         // one; it is 24 either way.
         m.health.defectData12 = false;
       },
       "<PhysicalDriveSmartStats channel=\"1\" id=\"20\" >\n"
       "<Attribute name=\"Current Drive Temperature in Celcius\" Value=\"Not Available\" />\n"
       "<Attribute name=\"Drive Trip Temperature in Celcius\" Value=\"70\" />\n"
       "<Attribute name=\"Length of Defect List\" Value=\"24\" />\n"
       "</PhysicalDriveSmartStats>\n"},
      {"short and cut pages, an unknown defect format",
       [](SimTargetModel& m) {
         // Length fields below the minimum, past the bytes sent (the
         // temperature page then runs over the zeroed rest of the 512-byte
         // buffer, whose zero parameters read as temperature 0, and stops
         // at its end), and a parameter running past its page; two of five
         // cache values.
         m.health.logPages[0x03] = {0x03, 0x00, 0x00, 0x04, 0x00, 0x06, 0x03, 0x00};
         // The page claims 10 bytes and its parameter 0x20, with two of them present. The total is
         // then not available, rather than made from those two bytes.
         m.health.logPages[0x02] = {0x02, 0x00, 0x00, 0x0A, 0x00, 0x06, 0x03, 0x20, 0x01, 0x02};
         // The 41 is met first, but the zero parameters behind it replace it, hence the 0 in the
         // expected text.
         m.health.logPages[0x0D] = {0x0D, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x03, 0x02, 0x00, 41};
         // A length of 3 leaves no room for a sense code, and the health line reads OK.
         m.health.logPages[0x2F] = {0x2F, 0x00, 0x00, 0x03, 0x00, 0x00, 0x03};
         // The width of a cache counter may vary: 12 bytes decode to 7 and a single byte to 8. The
         // three counters that are missing print Not Available.
         m.health.logPages[0x37] = simLogPage(0x37, {{0x0000, simBigEndian(7, 12)}, {0x0001, simBigEndian(8, 1)}});
         m.health.logPages[0x3E] = {0x3E, 0x00, 0x00, 0x02, 0x00, 0x00};
         // Format 6 has no known entry size, so the length of the list cannot be turned into a
         // count.
         m.health.defectFormat = 6;
       },
       "<PhysicalDriveSmartStats channel=\"1\" id=\"20\" >\n"
       "<Attribute name=\"SMART Health Status\" Status=\"OK\" />\n"
       "<Attribute name=\"Current Drive Temperature in Celcius\" Value=\"0\" />\n"
       "<Attribute name=\"Drive Trip Temperature in Celcius\" Value=\"Not Available\" />\n"
       "<Attribute name=\"Length of Defect List\" Value=\"Not Available / Unknown\" />\n"
       "<Attribute name=\"Total Uncorrected Read Errors\" Value=\"Not Available\" />\n"
       "<Attribute name=\"Total Uncorrected Write Errors\" Value=\"Not Available\" />\n"
       "<Attribute name=\"Blocks sent to initiator\" Value=\"7\" />\n"
       "<Attribute name=\"Blocks received from initiator\" Value=\"8\" />\n"
       "<Attribute name=\"Blocks read from cache and sent to initiator\" Value=\"Not Available\" />\n"
       "<Attribute name=\"Number of read and write commands whose size &lt;= segment size\" Value=\"Not Available\" />\n"
       "<Attribute name=\"Number of read and write commands whose size &gt; segment size\" Value=\"Not Available\" />\n"
       "<Attribute name=\"Number of hours powered up\" Value=\"Not Available\" />\n"
       "<Attribute name=\"Number of minutes until next internal SMART test\" Value=\"Not Available\" />\n"
       "</PhysicalDriveSmartStats>\n"},
      {"listed pages the drive refuses",
       [](SimTargetModel& m) {
         // A page list of its own, naming just 0x2F and 0x37. Temperature and error counters are
         // not listed, so their lines go although those pages still exist. 0x2F is listed but
         // removed below, so asking for it fails.
         m.health.logPages[0x00] = {0x00, 0x00, 0x00, 0x02, 0x2F, 0x37};
         m.health.logPages.erase(0x2F);
         m.health.logPages.erase(0x3E);
       },
       "<PhysicalDriveSmartStats channel=\"1\" id=\"20\" >\n"
       "<Attribute name=\"SMART Health Status\" Status=\"OK\" />\n"
       "<Attribute name=\"Length of Defect List\" Value=\"24\" />\n"
       "<Attribute name=\"Blocks sent to initiator\" Value=\"5001\" />\n"
       "<Attribute name=\"Blocks received from initiator\" Value=\"5002\" />\n"
       "<Attribute name=\"Blocks read from cache and sent to initiator\" Value=\"5003\" />\n"
       "<Attribute name=\"Number of read and write commands whose size &lt;= segment size\" Value=\"5004\" />\n"
       "<Attribute name=\"Number of read and write commands whose size &gt; segment size\" Value=\"5005\" />\n"
       "</PhysicalDriveSmartStats>\n"},
      {"no answer to the page list",
       [](SimTargetModel& m) {
         SimScsiOutcome check;
         // Status 2 is CHECK CONDITION. Without the page list the drive gets no element at all,
         // not even one with the defect count.
         check.scsiStatus = 2;
         m.outcomes = {check};
       },
       ""},
  };
  // The number of drives the scenario came with, so that the loop can drop the previous case's
  // drive and keep those.
  const size_t scenarioDrives = sim_.controller(0).spec().drives.size();
  for (const SasCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The channels are children of the adapter and go with this call. Both pointers must be set to
    // new channels before a drive is made, or it would be added to a deleted one.
    adapter_->deleteAllChildren();
    scsi_ = new SCSIChannel(adapter_.get(), 0, 7, EnumSpeed(80));
    adapter_->addChild(scsi_);
    sas_ = new SASChannel(adapter_.get(), 1, EnumSpeed(400));
    adapter_->addChild(sas_);
    // The previous case's drive has the same bus and target. simModel takes the first match, so it
    // would change that old drive in place of the new one.
    sim_.controller(0).spec().drives.resize(scenarioDrives);
    sasDrive(20, c.change);
    Ret ret;
    const std::string text = run(&QelAdapter::getSASSmartStats, ret);
    EXPECT_TRUE(testsupport::containsMatch(text, "^<SASSmartStats controllerID=\"0\" time=\"\\d+\" [^>]*>\n"));
    EXPECT_EQ(text.size() - strlen("</SASSmartStats>\n"), text.rfind("</SASSmartStats>\n"));
    EXPECT_EQ(c.element, elementOf(text, 1, 20));
  }
}

// Unlike the SATA document, the SAS one has no short element for a sleeping drive: dead and
// sleeping drives are both left out. The SATA drive is there to show that this document sends it
// no command either.
TEST_F(SmartStatsTest, DeadAndSleepingSasDrivesAreNotAsked) {
  QelHardDrive* dead = sasDrive(20);
  dead->setStateProperty(EnumPhysicalDeviceState(2));
  QelHardDrive* sleeping = sasDrive(21);
  sleeping->pmState = 2;
  sasDrive(22);
  sataDrive(10, SimSataMaker::Intel, true);
  Ret ret;
  const std::string text = run(&QelAdapter::getSASSmartStats, ret);
  EXPECT_EQ(0, ret.getReturn());
  EXPECT_EQ("", elementOf(text, 1, 20));
  EXPECT_EQ("", elementOf(text, 1, 21));
  EXPECT_EQ(0u, commandsTo(kSasBus, 20) + commandsTo(kSasBus, 21) + commandsTo(0, 10));
  std::string third = kFullSasElement;
  // The piece replaced, id="20", is 7 characters long. Apart from its id, the drive that is awake
  // must give the full element.
  third.replace(third.find("id=\"20\""), 7, "id=\"22\"");
  EXPECT_EQ(third, elementOf(text, 1, 22));
}

// The page readers on their own: the page bytes as delivered, sized exactly.
TEST(SmartLogPageTest, SupportedPagesAndBounds) {
  // Bytes 2 and 3 hold the length, here 6, and the page codes follow from byte 4.
  const std::vector<uint8_t> list{0x00, 0x00, 0x00, 0x06, 0x00, 0x02, 0x03, 0x0D, 0x2F, 0x37};
  // The flags are shared state read back through logSensePageSupport(), so they are cleared before
  // each list is read.
  clearLogSensePageSupport();
  getSupportedLogSensePages(list.data(), list.size());
  const LogSensePageSupport& s = logSensePageSupport();
  EXPECT_TRUE(s.supportWriteErrCountLogPage && s.supportReadErrCountLogPage && s.supportTempLogPage &&
              s.supportInfoExceptionLogPage && s.supportSeagateCacheInfoLogPage);
  EXPECT_FALSE(s.supportProtocolSpecificPortLogPage);
  // A length past the bytes delivered: only those are read.
  clearLogSensePageSupport();
  // Claims 65535 bytes but brings a single page code, 0x18.
  const std::vector<uint8_t> cut{0x00, 0x00, 0xFF, 0xFF, 0x18};
  getSupportedLogSensePages(cut.data(), cut.size());
  EXPECT_TRUE(logSensePageSupport().supportProtocolSpecificPortLogPage);
  EXPECT_FALSE(logSensePageSupport().supportWriteErrCountLogPage);

  struct DefectCase {
    std::vector<uint8_t> data;
    // The first flag picks the reader. The 12-byte form has an 8-byte header with the length in
    // bytes 4 to 7, the 10-byte form a 4-byte header with the length in bytes 2 and 3.
    bool twelve, accepted;
    unsigned int count;
  };
  // The low three bits of byte 1 are the format. Formats 3, 4 and 5 take 8 bytes per entry, format
  // 0 takes 4. 0x1D with length 0x100 gives 256 / 8 = 32, 0x18 gives 256 / 4 = 64, and 0x1B with
  // 0xFFF8 gives 65528 / 8 = 8191. Formats 1 and 6 are refused, and so is a header that is one
  // byte short.
  const DefectCase defects[] = {
      {{0, 0x1D, 0, 0, 0, 0, 0x01, 0x00}, true, true, 32},
      {{0, 0x18, 0, 0, 0, 0, 0x01, 0x00}, true, true, 64},
      {{0, 0x1E, 0, 0, 0, 0, 0x01, 0x00}, true, false, 0},
      {{0, 0x1D, 0, 0, 0, 0, 0x01}, true, false, 0},
      {{0, 0x1C, 0x00, 0x40}, false, true, 8},
      {{0, 0x1B, 0xFF, 0xF8}, false, true, 8191},
      {{0, 0x19, 0x00, 0x40}, false, false, 0},
      {{0, 0x1C, 0x00}, false, false, 0},
  };
  for (const DefectCase& c : defects) {
    unsigned char format = 0;
    unsigned int count = 0;
    const bool accepted = c.twelve ? processReadDefectData12(c.data.data(), c.data.size(), format, count)
                                   : processReadDefectData10(c.data.data(), c.data.size(), format, count);
    EXPECT_EQ(c.accepted, accepted) << c.data.size();
    // The count has a meaning for an accepted list; after a refusal the test asks nothing of it.
    if (accepted) {
      EXPECT_EQ(c.count, count);
    }
  }

  // An error counter longer than 8 bytes is not taken.
  bool valid = false;
  unsigned long long total = 0;
  // Nine bytes do not fit the 64-bit total, so valid stays false. The cache counters of page 0x37
  // differ here: a 12-byte one is accepted.
  const std::vector<uint8_t> wide = simLogPage(0x03, {{0x0006, std::vector<uint8_t>(9, 1)}});
  processSCSIReadWriteErrorCounterLogPage(wide.data(), wide.size(), valid, total);
  EXPECT_FALSE(valid);
  // Factory values beyond the room kept are dropped; minutes become hours.
  unsigned long long factory[kFactoryInfoValues] = {};
  size_t stored = 0;
  // Values are stored in page order: 5 comes first, parameter 0x0004 is passed over, and 179
  // minutes become 179 / 60 = 2 whole hours. The 600 then finds both places taken.
  const std::vector<uint8_t> page = simLogPage(0x3E, {{0x0008, simBigEndian(5, 2)},
                                                      {0x0004, simBigEndian(1, 2)},
                                                      {0x0000, simBigEndian(179, 2)},
                                                      {0x0000, simBigEndian(600, 2)}});
  processSCSISeagateFactoryInfoLogPage(page.data(), page.size(), valid, factory, stored);
  EXPECT_TRUE(valid);
  ASSERT_EQ(2u, stored);
  EXPECT_EQ(5u, factory[0]);
  EXPECT_EQ(2u, factory[1]);
}

}  // namespace
}  // namespace qeltest
