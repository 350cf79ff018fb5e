// Reading UFI image sets from files: single files and part sets, the names
// parts are found under, and every way a user's file can be wrong.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/exports/flash/RezUfiImage.h"
#include "tests/rezapi/exports/flash/UfiBuilder.h"
#include "tests/support/TempDir.h"

namespace flashtest {
namespace {

using namespace STORLIB_NS;

// Writes UFI files into a temporary directory, reads them back with UfiReadImageSet and checks the
// status and, on success, the assembled bytes. Most failure tests start from a correct set and
// damage the finished bytes, so the builder does not repair the checksums afterwards. The
// checksum, the part names and the OEM id lookup are also tested directly, without going through
// the file reader.
constexpr size_t kCapacity = 1 << 20;

// The header takes 76 + 2 * 20 = 116 bytes and the data 4234, 4350 in all. Split in two, the data
// part after 2117 bytes, inside the first image, so an image has to be joined across files.
UfiSet twoImages() {
  UfiSet set;
  set.images = {{1, pattern(3000, 1)}, {2, pattern(1234, 9)}};
  return set;
}

class UfiReaderTest : public ::testing::Test {
 protected:
  unsigned int read(const std::string& name) {
    // Clearing the buffer keeps the bytes of an earlier read from passing for the result of this
    // one.
    buffer_.assign(kCapacity, 0);
    return UfiReadImageSet(dir_.file(name).c_str(), buffer_.data(), buffer_.size());
  }
  void writeParts(const std::vector<std::vector<uint8_t>>& parts, const std::vector<std::string>& names) {
    // Stops at the shorter list, so a set that has lost a part simply leaves that file unwritten.
    for (size_t i = 0; i < names.size() && i < parts.size(); ++i) writeFile(dir_.file(names[i]), parts[i]);
  }
  bool bufferHolds(const std::vector<uint8_t>& whole) const {
    // The size test comes first, because std::equal would otherwise run past the end of the
    // buffer.
    return buffer_.size() >= whole.size() && std::equal(whole.begin(), whole.end(), buffer_.begin());
  }

