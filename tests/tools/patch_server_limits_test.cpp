// patch-server's connection limits, in all and per player, with players behind a trusted proxy,
// and what its log says about answers that were cut.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "testkit/file_helpers.h"
#include "testkit/http_client.h"
#include "testkit/raw_connection.h"
#include "testkit/running_patch_server.h"
#include "testkit/temp_folder.h"
#include "tools/patch-server/client_address.h"

namespace patch_server {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using testing_support::RawConnection;

// A file that no socket buffer holds, so that its download stays under way while its client
// does not read.
constexpr std::uintmax_t kBigFile = 256u << 20;

std::string Request(const std::string& path, const std::string& forwardedFor = "") {
  std::string request = "GET " + path + " HTTP/1.1\r\nHost: x\r\n";
  if (!forwardedFor.empty()) request += "X-Forwarded-For: " + forwardedFor + "\r\n";
  return request + "\r\n";
}

// Sends a GET for big.bz2 on `connection` and returns the answer's header once it has come.
std::string Header(RawConnection& connection, const std::string& forwardedFor = "") {
  EXPECT_TRUE(connection.Send(Request("/big.bz2", forwardedFor)));
  const std::string answer = connection.Receive(milliseconds(10'000), 512);
  return answer.substr(0, answer.find("\r\n\r\n"));
}

class PatchServerLimits : public testing::Test {
 protected:
  PatchServerLimits() {
    testing_support::WriteFile(temp.Path() / "content" / "files.xml", "<files/>");
    fs::resize_file(Touch(temp.Path() / "content" / "big.bz2"), kBigFile);
    options.root = temp.Path() / "content";
    options.accessLog = temp.Path() / "access.log";
  }
  static fs::path Touch(const fs::path& path) {
    testing_support::WriteFile(path, "");
    return path;
  }
  // The log once `server` has stopped (every line is written by then).
  std::string LogAfter(std::unique_ptr<testing_support::RunningPatchServer> server) {
    server.reset();
    return testing_support::ReadFile(temp.Path() / "access.log");
  }

  testing_support::TempFolder temp;
  ServerOptions options;
};

TEST_F(PatchServerLimits, ARequestBeyondTheLimitOfItsAddressIsAnswered503) {
  options.connectionsPerAddress = 4;
  const testing_support::RunningPatchServer server(options);
  const int port = testing_support::PortOf(server.BaseAddress());
  std::vector<RawConnection> held;
  for (int i = 0; i < 4; ++i) held.emplace_back(port, "127.0.0.4");
  RawConnection fifth(port, "127.0.0.4");
  ASSERT_TRUE(fifth.Send(Request("/files.xml")));
  const std::string answer = fifth.Receive(milliseconds(10'000));
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 503")) << answer;
  EXPECT_NE(answer.find("\r\nRetry-After: 5\r\n"), std::string::npos) << answer;
  EXPECT_NE(answer.find("more than 4 connections from your address"), std::string::npos);
  EXPECT_TRUE(fifth.ClosedByServer(milliseconds(10'000)));
  // Another address is served meanwhile, and so is this one's first request.
  EXPECT_EQ(testing_support::Get(server.BaseAddress(), "files.xml").body, "<files/>");
  EXPECT_TRUE(Header(held.front()).starts_with("HTTP/1.1 200"));
}

TEST_F(PatchServerLimits, PastTwiceTheLimitOfItsAddressAConnectionIsClosedUnanswered) {
  options.connectionsPerAddress = 3;
  const testing_support::RunningPatchServer server(options);
  const int port = testing_support::PortOf(server.BaseAddress());
  std::vector<RawConnection> held;
  for (int i = 0; i < 6; ++i) held.emplace_back(port, "127.0.0.4");
  for (RawConnection& connection : held) EXPECT_FALSE(connection.ClosedByServer(milliseconds(0)));
  RawConnection oneTooMany(port, "127.0.0.4");
  EXPECT_TRUE(oneTooMany.ClosedByServer(milliseconds(10'000)));
}

TEST_F(PatchServerLimits, ARequestBeyondTheLimitInAllIsAnswered503UntilAConnectionEnds) {
  options.maxConnections = 3;
  const testing_support::RunningPatchServer server(options);
  const int port = testing_support::PortOf(server.BaseAddress());
  std::vector<RawConnection> held;
  for (const char* source : {"127.0.0.7", "127.0.0.8", "127.0.0.9"})
    held.emplace_back(port, source);
  RawConnection fourth(port, "127.0.0.10");
  ASSERT_TRUE(fourth.Send(Request("/files.xml")));
  const std::string answer = fourth.Receive(milliseconds(10'000));
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 503")) << answer;
  EXPECT_NE(answer.find("holds its 3 connections"), std::string::npos) << answer;
  held.clear();
  // The server sees the held connections end in its own time; a request is served once it has.
  long status = 0;
  for (int attempt = 0; attempt < 1000 && status != 200; ++attempt) {
    status = testing_support::Get(server.BaseAddress(), "files.xml").status;
    if (status != 200) std::this_thread::sleep_for(milliseconds(10));
  }
  EXPECT_EQ(status, 200);
}

// Behind a proxy every player comes from the proxy's address: the limit holds per player that
// the trusted proxy names, and a header that anyone else sends names no one.
TEST_F(PatchServerLimits, BehindATrustedProxyTheLimitHoldsPerForwardedPlayer) {
  options.connectionsPerAddress = 2;
  options.trustedProxies = {"127.0.0.5"};
  auto server = std::make_unique<testing_support::RunningPatchServer>(options);
  const int port = testing_support::PortOf(server->BaseAddress());
  std::vector<RawConnection> downloads;
  for (int i = 0; i < 2; ++i) {
    downloads.emplace_back(port, "127.0.0.5");
    EXPECT_TRUE(Header(downloads.back(), "198.51.100.7").starts_with("HTTP/1.1 200"));
  }
  struct Case {
    const char* source;
    const char* forwardedFor;
    const char* status;
  };
  const Case kCases[] = {
      {"127.0.0.5", "198.51.100.7", "HTTP/1.1 503"},
      {"127.0.0.5", "203.0.113.1, 198.51.100.7", "HTTP/1.1 503"},  // the proxy wrote the last
      {"127.0.0.5", "198.51.100.7, 198.51.100.8", "HTTP/1.1 200"},
      {"127.0.0.6", "198.51.100.9", "HTTP/1.1 200"},  // not a proxy: its own address counts
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.forwardedFor);
    RawConnection connection(port, row.source);
    EXPECT_TRUE(Header(connection, row.forwardedFor).starts_with(row.status));
  }
  const std::string log = LogAfter(std::move(server));
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 6) << log;
  for (const char* line : {" 198.51.100.7 GET /big.bz2 503 ", " 198.51.100.8 GET /big.bz2 200 ",
                           " 127.0.0.6 GET /big.bz2 200 "}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
  EXPECT_EQ(log.find("198.51.100.9"), std::string::npos) << log;
}

// The log counts the body bytes that left: what reached the client of a download cut short, not
// the file's size, and nothing for a HEAD.
TEST_F(PatchServerLimits, TheLogCountsTheBodyBytesThatLeft) {
  auto server = std::make_unique<testing_support::RunningPatchServer>(options);
  const int port = testing_support::PortOf(server->BaseAddress());
  {
    RawConnection connection(port);
    ASSERT_TRUE(Header(connection).starts_with("HTTP/1.1 200"));
  }
  RawConnection head(port);
  ASSERT_TRUE(head.Send("HEAD /big.bz2 HTTP/1.1\r\nHost: x\r\n\r\n"));
  EXPECT_TRUE(head.Receive(milliseconds(10'000), 512).starts_with("HTTP/1.1 200"));
  const std::string log = LogAfter(std::move(server));
  const std::size_t at = log.find(" GET /big.bz2 200 ");
  ASSERT_NE(at, std::string::npos) << log;
  const std::uint64_t bytes = std::stoull(log.substr(at + 18));
  EXPECT_GT(bytes, 0u);
  EXPECT_LT(bytes, kBigFile / 2) << log;
  EXPECT_NE(log.find(" HEAD /big.bz2 200 0 "), std::string::npos) << log;
}

TEST(TrustedProxies, NameThePlayerThatTheProxyAppended) {
  const TrustedProxies proxies({"127.0.0.1", "0::1", "10.0.0.2"});
  struct Case {
    const char* forwardedFor;
    const char* client;
  };
  const Case kCases[] = {
      {"198.51.100.7", "198.51.100.7"},
      {"203.0.113.1, 198.51.100.7", "198.51.100.7"},
      {"203.0.113.1,198.51.100.7 ", "198.51.100.7"},
      {"198.51.100.7, 10.0.0.2", "198.51.100.7"},  // a chain of trusted proxies
      {"2001:DB8:0::5", "2001:db8::5"},
      {"::ffff:198.51.100.7", "198.51.100.7"},
      {"", "127.0.0.1"},
      {"10.0.0.2, ::1", "127.0.0.1"},
      {"198.51.100.7, unknown", "127.0.0.1"},
      {"198.51.100.7:4711", "127.0.0.1"},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.forwardedFor);
    EXPECT_EQ(proxies.Client(row.forwardedFor, "127.0.0.1"), row.client);
  }
  EXPECT_TRUE(proxies.Contains("::1"));
  EXPECT_THROW(TrustedProxies({"proxy.example"}), std::runtime_error);
}

}  // namespace
}  // namespace patch_server
