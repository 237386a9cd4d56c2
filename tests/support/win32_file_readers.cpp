#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <memory>

#include "tests/support/file_readers.h"

namespace testing_support {
namespace {

struct LocalRelease {
  void operator()(void* memory) const { LocalFree(memory); }
};

std::string SidText(PSID sid) {
  char* text = nullptr;
  if (!ConvertSidToStringSidA(sid, &text)) return "?";
  const std::unique_ptr<void, LocalRelease> release(text);
  return text;
}

// An entry for the local system account is no reader: it reads every file anyway, and Wine, which
// derives a file's access list from its Unix mode, names it beside the owner.
bool IsOwnerOrSystem(PSID sid, PSID owner) {
  return EqualSid(sid, owner) || IsWellKnownSid(sid, WinLocalSystemSid);
}

}  // namespace

std::string OthersWhoMayRead(const std::filesystem::path& path) {
  PSID owner = nullptr;
  PACL access = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                            &access, nullptr, &descriptor) != ERROR_SUCCESS) {
    return "unknown: no access list";
  }
  const std::unique_ptr<void, LocalRelease> release(descriptor);
  if (access == nullptr) return "everyone (no access list)";
  std::string others;
  for (DWORD i = 0; i < access->AceCount; ++i) {
    void* entry = nullptr;
    if (!GetAce(access, i, &entry)) return "unknown: unreadable entry";
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    const PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    if ((allowed->Mask & (FILE_READ_DATA | GENERIC_READ | GENERIC_ALL)) != 0 &&
        !IsOwnerOrSystem(sid, owner)) {
      others += SidText(sid) + " ";
    }
  }
  return others;
}

}  // namespace testing_support
