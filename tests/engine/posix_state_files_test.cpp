// data.dat and data.ver as another local user of a shared game folder may leave them: a FIFO, a
// link to a device, a link to a record of their own, a link on the way. Each reads at once as no
// state (a full check, no accepted list), nothing is read where a link points, and the next write
// puts a regular file in the place of a FIFO.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "engine/accepted_list.h"
#include "engine/stored_timestamp.h"
#include "testkit/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Runs `read` on a thread of its own and waits for it a minute at most: a read that waits on the
// FIFO fails the test instead of holding it, and a writer opened then lets it go (a bound on
// waiting, not a check of speed).
template <typename Result>
Result ReadWithoutWaiting(const std::function<Result()>& read, const fs::path& fifo) {
  std::future<Result> result = std::async(std::launch::async, read);
  if (result.wait_for(std::chrono::minutes(1)) == std::future_status::timeout) {
    ADD_FAILURE() << "the read waits on the FIFO";
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
  }
  return result.get();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class StateFiles : public ::testing::Test {
 protected:
  // A game folder with its bin folder, and beside it what another user would like the launcher to
  // read: a stamp that trusts everything, and the record of a list far ahead.
  void Prepare() {
    fs::remove_all(game.Path() / "bin");
    fs::remove_all(outside);
    fs::create_directories(game.Path() / "bin");
    fs::create_directories(outside);
    WriteBytes(outside / "data.dat", std::string("\x00\x00\x00\x00\x00\x00\xF0\x3F", 8));
    WriteBytes(outside / "data.ver", std::string(8, '\x7F') + std::string(32, 'd'));
  }

  // Plants `kind` at data.dat and data.ver in the game's bin folder ("bin link": bin itself is a
  // link to the folder of the other user's records).
  void Plant(const std::string& kind) {
    if (kind == "bin link") {
      fs::remove(game.Path() / "bin");
      fs::create_directory_symlink(outside, game.Path() / "bin");
      return;
    }
    for (const char* name : {"data.dat", "data.ver"}) {
      const fs::path at = game.Path() / "bin" / name;
      if (kind == "FIFO") {
        ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0);
      } else if (kind == "link to /dev/zero") {
        fs::create_symlink("/dev/zero", at);
      } else {
        fs::create_symlink(outside / name, at);
      }
    }
  }

  testing_support::TempFolder game;
  testing_support::TempFolder world;
  fs::path outside = world.Path() / "outside";
};

TEST_F(StateFiles, AFifoADeviceOrALinkIsReadAsNoStateAtOnce) {
  for (const char* kind : {"FIFO", "link to /dev/zero", "link to a record", "bin link"}) {
    SCOPED_TRACE(kind);
    Prepare();
    Plant(kind);
    const double stamp = ReadWithoutWaiting<double>(
        [this] { return ReadStoredTimestamp(game.Text(), u"bin\\data.dat"); },
        game.Path() / "bin" / "data.dat");
    EXPECT_EQ(stamp, 0.0) << "read as absent: a full check";
    const AcceptedList record = ReadWithoutWaiting<AcceptedList>(
        [this] { return ReadAcceptedList(game.Text(), u"bin\\data.ver"); },
        game.Path() / "bin" / "data.ver");
    EXPECT_EQ(record, AcceptedList{}) << "read as no record";
  }
}

// The same records as regular files of the game folder are read: the refusals above are the
// kinds', not the records'.
TEST_F(StateFiles, RegularFilesOfTheGameFolderAreRead) {
  Prepare();
  fs::copy_file(outside / "data.dat", game.Path() / "bin" / "data.dat");
  fs::copy_file(outside / "data.ver", game.Path() / "bin" / "data.ver");
  EXPECT_EQ(ReadStoredTimestamp(game.Text(), u"bin\\data.dat"), 1.0);
  EXPECT_EQ(ReadAcceptedList(game.Text(), u"bin\\data.ver").version, 0x7F7F7F7F7F7F7F7Fu);
  WriteBytes(game.Path() / "bin" / "data.ver", std::string(41, 'x'));
  EXPECT_EQ(ReadAcceptedList(game.Text(), u"bin\\data.ver"), AcceptedList{}) << "not 40 bytes";
}

TEST_F(StateFiles, TheNextWritePutsARegularFileInThePlaceOfAFifo) {
  Prepare();
  Plant("FIFO");
  StoredTimestampFile dataDat(game.Text(), u"bin\\game.exe", 0.0);
  dataDat.Store(2.0);
  EXPECT_TRUE(fs::is_regular_file(game.Path() / "bin" / "data.dat"));
  EXPECT_EQ(ReadStoredTimestamp(game.Text(), u"bin\\data.dat"), 2.0);
  const AcceptedList accepted = AcceptedListOf(3, "a list");
  ASSERT_TRUE(WriteAcceptedList(game.Text(), u"bin\\data.ver", accepted));
  EXPECT_TRUE(fs::is_regular_file(game.Path() / "bin" / "data.ver"));
  EXPECT_EQ(ReadAcceptedList(game.Text(), u"bin\\data.ver"), accepted);
}

}  // namespace
}  // namespace engine
