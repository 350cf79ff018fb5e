// Target flash-image files: one and many parts, checksum, and every size and
// offset the file states checked before use.
#include "RaidModel/Interface/Enclosures/Ses/TfiReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/RaidModel/Interface/Enclosures/TfiFiles.h"
#include "tests/support/TempDir.h"

using namespace STORLIB_NS;
using namespace enclosuretest;

namespace {

// Each entry gives an image's type, rule and data. Images 1 and 2 share type 0x1012 but differ in
// rule, so a lookup by type has a duplicate to choose between.
TfiSpec threeImages() {
  TfiSpec spec;
  spec.images = {{0x1010, 0, bytesOf(100, 1)}, {0x1012, 1, bytesOf(600, 2)}, {0x1012, 0, bytesOf(3, 3)}};
  return spec;
}

}  // namespace

TEST(TfiReader, ReadsAValidOnePartFile) {
  testsupport::TempDir dir;
  const std::vector<uint8_t> image = tfiImage(threeImages());
  writeFile(dir.file("fw.tfi"), image);
  TfiReader reader(dir.file("fw.tfi").c_str());
  ASSERT_TRUE(reader.isChecksumValid()) << reader.getError();
  EXPECT_EQ(std::string(reader.getHeaderSignature()), "Quintar Target Flash Image");
  EXPECT_EQ(reader.getHeaderBuild(), 77u);
  EXPECT_EQ(reader.getHeaderFileLen(), image.size());
  EXPECT_STREQ(reader.getVendorID(), "WOX");
  EXPECT_STREQ(reader.getDeviceID(), "WoxJbod2024");
  EXPECT_STREQ(reader.getDeviceVersion(), "0200");
  EXPECT_STREQ(reader.getMinDeviceVersionToUpgradeFrom(), "0100");
  EXPECT_EQ(reader.getImageCount(), 3u);
  // The first of the two entries with type 0x1012 wins. A type that no entry has gives 0x7fffffff
  // instead of an index.
  EXPECT_EQ(reader.getImageIndex(0x1012), 1u);
  EXPECT_EQ(reader.getImageIndex(0x1011), 0x7fffffffu);
  EXPECT_EQ(reader.getImageLength(1), 600u);
  EXPECT_EQ(reader.getImageRule(1), 1u);
  EXPECT_EQ(reader.getImageType(40), 0u);
  ASSERT_NE(reader.getImage(1), nullptr);
  EXPECT_EQ(reader.getImage(1)[0], bytesOf(600, 2)[0]);
  // The image data starts at byte 6292: the directory begins at 404 and has 32 entries of 184
  // bytes (404 + 32 * 184 = 6292). Image 0 fills the first 100 bytes and image 1 follows it
  // directly.
  EXPECT_EQ(reader.getImage(1) - reader.getImage(), 6292 + 100);
  EXPECT_EQ(reader.getImage(3), nullptr);  // at the image count
  EXPECT_EQ(reader.getTfiDirectory().bytes[4], 3);  // image count, low byte
}

TEST(TfiReader, ChecksumCoversEveryByteOfTheFile) {
  testsupport::TempDir dir;
  std::vector<uint8_t> image = tfiImage(threeImages());
  // One bit flips in the data of image 0 and the file is not sealed again, so the stored checksum
  // no longer fits. Header and directory stay correct, which leaves the checksum as the only
  // reason to refuse.
  image[6292 + 50] ^= 0x01;
  writeFile(dir.file("bad.tfi"), image);
  TfiReader reader(dir.file("bad.tfi").c_str());
  EXPECT_FALSE(reader.isChecksumValid());
  EXPECT_EQ(reader.getImage(), nullptr);
  EXPECT_EQ(reader.getImage(0), nullptr);
  EXPECT_EQ(reader.getError(), "checksum mismatch");
}

TEST(TfiReader, RefusesFilesThatDoNotHoldWhatTheyState) {
  testsupport::TempDir dir;
  const std::vector<uint8_t> good = tfiImage(threeImages());
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  std::vector<Case> cases;
  // 6295 bytes reach past the start of the image data at 6292 yet still count as too short, so the
  // smallest accepted length lies above the directory's end.
  cases.push_back({"short", std::vector<uint8_t>(good.begin(), good.begin() + 6295), "file shorter than its header"});
  std::vector<uint8_t> signature = good;
  // The changed copies are not sealed again. Their errors still name the signature or the length,
  // so those checks must come before the checksum.
  signature[1] = 'X';
  cases.push_back({"signature", signature, "not a target flash image"});
  cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1), "file length differs from the file"});
  std::vector<uint8_t> small = good;
  // Offset 84 holds the stated file length. 100 is less than the header needs. It is reported as
  // out of range and not as a difference from the real size, so the range is tested first.
  putWord(small, 84, 100);
  cases.push_back({"small", small, "file length out of range"});
  std::vector<uint8_t> huge = good;
  putWord(huge, 84, 0x7fffffff);
  cases.push_back({"huge", huge, "file length out of range"});
  for (const Case& c : cases) {
    writeFile(dir.file(c.name), c.bytes);
    TfiReader reader(dir.file(c.name).c_str());
    EXPECT_FALSE(reader.isChecksumValid()) << c.name;
    EXPECT_EQ(reader.getError(), c.error) << c.name;
  }
  TfiReader missing(dir.file("none.tfi").c_str());
  EXPECT_EQ(missing.getError(), "cannot open the file");
}

