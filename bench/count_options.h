#pragma once
// The command lines of the benchmarks: "--name N" pairs, each setting one count.
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace bench {

// Sets the count that each "--name N" pair of the command line names. Throws
// std::invalid_argument for an unknown name, a name without its count, or a count that is not a
// number or is below `least`.
inline void ReadCountOptions(int argc, char** argv,
                             std::initializer_list<std::pair<std::string_view, int*>> counts,
                             int least) {
  if (argc % 2 == 0) throw std::invalid_argument("a name without its count");
  for (int i = 1; i + 1 < argc; i += 2) {
    int* target = nullptr;
    for (const auto& [name, count] : counts) {
      if (name == argv[i]) target = count;
    }
    if (!target) throw std::invalid_argument(argv[i]);
    const int value = std::stoi(argv[i + 1]);
    if (value < least) throw std::invalid_argument(argv[i + 1]);
    *target = value;
  }
}

}  // namespace bench
