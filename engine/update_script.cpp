#include "engine/update_script.h"

#include "platform/text.h"

namespace engine {
namespace {

std::string Utf8(std::u16string_view text) {
  return platform::Utf8FromUtf16(text);
}

std::string Posix(std::u16string_view path) {
  std::string text = Utf8(path);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

// A single-quoted shell word: a quote inside becomes '\''.
std::string Quoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

bool IsScriptSafeName(std::u16string_view name) {
  for (const char16_t c : name) {
    if (c < 0x20 || c == 0x7F || c == u'"' || c == u'%' || c == u'!' || c == u'^') return false;
  }
  return !name.empty();
}

std::string UpdateBatText(const UpdateScriptInput& input) {
  const std::string p = Utf8(input.newPath);
  // The system's own programs by their full paths: the script runs in the game folder, where a
  // planted taskkill.exe would otherwise be found first.
  std::string text =
      "@echo off\r\n\"%SystemRoot%\\System32\\chcp.com\" 65001\r\n"
      "\"%SystemRoot%\\System32\\taskkill.exe\" /PID " +
      std::to_string(input.processId) +
      "\r\n\"%SystemRoot%\\System32\\PING.EXE\" 127.0.0.1 -n 3 > nul\r\ndel \"" +
      Utf8(input.runningFileName) + "\"\r\n";
  if (input.renameNew) text += "ren \"" + p + ".new\" \"" + p + "\"\r\n";
  return text + "start \"\" \"" + p + "\"\r\ndel update.bat\r\n";
}

std::string UpdateShText(const UpdateScriptInput& input) {
  const std::string p = Quoted(Posix(input.newPath));
  const std::string pid = std::to_string(input.processId);
  // The launcher is usually on its way out already: give it time before asking it to end, and
  // again after asking.
  std::string text = "#!/bin/sh\ncd " + Quoted(Posix(input.programFolder)) + " || exit 1\n" +
                     "wait_old() { i=0; while kill -0 " + pid +
                     " 2>/dev/null && [ $i -lt 25 ]; do sleep 0.2; i=$((i+1)); done; }\n" +
                     "wait_old\nkill " + pid + " 2>/dev/null\nwait_old\n" + "rm -f -- " +
                     Quoted(Posix(input.runningFileName)) + "\n";
  if (input.renameNew) text += "mv -f -- " + Quoted(Posix(input.newPath) + ".new") + " " + p + "\n";
  // "./" keeps a bare file name from being looked up on PATH.
  return text + "chmod +x -- " + p + "\n(setsid " + Quoted("./" + Posix(input.newPath)) +
         " >/dev/null 2>&1 &)\nrm -f -- update.sh\n";
}

}  // namespace engine