// An entry whose data would lie outside the file, or an image count above
// the directory, serves no image.
TEST(TfiReader, ImagesOutsideTheFileAreNotServed) {
  testsupport::TempDir dir;
  TfiSpec spec = threeImages();
  // A count of 40 exceeds the directory's 32 entries. The file still loads, but entry 31 is the
  // last one served: 32 gives null although it is below the stated count.
  spec.imageCount = 40;
  std::vector<uint8_t> image = tfiImage(spec);
  writeFile(dir.file("count.tfi"), image);
  TfiReader counted(dir.file("count.tfi").c_str());
  ASSERT_TRUE(counted.isChecksumValid());
  EXPECT_NE(counted.getImage(2), nullptr);
  EXPECT_NE(counted.getImage(31), nullptr);  // an empty entry lies inside the file
  EXPECT_EQ(counted.getImage(32), nullptr);
  EXPECT_EQ(counted.getImage(-1), nullptr);
  EXPECT_EQ(counted.getImageIndex(0x1010), 0u);

  TfiSpec far = threeImages();
  std::vector<uint8_t> farImage = tfiImage(far);
  // This is the length field of entry 2. Image 2 would start at 6292 + 700 = 6992. Adding
  // 0xfffffff0 in 32 bits wraps to 6976, back inside the file, so a bounds check on a wrapped sum
  // would let it through.
  putWord(farImage, 404 + 184 * 2 + 12, 0xfffffff0);  // length past the end
  // Sealing again keeps the checksum valid, so image 2 is refused for its length alone while image
  // 1 is still served.
  seal(farImage);
  writeFile(dir.file("far.tfi"), farImage);
  TfiReader reader(dir.file("far.tfi").c_str());
  ASSERT_TRUE(reader.isChecksumValid());
  EXPECT_NE(reader.getImage(1), nullptr);
  EXPECT_EQ(reader.getImage(2), nullptr);
}

TEST(TfiReader, JoinsTwelveParts) {
  testsupport::TempDir dir;
  TfiSpec spec = threeImages();
  // The reader is given only the first part's name and has to work out the other eleven from it.
  spec.totalParts = 12;
  const std::vector<uint8_t> image = tfiImage(spec);
  writeParts(dir.file("img"), image, 12);
  TfiReader reader(dir.file("img01.tfi").c_str());
  ASSERT_TRUE(reader.isChecksumValid()) << reader.getError();
  EXPECT_EQ(std::vector<uint8_t>(reader.getImage(), reader.getImage() + image.size()), image);

  // The part number replaces the digits before the extension and keeps their width: 01 with part 9
  // becomes 09. An empty result means that no name can be made.
  EXPECT_EQ(TfiReader::partName("/d/img01.tfi", 9), "/d/img09.tfi");
  EXPECT_EQ(TfiReader::partName("/d/img01.tfi", 12), "/d/img12.tfi");
  EXPECT_EQ(TfiReader::partName("/d/img1.tfi", 3), "/d/img3.tfi");
  EXPECT_EQ(TfiReader::partName("/d/imgA.tfi", 3), "");
  // The dot belongs to the directory name, so img1 has no extension.
  EXPECT_EQ(TfiReader::partName("/d.x/img1", 3), "");
  // The width does not grow: one digit cannot hold 10, and two digits cannot hold 100.
  EXPECT_EQ(TfiReader::partName("/d/1.tfi", 10), "");
  EXPECT_EQ(TfiReader::partName("/d/img01.tfi", 100), "");
}

TEST(TfiReader, PartsMustFillTheFileLengthExactly) {
  testsupport::TempDir dir;
  TfiSpec spec = threeImages();
  spec.totalParts = 3;
  std::vector<uint8_t> image = tfiImage(spec);
  writeParts(dir.file("long"), image, 3);
  // This overwrites the last part. The three images hold 703 bytes together, so 1000 bytes after
  // the first 6292 overrun the stated length by themselves.
  writeFile(dir.file("long03.tfi"), std::vector<uint8_t>(6292 + 1000, 1));  // runs past the length
  TfiReader tooLong(dir.file("long01.tfi").c_str());
  EXPECT_EQ(tooLong.getError(), "parts longer than the file length");

  writeParts(dir.file("short"), image, 3);
  // With exactly 6292 bytes this part leaves the total short, which shows that the leading bytes
  // of a later part are not joined in as image data.
  writeFile(dir.file("short03.tfi"), std::vector<uint8_t>(6292, 1));
  TfiReader tooShort(dir.file("short01.tfi").c_str());
  EXPECT_EQ(tooShort.getError(), "parts shorter than the file length");

  writeParts(dir.file("gap"), image, 3);
  ::unlink(dir.file("gap02.tfi").c_str());
  TfiReader missing(dir.file("gap01.tfi").c_str());
  EXPECT_FALSE(missing.isChecksumValid());

  // The header still states three parts, so the reader needs further names, and this one has no
  // digits to replace.
  writeFile(dir.file("name.tfi"), image);
  TfiReader unnamed(dir.file("name.tfi").c_str());
  EXPECT_EQ(unnamed.getError(), "part name without digits before its extension");
}

TEST(TfiReader, FileMustBeOpenForUpdate) {
  // The superuser can open a 0444 file for writing, so the expected refusal would not happen.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  testsupport::TempDir dir;
  writeFile(dir.file("ro.tfi"), tfiImage(threeImages()));
  ::chmod(dir.file("ro.tfi").c_str(), 0444);
  TfiReader reader(dir.file("ro.tfi").c_str());
  EXPECT_FALSE(reader.isChecksumValid());
}
