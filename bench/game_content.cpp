// Writes SIZE bytes of content shaped like what a game ships, for the download benchmarks: a mix of
// segments (16 KiB to 2 MiB) of already-compressed data (random bytes: textures, audio, video),
// text (scripts, configuration, subtitles: words of a Zipf-like vocabulary), tables (binary
// records with ids, slowly moving coordinates and small counters) and sparse data (mostly zeros:
// padding, masks). Nothing repeats beyond chance, so bzip2 sees real work in every block.
//
//   game_content OUT SIZE SEED
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Random = std::mt19937_64;

std::vector<std::string> Vocabulary(Random& random) {
  std::vector<std::string> words;
  for (int i = 0; i < 4000; ++i) {
    std::string word;
    const int letters = 2 + static_cast<int>(random() % 9);
    for (int l = 0; l < letters; ++l) word.push_back(static_cast<char>('a' + random() % 26));
    words.push_back(word);
  }
  return words;
}

void Packed(std::string& out, std::size_t size, Random& random) {
  while (size >= 8) {
    const std::uint64_t value = random();
    out.append(reinterpret_cast<const char*>(&value), 8);
    size -= 8;
  }
}

void Text(std::string& out, std::size_t size, Random& random,
          const std::vector<std::string>& words) {
  std::uniform_real_distribution<double> unit(0, 1);
  const std::size_t end = out.size() + size;
  while (out.size() < end) {
    const double u = unit(random);
    out += words[static_cast<std::size_t>(u * u * u * static_cast<double>(words.size()))];
    const std::uint64_t mark = random() % 20;
    out += mark == 0   ? "\n"
           : mark == 1 ? ", "
           : mark == 2 ? " = " + std::to_string(random() % 1000) + ";\n"
                       : " ";
  }
}

void Tables(std::string& out, std::size_t size, Random& random) {
  float position[3] = {0, 0, 0};
  std::uint32_t id = static_cast<std::uint32_t>(random() % 100000);
  std::normal_distribution<float> step(0, 0.5f);
  for (std::size_t written = 0; written + 32 <= size; written += 32) {
    char record[32] = {};
    id += 1 + static_cast<std::uint32_t>(random() % 3);
    std::memcpy(record, &id, 4);
    for (float& axis : position) axis += step(random);
    std::memcpy(record + 4, position, 12);
    const std::uint16_t counters[2] = {static_cast<std::uint16_t>(random() % 16),
                                       static_cast<std::uint16_t>(random() % 300)};
    std::memcpy(record + 16, counters, 4);
    out.append(record, sizeof(record));
  }
}

void Sparse(std::string& out, std::size_t size, Random& random) {
  const std::size_t end = out.size() + size;
  while (out.size() < end) {
    out.append(random() % 200, '\0');
    out.push_back(static_cast<char>(1 + random() % 255));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: game_content OUT SIZE SEED\n");
    return 2;
  }
  const std::size_t size = std::strtoull(argv[2], nullptr, 10);
  Random random(std::strtoull(argv[3], nullptr, 10));
  const std::vector<std::string> words = Vocabulary(random);
  std::ofstream file(argv[1], std::ios::binary);
  std::string out;
  for (std::size_t total = 0; total < size;) {
    const std::size_t length = std::min<std::size_t>(size - total, 16384 + random() % (2 << 20));
    const std::uint64_t kind = random() % 20;  // 7 packed, 5 text, 5 tables, 3 sparse
    out.clear();
    if (kind < 7)
      Packed(out, length, random);
    else if (kind < 12)
      Text(out, length, random, words);
    else if (kind < 17)
      Tables(out, length, random);
    else
      Sparse(out, length, random);
    out.resize(std::min(out.size(), length));
    while (out.size() < length) out.push_back(static_cast<char>(random()));
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    total += out.size();
  }
  return file ? 0 : 1;
}
