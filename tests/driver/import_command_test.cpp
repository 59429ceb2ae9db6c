/*
 * Runs runImport on small pages in a temporary folder and checks three things together: the
 * status, the exact text on standard error, and the files left behind. The tests go through
 * import(), which captures standard error around one call. Successful runs are held to the same
 * two expected lines, while failed runs must leave the folder's contents as they were. Special
 * files, links and long names at the output have tests of their own.
 */
#include "driver/import_command.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>

#include "support/file_helpers.h"
#include "support/in_temp_dir.h"

namespace {
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Both links stand on one line inside a paragraph. In kLines each has a line of its own ending in
// <br> and a bare newline, and the paragraph tag and the blank between the links are gone.
const std::string kPage = "<p><a href=\"a.htm\">Apple</a> <a href=\"b.htm\">Banana</a>";
const std::string kLines = "<a href=\"a.htm\">Apple</a><br>\n<a href=\"b.htm\">Banana</a><br>\n";
// Shares no text with kLines and ends in CR LF, so a file that was partly overwritten or appended
// to cannot be mistaken for either one.
const std::string kEarlier = "<a href=\"old.htm\">the earlier data file</a>\r\n";

struct Outcome {
  int status;
  std::string said;
};

// GoogleTest allows one capture of standard error at a time, so each call closes its own before
// returning. The status is stored first because the capture may only be read after runImport has
// finished.
Outcome import(const ImportRequest& request) {
  CaptureStderr();
  int status = runImport(request);
  return {status, GetCapturedStderr()};
}

// Keeps the permission, set-id and sticky bits and drops the file type. A file that cannot be
// examined gives 0, which equals none of the modes expected here.
mode_t modeOf(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class ImportToAFile : public InTempDir {};

TEST_F(ImportToAFile, WritesTheLinesAndReplacesTheEarlierFileWhole) {
  writeFile("b.html", kPage);
  writeFile("quorvel.htl", kEarlier);
  ::chmod("quorvel.htl", 0640);
  Outcome out = import({"b.html", "quorvel.htl"});
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.said, "quorvel: 2 links imported from b.html\n");
  EXPECT_EQ(readFile("quorvel.htl"), kLines);
  // 0640 is not what a new file would get under the common umask 022 (0666 & ~022 = 0644), so this
  // shows the mode was carried over from the replaced file.
  EXPECT_EQ(modeOf("quorvel.htl"), 0640u) << "the user's own file keeps its mode";
  EXPECT_EQ(folderContents().size(), 2u) << "no temporary file is left";
}

TEST_F(ImportToAFile, ANewFileTakesTheUmask) {
  writeFile("b.html", kPage);
  for (mode_t mask : {mode_t{022}, mode_t{077}}) {
    ::unlink("new.htl");
    // The umask belongs to the whole process, so it is put back right after the import, before any
    // check. Mask 022 should give 0644 and mask 077 should give 0600. The unlink above makes the
    // second round start with a new name too.
    mode_t earlier = ::umask(mask);
    Outcome out = import({"b.html", "new.htl"});
    ::umask(earlier);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(modeOf("new.htl"), 0666u & ~mask);
  }
}

TEST_F(ImportToAFile, GoesIntoAnotherFolderAndReplacesASymbolicLinkNotItsTarget) {
  writeFile("b.html", kPage);
  ASSERT_EQ(::mkdir("site", 0755), 0);
  writeFile("target.htl", kEarlier);
  // A relative link is resolved from the folder that holds it, so ../target.htl in site/ means the
  // target.htl beside b.html.
  ASSERT_EQ(::symlink("../target.htl", "site/quorvel.htl"), 0);
  Outcome out = import({"b.html", "site/quorvel.htl"});
  EXPECT_EQ(out.status, 0) << out.said;
  EXPECT_EQ(readFile("site/quorvel.htl"), kLines);
  EXPECT_EQ(readFile("target.htl"), kEarlier);
  struct stat info {};
  // lstat looks at the entry itself. stat would follow a link and report a regular file even if
  // the link were still there.
  ASSERT_EQ(::lstat("site/quorvel.htl", &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
}

// Reserves the full size up front, as the nesting case repeats its tag more than a million times.
std::string repeated(std::string_view text, std::size_t times) {
  std::string all;
  all.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) all.append(text);
  return all;
}

struct FailureCase {
  const char* name;
  std::string input;  // the bytes of b.html, or "<folder>" for a folder of that name
  std::string said;
};

class FailedImports : public InTempDir, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedImports, LeaveTheEarlierFileAsItWas) {
  const FailureCase& c = GetParam();
  if (c.input == "<folder>") {
    ASSERT_EQ(::mkdir("b.html", 0755), 0);
  } else if (c.input != "<none>") {
    writeFile("b.html", c.input);
  }
  writeFile("quorvel.htl", kEarlier);
  // Taken once both files are in place. Comparing the whole map afterwards catches a changed data
  // file, a changed input and a leftover temporary file in one check.
  std::map<std::string, std::string> before = folderContents();
  Outcome out = import({"b.html", "quorvel.htl"});
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.said, "quorvel: " + c.said + "\n");
  EXPECT_EQ(folderContents(), before);
}

