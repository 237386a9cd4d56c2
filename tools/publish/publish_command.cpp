/*
 * Parses the publish command line and runs it. --make-key, only as the first argument, goes
 * straight to key creation; otherwise the two flags are read alone, value options consume the next
 * argument and any other argument is one of the two folders. A bad number, an unknown option or a
 * wrong folder count ends with usage and status 2, a failing publish prints its error with status
 * 1, and success prints a summary of what Publish returned.
 */
#include "tools/publish/publish_command.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

#include "tools/publish/publisher.h"
#include "tools/publish/utf8_paths.h"

namespace publish {
namespace {

constexpr std::string_view kUsage =
    "usage: publish GAME_DIR OUT_DIR [--rules FILE] [--self FILE] [--game-exe PATH] [--prune]\n"
    "               [--follow-links] [--threads N]\n"
    "               [--sign KEY [--sign NEXT_KEY] [--list-version N] [--expires DAYS]]\n"
    "       publish --make-key PRIVATE_KEY PUBLIC_KEY\n";

// The ranges this help names repeat the bounds that ReadValueOption passes to Count.
constexpr platform::OptionHelp kOptions[] = {
    {"GAME_DIR", "the game folder to publish"},
    {"OUT_DIR", "the content folder to write: files.xml and one .bz2 per file"},
    {"--rules FILE",
     "lines \"critical PATTERN\", \"once PATTERN\" and \"exec PATTERN\" that mark files"},
    {"--self FILE", "publish the launcher's executable as the list's self entry"},
    {"--game-exe PATH",
     "the game executable as the launchers' settings name it (bin\\game.exe): the launcher's "
     "data.dat and data.ver beside it are skipped (without it: in every folder)"},
    {"--prune", "remove .bz2 files that the new list no longer names"},
    {"--follow-links", "publish what links to files point to (by default they are skipped)"},
    {"--threads N", "compress on N threads, 1 to 1024 (default: one per core)"},
    {"--sign KEY",
     "write files.xml.sig, signed with the PEM Ed25519 private key KEY, and a SHA-256 of every "
     "file in the list; again with the next key during a key rotation (both sign)"},
    {"--list-version N",
     "the signed list's version, above OUT_DIR's files.xml.version and at most 100 years of "
     "seconds ahead of the clock (default: UTC seconds, or the next version)"},
    {"--expires DAYS", "the signature expires after DAYS days, 1 to 3650 (default: 30)"},
    {"OUT_DIR/files.xml.version",
     "the newest version signed for OUT_DIR, which an unsigned publish keeps: signing into a new "
     "OUT_DIR, copy it over from the old one or give --list-version above it"},
    {"--make-key PRIVATE_KEY PUBLIC_KEY",
     "write a new signing key: PEM private key, 32-byte public key for the launcher's build"},
};

// A whole decimal number from `lowest` to `highest`; std::invalid_argument (or out_of_range) else.
std::uint64_t Count(const std::string& text, std::uint64_t lowest, std::uint64_t highest) {
  std::size_t used = 0;
  // stoull skips leading blanks and accepts a minus sign by wrapping the value, so the checks
  // below refuse trailing text ("12x" uses 2 of 3 characters) and a leading '-'; an empty text
  // throws from stoull before front() is reached.
  const unsigned long long count = std::stoull(text, &used);
  if (used != text.size() || text.front() == '-' || count < lowest || count > highest) {
    throw std::invalid_argument(text);
  }
  return count;
}

SigningOptions& Signing(PublishOptions& options) {
  // The first signing option creates the signing settings; ReadOptions refuses them afterwards if
  // no --sign gave a key.
  if (!options.signing) options.signing.emplace();
  return *options.signing;
}

// False for an option that is not one of these.
bool ReadValueOption(const std::string& name, const std::string& value, PublishOptions& options) {
  if (name == "--rules") {
    options.rulesFile = PathFromUtf8(value);
  } else if (name == "--self") {
    options.selfFile = PathFromUtf8(value);
  } else if (name == "--game-exe") {
    options.gameExecutable = value;
  } else if (name == "--threads") {
    // The cast cannot lose bits: Count has already bounded the value to 1024.
    options.threads = static_cast<unsigned>(Count(value, 1, 1024));
  } else if (name == "--sign") {
    Signing(options).keyFiles.push_back(PathFromUtf8(value));
  } else if (name == "--list-version") {
    // Any value from 1 up passes here; ListSigner then checks it against the newest signed version
    // and the clock.
    Signing(options).version = Count(value, 1, UINT64_MAX);
  } else if (name == "--expires") {
    Signing(options).expiryDays = static_cast<unsigned>(Count(value, 1, kLongestExpiryDays));
  } else {
    return false;
  }
  return true;
}

// The options, or nothing for a command line that does not fit the usage.
std::optional<PublishOptions> ReadOptions(const std::vector<std::string>& arguments) {
  PublishOptions options;
  std::vector<std::string> folders;
  // hardware_concurrency may report 0, so the default is at least one thread.
  options.threads = std::max(1u, std::thread::hardware_concurrency());
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--prune") {
      options.prune = true;
    } else if (argument == "--follow-links") {
      options.followLinks = true;
    } else if (!argument.starts_with("--")) {
      folders.push_back(argument);
    } else if (i + 1 >= arguments.size() || !ReadValueOption(argument, arguments[i + 1], options)) {
      return std::nullopt;
    } else {
      // Skips the value just consumed.
      ++i;
    }
  }
  // --list-version and --expires belong to a signature.
  if (folders.size() != 2 || (options.signing && options.signing->keyFiles.empty())) {
    return std::nullopt;
  }
  options.gameFolder = PathFromUtf8(folders[0]);
  options.outFolder = PathFromUtf8(folders[1]);
  return options;
}

