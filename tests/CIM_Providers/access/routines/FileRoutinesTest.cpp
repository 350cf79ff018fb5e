// The file staging methods through the gateway's dispatch, under a test root:
// files are made only in the private staging directory, filled, read back
// and removed there, and every other path a client names is refused with
// nothing touched inside or outside the root and nothing sent to a
// controller.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "CIM_Providers/access/staging/StagedPaths.h"
#include "RaidLib/Util/SystemPaths.h"
#include "tests/CIM_Providers/access/routines/MethodArguments.h"
#include "tests/CIM_Providers/access/wrappers/RecordingGatewayFixture.h"

namespace accesstest {
namespace {

// A file that cannot be opened gives the same empty text as an empty file, so a test that needs
// the file to be there checks that separately.
std::string contentOf(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// lstat does not follow links, so a symbolic link counts as existing whatever it points to.
bool exists(const std::string& hostPath) {
  struct stat status {};
  return lstat(hostPath.c_str(), &status) == 0;
}

// The mask keeps the permission and special bits and drops the file type. A path that is not there
// gives 0, since the status starts zeroed.
mode_t modeOf(const std::string& hostPath) {
  struct stat status {};
  lstat(hostPath.c_str(), &status);
  return status.st_mode & 07777;
}

// Two kinds of path run through these tests. The methods take and answer fixed paths such as
// /tmp/KYV..., and host() turns one into its place under the test root, where the test can look at
// the disk. Mixing them up would check or create files in the wrong place.
class FileRoutineTest : public RecordingGatewayTest {
 protected:
  // The results of mkdir are ignored because the directories may already be there. The passwd file
  // is the target that the refused paths try to reach, and it lies under the test root.
  FileRoutineTest() {
    mkdir(CIM_NS::systemPath("/tmp").c_str(), 0755);
    mkdir(CIM_NS::systemPath("/etc").c_str(), 0755);
    std::ofstream(host("/etc/passwd")) << "root:x:0:0::/root:/bin/sh\n";
  }
  // A number source set by a test is not part of the fixture object, so it is cleared here to keep
  // it from reaching the next test.
  ~FileRoutineTest() override { setStagingNumberSource(nullptr); }

  static std::string host(const std::string& fixedPath) { return CIM_NS::systemPath(fixedPath); }
  // The object path has no keys: the file methods work without a controller being named.
  uint32_t call(const char* method, const std::vector<CIMProperty>& arguments, CIMMethodParam& out) {
    return gateway().execute(CIMObjectPath("host1", "root/kyv/qel/smi_15", "QEL_ControllerView", {}), method,
                             argumentsOf(arguments), out);
  }
  uint32_t call(const char* method, const std::vector<CIMProperty>& arguments) {
    CIMMethodParam out;
    return call(method, arguments, out);
  }
  // Two staged files of one sequence; their fixed paths.
  std::vector<std::string> stageTwo() {
    CIMMethodParam out;
    EXPECT_EQ(call("createSequencedFiles", {textsIn("fwFileNames", {"image.ufi", "drive.bin"})}, out), 0u);
    return outTexts(out, "fileNames");
  }
  // The file lies directly in the staging directory, whereas files made as a sequence lie one
  // level deeper in a sub-directory of their own.
  std::string newFile() {
    CIMMethodParam out;
    EXPECT_EQ(call("createFile", {}, out), 0u);
    return outText(out, "fileName");
  }
  // The stream is base64 text, and the size counts decoded bytes. It may be smaller than what the
  // stream decodes to, in which case the rest is dropped.
  uint32_t append(const std::string& fileName, const std::string& stream, unsigned int size) {
    return call("appendFile", {textIn("fileName", fileName), textIn("dataStream", stream), uint32In("dataSize", size)});
  }
};

// Follows two files through their life: made as a sequence, filled in two appends, read by both
// reading methods and removed together with their directory.
TEST_F(FileRoutineTest, StagedFilesAreFilledReadBackAndRemoved) {
  const std::vector<std::string> staged = stageTwo();
  ASSERT_EQ(staged.size(), 2u);
  const std::string directory = staged[0].substr(0, staged[0].rfind('/'));
  EXPECT_EQ(staged[0], directory + "/image.ufi");
  EXPECT_EQ(staged[1], directory + "/drive.bin");
  // The first 8 characters are exactly /tmp/KYV; what follows varies.
  EXPECT_EQ(directory.compare(0, 8, "/tmp/KYV"), 0) << directory;
  // Both levels are checked, the sequence's sub-directory here and the staging directory above it
  // next, since either one being open to others would expose the files.
  EXPECT_EQ(modeOf(host(directory)), 0700u);
  EXPECT_EQ(modeOf(host(directory.substr(0, directory.rfind('/')))), 0700u);

  // "abc" cut to two bytes, then "def" whole.
  EXPECT_EQ(append(staged[0], "YWJj", 2), 0u);
  EXPECT_EQ(append(staged[0], "ZGVm", 3), 0u);
  EXPECT_EQ(contentOf(host(staged[0])), "abdef");

  CIMMethodParam read;
  ASSERT_EQ(call("readFile", {textIn("fileName", staged[0])}, read), 0u);
  EXPECT_EQ(outNames(read), (std::vector<std::string>{"dataString", "dataSize"}));
  // The answer encodes the five bytes abdef: abd gives YWJk and ef gives ZWY=. The size next to it
  // is 5, the count of raw bytes and not the 8 characters of text.
  EXPECT_EQ(outText(read, "dataString"), "YWJkZWY=");
  EXPECT_EQ(outUint32s(read, "dataSize"), std::vector<unsigned int>{5});

  CIMMethodParam fetched;
  ASSERT_EQ(call("GetFile", {textIn("FileName", staged[0])}, fetched), 0u);
  // GetFile answers the size first and the content second, the reverse of readFile, and under
  // other names.
  EXPECT_EQ(outNames(fetched), (std::vector<std::string>{"FileSize", "FileBuffer"}));
  EXPECT_EQ(outUint32s(fetched, "FileSize"), std::vector<unsigned int>{5});
  EXPECT_EQ(outText(fetched, "FileBuffer"), "YWJkZWY=");

  // An empty file: GetFile answers it, readFile has nothing to encode.
  CIMMethodParam empty;
  ASSERT_EQ(call("GetFile", {textIn("FileName", staged[1])}, empty), 0u);
  EXPECT_EQ(outUint32s(empty, "FileSize"), std::vector<unsigned int>{0});
  EXPECT_EQ(outText(empty, "FileBuffer"), "");
  EXPECT_EQ(call("readFile", {textIn("fileName", staged[1])}), 3u);
  EXPECT_TRUE(log.has(LogCapture::error("Failed to encode binary data")));

  // The directory form takes the sub-directory by a file's path in it.
  EXPECT_EQ(call("deleteFile", {textIn("fileName", staged[1]), boolIn("isDirectory", true)}), 0u);
  EXPECT_FALSE(exists(host(directory)));
  // The path given was that of the second file, so this line shows that the first one was removed
  // along with it.
  EXPECT_TRUE(log.has(LogCapture::debug("Deleting file " + staged[0])));
  EXPECT_TRUE(library_.calls.empty());
}

// Covers the plain case first, then forces name clashes by fixing the number from which file names
// are built.
TEST_F(FileRoutineTest, CreateFileMakesAnEmptyPrivateFileAndGivesUpAfterTwentyOneTakenNames) {
  const std::string made = newFile();
  EXPECT_NE(made.find("/KYV"), std::string::npos);
  EXPECT_EQ(contentOf(host(made)), "");
  // Group and others have no access bits at all; the owner's bits are left unchecked.
  EXPECT_EQ(modeOf(host(made)) & 0077, 0u);
  EXPECT_EQ(call("deleteFile", {textIn("fileName", made), boolIn("isDirectory", false)}), 0u);
  EXPECT_FALSE(exists(host(made)));

  // With the number fixed at 42 the first file becomes KYV42, and each try of the next call meets
  // that same name.
  setStagingNumberSource([]() -> uint32_t { return 42; });
  EXPECT_TRUE(newFile().find("/KYV42") != std::string::npos);
  // Clears the lines of the successful call, so that the count below covers the failing one alone.
  log.reset();
  CIMMethodParam out;
  EXPECT_EQ(call("createFile", {}, out), 3u);
  EXPECT_EQ(out.getArgumentCount(), 0u);
  // One first try and twenty more make 21. The directory is taken from the first file's path,
  // because the staging directory stays the same between calls.
  EXPECT_EQ(log.count("Trying to create file " + made.substr(0, made.rfind('/')) + "/KYV42"), 21u);
  // The code is written in hexadecimal: 11 is 17, which is EEXIST on Linux.
  EXPECT_TRUE(log.has(LogCapture::error("File creation failed with code 11 for file " +
                                         made.substr(0, made.rfind('/')) + "/KYV42")));
}

// Paths outside the staging directory, or reaching out of it, are refused by
// every routine that takes a path, and nothing is read, written or removed.
TEST_F(FileRoutineTest, PathsOutsideTheStagingDirectoryAreRefusedAndLeftAlone) {
  const std::vector<std::string> staged = stageTwo();
  ASSERT_EQ(staged.size(), 2u);
  const std::string directory = staged[0].substr(0, staged[0].rfind('/'));
  const std::string staging = directory.substr(0, directory.rfind('/'));
  // The link points at the host path of the passwd file, so a routine that followed it would
  // really reach that file and the content check below would notice.
  ASSERT_EQ(symlink(host("/etc/passwd").c_str(), host(directory + "/out").c_str()), 0);
  ASSERT_EQ(mkdir(host(directory + "/inner").c_str(), 0700), 0);
  // Opening a pipe that has no process at its other end normally waits, so a routine that simply
  // opened the path would hang here instead of being refused.
  ASSERT_EQ(mkfifo(host(directory + "/pipe").c_str(), 0600), 0);
  const std::string outside = host("/etc/passwd");
  const std::string before = contentOf(outside);

  // Three steps up from the sub-directory is the root, so the fourth path comes out at
  // /etc/passwd. Others stay inside but name the wrong thing: a link, a directory, a pipe, a file
  // one level too deep, or a path with a doubled slash. The last one leaves the staging directory
  // and names the sub-directory from /tmp.
  const std::vector<std::string> refused = {
      "/etc/passwd", outside, "../x", directory + "/../../../etc/passwd", directory + "/out",
      directory + "/inner", directory + "/pipe", directory + "/inner/x", staging + "//" + "x", "",
      staging + "/../" + directory.substr(directory.rfind('/') + 1) + "/image.ufi"};
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    // The stream is valid and really holds three bytes, so the path is the one thing left to
    // refuse.
    EXPECT_EQ(append(path, "YWJj", 3), 3u);
    EXPECT_EQ(call("readFile", {textIn("fileName", path)}), 3u);
    EXPECT_EQ(call("GetFile", {textIn("FileName", path)}), 3u);
    EXPECT_EQ(call("deleteFile", {textIn("fileName", path), boolIn("isDirectory", false)}), 3u);
  }
  // The directory form takes only a staging sub-directory.
  for (const std::string& path : {std::string("/etc/passwd"), staging, directory + "/out/x", std::string("/tmp/x")}) {
    // The staging directory itself is among these, so a client cannot remove it through the
    // directory form.
    EXPECT_EQ(call("deleteFile", {textIn("fileName", path), boolIn("isDirectory", true)}), 3u) << path;
  }
  EXPECT_EQ(contentOf(outside), before);
  EXPECT_TRUE(exists(host(directory + "/out")));
  EXPECT_TRUE(exists(host(directory + "/inner")));
  EXPECT_EQ(contentOf(host(staged[0])), "");
  // A sub-directory with a directory that is not empty keeps the rest.
  std::ofstream(host(directory + "/inner/keep")) << "x";
  EXPECT_EQ(call("deleteFile", {textIn("fileName", directory), boolIn("isDirectory", true)}), 3u);
  EXPECT_TRUE(exists(host(directory + "/inner/keep")));
  EXPECT_TRUE(library_.calls.empty());
}

// Each case gives result 3 and answers no arguments. Where a log text is given it ties the refusal
// to the intended check, since the result alone is the same for them all.
TEST_F(FileRoutineTest, BadNamesChunksAndMissingArgumentsAreRefusedWithNothingMade) {
  const std::string file = newFile();
  const std::string staging = file.substr(0, file.rfind('/'));
  struct Case {
    const char* method;
    std::vector<CIMProperty> arguments;
    const char* logged;
  };
  // One bad name refuses the whole list, good names included, and so does a repeated one. 256
  // characters is one more than a Linux file name may have. A single text where a list is expected
  // counts as missing. YWJjZG has 6 characters, not a multiple of 4; YWJj decodes to 3 bytes,
  // fewer than the 4 claimed; YQ== to 1 where 2 are claimed. An append of nothing to a new name
  // shows that appendFile does not create files.
  const Case cases[] = {
      {"createSequencedFiles", {textsIn("fwFileNames", {"good", "../x"})}, nullptr},
      {"createSequencedFiles", {textsIn("fwFileNames", {"a/b"})}, nullptr},
      {"createSequencedFiles", {textsIn("fwFileNames", {".."})}, nullptr},
      {"createSequencedFiles", {textsIn("fwFileNames", {std::string(256, 'n')})}, nullptr},
      {"createSequencedFiles", {textIn("fwFileNames", "one")}, "fwFileNames in empty, which is a mandatory field"},
      {"createSequencedFiles", {textsIn("fwFileNames", {"twice", "twice"})}, nullptr},
      {"appendFile", {textIn("fileName", file), textIn("dataStream", "YWJjZG"), uint32In("dataSize", 1)},
       "Failed to calculate buffer size"},
      {"appendFile", {textIn("fileName", file), textIn("dataStream", "YWJj"), uint32In("dataSize", 4)},
       "Data size mismatch"},
      {"appendFile", {textIn("fileName", file), textIn("dataStream", "YQ=="), uint32In("dataSize", 2)},
       "Data size mismatch"},
      {"appendFile", {textIn("fileName", file), textIn("dataStream", "Y!=="), uint32In("dataSize", 1)},
       "Failed to decode the base64 encoded datastream"},
      {"appendFile", {textIn("fileName", staging + "/KYVnew"), textIn("dataStream", ""), uint32In("dataSize", 0)},
       "Failed to open file : "},
      {"appendFile", {textIn("fileName", file), textIn("dataStream", "YWJj")}, "dataSize is empty, it is a mandatory field"},
      {"appendFile", {textIn("fileName", file), uint32In("dataSize", 1)}, "dataStream is empty, it is a mandatory field"},
      {"readFile", {textIn("Path", file)}, "FileName is empty, it is a mandatory field"},
      {"deleteFile", {textIn("fileName", file)}, "FileType is Empty, it is a mandatory field"},
      {"deleteFile", {boolIn("isDirectory", false)}, "FileName is Empty, it is a mandatory field"},
  };
  for (const Case& c : cases) {
    // The cases are in an array, so the address difference is the index, which tells apart cases
    // of the same method.
    SCOPED_TRACE(std::string(c.method) + " case " + std::to_string(&c - cases));
    log.reset();
    CIMMethodParam out;
    EXPECT_EQ(call(c.method, c.arguments, out), 3u);
    EXPECT_EQ(out.getArgumentCount(), 0u);
    if (c.logged != nullptr) {
      bool found = false;
      // Looks for part of a line, because some of the expected texts are just the beginning of a
      // message that goes on with a path.
      for (const std::string& line : log.lines()) found = found || line.find(c.logged) != std::string::npos;
      EXPECT_TRUE(found) << c.logged;
    }
  }
  EXPECT_EQ(contentOf(host(file)), "");
  EXPECT_FALSE(exists(host(staging + "/KYVnew")));
  // A missing path gives 4 from GetFile, where readFile gives 3 for the same mistake.
  EXPECT_EQ(call("GetFile", {textIn("Path", file)}), 4u);
}

// A staged file never outgrows what readFile and GetFile return: the append
// that would pass the limit is refused with its own error and the file keeps
// its size; a file grown past it elsewhere is refused with that error too.
TEST_F(FileRoutineTest, AnAppendPastTheReadLimitIsRefusedAndTheFileKeepsItsSize) {
  const std::string file = newFile();
  constexpr off_t kLimit = 64 * 1024 * 1024;
  // truncate sets the size without writing the content, so the test gets near 64 MiB cheaply. Two
  // bytes of room are left: three are refused, and the two that fit exactly are taken.
  ASSERT_EQ(truncate(host(file).c_str(), kLimit - 2), 0);
  EXPECT_EQ(append(file, "YWJj", 3), 3u);
  // 1b is hexadecimal for 27, EFBIG on Linux.
  EXPECT_TRUE(log.has(LogCapture::error("Failed to write file : " + file + " code 1b")));
  struct stat status {};
  ASSERT_EQ(stat(host(file).c_str(), &status), 0);
  // The append is refused as a whole: the two bytes that would have fitted are not written either.
  EXPECT_EQ(status.st_size, kLimit - 2);
  EXPECT_EQ(append(file, "YWI=", 2), 0u);
  ASSERT_EQ(stat(host(file).c_str(), &status), 0);
  EXPECT_EQ(status.st_size, kLimit);
  // At the limit an append of nothing still succeeds, as it does not pass the limit.
  EXPECT_EQ(append(file, "", 0), 0u);

  ASSERT_EQ(truncate(host(file).c_str(), kLimit + 1), 0);
  log.reset();
  // Sets errno to another error first, so that the logged 1b must come from the size check itself
  // and not from a value left over.
  errno = ENOENT;
  EXPECT_EQ(call("readFile", {textIn("fileName", file)}), 3u);
  EXPECT_TRUE(log.has(LogCapture::error("Failed to stat file " + file + " code 1b")));
}

// The provider's directory is checked before every use: one whose mode was
// opened up is no longer used, and the provider's teardown removes it.
TEST_F(FileRoutineTest, TheStagingDirectoryIsCheckedBeforeEachUseAndRemovedAtTeardown) {
  const std::string file = newFile();
  const std::string staging = file.substr(0, file.rfind('/'));
  // Opens the directory to everyone after it has been used, so a check made just once at creation
  // would miss it.
  ASSERT_EQ(chmod(host(staging).c_str(), 0777), 0);
  EXPECT_EQ(append(file, "YWJj", 3), 3u);
  EXPECT_EQ(call("createFile", {}), 3u);
  EXPECT_TRUE(log.has(LogCapture::error("Staging directory " + staging + " is not private to the provider")));
  ASSERT_EQ(chmod(host(staging).c_str(), 0700), 0);
  // With the mode put back the same file can be used again: the refusal is not remembered.
  EXPECT_EQ(append(file, "YWJj", 3), 0u);
  // The staged file is still in the directory at this point, so the teardown has to remove the
  // content before the directory can go.
  gateway().terminate();
  EXPECT_FALSE(exists(host(staging)));
}

}  // namespace
}  // namespace accesstest
