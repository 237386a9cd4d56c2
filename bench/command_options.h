#pragma once
// The command lines of the benchmarks: "--name VALUE" pairs, each setting a count or a text.
#include <initializer_list>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace bench {

using OptionTarget = std::variant<int*, std::string*>;
using Options = std::initializer_list<std::pair<std::string_view, OptionTarget>>;

// Sets what each "--name VALUE" pair of the command line names. Throws std::invalid_argument for
// an unknown name, a name without its value, or a count that is not a number or is below `least`.
inline void ReadOptions(int argc, char** argv, Options options, int least) {
  if (argc % 2 == 0) throw std::invalid_argument("a name without its value");
  for (int i = 1; i + 1 < argc; i += 2) {
    const OptionTarget* target = nullptr;
    for (const auto& [name, option] : options) {
      if (name == argv[i]) target = &option;
    }
    if (!target) throw std::invalid_argument(argv[i]);
    if (std::string* const* text = std::get_if<std::string*>(target)) {
      **text = argv[i + 1];
      continue;
    }
    const int value = std::stoi(argv[i + 1]);
    if (value < least) throw std::invalid_argument(argv[i + 1]);
    *std::get<int*>(*target) = value;
  }
}

// ReadOptions for a program's entry: false, with `usage` on the error stream, when the command
// line is not understood.
inline bool ReadOptionsOrShowUsage(int argc, char** argv, Options options, int least,
                                   std::string_view usage) {
  try {
    ReadOptions(argc, argv, options, least);
    return true;
  } catch (const std::exception&) {
    std::cerr << "usage: " << usage << "\n";
    return false;
  }
}

}  // namespace bench
