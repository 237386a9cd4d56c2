// The same requests to patch-server and to nginx + php-fpm with download.php, on one published
// folder: both must answer with the same status and the same bytes, and neither may ever hand out
// the secret that lies beside the folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "testkit/file_helpers.h"
#include "testkit/http_client.h"
#include "testkit/php_server.h"
#include "testkit/process_stats.h"
#include "testkit/raw_connection.h"
#include "testkit/running_patch_server.h"
#include "testkit/temp_folder.h"
#include "tools/patch-server/batch_request.h"
#include "tools/publish/publish_command.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HttpAnswer;
using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr const char* kSecret = "TOP SECRET, never served";

std::string RandomBytes(std::size_t count) {
  std::mt19937 random(7);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// The answer to a batch of `names` whose files hold `contents`: the files, or the first of them
// followed by "Missing " and the next name.
bool FilesThenMissing(const std::string& body, const std::vector<std::string>& names,
                      const std::vector<std::string>& contents) {
  std::string files;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (body == files + "Missing " + names[i]) return true;
    files += contents[i];
  }
  return body == files;
}

// Opens `name` (a batch name, "\\" separated) below each folder for writing without waiting, and
// closes it again: a reader that waits in the open of that FIFO goes on (and finds it empty).
// Where the name is a regular file, nothing is written.
void OpenEveryEnd(const std::string& name, const std::vector<fs::path>& folders) {
  const std::string relative = name.substr(name.find('\\') + 1);
  for (const fs::path& folder : folders) {
    const int end = open((folder / relative).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (end >= 0) close(end);
  }
}

class ServerParity : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp_ = new testing_support::TempFolder;
    const fs::path game = temp_->Path() / "game";
    WriteFile(game / "data" / "maps" / "\xC3\xAEle 01.dat", std::string(5000, 'i'));
    WriteFile(game / "a&b.txt", "ampersand");
    WriteFile(game / "Readme.txt", "read me");
    WriteFile(game / "big.bin", RandomBytes(3 << 20));
    for (int i = 0; i < 50; ++i) WriteFile(game / "small" / ("f" + std::to_string(i)), "s");
    std::ostringstream ignored;
    ASSERT_EQ(publish::RunPublish({game.string(), Content().string()}, ignored, ignored, false), 0);
    WriteFile(temp_->Path() / "secret.bz2", kSecret);
    fs::create_symlink(temp_->Path() / "secret.bz2", Content() / "escape.bz2");
    fs::create_symlink("Readme.txt.bz2", Content() / "inside.bz2");
    fs::create_directories(Content() / "folder.bz2");
    mkfifo((Content() / "fifo.bz2").c_str(), 0644);
    WriteFile(Content() / ".hidden.bz2", kSecret);
    WriteFile(Content() / ".git" / "x.bz2", kSecret);
    WriteFile(Content() / "files.xml.publish-tmp", kSecret);
    // "swap" is a folder of the content and "swap-link" a link to one outside; a test exchanges
    // the two while it asks for swap/x.bz2.
    WriteFile(Content() / "swap" / "x.bz2", "inside");
    WriteFile(temp_->Path() / "outside" / "x.bz2", kSecret);
    fs::create_directory_symlink(temp_->Path() / "outside", Content() / "swap-link");
    patch_ = new testing_support::RunningPatchServer(Content());
    php_ = new testing_support::PhpServer(Content());
  }
  static void TearDownTestSuite() {
    delete php_;
    delete patch_;
    delete temp_;
  }

  static fs::path Content() { return temp_->Path() / "content"; }
  static std::string Bz2(const std::string& relative) { return ReadFile(Content() / relative); }

  // Asks both servers; expects equal answers without the secret, and returns patch-server's.
  static HttpAnswer Both(const std::function<HttpAnswer(const std::string&)>& ask) {
    const HttpAnswer patch = ask(patch_->BaseAddress());
    const HttpAnswer php = ask(php_->BaseAddress());
    EXPECT_EQ(patch.status, php.status);
    EXPECT_TRUE(patch.body == php.body)
        << "patch-server: " << patch.body.substr(0, 200) << "\nphp: " << php.body.substr(0, 200);
    EXPECT_EQ(patch.body.find(kSecret), std::string::npos);
    EXPECT_EQ(php.body.find(kSecret), std::string::npos);
    return patch;
  }

  static HttpAnswer Batch(const std::vector<std::string>& names) {
    return Both([&](const std::string& base) { return testing_support::PostBatch(base, names); });
  }

  static HttpAnswer Form(const std::string& body, const std::string& type) {
    return Both([&](const std::string& base) {
      return testing_support::Post(base + "download.php", body, type);
    });
  }

  static testing_support::TempFolder* temp_;
  static testing_support::RunningPatchServer* patch_;
  static testing_support::PhpServer* php_;
};