// Sizes sit just past the limits in the messages: 70000 bytes come before the first '<' where
// 65536 are searched, 1'000'001 tags are nested against 1000000, 9 << 20 bytes of script exceed 8
// MiB, and 3 << 20 bytes of comment exceed 2 MiB. Inputs holding a NUL give their length (25, 4,
// 10), since a std::string made from a plain literal would stop at the first NUL. "\x7F" is a
// literal of its own because the E after it would be read as one more hex digit.
INSTANTIATE_TEST_SUITE_P(
    Inputs, FailedImports,
    ::testing::Values(
        FailureCase{"Missing", "<none>", "could not read b.html: No such file or directory"},
        FailureCase{"AFolder", "<folder>",
                    "b.html is a folder with no places.sqlite and no Bookmarks file in it"},
        FailureCase{"NoLink", "<p>no link here</p>", "no link imported from b.html"},
        FailureCase{"OnlySkippedLinks", "<a href=\"javascript:x()\">x</a>",
                    "no link imported from b.html; skipped 1 script link (kept with "
                    "--keep-script-links)"},
        FailureCase{"NotHtml", std::string(70000, 'x') + "<a href=a.htm>late</a>",
                    "b.html is not HTML: no '<' in its first 65536 bytes"},
        FailureCase{"Empty", "", "b.html is empty: there are no links to import"},
        FailureCase{"AProgram",
                    std::string("\x7F"
                                "ELF\x02\x01\x01\0\0\0<a href=x>x</a>",
                                25),
                    "b.html is not HTML: its first 512 bytes hold bytes no text has (a program, a "
                    "picture, an archive?)"},
        // A page with a stray NUL is still a page.
        FailureCase{"APageWithANulIsAPage", std::string("<p>\0", 4),
                    "no link imported from b.html"},
        FailureCase{
            "AFirefoxBackup",
            R"({"guid":"root________","title":"","index":0,"type":"text/x-moz-place-container"})",
            "b.html is a Firefox bookmark backup (JSON), which the import does not read: give "
            "the profile's places.sqlite, or quorvel --import firefox, or export the bookmarks "
            "to HTML and give that file"},
        FailureCase{"ACompressedFirefoxBackup", std::string("mozLz40\0\x10\x20", 10),
                    "b.html is a Firefox bookmark backup (compressed JSON), which the import does "
                    "not read: give the profile's places.sqlite, or quorvel --import firefox, or "
                    "export the bookmarks to HTML and give that file"},
        FailureCase{"FirefoxsProfileList", "[Profile0]\nName=default\nIsRelative=1\n",
                    "b.html is Firefox's list of profiles: give a profile's places.sqlite, or "
                    "quorvel --import firefox for the default profile"},
        FailureCase{"NestedOverAMillionDeep", "<a href=a.htm>A</a>" + repeated("<i>", 1'000'001),
                    "b.html: elements nested more than 1000000 deep: not imported"},
        FailureCase{"AnEndlessScript", "<a href=a.htm>A</a><script>" + std::string(9 << 20, 'x'),
                    "b.html: a comment, tag or attribute value of over 2 MiB, or a script of "
                    "over 8 MiB: not imported"},
        FailureCase{"AnEndlessComment", "<a href=a.htm>A</a><!--" + std::string(3 << 20, '-'),
                    "b.html: a comment, tag or attribute value of over 2 MiB, or a script of "
                    "over 8 MiB: not imported"}),
    [](const auto& info) { return info.param.name; });

// The Chromium family's list of profiles is told by its name: its JSON could
// begin as a Bookmarks file does.
TEST_F(ImportToAFile, TheBrowsersListOfProfilesIsSaidAsSuch) {
  writeFile("Local State", R"({"browser":{},"profile":{"last_used":"Default"}})");
  Outcome out = import({"Local State", "quorvel.htl"});
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.said,
            "quorvel: Local State is the browser's list of profiles (Local State): give a "
            "profile's Bookmarks file, or quorvel --import chromium (chrome, ...) for the last one "
            "used\n");
  EXPECT_FALSE(fileExists("quorvel.htl"));
}

TEST_F(ImportToAFile, AFolderForTheOutputIsRefusedBeforeReading) {
  writeFile("b.html", kPage);
  ASSERT_EQ(::mkdir("out", 0755), 0);
  Outcome out = import({"b.html", "out"});
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.said, "quorvel: could not write out: Is a directory\n");
}

// Only a regular file or a new name takes the lines: a FIFO or a socket at
// OUT (as /dev/null or /dev/full would be) is refused, named, before the
// input is even looked at (here it does not exist), and stays what it was.
struct SpecialOutput {
  const char* name;
  // Makes the special file and returns 0 on success, as mkfifo and bind do. It is a plain function
  // pointer, so the lambdas given for it cannot capture anything.
  int (*make)(const char* path);
};

class SpecialFileAtTheOutput : public InTempDir,
                               public ::testing::WithParamInterface<SpecialOutput> {};

