#pragma once
// Who may read a file besides its owner, as the platform's own access rules say.
#include <filesystem>
#include <string>

namespace testing_support {

// In words ("group, others" or the accounts of a Windows access list); empty when only the
// file's owner may read it.
std::string OthersWhoMayRead(const std::filesystem::path& path);

}  // namespace testing_support
