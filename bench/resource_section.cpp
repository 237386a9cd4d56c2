// What finding its resources costs a Linux program: opening its own file (/proc/self/exe), reading
// the ELF headers, mapping the resource section and decoding its archive, which the first
// platform::FindResourceData does once, against opening the same file and reading its first 64
// bytes (the least that any way of reading the file costs). This program carries the launcher's
// own resources. The first lookup also pays for the first run of its code (page faults on the
// program's text); later mappings show the work alone.
//
//   resource_section [--runs N]     (default 200)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "bench/command_options.h"
#include "platform/posix_resource_section.h"
#include "platform/resource_archive.h"
#include "platform/resources.h"

namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::micro>(duration).count();
}

double TimeOnce(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return Microseconds(Clock::now() - start);
}

struct Spread {
  double median;
  double largest;
};

Spread TimeRuns(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(TimeOnce(work));
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

// The program keeps its mapping for its lifetime; so does each run here, so that no unmapping is
// counted.
std::vector<std::unique_ptr<platform::MappedResourceSection>> kept;

std::size_t MapAndDecode() {
  kept.push_back(std::make_unique<platform::MappedResourceSection>("/proc/self/exe"));
  return platform::DecodeResourceArchive(kept.back()->Bytes()).size();
}

void ReadFileHeader() {
  const int descriptor = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  char header[64];
  if (pread(descriptor, header, sizeof header, 0) != sizeof header) std::perror("pread");
  close(descriptor);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 200;
  if (!bench::ReadOptionsOrShowUsage(argc, argv, {{"--runs", &runs}}, 1,
                                     "resource_section [--runs N]")) {
    return 2;
  }
  const double first = TimeOnce([] {
    platform::FindResourceData(platform::ResourceType::kRcData, std::u16string_view(u"MAIN_FORM"));
  });
  const double later = TimeOnce([] {
    platform::FindResourceData(platform::ResourceType::kRcData, std::u16string_view(u"CALADEA"));
  });
  std::size_t count = 0;
  kept.reserve(static_cast<std::size_t>(runs));
  const Spread mapped = TimeRuns(runs, [&count] { count = MapAndDecode(); });
  const Spread header = TimeRuns(runs, ReadFileHeader);
  std::printf("resources in this program: %zu\n", count);
  std::printf("first lookup in the process (find, map, decode): %.1f us; a later lookup %.1f us\n",
              first, later);
  std::printf("find, map and decode again, median of %d: %.1f us (largest %.1f us)\n", runs,
              mapped.median, mapped.largest);
  std::printf("reference: open, read 64 bytes, close, median: %.1f us (largest %.1f us)\n",
              header.median, header.largest);
  return 0;
}
