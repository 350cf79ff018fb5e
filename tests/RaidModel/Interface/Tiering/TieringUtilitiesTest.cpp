// The tiering library's utility classes: the message catalogue, sector
// ranges, the record file queue, the VPD page header and the base filter.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "RaidLib/Util/Properties.h"
#include "RaidLib/Util/SectorRange.h"
#include "RaidLib/Util/ShMem.h"
#include "RaidLib/Util/VPDData.h"
#include "RaidModel/Interface/Tree/RaidFilter.h"
#include "RaidModel/Interface/Tree/RaidObject.h"
#include "tests/support/TempDir.h"

namespace {

using namespace zelt;

// Tries the tiering library's small utility classes on real files and buffers. The catalogue tests
// write property files with writeFile, look keys up and read the result through valueOf or
// printed; a lookup hands out a fresh Property, which is gone once it has been written out. The
// record queue tests share one path per test, so several queues, or several processes, work on the
// same file. The remaining tests check field by field comparison of sector ranges, the bit fields
// of the page header, and the base filter's refusal.
std::string writeFile(const testsupport::TempDir& dir, const std::string& name, const std::string& text) {
  const std::string path = dir.file(name);
  std::ofstream(path) << text;
  return path;
}

// The value a property writes, the property then being gone.
std::string valueOf(Property* property) {
  char buffer[256] = "";
  property->write(buffer, sizeof buffer);
  return buffer;
}

// Unlike valueOf, the captured text includes the line end that print adds, and a null property
// shows up as "(null)".
std::string printed(Property* property) {
  testing::internal::CaptureStdout();
  property->print();
  return testing::internal::GetCapturedStdout();
}

class Catalogue : public testing::Test {
 protected:
  // The framework builds a new fixture for each test, so every test starts with its own empty
  // directory.
  testsupport::TempDir dir;
};

TEST_F(Catalogue, LinesBecomeSortedPropertiesWithPlaceholders) {
  // The keys are not in sorted order, and the line without an equals sign is left out, so three
  // properties remain. The tabs before EVT_1 are dropped, and only the first equals sign splits a
  // line, as alpha shows.
  const std::string path = writeFile(dir, "catalogue.properties",
                                     "zeta=last\n"
                                     "\t\tEVT_1 = Pool {0} has {1} members\n"
                                     "comment line without equals\n"
                                     "alpha=first=still value\n");
  Properties catalogue(path.c_str());
  ASSERT_TRUE(catalogue.isLoaded());
  EXPECT_EQ(catalogue.size(), 3u);

  // The key ends at the blank; the value keeps the blank after "=".
  Property* event = catalogue.getProperty("EVT_1");
  EXPECT_STREQ(event->getKey(), "EVT_1");
  // The calls chain, and each fills the next number: "P1" goes to {0}, then 3 to {1}.
  event->sub("P1").sub(3);
  EXPECT_EQ(valueOf(event), " Pool P1 has 3 members");

  EXPECT_EQ(valueOf(catalogue.getProperty("alpha")), "first=still value");
  EXPECT_EQ(valueOf(catalogue.getProperty("zeta")), "last");
  // Each lookup is a fresh copy with its own substitutions.
  EXPECT_EQ(valueOf(catalogue.getProperty("EVT_1")), " Pool {0} has {1} members");
}

TEST_F(Catalogue, SubstitutionsFollowTheCount) {
  // A substitution replaces the first placeholder bearing the current count. With key k, "x" turns
  // a{1}b{0}c{0} into a{1}bxc{0}, and "y" then gives aybxc{0}; the second {0} stays because the
  // count has moved on. For 0x100000005 the low 32 bits are 5, which gives b5.
  Properties catalogue(writeFile(dir, "c", "k=a{1}b{0}c{0}\nm=only {1}\n").c_str());
  struct Case {
    const char* what;
    const char* key;
    // The count moves only when a placeholder was found. Key m has no {0}, so both calls look for
    // {0} and {1} is never reached.
    std::function<void(Property&)> subs;
    const char* value;
  } cases[] = {
      {"texts fill {0}, then {1}; the second {0} stays", "k", [](Property& p) { p.sub("x").sub("y"); }, "aybxc{0}"},
      {"char, then unsigned", "k", [](Property& p) { p.sub('Q').sub(7u); }, "a7bQc{0}"},
      {"unsigned long keeps its low 32 bits", "k", [](Property& p) { p.sub(0x100000005UL).sub(-2); }, "a-2b5c{0}"},
      {"no {0}: nothing changes, the count stays", "m", [](Property& p) { p.sub("x").sub("y"); }, "only {1}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Property* property = catalogue.getProperty(c.key);
    c.subs(*property);
    EXPECT_EQ(valueOf(property), c.value);
  }

  // A long substitution stays within the value's field.
  Property* property = catalogue.getProperty("k");
  property->sub(std::string(300, 'z').c_str());
  // The value holds at most kValueSize - 1 characters, which leaves room for the terminator.
  EXPECT_EQ(valueOf(property).size(), Property::kValueSize - 1);
}

// A failed lookup still returns an object, so callers can chain sub and the output calls without
// testing for null first.
TEST_F(Catalogue, MissingKeyOrCatalogueGivesNullProperty) {
  Properties catalogue(writeFile(dir, "c", "k=v\n").c_str());
  EXPECT_EQ(printed(catalogue.getProperty("absent")), "(null)\n");
  EXPECT_EQ(printed(catalogue.getProperty("k")), "v\n");

  Properties missing(dir.file("no-such-file").c_str());
  EXPECT_FALSE(missing.isLoaded());
  EXPECT_EQ(missing.loadTableFromFile(dir.file("no-such-file").c_str()), 0);
  EXPECT_EQ(printed(missing.getProperty("k")), "(null)\n");

  // A null property leaves buffers alone and substitutes nothing.
  char buffer[8] = "keep";
  Property* null = missing.getProperty("k");
  null->sub("x");
  null->cat(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "keep");
}

TEST_F(Catalogue, OverlongLinesAndKeysAreCutOrSkipped) {
  const std::string longKey(43, 'K');
  // The name "long=" takes 5 characters and the run of v another 249, which is exactly 254. The
  // "x=tail" behind them is therefore past the cut and must not turn up as key x.
  Properties catalogue(writeFile(dir, "c",
                                 "long=" + std::string(249, 'v') + "x=tail\n" +  // cut at 254 characters
                                     longKey + "=skipped\n" +                    // key too long for its field
                                     std::string(42, 'k') + "=kept\n"            // the longest key that fits
                                 )
                           .c_str());
  // The long line and the 42-character key count; the 43-character key is skipped whole and not
  // shortened.
  EXPECT_EQ(catalogue.size(), 2u);
  EXPECT_EQ(valueOf(catalogue.getProperty("long")), std::string(Property::kValueSize - 1, 'v'));
  // The rest of the cut line is not read as a line of its own.
  EXPECT_EQ(printed(catalogue.getProperty("x")), "(null)\n");
  EXPECT_EQ(valueOf(catalogue.getProperty(std::string(42, 'k').c_str())), "kept");
  EXPECT_EQ(printed(catalogue.getProperty(longKey.c_str())), "(null)\n");
}

TEST_F(Catalogue, BufferWritersAndAddedProperties) {
  Properties catalogue(writeFile(dir, "c", "a=one\n").c_str());
  catalogue.addProperty("b", "two\n");

  // cat ends with a line end and catnoln does not: 2 characters, then "one\n" and "one", make 9.
  // Another cat makes 13. The last has room for just 2 more, since 15 characters and the
  // terminator fill the 16 bytes, so it adds "on".
  char buffer[16] = "x:";
  catalogue.getProperty("a")->cat(buffer, sizeof buffer);
  catalogue.getProperty("a")->catnoln(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "x:one\none");
  // The sized forms cut at the buffer's end.
  catalogue.getProperty("a")->cat(buffer, sizeof buffer);
  catalogue.getProperty("a")->cat(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "x:one\noneone\non");

  char unsized[32] = "";
  catalogue.getProperty("a")->cat(unsized);
  catalogue.getProperty("a")->catnoln(unsized);
  EXPECT_STREQ(unsized, "one\none");
  // write starts at the front of the buffer and replaces what cat left there.
  catalogue.getProperty("a")->write(unsized);
  EXPECT_STREQ(unsized, "one");

  // Added after loading: the sorted search may still find it at the end.
  EXPECT_EQ(valueOf(catalogue.getProperty("b")), "two");

  char* text = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&text, &size);
  catalogue.getProperty("a")->fprintnoln(stream);
  catalogue.getProperty("none")->fprintnoln(stream);
  catalogue.getProperty("a")->fprint(stream);
  // A memory stream's pointer and size can be relied on after a flush or close, so the stream is
  // closed before the text is compared. The buffer then belongs to the caller and is released with
  // free.
  fclose(stream);
  EXPECT_EQ(std::string(text, size), "one(null)one\n");
  free(text);
}

TEST(SectorRanges, CompareByEveryField) {
  const SectorRange base(1, 2, 3, 4);
  // Each entry differs from base in a single field, so a comparison that skipped a field would
  // fail on one of them.
  const SectorRange differing[] = {{9, 2, 3, 4}, {1, 9, 3, 4}, {1, 2, 9, 4}, {1, 2, 3, 9}};
  for (const SectorRange& other : differing) {
    EXPECT_TRUE(base != other);
    EXPECT_FALSE(base == other);
  }
  EXPECT_EQ(base, SectorRange(1, 2, 3, 4));
  EXPECT_EQ(SectorRange().getCount(), 0u);

  SectorCollection a, b;
  a.addSectorRange(base);
  EXPECT_NE(a, b);
  b.addSectorRange(SectorRange(1, 2, 3, 4));
  EXPECT_EQ(a, b);
  SectorCollection copy(a);
  // The copy has ranges of its own: adding one here must leave a with a single range.
  copy.addSectorRange(differing[0]);
  EXPECT_NE(copy, a);
  EXPECT_EQ(copy.getSectorRangeCount(), 2u);
  // The drive number is the constructor's first argument, 9 in this range.
  EXPECT_EQ(copy.getSectorRange(1).getLogicalDrive(), 9u);
  b = copy;
  EXPECT_EQ(b, copy);
}

// The tag goes into the first and the last of the record's 520 bytes, so a record that was cut
// short or read from the wrong offset can be noticed.
GenericRecord recordOf(unsigned char tag) {
  GenericRecord record;
  record.clear();
  record.bytes[0] = tag;
  record.bytes[519] = tag;
  return record;
}

class RecordFile : public testing::Test {
 protected:
  // Must be declared before path, because members are initialized in order of declaration and path
  // asks dir for its name.
  testsupport::TempDir dir;
  std::string path = dir.file("records");
};

TEST_F(RecordFile, KeepsTheNewestNinetyNine) {
  ShMem queue(path.c_str());
  // The tags run from 0 to 98 and fill the queue exactly. The hundredth record then pushes out the
  // oldest.
  for (unsigned i = 0; i < 99; ++i) {
    GenericRecord record = recordOf(static_cast<unsigned char>(i));
    queue.addRecord(&record);
  }
  EXPECT_EQ(queue.getRecordCount(), 99);
  GenericRecord hundredth = recordOf(200);
  queue.addRecord(&hundredth);
  EXPECT_EQ(queue.getRecordCount(), 99);

  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 99 * 520);
  // The mask leaves the permission bits: read and write for the owner, nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  GenericRecord out;
  queue.getFirstRecord(&out);
  EXPECT_EQ(out.bytes[0], 1);  // record 0 was dropped
  queue.getLastRecord(&out);
  EXPECT_EQ(out.bytes[519], 200);
  // With record 0 gone, everything has moved down by one, so index 49 holds tag 50.
  queue.getRecord(&out, 49);
  EXPECT_EQ(out.bytes[0], 50);

