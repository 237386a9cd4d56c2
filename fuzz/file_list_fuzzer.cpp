// Feeds arbitrary bodies to the file list parser, as a keyed launcher reads them (with the sha256
// attributes) and as any other does: it may accept, refuse or throw its own exception, but never
// crash, leak or read outside the body.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/file_list_parser.h"
#include "fuzz/discarding_message_boxes.h"
#include "platform/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::DiscardingMessageBoxes boxes;
  engine::FileSet files;
  engine::File self;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  for (const auto sha256 : {engine::Sha256Attributes::kIgnored, engine::Sha256Attributes::kRead}) {
    try {
      engine::ParseFileList(body, files, self, sha256);
    } catch (const platform::Exception&) {
    }
  }
  return 0;
}
