/*
 * Tests the patch server three ways. ServerProcess spawns the real program with its standard
 * output on a pipe, reads the base address from the first line, then signals it. RunPatchServer is
 * called with string streams to check exit codes and messages for bad command lines. PatchServer
 * and RunningPatchServer run in process to cover Stop before Run, a draining Stop while Run serves
 * on a jthread, the health answer built from files.xml.sig, and concurrent batch posts.
 */
#include "tools/patch-server/patch_server.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <thread>

#include "engine/list_signature_file.h"
#include "testkit/file_helpers.h"
#include "testkit/http_client.h"
#include "testkit/raw_connection.h"
#include "testkit/running_patch_server.h"
#include "testkit/temp_folder.h"
#include "tools/patch-server/serve_command.h"

// posix_spawn takes the environment explicitly; passing environ gives the child the test's own
// environment.
extern char** environ;

namespace patch_server {
namespace {

namespace fs = std::filesystem;

// The patch-server program, started with a pipe on its standard output; killed if still running.
class ServerProcess {
 public:
  // The child gets the pipe's write end as its standard output and closes the read end. The parent
  // closes its copy of the write end, so reads see end of file once the child's output closes.
  // "--port 0" leaves the choice of port to the system, and the program prints the address it got.
  explicit ServerProcess(const fs::path& root) {
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const std::string rootText = root.string();
    const char* argv[] = {
        LAUNCHER_PATCH_SERVER_PROGRAM, "--root", rootText.c_str(), "--port", "0", nullptr};
    // posix_spawn takes char* const*, hence the const_cast. rootText must outlive this call
    // because argv points into it.
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    // The read end is wrapped in a FILE* so FirstLine can read it line by line with fgets.
    output_ = fdopen(pipeEnds[0], "r");
  }
  ~ServerProcess() {
    // A test that fails before Stop must not leave the child running; SIGKILL cannot be caught.
    if (pid_ > 0) Stop(SIGKILL);
    fclose(output_);
  }

  std::string FirstLine() {
    char line[256] = "";
    // fgets keeps the newline and reads at most 255 characters; at end of file or on error the
    // answer is an empty string.
    return std::fgets(line, sizeof line, output_) ? line : "";
  }
  // Sends the signal and returns the exit status (-1 when it did not exit normally).
  int Stop(int signal) {
    kill(pid_, signal);
    int status = 0;
    // Waiting reaps the child. pid_ is then reset so the destructor does not signal it again.
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
};

TEST(PatchServerProgram, PrintsItsBaseAddressAndStopsCleanlyOnASignal) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const testing_support::TempFolder temp;
    testing_support::WriteFile(temp.Path() / "files.xml", "<files/>");
    ServerProcess server(temp.Path());
    std::string base = server.FirstLine();
    // The line must end in "/\n". pop_back drops only the newline and keeps the trailing slash.
    ASSERT_TRUE(base.starts_with("http://127.0.0.1:") && base.ends_with("/\n")) << base;
    base.pop_back();
    EXPECT_EQ(testing_support::Get(base, "files.xml").body, "<files/>");
    EXPECT_EQ(server.Stop(signal), 0);
  }
}

TEST(PatchServerProgram, TellsWhatIsWrongWithItsCommandLine) {
  const testing_support::TempFolder temp;
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* message;
  };
  // Exit status 2 marks arguments that do not parse (missing values, port 70000, zero, "2k", -1, a
  // health path without a leading slash). Status 1 marks values that parse but cannot be used: a
  // missing folder, an address that cannot be bound, a log that cannot be opened, a proxy given as
  // a host name.
  const Case kCases[] = {
      {{}, 2, "usage: patch-server --root DIR"},
      {{"--root"}, 2, "usage:"},
      {{"--root", temp.Path().string(), "--port", "70000"}, 2, "--port takes a number"},
      {{"--root", (temp.Path() / "none").string()}, 1, "is not a folder"},
      {{"--root", temp.Path().string(), "--bind", "256.1.1.1"}, 1, "cannot listen on 256.1.1.1"},
      {{"--root", temp.Path().string(), "--log", (temp.Path() / "none" / "a.log").string()},
       1,
       "cannot open the log"},
      {{"--root", temp.Path().string(), "--per-address", "0"}, 2, "--per-address takes a number"},
      {{"--root", temp.Path().string(), "--max-connections", "2k"}, 2, "--max-connections takes"},
      {{"--root", temp.Path().string(), "--drain-seconds", "-1"}, 2, "--drain-seconds takes"},
      {{"--root", temp.Path().string(), "--health", "health"}, 2, "--health takes a path"},
      {{"--root", temp.Path().string(), "--trusted-proxy", "localhost"}, 1, "IPv4 or IPv6"},
  };
  for (const Case& row : kCases) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunPatchServer(row.arguments, out, err), row.status);
    EXPECT_NE(err.str().find(row.message), std::string::npos) << err.str();
  }
}

TEST(PatchServer, AStopBeforeRunEndsRunAtOnce) {
  const testing_support::TempFolder temp;
  ServerOptions options;
  options.root = temp.Path();
  PatchServer server(options);
  server.Stop();
  // A Stop that comes before Run is kept, so Run returns at once, and returns true.
  EXPECT_TRUE(server.Run());
}