  // A second queue over the same file sees the same records.
  ShMem other(path.c_str());
  EXPECT_EQ(other.getRecordCount(), 99);
}

TEST_F(RecordFile, ProcessesAddingAtOnceLoseNoRecord) {
  constexpr int kWriters = 2;
  constexpr int kEach = 40;
  pid_t children[kWriters];
  for (int w = 0; w < kWriters; ++w) {
    children[w] = fork();
    ASSERT_GE(children[w], 0);
    if (children[w] == 0) {
      // Each child opens the file for itself after the fork, so the two queues share nothing but
      // the file.
      ShMem queue(path.c_str());
      for (int i = 0; i < kEach; ++i) {
        GenericRecord record = recordOf(static_cast<unsigned char>(w));
        queue.addRecord(&record);
      }
      // Leaves the child without running the destructors and exit handlers it inherited. An
      // ordinary return would go on with the tests in the child and clean up the parent's
      // temporary directory.
      _exit(0);
    }
  }
  // Both writers must have finished before the records are counted.
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ShMem queue(path.c_str());
  // The 80 records stay below the limit of 99, so a lower count means a lost record and not one
  // dropped for age.
  EXPECT_EQ(queue.getRecordCount(), kWriters * kEach);
}

TEST_F(RecordFile, MissingRecordsLeaveTheCallersRecordCleared) {
  ShMem queue(path.c_str());
  GenericRecord one = recordOf(7);
  queue.addRecord(&one);
  // With one record stored, 0 is the only valid index. The three tried are below the range, just
  // past the end, and beyond the queue's limit.
  for (int index : {-1, 1, 100}) {
    SCOPED_TRACE(index);
    // The fill is not zero, so reading zeros afterwards proves that the call cleared the record
    // and did not merely leave it alone.
    GenericRecord out = recordOf(0xEE);
    queue.getRecord(&out, index);
    EXPECT_EQ(out.bytes[0], 0);
    EXPECT_EQ(out.bytes[519], 0);
  }
  ShMem empty(dir.file("empty").c_str());
  EXPECT_EQ(empty.getRecordCount(), 0);
  GenericRecord out = recordOf(0xEE);
  empty.getFirstRecord(&out);
  EXPECT_EQ(out.bytes[0], 0);
  empty.getLastRecord(&out);
  EXPECT_EQ(out.bytes[519], 0);
}

