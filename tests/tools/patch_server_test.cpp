#include "tools/patch-server/patch_server.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <thread>

#include "testkit/file_helpers.h"
#include "testkit/http_client.h"
#include "testkit/running_patch_server.h"
#include "testkit/temp_folder.h"
#include "tools/patch-server/serve_command.h"

extern char** environ;

namespace patch_server {
namespace {

namespace fs = std::filesystem;

// The patch-server program, started with a pipe on its standard output; killed if still running.
class ServerProcess {
 public:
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
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    output_ = fdopen(pipeEnds[0], "r");
  }
  ~ServerProcess() {
    if (pid_ > 0) Stop(SIGKILL);
    fclose(output_);
  }

  std::string FirstLine() {
    char line[256] = "";
    return std::fgets(line, sizeof line, output_) ? line : "";
  }
  // Sends the signal and returns the exit status (-1 when it did not exit normally).
  int Stop(int signal) {
    kill(pid_, signal);
    int status = 0;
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
  const Case kCases[] = {
      {{}, 2, "usage: patch-server --root DIR"},
      {{"--root"}, 2, "usage:"},
      {{"--root", temp.Path().string(), "--port", "70000"}, 2, "--port takes a number"},
      {{"--root", (temp.Path() / "none").string()}, 1, "is not a folder"},
      {{"--root", temp.Path().string(), "--bind", "256.1.1.1"}, 1, "cannot listen on 256.1.1.1"},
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
  EXPECT_TRUE(server.Run());
}

TEST(PatchServer, AnswersManyBatchesAtOnce) {
  const testing_support::TempFolder temp;
  std::string expected;
  std::vector<std::string> names;
  for (int i = 0; i < 100; ++i) {
    const std::string content = "file " + std::to_string(i);
    testing_support::WriteFile(temp.Path() / "d" / (std::to_string(i) + ".bz2"), content);
    names.push_back("d\\" + std::to_string(i) + ".bz2");
    expected += content;
  }
  const testing_support::RunningPatchServer server(temp.Path());
  std::vector<std::jthread> clients;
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
