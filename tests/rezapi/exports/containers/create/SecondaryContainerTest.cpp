// Containers built from containers: the members move to the highest free
// numbers, the controller builds the stripe or volume set at the lowest
// number freed, which gets its name and host visibility; and the checks that
// refuse members before anything is renumbered.

#include <string.h>

#include <utility>

#include "tests/rezapi/ContainerInfoFixture.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/containers/info/RezGetContainerUsage.h"
#include "rezapi/exports/containers/create/RezSecondaryContainer.h"
#include "sim/machine/SimHostDisks.h"

namespace adaptertest {
namespace {

using Moves = std::vector<std::pair<uint32_t, uint32_t>>;

// The cases share one pattern: volumes() lays out the simulated controller, the library call runs,
// and moves(), sent() and find() show which commands went out and what the controller holds
// afterwards. Both helpers read the whole FIB log, so a test calls clearFibLog() just before the
// call it examines.
class SecondaryContainerTest : public ContainerInfoTest {
 protected:
  // Volumes of 100 sectors with the given numbers, spread over slices 0-3.
  void volumes(const std::vector<uint16_t>& numbers) {
    openClassic();
    SimContainerSetup& s = setup(0);
    fourSlices(s);
    s.table.clear();
    s.containers.clear();
    // Partition entries are numbered from 1 because a 0 in a container's slots stands for a
    // missing member.
    uint32_t index = 1;
    for (uint16_t n : numbers) {
      // Entries go round the four slices, and each full round starts 200 sectors further on, so
      // volumes of 100 never overlap. Entry 1 lies on slice 1 at 128 and entry 5 on the same slice
      // at 328.
      put(s, index, partition(index % 4, 128 + 200 * (index / 4), 100).primary(1, n, 1, 0).flags(1));
      // The unique id is 0x100 plus the number. refs() builds the caller's ids by the same rule,
      // so change both together.
      s.containers.push_back(container(n, 0x100u + n, 1));
      ++index;
    }
    REZ_GENERAL_INFO2& gi = ctx_->generalInfo;
    gi.setU32(GI_MIN_STRIPE, 16384);
    gi.setU32(GI_THIRD_STRIPE, 16384);
    gi.setU32(GI_MAX_STRIPE, 262144);
    gi.setU32(GI_CONTROLLER_KIND, 2);
    // The layout was replaced after openClassic(), so anything the library cached at the open has
    // to go before the first query.
    CT_InvalidateCache(ctx_);
  }
  // Looks a container up by its present number, so a moved member is found under its new one. The
  // pointer goes into the setup's vector and lasts only until containers are added or cleared.
  SimContainer* find(uint32_t number) {
    for (SimContainer& c : setup(0).containers) {
      if (c.present && c.number == number) return &c;
    }
    return nullptr;
  }
  // Lists the renumberings as (old number, new number) in the order sent. These are requests, not
  // results: a move the controller refused is listed too.
  Moves moves() const {
    Moves out;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == 500 && r.ctCode == 21) out.emplace_back(r.p[0], r.p[1]);
    }
    return out;
  }
  // Gives the first record with this code, or null if none was sent. It points into the log, so
  // use it before the next clearFibLog().
  const SimFibRecord* sent(uint32_t code) const {
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == 500 && r.ctCode == code) return &r;
    }
    return nullptr;
  }
  // The command's own data starts 64 bytes into the packet. The record must hold at least 64 + 4 *
  // count bytes.
  static std::vector<uint32_t> words(const SimFibRecord& r, size_t count) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < count; ++i) out.push_back(recordU32(r.bytes.data() + 64, 4 * i));
    return out;
  }
  // Numbers that do not exist get an id as well, which is how a case names a missing member.
  std::vector<tag_REZ_CONTAINER> refs(const std::vector<uint32_t>& numbers) const {
    std::vector<tag_REZ_CONTAINER> out;
    for (uint32_t n : numbers) out.push_back({n, 0x100u + n, serial_});
    return out;
  }
};

