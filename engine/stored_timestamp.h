#pragma once
// data.dat: the launcher's only state, the timestamp of the newest file it has applied, as the 8
// bytes of a little-endian IEEE-754 double in the game executable's folder.
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// The path of the launcher's state file `name` beside data.dat.
std::u16string StateFilePath(std::u16string_view programFolder, std::u16string_view gameExecutable,
                             std::u16string_view name);

// The path of data.dat: `programFolder` (with its trailing separator) + the folder part of
// `gameExecutable` (up to and with its last separator; nothing without one) + "data.dat".
std::u16string DataDatPath(std::u16string_view programFolder, std::u16string_view gameExecutable);

// The stored timestamp of data.dat at `relative` below `folder`: 0.0 when the file does not exist;
// a file shorter than 8 bytes gives the low bytes, the missing ones zero. Bytes after the eighth
// are neither read nor looked at. A value that is not finite reads as 0.0: an infinity would make
// every later quick check trust every file. Read as platform::ReadFileStartBeneath reads, so
// anything but a regular file reached through no link (a link, a FIFO, a device) also reads as 0.0,
// a full check, and nothing makes the read wait or grow.
double ReadStoredTimestamp(std::u16string_view folder, std::u16string_view relative);

// Writes the 8 bytes of a finite `timestamp` to `relative` below `folder`, created anew through no
// link (platform::CreateBeneath, which throws on one), and flushes them to the disk. False when it
// could not be created, written or flushed.
bool WriteStoredTimestamp(std::u16string_view folder, std::u16string_view relative,
                          double timestamp);

// data.dat as one update run keeps it: the timestamp it holds, changed only through Store. What it
// holds when the run ends is the run's result, the next run's stored timestamp.
class StoredTimestampFile {
 public:
  // data.dat beside `gameExecutable` below `programFolder` (with its trailing separator), holding
  // `timestamp`.
  StoredTimestampFile(std::u16string programFolder, std::u16string_view gameExecutable,
                      double timestamp)
      : folder_(std::move(programFolder)),
        relative_(DataDatPath(u"", gameExecutable)),
        value_(timestamp) {}

  double Value() const { return value_; }
  // data.dat's path below the program folder.
  const std::u16string& RelativePath() const { return relative_; }
  // Writes `timestamp` when it differs from the value held; throws platform::Exception naming the
  // file and the error code when it cannot be written.
  void Store(double timestamp);

 private:
  std::u16string folder_;
  std::u16string relative_;
  double value_;
};

}  // namespace engine