TEST(PatchServer, AStopWithADrainRefusesNewConnectionsAndLetsDownloadsFinish) {
  const testing_support::TempFolder temp;
  // At 32 MiB the download is still under way when Stop is called, after only 1 KiB has been read.
  const std::string file(32u << 20, 'z');
  testing_support::WriteFile(temp.Path() / "big.bz2", file);
  testing_support::WriteFile(temp.Path() / "files.xml", "<files/>");
  ServerOptions options;
  options.root = temp.Path();
  PatchServer server(options);
  std::jthread serving([&server] { server.Run(); });
  const int port = testing_support::PortOf(server.BaseAddress());
  testing_support::RawConnection download(port);
  ASSERT_TRUE(download.Send("GET /big.bz2 HTTP/1.1\r\nHost: x\r\n\r\n"));
  std::string received = download.Receive(std::chrono::milliseconds(10'000), 1024);
  testing_support::RawConnection idle(port);
  ASSERT_TRUE(idle.Send("GET /files.xml HTTP/1.1\r\nHost: x\r\n\r\n"));
  ASSERT_NE(idle.Receive(std::chrono::milliseconds(10'000), 1024).find("<files/>"),
            std::string::npos);

  // A drain of 60 seconds: idle connections close and new ones are refused, while the running
  // download may finish within that time.
  server.Stop(std::chrono::seconds(60));
  // A connection that waits for its next request is ended at once.
  EXPECT_TRUE(idle.ClosedByServer(std::chrono::milliseconds(10'000)));
  // The listening socket closes as soon as the event loops have let go of it.
  bool refused = false;
  // Polls up to 1000 times, 10 ms apart, until a connect attempt fails.
  for (int attempt = 0; attempt < 1000 && !refused; ++attempt) {
    refused = !testing_support::RawConnection(port).Connected();
    if (!refused) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(refused);
  // Reads the rest of the download. The body length after the header's blank line must equal the
  // file's size, so the drain delivered the whole file.
  received += download.Receive(std::chrono::milliseconds(10'000), 64u << 20);
  const std::size_t body = received.find("\r\n\r\n") + 4;
  EXPECT_EQ(received.size() - body, file.size());
  EXPECT_TRUE(received.ends_with("zzzz"));
  // join returns only once Run has returned, after the drained download.
  serving.join();
}

TEST(PatchServer, AnswersTheHealthPathWithTheSignedListsVersionAndDaysLeft) {
  const testing_support::TempFolder temp;
  testing_support::WriteFile(temp.Path() / "files.xml", "<files/>");
  ServerOptions options;
  options.root = temp.Path();
  options.healthPath = "/health";
  const testing_support::RunningPatchServer server(options);
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const auto signature = [](std::uint64_t version, std::int64_t expires) {
    // One signature that names no key: format 1, as one --sign writes it.
    return engine::SignatureFileText(
        {version, static_cast<std::uint64_t>(expires), {engine::KeyedSignature{}}});
  };
  struct Case {
    std::string signatureFile;  // none when empty
    const char* answer;
  };
  // daysLeft counts whole days and rounds toward minus infinity. 27 days and 12 hours left gives
  // 27. One day and one hour past expiry gives -2, not -1. Three days and an hour gives 3.
  const Case kCases[] = {
      {"", "{\"signed\":false}\n"},
      {signature(42, now + 27 * 86'400 + 43'200),
       "{\"signed\":true,\"version\":42,\"daysLeft\":27}\n"},
      {signature(7, now - 86'400 - 3'600), "{\"signed\":true,\"version\":7,\"daysLeft\":-2}\n"},
      // Format 2, as a key rotation signs: longer than format 1's 88 bytes.
      {engine::SignatureFileText({9,
                                  static_cast<std::uint64_t>(now + 3 * 86'400 + 3'600),
                                  {engine::KeyedSignature{engine::ListKeyId{1}, {}},
                                   engine::KeyedSignature{engine::ListKeyId{2}, {}}}}),
       "{\"signed\":true,\"version\":9,\"daysLeft\":3}\n"},
      {"not a signature",
       "{\"signed\":false,\"error\":\"files.xml.sig is not a signature file\"}\n"},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.answer);
    // The signature file is removed and rewritten before each case, so the health answer reflects
    // whatever file is present at the time of the request.
    fs::remove(temp.Path() / "files.xml.sig");
    if (!row.signatureFile.empty()) {
      testing_support::WriteFile(temp.Path() / "files.xml.sig", row.signatureFile);
    }
    const testing_support::HttpAnswer answer = testing_support::Get(server.BaseAddress(), "health");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, "application/json");
    EXPECT_EQ(answer.body, row.answer);
  }
  // Without a health path, /health is an ordinary name that matches no file.
  const testing_support::RunningPatchServer withoutHealth(temp.Path());
  EXPECT_EQ(testing_support::Get(withoutHealth.BaseAddress(), "health").status, 404);
}

TEST(PatchServer, AnswersManyBatchesAtOnce) {
  const testing_support::TempFolder temp;
  std::string expected;
  std::vector<std::string> names;
  for (int i = 0; i < 100; ++i) {
    const std::string content = "file " + std::to_string(i);
    testing_support::WriteFile(temp.Path() / "d" / (std::to_string(i) + ".bz2"), content);
    // Names use backslashes, and expected joins the contents in the same order the batch asks for
    // them.
    names.push_back("d\\" + std::to_string(i) + ".bz2");
    expected += content;
  }
  const testing_support::RunningPatchServer server(temp.Path());
  std::vector<std::jthread> clients;
  // Eight clients send ten batches each. The jthreads are declared after the server, so they are
  // joined before the server is destroyed.
  for (int client = 0; client < 8; ++client) {
    clients.emplace_back([&] {
      for (int request = 0; request < 10; ++request) {
        EXPECT_EQ(testing_support::PostBatch(server.BaseAddress(), names).body, expected);
      }
    });
  }
}

}  // namespace
}  // namespace patch_server
