#pragma once
// The operator's signing key and files.xml.sig (engine/list_signature.h). The private key stays on
// the operator's machine; the launcher's build embeds the public one.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace publish {

// A signature is good for this long unless --expires says otherwise: long enough to publish
// monthly, short enough that a stolen old list stops working.
inline constexpr unsigned kDefaultExpiryDays = 30;
inline constexpr unsigned kLongestExpiryDays = 3650;

inline constexpr const char* kSignatureName = "files.xml.sig";

// Versions stay below 2^63: one at the top of the range, a slip such as a negative number read as
// unsigned, would leave the players who took it no version to grow to.
inline constexpr std::uint64_t kVersionLimit = std::uint64_t{1} << 63;
// How far ahead of the clock a version may be, in seconds (100 years): further is a slip (a
// date-like number, a digit too many), after which players refuse every version taken from the
// clock for a century.
inline constexpr std::uint64_t kFarthestAhead = 3'155'760'000;

// Writes a new Ed25519 key pair: `privateFile` as PEM (PKCS#8, as `openssl genpkey -algorithm
// ed25519` writes it), readable by its owner only, `publicFile` as the 32 raw bytes that
// LAUNCHER_LIST_PUBLIC_KEY_FILE takes. Never writes over an existing file. Throws
// std::runtime_error with a message for the operator.
void MakeListKey(const std::filesystem::path& privateFile, const std::filesystem::path& publicFile);

struct SigningOptions {
  // PEM Ed25519 private keys: one signs in the format every launcher reads; several (a key
  // rotation) sign the same list side by side, each signature naming its key.
  std::vector<std::filesystem::path> keyFiles;
  std::optional<std::uint64_t> version;  // default: the UTC second, or the next version above it
  unsigned expiryDays = kDefaultExpiryDays;
};

// One signing ready to run: the keys are loaded and the version chosen before anything is written.
class ListSigner {
 public:
  // `newest` is the newest version signed before (0: none): versions only grow. The version is
  // above it, below kVersionLimit and at most kFarthestAhead beyond the clock, unless it is the one
  // right after `newest` (players who hold `newest` can take no other). Throws std::runtime_error
  // for an unreadable key, a key given twice or a version that breaks these rules.
  ListSigner(const SigningOptions& options, std::uint64_t newest);
  ~ListSigner();
  ListSigner(const ListSigner&) = delete;
  ListSigner& operator=(const ListSigner&) = delete;

  std::uint64_t Version() const { return version_; }
  // The bytes of files.xml.sig for `list`.
  std::string Sign(std::string_view list) const;

 private:
  struct Key;
  // The keys of `files`, each with its id; throws for one that cannot be read or is given twice.
  static std::vector<Key> ReadKeys(const std::vector<std::filesystem::path>& files);

  std::vector<Key> keys_;
  std::uint64_t version_;
  std::uint64_t expires_;
};

}  // namespace publish
