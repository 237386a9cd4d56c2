// patch-server against clients that attack it on loopback: names it must not serve, malformed and
// oversized headers, slow and silent connections, many connections from one address.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "testkit/attack_load.h"
#include "testkit/file_helpers.h"
#include "testkit/http_client.h"
#include "testkit/raw_connection.h"
#include "testkit/running_patch_server.h"
#include "testkit/temp_folder.h"
#include "tools/patch-server/access_log.h"

namespace patch_server {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using testing_support::RawConnection;
using testing_support::WriteFile;

// Text written only outside the served root, in secret.bz2 beside the content folder; every
// request in ServesOnlyWhatALauncherFetches checks that no answer body contains it, whatever its
// status.
constexpr const char* kSecret = "TOP SECRET, never served";

class PatchServerAttack : public testing::Test {
 protected:
  // Builds the tree once for the whole suite: the names a launcher fetches, beside lookalikes that
  // must not be served (hidden names, publish-tmp leftovers, a non-bz2 file, a nested files.xml),
  // two symlinks that lead out of the root, a FIFO and a directory named like a download. Every
  // test in the suite shares this one server and its access log.
  static void SetUpTestSuite() {
    temp_ = new testing_support::TempFolder;
    const fs::path content = temp_->Path() / "content";
    for (const char* name :
         {"files.xml", "files.xml.sig", "a.bz2", "sub/b.bz2", ".hidden.bz2", ".dot/c.bz2",
          "d.bz2.publish-tmp", "files.xml.publish-tmp", "notes.txt", "sub/files.xml"}) {
      WriteFile(content / name, std::string("content of ") + name);
    }
    WriteFile(temp_->Path() / "secret.bz2", kSecret);
    // escape.bz2 points straight at the secret; "up" points at the folder that holds the content
    // folder, so "up/secret.bz2" reaches the secret through a directory link instead of a file
    // link.
    fs::create_symlink(temp_->Path() / "secret.bz2", content / "escape.bz2");
    fs::create_symlink(temp_->Path(), content / "up");
    mkfifo((content / "fifo.bz2").c_str(), 0600);
    fs::create_directories(content / "folder.bz2");
    ServerOptions options;
    options.root = content;
    options.accessLog = temp_->Path() / "access.log";
    // The 500 ms header deadline is what AHeaderMustBeCompleteByItsDeadline measures its 10 s
    // trickle against.
    options.headerDeadline = milliseconds(500);
    server_ = new testing_support::RunningPatchServer(options);
  }
  static void TearDownTestSuite() {
    // The server goes first, so it has stopped before its root and log are deleted with the
    // temporary folder.
    delete server_;
    delete temp_;
  }