TEST_F(RecordFile, PartialLastRecordIsIgnored) {
  GenericRecord whole = recordOf(5);
  std::string bytes(reinterpret_cast<const char*>(whole.bytes), sizeof whole.bytes);
  // The file has 520 + 520 + 300 = 1340 bytes, which makes two whole records and a fragment. After
  // the add it must be 1560 bytes long, so the new record has taken the fragment's place instead
  // of following it.
  writeFile(dir, "records", bytes + bytes + std::string(300, 'x'));
  ShMem queue(path.c_str());
  EXPECT_EQ(queue.getRecordCount(), 2);
  GenericRecord added = recordOf(6);
  queue.addRecord(&added);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 3 * 520);
}

TEST_F(RecordFile, LinkUnderTheNameIsNotFollowed) {
  const std::string target = writeFile(dir, "target", "precious");
  // The queue's own path is now a link to another file. Adding a record must leave that file's
  // text as it was.
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
  ShMem queue(path.c_str());
  GenericRecord record = recordOf(1);
  queue.addRecord(&record);
  std::ifstream in(target);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "precious");
}

TEST_F(RecordFile, TypedQueueLivesInTheWorkingDirectory) {
  // The working directory belongs to the whole process, so it is saved here and put back at the
  // end for the tests that follow.
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  {
    ShMem queue(static_cast<EnumAdapterType>(1280), "-x");
    // The name is made of the adapter type as a decimal number and the suffix. A null suffix, as
    // in the second queue, adds nothing.
    EXPECT_STREQ(queue.getFileName(), "./StorShMem-1280-x");
    GenericRecord record = recordOf(3);
    queue.addRecord(&record);
  }
  EXPECT_EQ(access(dir.file("StorShMem-1280-x").c_str(), F_OK), 0);
  ShMem plain(static_cast<EnumAdapterType>(512), nullptr);
  EXPECT_STREQ(plain.getFileName(), "./StorShMem-512");
  ASSERT_EQ(chdir(previous), 0);
}

