// Feeds arbitrary bodies to the file list parser: it may accept, refuse or throw its own exception,
// but never crash, leak or read outside the body.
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
  try {
    engine::ParseFileList(std::string_view(reinterpret_cast<const char*>(data), size), files, self);
  } catch (const platform::Exception&) {
  }
  return 0;
}