  static std::string Base() { return server_->BaseAddress(); }
  static int Port() { return testing_support::PortOf(Base()); }
  // The first line of the answer to `request`, sent on a new connection.
  static std::string StatusLine(const std::string& request) {
    RawConnection connection(Port());
    connection.Send(request);
    // When the answer holds no CRLF, find gives npos and substr returns the whole answer, so an
    // empty or cut answer still fails the comparison in the caller.
    const std::string answer = connection.Receive(milliseconds(10'000));
    return answer.substr(0, answer.find("\r\n"));
  }

  static testing_support::TempFolder* temp_;
  static testing_support::RunningPatchServer* server_;
};

testing_support::TempFolder* PatchServerAttack::temp_ = nullptr;
testing_support::RunningPatchServer* PatchServerAttack::server_ = nullptr;

TEST_F(PatchServerAttack, ServesOnlyWhatALauncherFetches) {
  struct Case {
    const char* target;
    long status;
  };
  // Only files.xml and files.xml.sig at the root and .bz2 files at any depth give 200.
  // Percent-encoded dot-dot and an encoded NUL must not reach other files. download.php gives 405
  // because it takes a POST, not a GET.
  const Case kCases[] = {
      {"files.xml", 200},    {"files.xml.sig", 200},     {"a.bz2", 200},
      {"sub/b.bz2", 200},    {".hidden.bz2", 404},       {".dot/c.bz2", 404},
      {"sub/.bz2", 404},     {"d.bz2.publish-tmp", 404}, {"files.xml.publish-tmp", 404},
      {"notes.txt", 404},    {"sub/files.xml", 404},     {"fifo.bz2", 404},
      {"folder.bz2", 404},   {"escape.bz2", 404},        {"up/secret.bz2", 404},
      {"download.php", 405}, {"%2e%2e/secret.bz2", 404}, {"a.bz2%00.txt", 404},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.target);
    const testing_support::HttpAnswer answer = testing_support::Get(Base(), row.target);
    EXPECT_EQ(answer.status, row.status);
    EXPECT_EQ(answer.body.find(kSecret), std::string::npos);
    if (row.status == 200) {
      EXPECT_EQ(answer.body, std::string("content of ") + row.target);
    }
  }
}

TEST_F(PatchServerAttack, MalformedHeadersAreRefusedAndTheConnectionEnds) {
  std::string manyFields = "GET /a.bz2 HTTP/1.1\r\nHost: x\r\n";
  // With Host, the request carries 102 fields in all, which the case below expects to be refused
  // with 431.
  for (int i = 0; i < 101; ++i) manyFields += "X-" + std::to_string(i) + ": y\r\n";
  struct Case {
    const char* what;
    std::string request;
    const char* status;
  };
  // Both ambiguous body lengths must be refused with 400, whichever length the server might
  // otherwise pick.
  const Case kCases[] = {
      {"two lengths",
       "POST /download.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-"
       "urlencoded\r\nContent-Length: 5\r\nContent-Length: 40\r\n\r\nfiles",
       "HTTP/1.1 400"},
      {"a length beside chunks",
       "POST /download.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-"
       "urlencoded\r\nContent-Length: 5\r\nTransfer-Encoding: "
       "chunked\r\n\r\n5\r\nfiles\r\n0\r\n\r\n",
       "HTTP/1.1 400"},
      {"too many fields", manyFields + "\r\n", "HTTP/1.1 431"},
      {"an unknown method", "DELETE /a.bz2 HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 405"},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.what);
    RawConnection connection(Port());
    ASSERT_TRUE(connection.Send(row.request));
    const std::string answer = connection.Receive(milliseconds(10'000));
    // On failure only the first 200 bytes are printed, so a long answer does not flood the test
    // output.
    EXPECT_TRUE(answer.starts_with(row.status)) << answer.substr(0, 200);
  }
}

// One connection sending header lines without end: refused once they pass the connection's
// memory, long before the flood is through.
TEST_F(PatchServerAttack, AHeaderFloodIsCutOff) {
  RawConnection connection(Port());
  ASSERT_TRUE(connection.Send("GET /a.bz2 HTTP/1.1\r\nHost: x\r\n"));
  // Each line is 1011 bytes, so reaching 64 MiB (67,108,864 bytes) would take about 66,000 lines;
  // Send fails once the server has closed the connection.
  const std::string line = "X-Flood: " + std::string(1000, 'f') + "\r\n";
  std::size_t sent = 0;
  while (sent < (64u << 20) && connection.Send(line)) sent += line.size();
  // This passes only if a Send failed before 64 MiB had gone out.
  EXPECT_LT(sent, 64u << 20) << "the server read 64 MiB of header";
}

TEST_F(PatchServerAttack, AHeaderMustBeCompleteByItsDeadline) {
  struct Case {
    const char* what;
    std::string before;  // sent at once, then one byte of "X-a: b\r\n" at a time
  };
  const Case kCases[] = {
      {"silent", ""},
      {"trickling", "GET /a.bz2 HTTP/1.1\r\n"},
      {"trickling after an answer",
       "GET /a.bz2 HTTP/1.1\r\nHost: x\r\n\r\nGET /a.bz2 HTTP/1.1\r\n"},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.what);
    // Each connection comes from its own loopback address, so it does not share a count with the
    // suite's other connections.
    RawConnection connection(Port(), "127.0.0.3");
    ASSERT_TRUE(connection.Send(row.before));
    // 200 bytes 50 ms apart take 10 s: twenty times the deadline of the server under test.
    bool closed = false;
    // Each step waits up to 50 ms for a close, then sends the next byte of the 8-byte field,
    // cycling through it. In the silent case nothing is sent, so only a close by the server ends
    // the loop. The third case shows that a second request on a connection that was already
    // answered is cut off too.
    for (int i = 0; i < 200 && !closed; ++i) {
      closed = connection.ClosedByServer(milliseconds(50)) ||
               (!row.before.empty() && !connection.Send(std::string(1, "X-a: b\r\n"[i % 8])));
    }
    EXPECT_TRUE(closed);
  }
}

TEST_F(PatchServerAttack, NormalClientsAreServedBesideSlowAndSilentOnes) {
  // The load stays in place for the whole loop, since the object lives to the end of the test. Its
  // numbers configure testing_support::AttackLoad and are used here as they stand.
  const testing_support::AttackLoad attack(Port(), {100, 30, 8, milliseconds(100)});
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(testing_support::Get(Base(), "files.xml").body, "content of files.xml");
    // Batch names use backslashes, as in the file list. The body is the files' contents joined in
    // request order, with sub\b.bz2 served from sub/b.bz2.
    EXPECT_EQ(testing_support::PostBatch(Base(), {"a.bz2", "sub\\b.bz2"}).body,
              "content of a.bz2content of sub/b.bz2");
  }
}

TEST_F(PatchServerAttack, TheAccessLogCannotBeForged) {
  // %0A decodes to a newline and %1B to ESC; the decoded name matches no file, so 404.
  ASSERT_EQ(testing_support::Get(Base(), "a%0Aforged%1B%5B2J.bz2").status, 404);
  std::string log;
  // The line is written once the answer has left; wait for it, not for a time.
  for (int i = 0; i < 1000 && log.find("forged") == std::string::npos; ++i) {
    log = testing_support::ReadFile(temp_->Path() / "access.log");
  }
  // The newline and ESC are logged as \x0A and \x1B, while '[' stays as it is. The fields read
  // client, method, path, status and body bytes.
  EXPECT_NE(log.find(" 127.0.0.1 GET /a\\x0Aforged\\x1B[2J.bz2 404 10 "), std::string::npos) << log;
  // No raw newline may start a line with the forged text.
  EXPECT_EQ(log.find("\nforged"), std::string::npos) << log;
}

TEST(AccessLogLine, EscapesWhatCouldForgeALineOrSplitAField) {
  struct Case {
    std::string path;
    std::string userAgent;
    std::string missing;
    std::string fields;  // the line from the method on
  };
  // Spaces become \x20 so fields stay split by single spaces. A backslash becomes \x5C, so a
  // literal "\x41" in a path cannot pass for an escape. DEL and every non-ASCII byte are escaped
  // byte by byte. An empty user agent, an unset file count and an empty missing list are each
  // written as "-".
  const Case kCases[] = {
      {"/a.bz2", "curl/8", "", "GET /a.bz2 200 7 0.250 curl/8 - -\n"},
      {"/a\nGET /b", "", "", "GET /a\\x0AGET\\x20/b 200 7 0.250 - - -\n"},
      {"/\x1b[31m\x7f", "x\n1970-01-01T00:00:00.000Z", "",
       "GET /\\x1B[31m\\x7F 200 7 0.250 x\\x0A1970-01-01T00:00:00.000Z - -\n"},
      {"/\\x41", "Zentora launcher", "", "GET /\\x5Cx41 200 7 0.250 Zentora\\x20launcher - -\n"},
      {"/\xC3\xAEle", "", "d\\\xC3\xAEle a.bz2",
       "GET /\\xC3\\xAEle 200 7 0.250 - 3 d\\x5C\\xC3\\xAEle\\x20a.bz2\n"},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.path);
    LogEntry entry;
    // A fixed time gives a fixed timestamp prefix, printed with millisecond precision (.123). The
    // 250 ms duration is written in seconds with three decimals, as 0.250.
    entry.time =
        std::chrono::system_clock::time_point(std::chrono::milliseconds(1'772'384'645'123));
    entry.client = "203.0.113.9";
    entry.method = "GET";
    entry.path = row.path;
    entry.status = 200;
    entry.bytes = 7;
    entry.duration = milliseconds(250);
    entry.userAgent = row.userAgent;
    // The file count is set only when the case names missing files; otherwise that field prints
    // "-".
    if (!row.missing.empty()) entry.files = 3;
    entry.missing = row.missing;
    EXPECT_EQ(AccessLogLine(entry), "2026-03-01T17:04:05.123Z 203.0.113.9 " + row.fields);
  }
}

}  // namespace
}  // namespace patch_server