TEST(VpdHeader, FieldsShareByteZero) {
  VPDData page(0x3F, 0x7, 0x80, 0x11, 4, "ABCD-and-more");
  // The type has the low five bits of byte 0, so 0x3F is cut to 0x1F and does not spill into the
  // qualifier in the upper three.
  EXPECT_EQ(page.getDeviceType(), 0x1F);
  EXPECT_EQ(page.getDeviceTypeQual(), 0x7);
  EXPECT_EQ(page.getPageCode(), 0x80);
  EXPECT_EQ(page.getReserved1(), 0x11);
  EXPECT_EQ(page.getAsciiLength(), 4);
  // The length of 4 given above is only stored; all 13 characters of the text are there.
  EXPECT_EQ(std::string(page.getVendorSpecific(), 13), "ABCD-and-more");

  VPDData header;
  header.setDeviceTypeQual(0x5);
  header.setDeviceType(0x3F);
  // The qualifier 5 shifted up by five bits is 0xA0, and the type cut to 0x1F fills the rest:
  // 0xBF. Setting the type to zero next must leave the qualifier at 5.
  EXPECT_EQ(header.bytes[0], 0xBF);
  header.setDeviceType(0x00);
  EXPECT_EQ(header.getDeviceTypeQual(), 0x5);
  header.setDeviceTypeQual(0);
  header.setDeviceType(0x0C);
  EXPECT_EQ(header.bytes[0], 0x0C);
  header.setPageLength(9);
  EXPECT_EQ(header.getPageLength(), 9);

  // The text is copied without terminator and never past the page's room.
  header.setVendorSpecific("xy");
  EXPECT_EQ(header.getVendorSpecific()[2], '\0');
  header.setVendorSpecific(std::string(400, 't').c_str());
  // The text of 400 characters is longer than the page, so it is cut there and fills the page up
  // to its last byte.
  EXPECT_EQ(header.bytes[sizeof header.bytes - 1], 't');
}

TEST(BaseFilter, KeepsNothing) {
  RaidFilter filter;
  RaidObject object;
  // A filter class that does not override accept_object would therefore refuse a plain RaidObject
  // too.
  EXPECT_FALSE(filter.accept_object(&object));
}

}  // namespace