TEST_F(SecondaryContainerTest, MembersMoveToTheTopAndTheNewContainerTakesTheLowestNumberFreed) {
  struct Case {
    const char* what;
    std::vector<uint16_t> existing;
    std::vector<uint32_t> members;
    Moves moves;
    uint32_t number;
  };
  std::vector<uint16_t> allButThree;
  for (uint16_t n = 1; n <= 18; ++n) allButThree.push_back(n);
  // Members are moved in the caller's order, the first to 20 and the second to 19. The new
  // container then takes the lowest number free at that point: 0 in the first case, which was free
  // all along, and 1 in the second, which only the move of member 1 freed.
  const Case cases[] = {
      {"0, 19 and 20 free", allButThree, {3, 5}, {{3, 20}, {5, 19}}, 0},
      {"no free number below the members", {0, 1, 2}, {1, 2}, {{1, 20}, {2, 19}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    volumes(c.existing);
    ctx_->generalInfo.setMaxContainerNumber(20);
    sim_.clearFibLog();
    const std::vector<tag_REZ_CONTAINER> members = refs(c.members);
    tag_REZ_CONTAINER made{};
    ASSERT_EQ(1u, RezCreateSecondaryContainer(handle_, &made, 2, "a-name-longer-than-16", 2, members.data(), 64, 0, 1));
    EXPECT_EQ(c.moves, moves());

    // The record: count, chunk in 512-byte units, the members' new numbers;
    // the new number in parameter word 0.
    const SimFibRecord* create = sent(172);
    ASSERT_NE(nullptr, create);
    EXPECT_EQ(c.number, create->p[0]);
    // The caller's chunk of 64 arrives as 128 units of 512 bytes, which is 64 KB. The member
    // numbers must be the new ones, since the old ones no longer name the members when the record
    // is sent.
    EXPECT_EQ((std::vector<uint32_t>{2, 128, c.moves[0].second, c.moves[1].second}), words(*create, 4));
    const SimFibRecord* clear = sent(59);
    ASSERT_NE(nullptr, clear);
    // The erase names the new container and covers only its file-system area, 64, not the whole
    // container.
    EXPECT_EQ((std::vector<uint32_t>{c.number, 64}), (std::vector<uint32_t>{clear->p[1], clear->p[2]}));

    const SimContainer* built = find(c.number);
    ASSERT_NE(nullptr, built);
    // The caller's type 2 is type 3 to the controller; the two number their types differently.
    EXPECT_EQ(3u, built->type);
    // Names are cut to 16 characters.
    EXPECT_EQ("a-name-longer-th", built->name);
    EXPECT_EQ(c.number, made.container);
    EXPECT_EQ(built->uid, made.uid);
    EXPECT_EQ(serial_, made.serialWord1);
    EXPECT_NE(nullptr, sim_.hostDisks().find(0, c.number));

    // The library reads the result back: a multilevel container whose
    // members belong to it.
    CT_InvalidateCache(ctx_);
    EXPECT_EQ(0, PCK_ContainerIs(ctx_, c.number, PCK_MULTILEVEL, REZ_ANSWER));
    // The member is asked for under its new number. 142 is the status that also refuses a member
    // of another container in the next test.
    EXPECT_EQ(142u, PCK_ContainerIsRet(ctx_, c.moves[0].second, PCK_NOT_MEMBER, nullptr));
  }
}

TEST_F(SecondaryContainerTest, MembersAreCheckedBeforeAnythingMoves) {
  // The numbers start at 1, so table[n] belongs to volume n, while containers[] counts from 0 and
  // holds volume n at n - 1.
  volumes({1, 2, 3, 4, 5, 6, 7});
  SimContainerSetup& s = setup(0);
  // The length stands in two fields, a 32-bit one at 28 and a 64-bit one at 264, and both are
  // changed.
  s.table[3].u32(28, 50).u64(264, 50);  // volume 3 is smaller
  s.containers[3].locked = true;         // volume 4
  s.containers[4].type = 2;              // 5 is a mirror
  // The state word at 100 is needed: a mirror without one is reported as not found, and the case
  // would end with 11 instead of 421.
  s.table[5].primary(2, 5, 2, 0).u32(100, 2);
  put(s, 8, partition(0, 3000, 100).primary(2, 5, 2, 1).u32(100, 2).flags(1));
  s.table[7].secondary(1, 9, 1, 0);      // 7 is a member of another container
  s.containers.push_back(container(9, 0x109, 1));
  // Container 9 lies on container 7, not on a slice, which makes 7 a member.
  put(s, 9, partition(7, 0, 100).primary(1, 9, 1, 0).flags(1));
  uint32_t usage = 0;
  const tag_REZ_CONTAINER six{6, 0x106, serial_};
  // The host disk has to exist before it can be marked open, so this query must come first.
  ASSERT_EQ(1u, RezGetContainerUsage(handle_, &six, &usage));  // the driver meets the disk
  ASSERT_NE(nullptr, sim_.hostDisks().find(0, 6));
  sim_.hostDisks().find(0, 6)->open = true;
  struct Case {
    const char* what;
    unsigned int type;
    std::vector<uint32_t> members;
    uint32_t chunk;
    unsigned status;
  };
  // Volume 1 is sound and stands in each pair, so the status points to the other member, the chunk
  // or the type. The chunk 49152 is three times the minimum of 16384, a multiple but not a power
  // of two of it. Members 1 and 3 with type 4 break two rules, and the 25 shows that sizes are
  // compared first.
  const Case cases[] = {
      {"no members", 2, {}, 64, 7},
      {"members of two kinds", 2, {1, 5}, 64, 421},
      {"a missing member", 2, {1, 12}, 64, 11},
      {"a chunk no power of two of the minimum", 2, {1, 2}, 49152, 26},
      {"unequal sizes", 2, {1, 3}, 64, 25},
      {"unequal sizes before the type", 4, {1, 3}, 64, 25},
      {"not a stripe or volume set", 4, {1, 2}, 64, 22},
      {"a member open on the host", 3, {1, 6}, 64, 547},
      {"a locked member", 3, {1, 4}, 64, 42},
      {"a member of another container", 3, {1, 7}, 64, 142},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim_.clearFibLog();
    const std::vector<tag_REZ_CONTAINER> members = refs(c.members);
    tag_REZ_CONTAINER made{};
    EXPECT_EQ(c.status, RezCreateSecondaryContainer(handle_, &made, c.type, nullptr,
                                                    static_cast<unsigned>(c.members.size()),
                                                    members.empty() ? nullptr : members.data(), c.chunk, 0, 1));
    EXPECT_TRUE(moves().empty());
    EXPECT_EQ(nullptr, sent(171));
    EXPECT_EQ(nullptr, sent(172));
  }
  const std::vector<tag_REZ_CONTAINER> two = refs({1, 2});
  tag_REZ_CONTAINER made{};
  ctx_->generalInfo.setMaxContainerLimit(1);
  EXPECT_EQ(24u, RezCreateSecondaryContainer(handle_, &made, 3, nullptr, 2, two.data(), 0, 0, 0));
  // The limit of 1 still holds here, yet the answer is 7 and not 24, so the missing result pointer
  // is noticed before the members are counted.
  EXPECT_EQ(7u, RezCreateSecondaryContainer(handle_, nullptr, 3, nullptr, 2, two.data(), 0, 0, 0));
}

TEST_F(SecondaryContainerTest, AControllerThatDoesNotBuildItLeavesTheMembersMoved) {
  struct Case {
    unsigned int type;
    uint32_t command;
    uint32_t answer;  // the other command's success value
  };
  // Command 171 succeeds with 7 and 172 with 322. Giving each the other's value shows that a
  // creation accepts only its own command's answer.
  for (const Case& c : {Case{2, 172, 7}, Case{3, 171, 322}}) {
    volumes({0, 1, 2});
    ctx_->generalInfo.setMaxContainerNumber(20);
    SimScript answer;
    answer.r[0] = c.answer;
    answer.once = true;
    sim_.controller(0).engine().script(c.command, answer);
    sim_.clearFibLog();
    const std::vector<tag_REZ_CONTAINER> members = refs({1, 2});
    tag_REZ_CONTAINER made{};
    EXPECT_EQ(210u, RezCreateSecondaryContainer(handle_, &made, c.type, nullptr, 2, members.data(), 64, 1, 0));
    // No move back follows: member 1 stays at 20 and member 2 at 19.
    EXPECT_EQ((Moves{{1, 20}, {2, 19}}), moves());
    EXPECT_NE(nullptr, find(20));
    EXPECT_EQ(nullptr, sent(59));  // nothing after the refusal
  }
}

TEST_F(SecondaryContainerTest, AFailedMoveGivesTheMemberBackToTheHost) {
  volumes({0, 1, 2});
  ctx_->generalInfo.setMaxContainerNumber(20);
  SimScript refuse;
  refuse.r[0] = 63;  // the new number is taken
  // The script answers only the move of container 2, so member 1 has already gone to 20 when the
  // failure comes.
  refuse.p0 = 2;
  refuse.once = true;
  sim_.controller(0).engine().script(21, refuse);
  sim_.clearFibLog();
  const std::vector<tag_REZ_CONTAINER> members = refs({1, 2});
  tag_REZ_CONTAINER made{};
  EXPECT_EQ(41u, RezCreateSecondaryContainer(handle_, &made, 3, nullptr, 2, members.data(), 0, 1, 0));
  // The refused move is listed because it was sent. Nothing returns member 1 from 20 to its old
  // number.
  EXPECT_EQ((Moves{{1, 20}, {2, 19}}), moves());
  EXPECT_NE(nullptr, find(2));
  const SimHostDisk* disk = sim_.hostDisks().find(0, 2);
  ASSERT_NE(nullptr, disk);
  EXPECT_FALSE(disk->deleted);
  EXPECT_EQ(nullptr, sent(171));
}

TEST_F(SecondaryContainerTest, TheCreationRecordHoldsAtMost128Members) {
  volumes({0, 1});
  std::vector<uint32_t> members(129);
  // The numbers run from 100 to 228. With 128 members the last one sent is 227, at word 129,
  // behind the count and the chunk.
  for (uint32_t i = 0; i < members.size(); ++i) members[i] = 100 + i;
  sim_.clearFibLog();
  // At the limit the whole 520-byte record travels (the controller knows
  // none of these members); one more is refused before anything is sent.
  EXPECT_EQ(210u, thrown([&] { CT_GenerateSecondary(ctx_, 5, 3, members.data(), 128, 0); }));
  const SimFibRecord* create = sent(171);
  ASSERT_NE(nullptr, create);
  EXPECT_EQ(128u, recordU32(create->bytes.data() + 64, 0));
  EXPECT_EQ(227u, recordU32(create->bytes.data() + 64, 4 * 129));  // the last member's number
  sim_.clearFibLog();
  EXPECT_EQ(24u, thrown([&] { CT_GenerateSecondary(ctx_, 5, 3, members.data(), 129, 0); }));
  EXPECT_EQ(nullptr, sent(171));
  // A limit of 200 cannot be what refuses 129 members, so the 24 below comes from the room in the
  // record.
  ctx_->generalInfo.setMaxContainerLimit(200);
  const std::vector<tag_REZ_CONTAINER> none(129);
  tag_REZ_CONTAINER made{};
  EXPECT_EQ(24u, FinishCreateSecondaryContainer(ctx_, &made, 3, nullptr, 129, none.data(), 0, 1, 0));
}

}  // namespace
}  // namespace adaptertest