int MakeKey(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  // arguments[0] is --make-key itself, so exactly two paths must follow.
  if (arguments.size() != 3) {
    err << kUsage;
    return 2;
  }
  try {
    MakeListKey(PathFromUtf8(arguments[1]), PathFromUtf8(arguments[2]));
  } catch (const std::exception& error) {
    err << "publish: " << error.what() << "\n";
    return 1;
  }
  out << "wrote the private key " << arguments[1] << " (keep it off the server) and the public key "
      << arguments[2] << " (build the launcher with LAUNCHER_LIST_PUBLIC_KEY_FILE=" << arguments[2]
      << ")\n";
  return 0;
}

void ReportSummary(const PublishOptions& options, const PublishSummary& summary,
                   std::ostream& out) {
  out << "published " << summary.listed << " entries to " << Utf8Text(options.outFolder) << " ("
      << summary.compressed << " compressed, " << summary.listed - summary.compressed
      << " unchanged";
  if (options.prune) out << ", " << summary.pruned << " stale .bz2 removed";
  out << ")\n";
  if (summary.signedVersion) {
    // `signing` is set whenever a version was signed, because Publish creates a signer only from
    // it.
    const std::size_t keys = options.signing->keyFiles.size();
    out << "signed files.xml as version " << *summary.signedVersion << ", valid for "
        << options.signing->expiryDays << " days";
    if (keys > 1) out << ", with " << keys << " keys";
    out << "\n";
  }
}

}  // namespace

const platform::ProgramHelp kPublishHelp{
    "publish", "turns a game folder into the launcher's server content", kUsage, kOptions};

int RunPublish(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               bool terminal) {
  // --make-key counts only as the first argument; anywhere else it reaches ReadValueOption and is
  // refused as unknown.
  if (!arguments.empty() && arguments.front() == "--make-key") return MakeKey(arguments, out, err);
  std::optional<PublishOptions> options;
  try {
    options = ReadOptions(arguments);
  } catch (const std::logic_error&) {
    err << "publish: --threads takes a count from 1 to 1024, --expires from 1 to 3650 days, "
           "--list-version a whole number above 0\n";
    return 2;
  }
  if (!options) {
    err << kUsage;
    return 2;
  }
  // Set after parsing, as it comes from the console rather than the arguments.
  options->terminal = terminal;
  try {
    ReportSummary(*options, Publish(*options, out), out);
    return 0;
  } catch (const std::exception& error) {
    err << "publish: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace publish
