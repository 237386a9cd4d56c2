/*
 * Reads the file's POSIX mode with stat and names the group and others read bits it finds, each
 * followed by a space.
 */
#include <sys/stat.h>

#include "tests/support/file_readers.h"

namespace testing_support {

std::string OthersWhoMayRead(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return "unknown: no such file";
  std::string others;
  if ((status.st_mode & S_IRGRP) != 0) others += "group ";
  if ((status.st_mode & S_IROTH) != 0) others += "others ";
  return others;
}

}  // namespace testing_support
