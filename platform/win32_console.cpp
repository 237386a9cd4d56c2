#include <windows.h>

#include <iostream>
#include <optional>
#include <streambuf>
#include <string>

#include "platform/console.h"
#include "platform/text.h"
#include "platform/win32_text.h"

namespace platform {
namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// How many bytes at the end of `text` begin a UTF-8 sequence that has not arrived whole.
std::size_t CutSequenceBytes(const std::string& text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

// Writes UTF-8 to a console as UTF-16, whole characters at a time.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    WriteWhole();
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<std::size_t>(count));
    WriteWhole();
    return count;
  }

 private:
  void WriteWhole() {
    const std::size_t whole = pending_.size() - CutSequenceBytes(pending_);
    if (whole == 0) return;
    const std::u16string wide = Utf16FromUtf8(std::string_view(pending_).substr(0, whole));
    DWORD written = 0;
    WriteConsoleW(console_, Wide(wide), static_cast<DWORD>(wide.size()), &written, nullptr);
    pending_.erase(0, whole);
  }

  HANDLE console_;
  std::string pending_;  // the start of a character whose other bytes are still to come
};

// One standard stream turned to its console for as long as this lives.
class ConsoleStream {
 public:
  ConsoleStream(std::ostream& stream, HANDLE console)
      : stream_(stream), buffer_(console), previous_(stream.rdbuf(&buffer_)) {}
  ~ConsoleStream() { stream_.rdbuf(previous_); }
  ConsoleStream(const ConsoleStream&) = delete;
  ConsoleStream& operator=(const ConsoleStream&) = delete;

 private:
  std::ostream& stream_;
  ConsoleBuffer buffer_;
  std::streambuf* previous_;
};

}  // namespace

struct Utf8Console::Streams {
  std::optional<ConsoleStream> out;
  std::optional<ConsoleStream> err;
};

bool StandardOutputIsTerminal() {
  return IsConsole(GetStdHandle(STD_OUTPUT_HANDLE));
}

Utf8Console::Utf8Console() : streams_(std::make_unique<Streams>()) {
  std::cout.flush();
  std::cerr.flush();
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (IsConsole(out)) streams_->out.emplace(std::cout, out);
  if (IsConsole(err)) streams_->err.emplace(std::cerr, err);
}

Utf8Console::~Utf8Console() = default;

}  // namespace platform
