// The nginx site example's limits per client address, as shipped: batches at 20 a second with a
// burst of 40 more that wait their turn, and 64 requests at once. A burst from one address is
// refused in part (status 503) while a client from another address is served meanwhile. All
// traffic stays on loopback: the bursts come from 127.0.0.2 and 127.0.0.3, the client from
// 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "testkit/file_helpers.h"
#include "testkit/http_client.h"
#include "testkit/php_server.h"
#include "testkit/raw_connection.h"
#include "testkit/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RawConnection;

constexpr int kMostAtOnce = 64;  // limit_conn of the example
constexpr int kBurst = 40;       // limit_req's burst of the example

class NginxSiteLimits : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp_ = new testing_support::TempFolder;
    testing_support::WriteFile(Content() / "files.xml", "<files/>");
    testing_support::WriteFile(Content() / "a.bz2", "small");
    // Larger than what the sockets of a connection that reads nothing can hold: each request for
    // it stays in progress until its connection goes.
    testing_support::WriteFile(Content() / "big.bz2", std::string(32 << 20, 'b'));
    server_ = new testing_support::PhpServer(Content(), {.script = {}, .siteLimits = true});
  }
  static void TearDownTestSuite() {
    delete server_;
    delete temp_;
  }

  static fs::path Content() { return temp_->Path() / "content"; }
  static int Port() { return testing_support::PortOf(server_->BaseAddress()); }

  // Sends `request` on `count` new connections from `source` before reading any answer.
  static std::vector<RawConnection> Burst(const std::string& source, const std::string& request,
                                          int count) {
    std::vector<RawConnection> connections;
    for (int i = 0; i < count; ++i) {
      connections.emplace_back(Port(), source);
      EXPECT_TRUE(connections.back().Send(request)) << "connection " << i;
    }
    return connections;
  }

  // How many answers came with each status code ("200", "503", or "" for none).
  static std::map<std::string, int> Statuses(std::vector<RawConnection>& connections) {
    std::map<std::string, int> counts;
    for (RawConnection& connection : connections) {
      const std::string start = connection.Receive(std::chrono::seconds(30), 12);
      ++counts[start.starts_with("HTTP/1.1 ") ? start.substr(9, 3) : ""];
    }
    return counts;
  }

  // A launcher from 127.0.0.1 fetches the list and a batch as usual.
  static void ExpectANormalClientServed() {
    const std::string base = server_->BaseAddress();
    EXPECT_EQ(testing_support::Get(base, "files.xml").status, 200);
    const testing_support::HttpAnswer batch = testing_support::PostBatch(base, {"a.bz2"});
    EXPECT_EQ(batch.status, 200);
    EXPECT_EQ(batch.body, "small");
  }

  static testing_support::TempFolder* temp_;
  static testing_support::PhpServer* server_;
};

testing_support::TempFolder* NginxSiteLimits::temp_ = nullptr;
testing_support::PhpServer* NginxSiteLimits::server_ = nullptr;

// 60 batches at once from one address: the first and the burst behind it are answered (the burst
// at the rate), the rest refused at once.
TEST_F(NginxSiteLimits, BatchesBeyondTheBurstAreRefused) {
  const std::string body = testing_support::BatchBody({"a.bz2"});
  const std::string request =
      "POST /download.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  std::vector<RawConnection> burst = Burst("127.0.0.2", request, 60);
  ExpectANormalClientServed();
  std::map<std::string, int> statuses = Statuses(burst);
  EXPECT_GE(statuses["200"], 1 + kBurst);
  EXPECT_GE(statuses["503"], 1);
  EXPECT_EQ(statuses["200"] + statuses["503"], 60) << "other answers, or none";
}

// 70 downloads at once from one address that read nothing: 64 are in progress, the others are
// refused.
TEST_F(NginxSiteLimits, RequestsBeyondTheConnectionLimitAreRefused) {
  const std::string request = "GET /big.bz2 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  std::vector<RawConnection> burst = Burst("127.0.0.3", request, kMostAtOnce + 6);
  ExpectANormalClientServed();
  std::map<std::string, int> statuses = Statuses(burst);
  EXPECT_EQ(statuses["200"], kMostAtOnce);
  EXPECT_EQ(statuses["503"], 6);
}

}  // namespace
