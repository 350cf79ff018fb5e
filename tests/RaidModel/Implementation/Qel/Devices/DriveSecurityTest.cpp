// The drive's ATA security password through the simulated controller (which
// keeps the drive's security state), one SMART attribute taken from the
// controller's cached SMART statistics, and the PFA warning count.

#include "tests/RaidModel/Implementation/Qel/Devices/QelDeviceFixture.h"

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace qeltest {
namespace {

// securityRequests() compares this with the 32-bit value it reads at byte offset 48 of a recorded
// request.
constexpr uint32_t kAtaSecuritySubCommand = 52;

// Each test calls the password methods through drive_ and then looks at the same drive's state
// inside the simulator through security(), so a return code is checked together with its effect.
class DriveSecurityTest : public QelDeviceTest {
 protected:
  DriveSecurityTest() { drive_ = drive(scsi_, DeviceRecord()); }
  // Returned by reference, because the tests write through it (ataFrozen) as well as read from it.
  SimDriveOperationState& security() { return sim_.controller(0).spec().drives.at(0).operations; }
  size_t securityRequests() {
    size_t n = 0;
    for (const SimFibRecord& r : sim_.fibLog()) {
      // The comparison adds 0 or 1 to the count. The && chain reads offset 48 only for records
      // that already matched command 500 and vmClass 3.
      n += r.command == 500 && r.vmClass == 3 && recordU32(r.bytes.data(), 48) == kAtaSecuritySubCommand;
    }
    return n;
  }
  // Whether any file under the test root holds the text.
  bool anyFileHolds(const std::string& dir, const std::string& text) {
    DIR* d = opendir(dir.c_str());
    // A directory that can't be opened counts as not holding the text, so false means that nothing
    // was found in what could be read.
    if (d == nullptr) return false;
    bool found = false;
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      // Without this skip, "." would make the recursion endless and ".." would lead it out of the
      // test root.
      if (name == "." || name == "..") continue;
      const std::string path = dir + "/" + name;
      struct stat st {};
      // lstat does not follow symbolic links. A link is then neither a directory nor a regular
      // file below, so it is passed over and cannot send the recursion in a circle.
      if (lstat(path.c_str(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        // Once found is true, the short circuit stops further descent, but the loop still runs on
        // so that closedir() is reached.
        found = found || anyFileHolds(path, text);
      } else if (S_ISREG(st.st_mode)) {
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration. The file is read whole, so a match can't be missed at a block
        // boundary.
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        found = found || content.find(text) != std::string::npos;
      }
    }
    closedir(d);
    return found;
  }

  QelHardDrive* drive_ = nullptr;
};

TEST_F(DriveSecurityTest, PasswordsFollowTheDrivesSecurityState) {
  // 31 characters is the longest password accepted. The rows below keep only a pointer from
  // c_str(), so this string has to outlive them.
  const std::string longest(31, 'k');
  const std::string tooLong(32, 'k');
  // The rows share one drive and depend on their order: each starts from the password the row
  // before left. "Other-8" gets 704 only because "Sesame-7" is still set, and clearing gives 705
  // only once the fourth row has removed it. A new row must fit the state at its place.
  struct Row {
    const char* what;
    bool set;
    std::string password;
    int code;
    int apiStatus;
    const char* stored;  // the drive's password afterwards
  } rows[] = {
      {"set", true, "Sesame-7", 0, 0, "Sesame-7"},
      {"set while one is set", true, "Other-8", -5, 704, "Sesame-7"},
      {"clear with a wrong password", false, "Wrong-9", -5, 706, "Sesame-7"},
      {"clear", false, "Sesame-7", 0, 0, ""},
      {"clear without a password", false, "Sesame-7", -5, 705, ""},
      {"set the longest", true, longest, 0, 0, longest.c_str()},
      {"clear the longest", false, longest, 0, 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Ret ret = row.set ? drive_->setATASecurePassword(row.password.c_str())
                            : drive_->clearATASecurePassword(row.password.c_str());
    EXPECT_EQ(ret.getReturn(), row.code) << errorLog();
    EXPECT_EQ(ret.getAPIReturn(), row.apiStatus);
    EXPECT_EQ(security().ataPassword, row.stored);
  }
  // The log shows x in place of the five arguments, so a failed call leaves a trace without its
  // password. The file search that follows runs after the whole table and so covers what every row
  // wrote, successes included.
  EXPECT_NE(errorLog().find("*** REZ API Error: RezStorageDevice2(x,x,x,x,x) rezStatus=704 ***"), std::string::npos);
  EXPECT_NE(errorLog().find("RezStorageDevice2(x,x,x,x,x) rezStatus=705"), std::string::npos);
  for (const char* password : {"Sesame-7", "Other-8", "Wrong-9"}) {
    EXPECT_FALSE(anyFileHolds(root_.path(), password)) << password;
  }
  EXPECT_FALSE(anyFileHolds(root_.path(), longest));
}

TEST_F(DriveSecurityTest, RefusalsBeforeAnythingIsSent) {
  const std::string tooLong(32, 'q');
  // Built directly instead of through the fixture's drive(), so it has no attachment, which is the
  // condition the last row needs.
  auto* bare = new QelHardDrive(adapter_.get(), scsi_, 4, 0);
  scsi_->addChild(bare);
  // The calls differ in target drive, method and argument, so each row carries a callable. The
  // lambdas capture by reference and must run while tooLong and bare are in scope.
  struct Row {
    const char* what;
    std::function<Ret()> call;
    int code;
    const char* line;
  } rows[] = {
      {"longer than 31 characters", [&] { return drive_->setATASecurePassword(tooLong.c_str()); }, -2,
       "The password is longer than 31 characters, paramValue=32"},
      {"longer than 31 characters (clear)", [&] { return drive_->clearATASecurePassword(tooLong.c_str()); }, -2,
       "The password is longer than 31 characters"},
      {"no password", [&] { return drive_->setATASecurePassword(nullptr); }, -2, "password==NULL"},
      {"no attachment", [&] { return bare->setATASecurePassword("abc"); }, -2, "Hard drive object had no attachment"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Cleared for each row, so that the zero count below speaks of this call alone and shows that
    // the refusal came before any request went out.
    sim_.clearFibLog();
    const Ret ret = row.call();
    EXPECT_EQ(ret.getReturn(), row.code);
    EXPECT_NE(errorLog().find(row.line), std::string::npos);
    EXPECT_EQ(securityRequests(), 0u);
  }
  EXPECT_FALSE(anyFileHolds(root_.path(), tooLong));

  // A frozen drive aborts the command; a paused controller gives no handle.
  security().ataFrozen = true;
  // Here the command does reach the drive: the failure is -5 with API status 72, unlike the -2 of
  // the argument checks above, and the stored password stays empty.
  const Ret frozen = drive_->setATASecurePassword("abc");
  EXPECT_EQ(frozen.getReturn(), -5);
  EXPECT_EQ(frozen.getAPIReturn(), 72);
  EXPECT_EQ(security().ataPassword, "");
  // Unfrozen before the pause is set, so that the -6 below can come only from the missing handle.
  security().ataFrozen = false;
  sim_.controller(0).spec().firmware.paused = true;
  EXPECT_EQ(drive_->clearATASecurePassword("abc").getReturn(), -6);
  sim_.controller(0).spec().firmware.paused = false;
}

// The two drives match the two blocks of statistics(): first_ is channel 0, id 0, and second_ is
// channel 1, id 2. An attribute of one can therefore be asked of the other to show that blocks are
// not mixed up.
class SmartAttributeTest : public QelDeviceTest {
 protected:
  SmartAttributeTest() {
    first_ = drive(scsi_, DeviceRecord(), 0);
    second_ = drive(sas_, DeviceRecord().at(1, 2), 2);
    second_->nonSpinning = true;
  }
  // Replaces the adapter's cached XML. The old pointer goes to delete[], so it must be null or
  // come from new[]. The copy has no terminating NUL, so a reader has to stop at smartStatXmlLen.
  void cache(const std::string& xml) {
    delete[] adapter_->pSmartStatXml;
    adapter_->pSmartStatXml = new char[xml.size()];
    memcpy(adapter_->pSmartStatXml, xml.data(), xml.size());
    adapter_->smartStatXmlLen = xml.size();
  }
  // The gaps are deliberate inputs: 0x09 has no rawValue and stands last in its block, and 0xC2
  // has no threshold. Giving 0x09 a raw value, or moving it ahead of another attribute, would
  // change what the "9" row tests.
  static std::string statistics() {
    return "<SmartStats controllerID=\"0\" time=\"1\" deviceVendor=\"V\" deviceName=\"N\" serialNumber=\"S\">\n"
           "<PhysicalDriveSmartStats channel=\"0\" id=\"0\" nonSpinning=\"false\" >\n"
           "<Attribute id=\"0x05\" name=\"Reallocated Sectors\" normalizedCurrent=\"100\" normalizedWorst=\"99\" "
           "threshold=\"36\" rawValue=\"3\" />\n"
           "<Attribute id=\"0x09\" name=\"Power-on Hours\" normalizedCurrent=\"98\" />\n"
           "</PhysicalDriveSmartStats>\n"
           "<PhysicalDriveSmartStats channel=\"1\" id=\"2\" nonSpinning=\"true\" >\n"
           "<Attribute id=\"0xC2\" name=\"Temperature\" normalizedCurrent=\"64\" normalizedWorst=\"50\" "
           "rawValue=\"36\" />\n"
           "</PhysicalDriveSmartStats>\n"
           "</SmartStats>\n";
  }

  QelHardDrive* first_ = nullptr;
  QelHardDrive* second_ = nullptr;
};

TEST_F(SmartAttributeTest, OneAttributeOfTheDriveAsXml) {
  cache(statistics());
  // The output holds the drive's block with the requested attribute alone. The raw value is
  // reformatted with six decimals, so "3" in the cache comes back as "3.000000".
  const std::string reallocated =
      "<PhysicalDriveSmartStats channel=\"0\" id=\"0\" nonSpinning=\"false\" >\n<Attribute id=\"0x05\" "
      "name=\"Reallocated Sectors\" normalizedCurrent=\"100\" normalizedWorst=\"99\" threshold=\"36\" "
      "rawValue=\"3.000000\" />\n</PhysicalDriveSmartStats>\n</SmartStats>\n";
  // The cached attribute has no threshold, and the expected text leaves it out instead of giving
  // it a default.
  const std::string temperature =
      "<PhysicalDriveSmartStats channel=\"1\" id=\"2\" nonSpinning=\"true\" >\n<Attribute id=\"0xC2\" "
      "name=\"Temperature\" normalizedCurrent=\"64\" normalizedWorst=\"50\" rawValue=\"36.000000\" />\n"
      "</PhysicalDriveSmartStats>\n</SmartStats>\n";
  struct Row {
    QelHardDrive* target;
    const char* id;
    int code;
    std::string tail;  // the text after the start tag; empty: nothing written
    // Tells apart two results that share code -12 and an empty tail: nothing written at all, or a
    // start tag with nothing after it.
    bool headerOnly;
  } rows[] = {
      {first_, "5", 0, reallocated, false},
      {first_, "05", 0, reallocated, false},
      {first_, "0x05", 0, reallocated, false},
      {second_, "c2", 0, temperature, false},
      {first_, "c2", -12, "", false},   // another drive's attribute
      {second_, "5", -12, "", false},
      {first_, "07", -12, "", false},
      {first_, "9", -12, "", true},     // found, but its block ends without a raw value
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    char buffer[1024];
    // Filled with a non-zero byte, so that the NUL expected at buffer[size] must have been written
    // by the call.
    memset(buffer, 'x', sizeof buffer);
    // In and out: the capacity on entry, and on return the length of the text without its NUL.
    unsigned long size = sizeof buffer;
    char id[8];
    snprintf(id, sizeof id, "%s", row.id);
    const Ret ret = row.target->getSmartInfoById(id, buffer, size);
    EXPECT_EQ(ret.getReturn(), row.code);
    const std::string text(buffer, size);
    EXPECT_EQ(buffer[size], '\0');
    if (row.tail.empty() && !row.headerOnly) {
      EXPECT_EQ(size, 0u);
      continue;
    }
    // Searching backwards from position 0 makes this a prefix test. The rest of the start tag is
    // not compared; the tail begins two characters after the tag's closing ">\n".
    EXPECT_EQ(text.rfind("<SmartStats controllerID=\"", 0), 0u) << text;
    const size_t headerEnd = text.find(">\n");
    ASSERT_NE(headerEnd, std::string::npos);
    EXPECT_EQ(text.substr(headerEnd + 2), row.tail);
  }
}

TEST_F(SmartAttributeTest, EmptyCacheSmallBuffersAndNoBuffer) {
  char buffer[16];
  memset(buffer, 'x', sizeof buffer);
  char id[] = "5";
  unsigned long size = sizeof buffer;
  // Nothing cached yet.
  EXPECT_EQ(first_->getSmartInfoById(id, buffer, size).getReturn(), -12);
  // An empty cache gives the same -12 and zero size as an attribute that isn't there.
  EXPECT_EQ(size, 0u);

  cache(statistics());
  size = 0;
  // The marker is set again because the call before may have written here. Its survival shows that
  // a zero size is refused without touching the buffer.
  buffer[0] = 'x';
  EXPECT_EQ(first_->getSmartInfoById(id, buffer, size).getReturn(), -2);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_NE(errorLog().find("Buffer must be greater than zero in size"), std::string::npos);

  // 16 bytes can't hold even the 26 characters that open the start tag. The code is then -13 and
  // size keeps its value, whereas -12 set it to 0 above.
  size = sizeof buffer;
  EXPECT_EQ(first_->getSmartInfoById(id, buffer, size).getReturn(), -13);
  EXPECT_EQ(size, sizeof buffer);
}

TEST_F(SmartAttributeTest, PfaWarningCount) {
  // The rest is zeroed. With valid set to 1, the 3 in deviceStatus is the count expected back.
  REZ_SMART_DATA smart{};
  smart.valid = 1;
  smart.deviceStatus = 3;
  QelHardDrive* withSmart = drive(scsi_, DeviceRecord().at(0, 1), 1, &smart);
  auto* bare = new QelHardDrive(adapter_.get(), scsi_, 6, 0);
  scsi_->addChild(bare);
  EXPECT_EQ(first_->getPfaWarn(), 0);
  EXPECT_EQ(withSmart->getPfaWarn(), 3);
  // A drive without an attachment also gives 0, as does first_, which was made without SMART data.
  // Only the log line tells the two apart.
  EXPECT_EQ(bare->getPfaWarn(), 0);
  EXPECT_NE(errorLog().find("HardDrive had no REZ attachment"), std::string::npos);
}

}  // namespace
}  // namespace qeltest
