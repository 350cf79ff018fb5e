// Separate processes share one simulated driver through its directory.
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>

#include <memory>

#include "tests/RaidModel/Implementation/Harnoke/JovSimFixture.h"
#include "RaidModel/Implementation/Harnoke/JovReplyReaders.h"
#include "RaidModel/Implementation/Harnoke/ZeltLinuxIoctlCommand.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

using namespace zelt;

namespace {

// Runs the pool maker with JOVSIM_ROOT set; answers its exit status.
int runPoolMaker(const std::string& root, const char* name, const char* device) {
  std::vector<std::string> environment = {"JOVSIM_ROOT=" + root};
  // An inherited JOVSIM_ROOT is left out, so the child cannot pick up a second value; 12 is the
  // length of the name with its equals sign.
  for (char** e = environ; *e != nullptr; ++e) {
    if (strncmp(*e, "JOVSIM_ROOT=", 12) != 0) environment.push_back(*e);
  }
  std::vector<char*> envp;
  // Pointers are taken only once the list of strings is complete, because adding to it could move
  // the strings and leave the pointers dangling.
  for (std::string& entry : environment) envp.push_back(&entry[0]);
  envp.push_back(nullptr);
  const char* program = TIERING_POOL_MAKER;
  char* const argv[] = {const_cast<char*>(program), const_cast<char*>(name), const_cast<char*>(device), nullptr};
  pid_t child = 0;
  // Answers -1 for a failed start or a child that did not exit by itself, a value no exit status
  // can have.
  if (posix_spawn(&child, program, nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

TEST_F(JovSimTest, PoolCreatedByAChildProcessIsReadByTheParent) {
  seed("device number=4 name=\"sde\" serial=\"SER-4\" capacity=1024 status=1\nnext id=40\n");
  ASSERT_EQ(runPoolMaker(dir_.path(), "made by child", "4"), 0);

  auto tiers = std::make_unique<_JOV_IOCTL_TIERS_BUFFER>();
  ASSERT_EQ(ZeltLinuxIoctlCommand().getTierInfo(tiers.get()), 0u);
  ASSERT_EQ(jovPoolCount(*tiers), 1u);
  JovPoolRecord pool = readJovPool(*tiers, 0);
  // The name comes from the child's argument and the id from the seeded "next id=40".
  EXPECT_EQ(pool.name, "made by child");
  EXPECT_EQ(pool.poolId, 40u);
  ASSERT_EQ(pool.members.size(), 1u);
  EXPECT_EQ(pool.members[0].serial, "SER-4");

  // The child's request is in the one journal, before the parent's.
  ASSERT_EQ(journalRows(), 2);
  JovSimJournalEntry entry{};
  ASSERT_EQ(jovsim_journal_entry(0, &entry, nullptr, 0), 0);
  EXPECT_EQ(entry.code, 0x1006u);

  // The seed has no device 9, so this create is refused and the pool maker exits with 4.
  EXPECT_EQ(runPoolMaker(dir_.path(), "again", "9"), 4) << "the child meets the same driver's refusal";
}