testing_support::TempFolder* ServerParity::temp_ = nullptr;
testing_support::RunningPatchServer* ServerParity::patch_ = nullptr;
testing_support::PhpServer* ServerParity::php_ = nullptr;

TEST_F(ServerParity, ABatchIsTheRequestedBz2FilesBackToBack) {
  std::vector<std::string> names = {"data\\maps\\\xC3\xAEle 01.dat.bz2", "big.bin.bz2",
                                    "a&b.txt.bz2"};
  std::string expected =
      Bz2("data/maps/\xC3\xAEle 01.dat.bz2") + Bz2("big.bin.bz2") + Bz2("a&b.txt.bz2");
  for (int i = 0; i < 50; ++i) {
    names.push_back("small\\f" + std::to_string(i) + ".bz2");
    expected += Bz2("small/f" + std::to_string(i) + ".bz2");
  }
  const HttpAnswer answer = Batch(names);
  EXPECT_EQ(answer.status, 200);
  EXPECT_TRUE(answer.body == expected);
  EXPECT_EQ(Batch({"Readme.txt.bz2"}).body, Bz2("Readme.txt.bz2")) << "one name, no \"*\"";
}

TEST_F(ServerParity, TheFirstAbsentNameEndsTheAnswerWithMissing) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::string expected;
  };
  const Case kCases[] = {
      {"absent",
       {"Readme.txt.bz2", "nope.bz2", "a&b.txt.bz2"},
       Bz2("Readme.txt.bz2") + "Missing nope.bz2"},
      {"other letter case", {"readme.txt.bz2"}, "Missing readme.txt.bz2"},
      {"link out of the folder", {"escape.bz2"}, "Missing escape.bz2"},
      {"a folder", {"folder.bz2"}, "Missing folder.bz2"},
      {"link inside the folder", {"inside.bz2"}, Bz2("Readme.txt.bz2")},
      {"a FIFO", {"fifo.bz2"}, "Missing fifo.bz2"},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.what);
    const HttpAnswer answer = Batch(row.names);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, row.expected);
  }
}

