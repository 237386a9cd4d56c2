#include "engine/file_md5.h"

#include <vector>

#include "engine/md5.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"

namespace engine {

bool FileMd5(std::u16string_view path, Md5Digest& digest) {
  platform::FileHandle file = platform::OpenForReading(path, platform::ShareMode::kAll);
  if (!file.IsOpen()) {
    const auto code = static_cast<long long>(platform::LastErrorCode());
    platform::ShowMessageBox(path, platform::DecimalText(code), platform::MessageIcon::kNone);
    return false;
  }
  MD5_CTX context;
  if (MD5_Init(&context) != 1) return false;
  std::vector<unsigned char> block(65536);
  for (;;) {
    const std::int64_t got = file.Read(block.data(), block.size());
    if (got <= 0) break;
    if (MD5_Update(&context, block.data(), static_cast<std::size_t>(got)) != 1) return false;
  }
  return MD5_Final(digest.data(), &context) == 1;
}

}  // namespace engine
