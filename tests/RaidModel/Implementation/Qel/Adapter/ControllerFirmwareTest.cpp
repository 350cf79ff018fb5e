// The controller's firmware upgrade from a UFI image set on the simulated
// controller: the set flashed and the staged version read back into the
// controller object, and the failures that leave the object as it was.

#include <sys/stat.h>

#include <fstream>

#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "tests/rezapi/exports/flash/UfiBuilder.h"

namespace qeltest {
namespace {

// Flashes a two-image UFI set through the controller object's upgrade call, then compares the
// simulated flash areas, the staged version and the returned codes. The constructor opens
// controller 0 and fills set_; writeSet() turns the set into files just before a call, so a change
// made to set_ beforehand reaches the upgrade. The destructor requires that the simulated
// controller recorded no refusals.
class ControllerFirmwareTest : public QelTest {
 protected:
  ControllerFirmwareTest() {
    adapter_ = make(0);
    set_.images = {{1, flashtest::pattern(1000, 5)}, {2, flashtest::pattern(300, 77)}};
  }
  ~ControllerFirmwareTest() override { EXPECT_EQ(std::vector<std::string>(), sim_.controller(0).refusals()); }
  SimFlash& flash() { return sim_.controller(0).spec().firmware.flash; }
  // The set as two part files, fw01.ufi and fw02.UFI; the first part's path.
  std::string writeSet() {
    const std::vector<std::vector<uint8_t>> parts = set_.parts(2);
    const char* names[] = {"fw01.ufi", "fw02.UFI"};
    for (size_t i = 0; i < 2; ++i) {
      std::ofstream(root_.file(names[i]), std::ios::binary)
          .write(reinterpret_cast<const char*>(parts[i].data()), static_cast<std::streamsize>(parts[i].size()));
    }
    return root_.file("fw01.ufi");
  }

  std::unique_ptr<QelAdapter> adapter_;
  flashtest::UfiSet set_;
};

TEST_F(ControllerFirmwareTest, SetIsFlashedAndTheStagedVersionReadBack) {
  // Set before the upgrade, because the version read back after flashing is expected to show this
  // revision as 8.1-2.
  flash().imageRevision = 0x0000521D08010002ull;
  const std::string before = adapter_->stagedFwVersion;
  for (bool firstFlag : {false, true}) {
    SCOPED_TRACE(firstFlag);
    // Emptied in each pass, so the second upgrade has to write both areas again and cannot pass on
    // the bytes of the first.
    flash().areas.clear();
    Ret ret = adapter_->upgradeControllerFirmware(writeSet().c_str(), firstFlag, false);
    ASSERT_EQ(ret.getReturn(), 0);
    EXPECT_EQ(flash().areas[0x12078], set_.images[0].data);
    EXPECT_EQ(flash().areas[0x120C8], set_.images[1].data);
    EXPECT_STREQ(adapter_->stagedFwVersion, "8.1-2");
  }
  // If the object had held this version from the start, the comparison inside the loop would prove
  // nothing.
  EXPECT_NE(before, "8.1-2");
}

TEST_F(ControllerFirmwareTest, FailuresLeaveTheControllerObjectUnchanged) {
  struct Case {
    const char* what;
    std::function<std::string()> path;
    unsigned int status;
  };
  const Case cases[] = {
      {"missing file", [&] { return root_.file("none.ufi"); }, REZ_STS_IMAGE_FILE_MISSING},
      {"image for another controller",
       [&] {
         // Runs when the loop calls path(), and the fixture's set stays changed afterwards, so a
         // row that needs a matching image has to stand before this one.
         set_.pci[3] = 0x0501;
         return writeSet();
       },
       REZ_STS_IMAGE_WRONG_CONTROLLER},
  };
  flash().imageRevision = 0x0000521D08010002ull;
  const std::string before = adapter_->stagedFwVersion;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    flash().commands.clear();
    Ret ret = adapter_->upgradeControllerFirmware(c.path().c_str(), false, false);
    EXPECT_EQ(ret.getReturn(), -5);
    EXPECT_EQ(ret.getAPIReturn(), static_cast<int>(c.status));
    // The command log was cleared for this case, so the zero count covers this attempt alone.
    EXPECT_EQ(std::count(flash().commands.begin(), flash().commands.end(), 0x12033u), 0);
    EXPECT_EQ(before, adapter_->stagedFwVersion);
  }
  EXPECT_NE(errorLog().find("*** REZ API Error: RezCreateUFIfromFile() rezStatus=591 ***"), std::string::npos);
}

}  // namespace
}  // namespace qeltest