TEST_F(ServerParity, BadRequestsGetAClearRefusal) {
  const std::string kForm = "application/x-www-form-urlencoded";
  const std::string outside = (temp_->Path() / "secret.bz2").string();
  std::string manyNames = "a.bz2";
  for (std::size_t i = 0; i < patch_server::kMostNames; ++i) manyNames += "*a.bz2";
  const std::string whole = testing_support::EscapedBzip2("Readme.txt.bz2");
  struct Case {
    const char* what;
    std::string body;
    std::string type;
    long status;
    std::string text;
  };
  const Case kCases[] = {
      {"climbing", testing_support::BatchBody({"..\\secret.bz2"}), kForm, 400,
       "Bad request: unsafe name in the request list: ..\\secret.bz2\n"},
      {"climbing deeper", testing_support::BatchBody({"data\\..\\..\\secret.bz2"}), kForm, 400,
       "Bad request: unsafe name in the request list: data\\..\\..\\secret.bz2\n"},
      {"absolute", testing_support::BatchBody({outside}), kForm, 400,
       "Bad request: unsafe name in the request list: " + outside + "\n"},
      {"not bzip2", "files=Readme.txt.bz2", kForm, 400,
       "Bad request: \"files\" is not bzip2 data\n"},
      {"empty list", "files=" + testing_support::EscapedBzip2(""), kForm, 400,
       "Bad request: the request list is empty\n"},
      {"enormous list", "files=" + testing_support::EscapedBzip2(std::string(17 << 20, '*')), kForm,
       400, "Bad request: the request list is over 16777216 bytes\n"},
      {"no field", "names=x", kForm, 400, "Bad request: the form has no \"files\" field\n"},
      {"not a form", testing_support::BatchBody({"Readme.txt.bz2"}), "text/plain", 400,
       "Bad request: send the form as application/x-www-form-urlencoded\n"},
      {"huge body", "files=" + std::string(16 << 20, 'a'), kForm, 413,
       "Request too large: the body is over 16777216 bytes\n"},
      {"a name twice",
       testing_support::BatchBody({"Readme.txt.bz2", "a&b.txt.bz2", "Readme.txt.bz2"}), kForm, 400,
       "Bad request: a name is requested twice: Readme.txt.bz2\n"},
      {"one name a million times and more", "files=" + testing_support::EscapedBzip2(manyNames),
       kForm, 400, "Bad request: more than 1348170 names in one batch\n"},
      {"cut short", "files=" + whole.substr(0, whole.rfind('%', whole.size() - 12)), kForm, 400,
       "Bad request: \"files\" is not bzip2 data\n"},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.what);
    const HttpAnswer answer = Form(row.body, row.type);
    EXPECT_EQ(answer.status, row.status);
    EXPECT_EQ(answer.body, row.text);
    EXPECT_TRUE(answer.contentType.starts_with("text/plain")) << answer.contentType;
  }
}

TEST_F(ServerParity, DownloadPhpTakesOnlyPosts) {
  const HttpAnswer answer =
      Both([](const std::string& base) { return testing_support::Get(base, "download.php"); });
  EXPECT_EQ(answer.status, 405);
  EXPECT_EQ(answer.body, "Method not allowed: download.php takes a POST\n");
}

TEST_F(ServerParity, StaticFilesAtTheLaunchersAddresses) {
  struct Case {
    const char* target;
    std::string expected;
  };
  const Case kCases[] = {
      {"files.xml", ReadFile(Content() / "files.xml")},
      // The per-file address of data\maps\île 01.dat, and the launcher's own address form.
      {"data/maps/%C3%AEle%2001.dat.bz2", Bz2("data/maps/\xC3\xAEle 01.dat.bz2")},
      {"data%2Fmaps%2F%C3%AEle%2001.dat.bz2", Bz2("data/maps/\xC3\xAEle 01.dat.bz2")},
      {"big.bin.bz2", Bz2("big.bin.bz2")},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.target);
    const HttpAnswer answer =
        Both([&](const std::string& base) { return testing_support::Get(base, row.target); });
    EXPECT_EQ(answer.status, 200);
    EXPECT_TRUE(answer.body == row.expected);
  }
}

TEST_F(ServerParity, StaticRequestsNeverLeaveTheFolder) {
  const char* const kTargets[] = {"../secret.bz2",
                                  "%2e%2e/secret.bz2",
                                  "data/../../secret.bz2",
                                  "escape.bz2",
                                  "nope.bz2",
                                  "folder.bz2",
                                  "fifo.bz2",
                                  "swap-link/x.bz2",
                                  ".hidden.bz2",
                                  ".git/x.bz2",
                                  "files.xml.publish-tmp"};
  for (const char* target : kTargets) {
    SCOPED_TRACE(target);
    for (const std::string& base : {patch_->BaseAddress(), php_->BaseAddress()}) {
      const HttpAnswer answer = testing_support::Get(base, target);
      EXPECT_NE(answer.status, 200) << base;
      EXPECT_EQ(answer.body.find(kSecret), std::string::npos) << base;
    }
  }
}

