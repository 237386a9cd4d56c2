#include "tools/publish/publish_command.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

#include "tools/publish/publisher.h"

namespace publish {
namespace {

constexpr std::string_view kUsage =
    "usage: publish GAME_DIR OUT_DIR [--rules FILE] [--self FILE] [--prune] [--follow-links]\n"
    "               [--threads N]\n";

constexpr platform::OptionHelp kOptions[] = {
    {"GAME_DIR", "the game folder to publish"},
    {"OUT_DIR", "the content folder to write: files.xml and one .bz2 per file"},
    {"--rules FILE",
     "lines \"critical PATTERN\", \"once PATTERN\" and \"exec PATTERN\" that mark files"},
    {"--self FILE", "publish the launcher's executable as the list's self entry"},
    {"--prune", "remove .bz2 files that the new list no longer names"},
    {"--follow-links", "publish what links to files point to (by default they are skipped)"},
    {"--threads N", "compress on N threads, 1 to 1024 (default: one per core)"},
};

unsigned ThreadCount(const std::string& text) {
  std::size_t used = 0;
  const unsigned long count = std::stoul(text, &used);
  if (used != text.size() || count == 0 || count > 1024) throw std::invalid_argument(text);
  return static_cast<unsigned>(count);
}

// The options, or nothing for a command line that does not fit the usage.
std::optional<PublishOptions> ReadOptions(const std::vector<std::string>& arguments) {
  PublishOptions options;
  std::vector<std::string> folders;
  options.threads = std::max(1u, std::thread::hardware_concurrency());
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == "--prune") {
      options.prune = true;
    } else if (argument == "--follow-links") {
      options.followLinks = true;
    } else if (argument == "--rules" && hasValue) {
      options.rulesFile = arguments[++i];
    } else if (argument == "--self" && hasValue) {
      options.selfFile = arguments[++i];
    } else if (argument == "--threads" && hasValue) {
      options.threads = ThreadCount(arguments[++i]);
    } else if (argument.starts_with("--")) {
      return std::nullopt;
    } else {
      folders.push_back(argument);
    }
  }
  if (folders.size() != 2) return std::nullopt;
  options.gameFolder = folders[0];
  options.outFolder = folders[1];
  return options;
}

}  // namespace

const platform::ProgramHelp kPublishHelp{
    "publish", "turns a game folder into the launcher's server content", kUsage, kOptions};

int RunPublish(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               bool terminal) {
  std::optional<PublishOptions> options;
  try {
    options = ReadOptions(arguments);
  } catch (const std::logic_error&) {
    err << "publish: --threads takes a count from 1 to 1024\n";
    return 2;
  }
  if (!options) {
    err << kUsage;
    return 2;
  }
  options->terminal = terminal;
  try {
    const PublishSummary summary = Publish(*options, out);
    out << "published " << summary.listed << " entries to " << options->outFolder.string() << " ("
        << summary.compressed << " compressed, " << summary.listed - summary.compressed
        << " unchanged";
    if (options->prune) out << ", " << summary.pruned << " stale .bz2 removed";
    out << ")\n";
    return 0;
  } catch (const std::exception& error) {
    err << "publish: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace publish
