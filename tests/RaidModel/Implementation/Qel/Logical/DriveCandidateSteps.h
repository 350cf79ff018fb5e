#pragma once
// A step of the drive-role model test: a drive marked as a candidate spare
// through the library, and the mark read back from a fresh tree. Included
// by DriveRolesModelTest.cpp where the steps are registered, after the
// checks every step runs (checkAll, checkAnswer) and the other steps.
//
// What is expected: the mark is set (answer 0, the tree shows it) exactly
// on a drive that answers (in its bay, not down, not failed), is no JBOD and
// carries no member partition. The mark is the host's word in the drive's
// software sector, which no failover of the controller reads: a drive that
// a running migration is laying a member on carries no partition yet and
// takes the mark, while the controller refuses it every spare role (the
// spare steps check that). The mark changes no role.
// The tree shows the mark where the controller reports drives one by one.
// The step takes the mark off again on the drive itself, so that the
// release step's rules (0 only when a role went) stay the controller's.

#include <ostream>

#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/drives/SimDriveOperations.h"

namespace drivemodel {
namespace {

// Whether the controller reports its drives from its cached device
// configuration (second supported-options word, bit 3), which carries no
// candidate mark: the tree reads the mark only drive by drive.
inline bool reportsCachedDevices(DriveRolesMachine& m, int c) {
  constexpr uint32_t kSecondOptionsOffset = 144, kCachedDevices = 1u << 3;
  const auto& words = m.spec(c).firmware.supplementWords;
  const auto word = words.find(kSecondOptionsOffset);
  return word != words.end() && (word->second & kCachedDevices) != 0;
}

inline uint32_t candidateMark(const SimDrive& drive) {
  constexpr size_t kCandidateWord = 20;
  return recordU32(drive.metadata.softwareSector.data(), kCandidateWord);
}

struct CandidateSpare : Command {
  int c = genController();
  int d = genDrive();

  CandidateSpare() = default;
  CandidateSpare(int controller, int drive) : c(controller), d(drive) {}

  void run(const Model&, DriveRolesMachine& m) const override {
    QelAdapter& tree = m.tree(c);
    HardDrive* drive = driveInTree(m, tree, c, d);
    if (drive == nullptr) return;
    const uint32_t slice = m.simDrive(c, d).slice;
    SimController& controller = m.sim().controller(c);
    const bool takesMark = !m.isPulled(c, d) && simDriveServes(controller, slice) && !simIsJbod(controller, slice) &&
                           !m.spec(c).containers.carriesContainer(slice);
    const RoleSnapshot before = m.snapshot(c);
    const uint32_t markBefore = candidateMark(m.simDrive(c, d));
    const int answer = drive->createCandidateHotSpare().getReturn();
    const bool marked = candidateMark(m.simDrive(c, d)) != 0;
    RC_LOG() << "answer " << answer << (marked ? ", marked" : ", not marked") << "\n";
    RC_ASSERT((answer == 0) == takesMark);
    RC_ASSERT(marked == (takesMark || markBefore != 0));
    RC_ASSERT(m.snapshot(c) == before);
    // The candidate read: a fresh tree shows the mark the drive carries.
    HardDrive* read = m.hardDrive(m.tree(c), d);
    RC_ASSERT(read != nullptr);
    RC_ASSERT(read->isCandidateSpare == (marked && !reportsCachedDevices(m, c)));
    checkAll(m, c);
    if (marked) {
      m.sim().locked([&] {
        for (SimDrive& x : m.spec(c).drives) {
          if (x.slice == slice) x.metadata.writeCandidateRecord(0);
        }
      });
    }
  }
  void show(std::ostream& os) const override { os << "mark drive " << d << " of controller " << c << " a candidate spare"; }
};

}  // namespace
}  // namespace drivemodel
