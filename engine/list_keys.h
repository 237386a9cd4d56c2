#pragma once
// The operator's list keys as a launcher holds them: resource LIST_KEY, Ed25519 public keys of 32
// bytes back to back. One key is the usual case; a rotation ships launchers that hold the current
// key and the next. A signature that can name its key does so by the key's id: the first 8 bytes
// of the SHA-256 of its 32 bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

inline constexpr std::size_t kListKeyBytes = 32;

using ListKeyId = std::array<std::uint8_t, 8>;

// The id of a 32-byte key.
ListKeyId KeyIdOf(std::span<const std::byte> key);

// The id as 16 lower-case hexadecimal digits, the first 16 of the key's SHA-256 as pakwright show
// prints it.
std::string KeyIdText(const ListKeyId& id);

// Whether `keys` is one key or more, each of 32 bytes.
bool IsListKeySet(std::span<const std::byte> keys);

// The keys of a set that IsListKeySet takes.
std::vector<std::span<const std::byte>> ListKeysOf(std::span<const std::byte> keys);

// Whether the two sets hold a key in common.
bool ShareAKey(std::span<const std::byte> keys, std::span<const std::byte> others);

}  // namespace engine
