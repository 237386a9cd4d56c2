/*
 * Parses the rules file into three pattern lists and matches list paths against them with a
 * case-insensitive glob. Each query first turns the path's backslashes into slashes; GlobMatches
 * narrows the path to its file name when the pattern has no separator, and the recursive matcher
 * then walks pattern and path together, with "*" and "**" trying every split of what remains.
 */
#include "tools/publish/publish_rules.h"

#include <algorithm>
#include <stdexcept>

#include "platform/text_rules.h"

namespace publish {
namespace {

char Lower(char c) {
  // Only ASCII letters fold; every other byte, UTF-8 sequences included, must match exactly.
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A "?" stands for one character: a UTF-8 lead byte and its continuation bytes.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
  // Starts at 1 for the lead byte and adds each following byte of the form 10xxxxxx, stopping at
  // the end of the text.
  std::size_t length = 1;
  while (at + length < text.size() &&
         (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
    ++length;
  return length;
}

bool MatchFrom(std::string_view pattern, std::string_view path);

// "**" (with "**/" matching no folder too): every split of the rest of the path is a candidate.
bool MatchDoubleStar(std::string_view rest, std::string_view path) {
  if (rest.starts_with('/') && MatchFrom(rest.substr(1), path)) return true;
  for (std::size_t skip = 0; skip <= path.size(); ++skip) {
    if (MatchFrom(rest, path.substr(skip))) return true;
  }
  return false;
}

bool MatchStar(std::string_view rest, std::string_view path) {
  for (std::size_t skip = 0; skip <= path.size(); ++skip) {
    if (MatchFrom(rest, path.substr(skip))) return true;
    if (skip < path.size() && path[skip] == '/') return false;
  }
  return false;
}

bool MatchFrom(std::string_view pattern, std::string_view path) {
  // An empty pattern matches only an exhausted path, so every pattern is anchored at both ends.
  if (pattern.empty()) return path.empty();
  if (pattern.starts_with("**")) return MatchDoubleStar(pattern.substr(2), path);
  if (pattern.front() == '*') return MatchStar(pattern.substr(1), path);
  if (path.empty()) return false;
  if (pattern.front() == '?') {
    // "?" never matches a separator and consumes a whole UTF-8 character.
    return path.front() != '/' &&
           MatchFrom(pattern.substr(1), path.substr(CharacterLength(path, 0)));
  }
  return Lower(pattern.front()) == Lower(path.front()) &&
         MatchFrom(pattern.substr(1), path.substr(1));
}

bool AnyMatches(const std::vector<std::string>& patterns, std::string_view listPath) {
  const std::string path = platform::ForwardSlashes(listPath);
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& pattern) { return GlobMatches(pattern, path); });
}

void AddRule(PublishRules& rules, std::string_view line, int number) {
  // The kind runs to the first blank or tab and the pattern is the trimmed rest, so a kind without
  // a pattern is refused like an unknown kind.
  const std::size_t blank = line.find_first_of(" \t");
  const std::string_view kind = line.substr(0, blank);
  const std::string_view pattern =
      blank == std::string_view::npos ? std::string_view() : platform::Trim(line.substr(blank));
  std::vector<std::string>* patterns = kind == "critical" ? &rules.critical
                                       : kind == "once"   ? &rules.once
                                       : kind == "exec"   ? &rules.exec
                                                          : nullptr;
  if (patterns == nullptr || pattern.empty()) {
    throw std::runtime_error("line " + std::to_string(number) +
                             ": expected \"critical PATTERN\", \"once PATTERN\" or \"exec "
                             "PATTERN\", found \"" +
                             std::string(line) + "\"");
  }
  patterns->emplace_back(pattern);
}

}  // namespace

bool GlobMatches(std::string_view pattern, std::string_view path) {
  const std::string slashed = platform::ForwardSlashes(pattern);
  if (slashed.find('/') == std::string::npos) {
    path = path.substr(path.rfind('/') + 1);  // npos + 1 is 0: the whole path
  }
  return MatchFrom(slashed, path);
}

bool PublishRules::IsCritical(std::string_view listPath) const {
  return AnyMatches(critical, listPath);
}

bool PublishRules::IsOnce(std::string_view listPath) const {
  return AnyMatches(once, listPath);
}

bool PublishRules::IsExec(std::string_view listPath) const {
  return AnyMatches(exec, listPath);
}

PublishRules ReadPublishRules(std::string_view text) {
  PublishRules rules;
  // Lines count from 1 and include blank and comment lines, so an error names the line as it
  // stands in the file.
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = platform::Trim(text.substr(0, end));
    // A last line without a newline ends the loop; a trailing newline adds no empty line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (!line.empty() && line.front() != '#') AddRule(rules, line, number);
  }
  return rules;
}

}  // namespace publish