  testsupport::TempDir dir_;
  std::vector<uint8_t> buffer_;
};

TEST_F(UfiReaderTest, ChecksumIsTheWrappingSumOfTheBytes) {
  const std::vector<uint8_t> bytes(300, 0xFF);
  EXPECT_EQ(static_cast<uint16_t>(300 * 0xFF), calcChecksum(bytes.data(), 300));
  EXPECT_EQ(0, calcChecksum(bytes.data(), 0));
  EXPECT_EQ(0, calcChecksum(bytes.data(), -4));
  const std::vector<uint8_t> many(70000, 1);
  // The sum keeps 16 bits: 70000 ones give 4464. A length of zero or below gives 0.
  EXPECT_EQ(70000 - 65536, calcChecksum(many.data(), 70000));
}

TEST_F(UfiReaderTest, PartNamesDropTheExtensionAndTheFirstPartNumber) {
  struct Case {
    const char* name;
    unsigned part;
    int variant;
    const char* expected;
  } cases[] = {
      {"fw01.ufi", 1, 1, "fw01.ufi"}, {"fw01.ufi", 2, 1, "fw02.ufi"}, {"fw.UFI", 1, 1, "fw01.ufi"},
      {"fw", 2, 2, "fw02.UFI"},       {"fw.uFi", 3, 2, "fw03.UFI"},   {"a.ufi", 1, 1, "a.ufi01.ufi"},
      {"fw11.ufi", 1, 1, "fw1101.ufi"}, {"fw", 123, 1, "fw12.ufi"},
  };
  // Variant 1 appends .ufi and variant 2 .UFI. Only a trailing 01 is dropped, so fw11 becomes
  // fw1101, and a part number is cut to two digits, 123 giving 12. The short name a.ufi keeps its
  // extension.
  for (const Case& c : cases) {
    char out[256];
    ASSERT_TRUE(createFilename(out, sizeof out, c.name, c.part, c.variant)) << c.name;
    EXPECT_STREQ(c.expected, out) << c.name << " part " << c.part;
  }
  // The name firmware01.ufi needs 15 bytes with its terminator, so six are refused.
  char tiny[6];
  EXPECT_FALSE(createFilename(tiny, sizeof tiny, "firmware", 1, 1));
}

TEST_F(UfiReaderTest, SingleFileReadsIntoTheBuffer) {
  const UfiSet set = twoImages();
  writeFile(dir_.file("fw01.ufi"), set.assemble());
  EXPECT_EQ(1u, read("fw01.ufi"));
  EXPECT_TRUE(bufferHolds(set.assemble()));
  // A bare name also leads to the file of part 1.
  EXPECT_EQ(1u, read("fw"));
}

TEST_F(UfiReaderTest, PartsAreFoundUnderEitherExtension) {
  const UfiSet set = twoImages();
  writeParts(set.parts(2), {"fw01.ufi", "fw02.UFI"});
  EXPECT_EQ(1u, read("fw01.ufi"));
  // The buffer is expected to hold the header of part 1, followed by the data of both parts
  // without the repeated header of the second.
  EXPECT_TRUE(bufferHolds(set.assemble(2)));

  writeParts(set.parts(3), {"img01.UFI", "img02.ufi", "img03.UFI"});
  EXPECT_EQ(1u, read("img.UFI"));
  EXPECT_TRUE(bufferHolds(set.assemble(3)));
}

TEST_F(UfiReaderTest, PartSetsThatDoNotBelongTogetherAreRefused) {
  const UfiSet set = twoImages();
  struct Case {
    const char* what;
    std::function<void(std::vector<std::vector<uint8_t>>&)> change;
    unsigned int expected;
  } cases[] = {
      {"second part of another build", [](auto& p) { setRecordU32(p[1].data(), 72, 5001); },
       REZ_STS_IMAGE_VERSIONS_DIFFER},
      {"second part numbered 3", [](auto& p) { setRecordU32(p[1].data(), 60, 3); }, REZ_STS_IMAGE_PART_MISSING},
      {"second part without signature", [](auto& p) { p[1][0] = 'X'; }, REZ_STS_IMAGE_FILE_MISSING},
      {"second part missing", [](auto& p) { p.pop_back(); }, REZ_STS_IMAGE_FILE_UNREADABLE},
      {"second part cut inside its header", [](auto& p) { p[1].resize(60); }, REZ_STS_IMAGE_FILE_UNREADABLE},
      {"second part one byte short", [](auto& p) { p[1].pop_back(); }, REZ_STS_IMAGE_CORRUPT},
  };
  for (const Case& c : cases) {
    // Built anew for each row, so the damage of one row does not carry over to the next.
    std::vector<std::vector<uint8_t>> parts = set.parts(2);
    c.change(parts);
    ::remove(dir_.file("fw02.ufi").c_str());
    // The old second file is removed first: in the row that drops the second part only fw01.ufi is
    // written, and a leftover would be read in its place.
    writeParts(parts, {"fw01.ufi", "fw02.ufi"});
    EXPECT_EQ(c.expected, read("fw")) << c.what;
  }
}

TEST_F(UfiReaderTest, ASetThatEndsBeforeItsLastPartIsCorrupt) {
  // Declares three parts, but the data reach the total length after two.
  UfiSet set = twoImages();
  std::vector<std::vector<uint8_t>> parts = set.parts(2);
  for (auto& part : parts) setRecordU32(part.data(), 64, 3);
  std::vector<uint8_t> whole = set.assemble(3);
  // The patched set has the same bytes as assemble(3), so the checksum field and the adjusting
  // byte at 24 are taken from there. The sums then agree, and the missing third part is the only
  // thing wrong.
  setRecordU32(parts[0].data(), 32, recordU32(whole.data(), 32));
  parts[0][24] = whole[24];
  writeParts(parts, {"fw01.ufi", "fw02.ufi"});
  EXPECT_EQ(REZ_STS_IMAGE_CORRUPT, read("fw"));
}

TEST_F(UfiReaderTest, DamagedOrHostileFilesGiveAStatusAndNoOverread) {
  const UfiSet set = twoImages();
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
    unsigned int expected;
  } cases[] = {
      {"empty file", [](auto& f) { f.clear(); }, REZ_STS_IMAGE_FILE_UNREADABLE},
      {"cut inside the header", [](auto& f) { f.resize(40); }, REZ_STS_IMAGE_FILE_UNREADABLE},
      {"cut inside the table", [](auto& f) { f.resize(90); }, REZ_STS_IMAGE_PART_MISSING},
      {"cut inside the data", [](auto& f) { f.resize(f.size() - 10); }, REZ_STS_IMAGE_CORRUPT},
      {"longer than its total", [](auto& f) { f.push_back(0); }, REZ_STS_IMAGE_CORRUPT},
      {"wrong signature", [](auto& f) { f[3] = 'x'; }, REZ_STS_IMAGE_FILE_MISSING},
      {"image byte changed", [](auto& f) { f[200] ^= 0x40; }, REZ_STS_IMAGE_CORRUPT},
      {"whole checksum wrong", [](auto& f) { f[33] ^= 1; },
       REZ_STS_IMAGE_CORRUPT},
      {"33 images", [](auto& f) { setRecordU32(f.data(), 68, 33); }, REZ_STS_IMAGE_CORRUPT},
      {"huge image count", [](auto& f) { setRecordU32(f.data(), 68, 0xFFFFFFFFu); }, REZ_STS_IMAGE_CORRUPT},
      {"total beyond the buffer", [](auto& f) { setRecordU32(f.data(), 56, 0xFFFFFFF0u); }, REZ_STS_IMAGE_CORRUPT},
      {"image offset beyond the total", [](auto& f) { setRecordU32(f.data(), 76 + 4, 0x7FFFFFFFu); },
       REZ_STS_IMAGE_CORRUPT},
      {"image length beyond the total", [](auto& f) { setRecordU32(f.data(), 96 + 8, 0xFFFFFFFFu); },
       REZ_STS_IMAGE_CORRUPT},
      {"huge part count", [](auto& f) { setRecordU32(f.data(), 64, 0xFFFFFFFFu); }, REZ_STS_IMAGE_CORRUPT},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = set.assemble();
    // Offsets refer to the 4350-byte file: byte 200 lies in the first image, whose data start at
    // 116, byte 33 in the checksum field, and 96 + 8 is the length in the second table entry.
    c.change(file);
    writeFile(dir_.file("fw01.ufi"), file);
    EXPECT_EQ(c.expected, read("fw01.ufi")) << c.what;
  }
}

TEST_F(UfiReaderTest, AFileLargerThanTheBufferIsRefusedBeforeItIsCopied) {
  UfiSet set;
  // The image alone fills the whole capacity, so the 96 bytes of header and table make the file
  // too large.
  set.images = {{1, pattern(kCapacity, 3)}};
  writeFile(dir_.file("big01.ufi"), set.assemble());
  EXPECT_EQ(REZ_STS_IMAGE_CORRUPT, read("big"));
}

TEST_F(UfiReaderTest, MissingFilesAndOverlongNamesAreNotFound) {
  EXPECT_EQ(REZ_STS_IMAGE_FILE_MISSING, read("nothing"));
  writeFile(dir_.file("fw01.ufi"), twoImages().assemble());
  // The extra 1 stands for the separator between directory and name; the assertion below pins the
  // full length at 250.
  const std::string longName = dir_.file(std::string(250 - dir_.path().size() - 1, 'n'));
  ASSERT_EQ(250u, longName.size());
  buffer_.assign(kCapacity, 0);
  EXPECT_EQ(REZ_STS_IMAGE_FILE_MISSING, UfiReadImageSet(longName.c_str(), buffer_.data(), buffer_.size()));
}

TEST_F(UfiReaderTest, OemIdComesFromTheDirectoryEntryOfTheOemBlock) {
  struct Case {
    const char* what;
    bool directory;
    uint64_t entryOffset;
    unsigned int status;
    uint32_t oem;
  } cases[] = {
      {"no directory", false, 0, 1, 255},
      {"entry inside the image", true, 1000, 1, 0x42},
      {"entry past the image", true, 1u << 30, REZ_STS_IMAGE_CORRUPT, 255},
      {"entry ending at the image's end", true, 4000 - 156, REZ_STS_IMAGE_CORRUPT, 255},
  };
  // The OEM id is read 156 bytes into its block. Offset 1000 leads to byte 1156, but 4000 - 156
  // leads to byte 4000, one past the end.
  for (const Case& c : cases) {
    UfiSet set;
    set.images = {{1, std::vector<uint8_t>(4000, 0)}};
    // Has to come before assemble, so that the checksums cover the directory.
    if (c.directory) addFlashDirectory(set.images[0].data, 100, c.entryOffset, 0x42);
    const std::vector<uint8_t> whole = set.assemble();
    UfiImage image;
    ASSERT_EQ(1u, image.read(whole.data(), whole.size())) << c.what;
    // Starting from 0 shows that the lookup sets 255 itself, both without a directory and when the
    // entry is out of range.
    uint32_t oem = 0;
    EXPECT_EQ(c.status, GetOemId(image, &oem)) << c.what;
    EXPECT_EQ(c.oem, oem) << c.what;
  }
}

}  // namespace
}  // namespace flashtest
