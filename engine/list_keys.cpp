/*
 * Handles the list-key resource, a run of 32-byte keys. It derives key ids from SHA-256, prints
 * them as hexadecimal, checks and splits the run into per-key spans, and tests two runs for a
 * common key. The spans from ListKeysOf point into the caller's bytes and last only as long as
 * those do.
 */
#include "engine/list_keys.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cassert>

namespace engine {

ListKeyId KeyIdOf(std::span<const std::byte> key) {
  assert(key.size() == kListKeyBytes);
  std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
  unsigned length = 0;
  EVP_Digest(key.data(), key.size(), digest.data(), &length, EVP_sha256(), nullptr);
  ListKeyId id{};
  // The id keeps the first 8 of the 32 digest bytes.
  std::copy_n(digest.begin(), id.size(), id.begin());
  return id;
}

std::string KeyIdText(const ListKeyId& id) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : id) {
    // For example byte 0xa5 gives "a5".
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

bool IsListKeySet(std::span<const std::byte> keys) {
  // For example 64 bytes is two keys, while 0 or 48 bytes is no set.
  return !keys.empty() && keys.size() % kListKeyBytes == 0;
}

std::vector<std::span<const std::byte>> ListKeysOf(std::span<const std::byte> keys) {
  assert(keys.size() % kListKeyBytes == 0);
  std::vector<std::span<const std::byte>> split;
  // The loop condition leaves out a trailing partial key.
  for (std::size_t at = 0; at + kListKeyBytes <= keys.size(); at += kListKeyBytes) {
    split.push_back(keys.subspan(at, kListKeyBytes));
  }
  return split;
}

// Compares every pair byte for byte, so an empty set on either side shares nothing.
bool ShareAKey(std::span<const std::byte> keys, std::span<const std::byte> others) {
  const auto ours = ListKeysOf(keys);
  return std::ranges::any_of(ListKeysOf(others), [&](std::span<const std::byte> other) {
    return std::ranges::any_of(
        ours, [&](std::span<const std::byte> key) { return std::ranges::equal(key, other); });
  });
}

}  // namespace engine