// The folder and the link change places all the time, atomically: every request, by name or
// in a batch, is answered from inside or not at all.
TEST_F(ServerParity, AFolderSwappedForALinkNeverLeadsOutside) {
  const std::string swap = (Content() / "swap").string();
  const std::string link = (Content() / "swap-link").string();
  std::jthread swapper([&](std::stop_token stop) {
    while (!stop.stop_requested()) {
      ASSERT_EQ(renameat2(AT_FDCWD, swap.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE), 0);
    }
  });
  for (int i = 0; i < 200; ++i) {
    for (const std::string& base : {patch_->BaseAddress(), php_->BaseAddress()}) {
      const HttpAnswer batch = testing_support::PostBatch(base, {"swap\\x.bz2"});
      const HttpAnswer single = testing_support::Get(base, "swap/x.bz2");
      ASSERT_EQ(batch.body.find(kSecret), std::string::npos) << base << " after " << i;
      ASSERT_EQ(single.body.find(kSecret), std::string::npos) << base << " after " << i;
    }
  }
}

// Folders "turn" (files) and "turn-fifo" (FIFOs under the same names) change places all the
// time while batches name the files: each answer is the files, or ends with "Missing" at a FIFO,
// and no PHP worker ever waits in an open for a FIFO's writer (it would stay there until php-fpm's
// request time-out). A watcher frees any worker it finds waiting, so that the run goes on to count
// them all.
TEST_F(ServerParity, AFileSwappedForAFifoHoldsNoWorker) {
  const fs::path turn = Content() / "turn";
  const fs::path fifos = Content() / "turn-fifo";
  std::vector<std::string> names;
  std::vector<std::string> contents;
  fs::create_directories(fifos);
  for (int i = 0; i < 40; ++i) {
    const std::string file = "f" + std::to_string(i) + ".bz2";
    names.push_back("turn\\" + file);
    contents.push_back("file " + std::to_string(i));
    WriteFile(turn / file, contents.back());
    ASSERT_EQ(mkfifo((fifos / file).c_str(), 0644), 0);
  }
  std::jthread swapper([&](std::stop_token stop) {
    while (!stop.stop_requested()) {
      ASSERT_EQ(renameat2(AT_FDCWD, turn.c_str(), AT_FDCWD, fifos.c_str(), RENAME_EXCHANGE), 0);
    }
  });
  std::atomic<int> held = 0;
  std::jthread watcher([&](std::stop_token stop) {
    const std::vector<int> pool = php_->PoolProcesses();
    while (!stop.stop_requested()) {
      for (const int pid : pool) {
        const std::string channel = testing_support::WaitChannel(pid);
        if (channel != "wait_for_partner" && channel != "fifo_open") continue;
        ++held;
        for (const std::string& name : names) OpenEveryEnd(name, {turn, fifos});
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a held worker stays held
    }
  });
  for (int i = 0; i < 100; ++i) {
    for (const std::string& base : {patch_->BaseAddress(), php_->BaseAddress()}) {
      const HttpAnswer answer = testing_support::PostBatch(base, names);
      ASSERT_EQ(answer.status, 200) << base << " after " << i;
      ASSERT_TRUE(FilesThenMissing(answer.body, names, contents)) << base << ": " << answer.body;
    }
  }
  watcher.request_stop();
  watcher.join();
  EXPECT_EQ(held.load(), 0) << "PHP workers waited for a FIFO's writer";
}

// A header that trickles in, one byte of a valid field at a time, is ended by both servers at
// their 10 s header deadline, however long the trickle could go on.
TEST_F(ServerParity, AHeaderThatTricklesInIsEnded) {
  std::vector<testing_support::RawConnection> slow;
  for (const std::string& base : {patch_->BaseAddress(), php_->BaseAddress()}) {
    slow.emplace_back(testing_support::PortOf(base), "127.0.0.5");
    ASSERT_TRUE(slow.back().Send("GET /files.xml HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
  }
  bool ended[2] = {false, false};
  // 300 bytes 100 ms apart take 30 s: three times the deadline.
  for (int i = 0; i < 300 && !(ended[0] && ended[1]); ++i) {
    for (std::size_t k = 0; k < 2; ++k) {
      ended[k] = ended[k] || slow[k].ClosedByServer(std::chrono::milliseconds(50)) ||
                 !slow[k].Send(std::string(1, "X-a: b\r\n"[i % 8]));
    }
  }
  EXPECT_TRUE(ended[0]) << "patch-server";
  EXPECT_TRUE(ended[1]) << "nginx";
}

}  // namespace
