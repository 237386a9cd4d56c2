#pragma once
// The check of files.xml.sig (its layout: list_signature_file.h) against the operator's public key.
#include <cstddef>
#include <span>
#include <string_view>

#include "engine/list_signature_file.h"

namespace engine {

inline constexpr std::size_t kListKeyBytes = 32;

// True when `signature` was made over `list` by the private half of the 32-byte `publicKey`.
bool IsSignedBy(std::span<const std::byte> publicKey, const ListSignature& signature,
                std::string_view list);

}  // namespace engine
