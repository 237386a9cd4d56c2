// Real update runs against patch-server and a listening socket on 127.0.0.1. A run asked to stop
// (the window closing during a run) ends at once: nothing more is fetched, written, shown or
// posted, and a transfer in progress is aborted however silent its server. A run's result is the
// timestamp data.dat holds after it, which the next run starts from.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/language_texts.h"
#include "engine/batch_request.h"
#include "engine/downloader_thread.h"
#include "engine/stored_timestamp.h"
#include "testkit/file_helpers.h"
#include "testkit/running_patch_server.h"
#include "testkit/temp_folder.h"
#include "tests/support/md5_text.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_ui.h"

namespace engine {
namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

struct PublishedFile {
  std::string name;
  const char* timestamp;  // as files.xml writes it: the bits of its double
};
constexpr const char* kOne = "3FF0000000000000";
constexpr const char* kFive = "4014000000000000";

std::string Body(const std::string& name) {
  return "content of " + name;
}

// Published content of small files, each holding Body(name).
void Publish(const std::filesystem::path& content,
             const std::vector<PublishedFile>& files = {{"a.txt", kOne}, {"b.txt", kOne}}) {
  std::string list = "<files>\n";
  for (const auto& [name, timestamp] : files) {
    const std::string packed = Bz2Compress(Body(name), 9, 0, 0);
    WriteFile(content / (name + ".bz2"), packed);
    list += "<normal path=\"" + name + "\" size=\"" + std::to_string(packed.size()) + "\" hash=\"" +
            testing_support::Md5Hex(Body(name)) + "\" timestamp=\"" + timestamp + "\"/>\n";
  }
  WriteFile(content / "files.xml", list + "</files>\n");
}

// A server that accepts connections and never answers.
class SilentServer {
 public:
  SilentServer() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), length), 0);
    EXPECT_EQ(listen(listener_, 4), 0);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() {
    if (client_ >= 0) close(client_);
    close(listener_);
  }
  std::string BaseAddress() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  // Returns once a client has connected.
  void AwaitClient() { client_ = accept(listener_, nullptr, nullptr); }

 private:
  int listener_ = socket(AF_INET, SOCK_STREAM, 0);
  int client_ = -1;
  int port_ = 0;
};

class UpdateRunTest : public ::testing::Test {
 protected:
  std::unique_ptr<TDownloaderThread> Run(const std::string& address, double stored = 0.0,
                                         bool fullCheck = false) {
    DownloadSettings settings = window.Settings(app::EnglishTexts(), player.Text());
    settings.baseAddress = platform::Utf16FromUtf8(address);
    settings.fullCheck = fullCheck;
    // Only the stop may end these runs.
    settings.stallSeconds = 3600;
    return std::make_unique<TDownloaderThread>(settings, stored);
  }

  // Runs to its end.
  std::unique_ptr<TDownloaderThread> Finish(std::unique_ptr<TDownloaderThread> run) {
    run->Start();
    run->WaitFor();
    return run;
  }

  bool InPlayerFolder(const std::string& name) {
    return std::filesystem::exists(player.Path() / name);
  }

  testing_support::TempFolder content;
  testing_support::TempFolder player;
  testing_support::RecordingWindow window;
  testing_support::RecordingMessageBoxes boxes;
};

TEST_F(UpdateRunTest, AStoppedRunFetchesWritesAndShowsNothing) {
  Publish(content.Path());
  const testing_support::RunningPatchServer server(content.Path());
  const auto run = Run(server.BaseAddress());
  run->RequestStop();
  run->Start();
  run->WaitFor();
  EXPECT_TRUE(run->Finished());
  EXPECT_FALSE(InPlayerFolder("a.txt"));
  EXPECT_FALSE(InPlayerFolder("b.txt"));
  EXPECT_FALSE(InPlayerFolder("bin/data.dat"));
  EXPECT_EQ(run->StoredTimestamp(), 0.0);
  EXPECT_TRUE(boxes.Boxes().empty());
  for (const std::string& line : window.log.Lines()) {
    EXPECT_EQ(line.find("caption"), std::string::npos) << "posted after the stop: " << line;
    EXPECT_EQ(line.find("enabled"), std::string::npos) << "posted after the stop: " << line;
  }
}

TEST_F(UpdateRunTest, AStopEndsATransferWhoseServerIsSilent) {
  SilentServer server;
  const auto run = Run(server.BaseAddress());
  run->Start();
  server.AwaitClient();
  run->RequestStop();
  run->WaitFor();
  EXPECT_TRUE(run->Finished());
  EXPECT_TRUE(boxes.Boxes().empty()) << "a closing window shows no failure";
}

// A full check that repairs a file older than the newest one applied keeps data.dat at the newest:
// it starts from what the last run left there, not from what the program read at its start.
TEST_F(UpdateRunTest, ItsResultIsWhatDataDatHoldsAndTheNextRunStartsFromIt) {
  Publish(content.Path(), {{"a.txt", kFive}, {"b.txt", kOne}});
  const testing_support::RunningPatchServer server(content.Path());
  const std::u16string dataDat = DataDatPath(u"", u"bin\\game.exe");
  const auto first = Finish(Run(server.BaseAddress()));
  EXPECT_EQ(first->StoredTimestamp(), 5.0);
  EXPECT_EQ(ReadStoredTimestamp(player.Text(), dataDat), 5.0);

  WriteFile(player.Path() / "b.txt", "damaged");
  const auto full = Finish(Run(server.BaseAddress(), first->StoredTimestamp(), true));
  EXPECT_EQ(ReadFile(player.Path() / "b.txt"), Body("b.txt"));
  EXPECT_EQ(full->StoredTimestamp(), 5.0);
  EXPECT_EQ(ReadStoredTimestamp(player.Text(), dataDat), 5.0);
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
}  // namespace engine