TEST_P(SpecialFileAtTheOutput, IsRefusedBeforeAnythingIsRead) {
  ASSERT_EQ(GetParam().make("out"), 0);
  struct stat before {};
  ASSERT_EQ(::lstat("out", &before), 0);
  Outcome out = import({"missing.html", "out"});
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.said,
            "quorvel: could not write out: Not a regular file (a device, FIFO or socket)\n");
  struct stat after {};
  ASSERT_EQ(::lstat("out", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  // st_mode holds the file type as well as the permissions, so a FIFO or socket turned into a
  // regular file would show here.
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(folderContents().size(), 1u) << "nothing else is made";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialFileAtTheOutput,
    ::testing::Values(SpecialOutput{"Fifo", [](const char* path) { return ::mkfifo(path, 0644); }},
                      SpecialOutput{"Socket",
                                    [](const char* path) {
                                      // Binding a Unix socket creates its entry in the folder, and
                                      // closing the descriptor does not remove it. The descriptor
                                      // is thus needed only until bind has run.
                                      int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                                      sockaddr_un address{};
                                      address.sun_family = AF_UNIX;
                                      // sun_path is a short fixed array, about a hundred bytes, so
                                      // the path has to stay short and relative, as "out" is.
                                      std::strcpy(address.sun_path, path);
                                      int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address),
                                                         sizeof address);
                                      ::close(fd);
                                      return bound;
                                    }}),
    [](const auto& info) { return info.param.name; });

// A symbolic link at OUT is replaced by the new file; what it points to is
// never written through.
TEST_F(ImportToAFile, ALinkAtTheOutputIsReplacedNotWrittenThrough) {
  writeFile("b.html", kPage);
  writeFile("elsewhere.htl", kEarlier);
  ASSERT_EQ(::symlink("elsewhere.htl", "quorvel.htl"), 0);
  Outcome out = import({"b.html", "quorvel.htl"});
  EXPECT_EQ(out.status, 0);
  struct stat info {};
  ASSERT_EQ(::lstat("quorvel.htl", &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(readFile("quorvel.htl"), kLines);
  EXPECT_EQ(readFile("elsewhere.htl"), kEarlier);
}

// A name near the longest a folder takes still works: its temporary name
// keeps only as much of it as fits.
TEST_F(ImportToAFile, ANameNearTheLongestWorks) {
  writeFile("b.html", kPage);
  // Linux file systems commonly allow 255 bytes in a name, so 250 leaves only 5 for whatever a
  // temporary name adds.
  const std::string name(250, 'n');
  Outcome out = import({"b.html", name});
  EXPECT_EQ(out.status, 0) << out.said;
  EXPECT_EQ(readFile(name), kLines);
  EXPECT_EQ(folderContents().size(), 2u) << "no temporary file is left";
}

TEST_F(ImportToAFile, AClosedStandardOutputIsSaidBeforeAnythingIsRead) {
  // The input does not exist, yet the message is about the output, which shows that the output is
  // checked first. The last flag stands for a closed standard output, and the empty name gives no
  // file to write instead.
  Outcome out = import({"missing.html", "", false, true});
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.said,
            "quorvel: the standard output is closed: the lines would be lost (give -o FILE)\n");
  writeFile("b.html", kPage);
  EXPECT_EQ(import({"b.html", "quorvel.htl", false, true}).status, 0) << "-o needs no output";
}

TEST_F(ImportToAFile, SaysHowAFileThatIsNotUtf8WasRead) {
  // The byte e8 is è in windows-1252. In UTF-8 it would have to be followed by continuation bytes,
  // and 'm' is not one, so the page cannot be UTF-8. The output holds the same letter as c3 a8.
  writeFile("b.html", "<a href=\"c.htm\">Cr\xe8me</a>");
  Outcome out = import({"b.html", "quorvel.htl"});
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.said,
            "quorvel: b.html read as windows-1252 (no charset declared, and not valid UTF-8)\n"
            "quorvel: 1 link imported from b.html\n");
  EXPECT_EQ(readFile("quorvel.htl"), "<a href=\"c.htm\">Cr\xc3\xa8me</a><br>\n");
}
}  // namespace

// --quiet, for cron: nothing said when links were imported, the failure said
// when none could be, the status unchanged.
TEST_F(ImportToAFile, QuietSaysOnlyAFailure) {
  writeFile("b.html", kPage);
  writeFile("none.html", "<p>no link here</p>");
  // One request serves all three imports with only the input changed, so the quiet flag holds for
  // the success and for both failures.
  ImportRequest quiet{"b.html", "quorvel.htl"};
  quiet.quiet = true;
  Outcome done = import(quiet);
  EXPECT_EQ(done.status, 0);
  EXPECT_EQ(done.said, "");
  EXPECT_EQ(readFile("quorvel.htl"), kLines);
  quiet.inputFile = "none.html";
  Outcome failed = import(quiet);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.said, "quorvel: no link imported from none.html\n");
  quiet.inputFile = "missing.html";
  EXPECT_EQ(import(quiet).said,
            "quorvel: could not read missing.html: No such file or directory\n");
}
