#include "testkit/process_stats.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// The parent's id from /proc/PID/stat: the fourth field, after the name in parentheses (which may
// hold spaces and parentheses itself).
int ParentOf(const fs::path& stat) {
  std::ifstream file(stat);
  const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t end = line.rfind(')');
  if (end == std::string::npos) return -1;
  std::istringstream rest(line.substr(end + 1));
  std::string state;
  int parent = -1;
  rest >> state >> parent;
  return parent;
}

}  // namespace

std::vector<int> ProcessWithChildren(int pid) {
  std::vector<int> pids;
  if (!fs::exists("/proc/" + std::to_string(pid))) return pids;
  pids.push_back(pid);
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (ParentOf(entry.path() / "stat") == pid) pids.push_back(std::stoi(name));
  }
  return pids;
}

std::chrono::nanoseconds ProcessorTime(const std::vector<int>& pids) {
  std::chrono::nanoseconds total{0};
  for (const int pid : pids) {
    std::error_code error;
    for (const fs::directory_entry& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
      std::ifstream schedstat(task.path() / "schedstat");
      long long onProcessor = 0;
      if (schedstat >> onProcessor) total += std::chrono::nanoseconds(onProcessor);
    }
  }
  return total;
}

std::string WaitChannel(int pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/wchan");
  std::string channel;
  std::getline(file, channel);
  return channel;
}

}  // namespace testing_support
