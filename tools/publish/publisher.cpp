/*
 * Builds the published content for one run. Publish checks the folders, reads the recorded
 * versions and prepares any signer before the output is touched, then collects the game items with
 * the --self launcher first, hashes all of them in parallel, and compares each with the previous
 * files.xml to keep timestamps and sizes of unchanged ones. The rest are compressed into
 * temporaries that are renamed into place, then the list and its signature or version record are
 * written and stale archives are pruned. Items live in one vector, with index 0 the self entry
 * when there is one.
 */
#include "tools/publish/publisher.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/text.h"
#include "tools/publish/bzip2_file.h"
#include "tools/publish/file_digest.h"
#include "tools/publish/file_list_xml.h"
#include "tools/publish/file_system.h"
#include "tools/publish/file_text.h"
#include "tools/publish/game_folder.h"
#include "tools/publish/parallel_jobs.h"
#include "tools/publish/path_rules.h"
#include "tools/publish/progress_line.h"
#include "tools/publish/publish_rules.h"
#include "tools/publish/utf8_paths.h"
#include "tools/publish/version_record.h"

namespace publish {
namespace {

namespace fs = std::filesystem;

// One element of the new list and where its content comes from.
struct Item {
  ListEntry entry;
  fs::path source;
  // The source file's size, which progress totals count.
  std::uintmax_t bytes = 0;
  bool compress = false;
};

fs::path Bz2Path(const fs::path& outFolder, const std::string& listPath) {
  // Backslashes become "/" and .bz2 is appended, so bin\game.exe lands at
  // OUT_DIR/bin/game.exe.bz2.
  std::string relative = listPath;
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  return outFolder / PathFromUtf8(relative + ".bz2");
}

// Whether `inner` is `outer` or lies below it. Folders are compared as the file system knows
// them, so another spelling of a folder (letter case on Windows, a link) is still the same one.
bool IsInside(const fs::path& inner, const fs::path& outer) {
  // Walks from `inner` up through its parents; the root is its own parent, which ends the walk.
  for (fs::path folder = inner;; folder = folder.parent_path()) {
    if (fs::equivalent(folder, outer)) return true;
    if (folder == folder.parent_path()) return false;
  }
}

void CheckFolders(const PublishOptions& options) {
  if (!fs::is_directory(options.gameFolder)) {
    throw std::runtime_error(Utf8Text(options.gameFolder) + " is not a folder");
  }
  // The output folder is created first because canonical needs an existing path.
  fs::create_directories(options.outFolder);
  const fs::path game = fs::canonical(options.gameFolder);
  const fs::path out = fs::canonical(options.outFolder);
  if (IsInside(out, game) || IsInside(game, out)) {
    throw std::runtime_error(
        "the game folder and the output folder must not lie inside each other");
  }
}

PublishedList ReadPreviousList(const fs::path& outFolder) {
  const fs::path list = outFolder / "files.xml";
  // No earlier list means a first publish: every item is then new and compressed.
  if (!fs::exists(list)) return {};
  try {
    return ReadPublishedList(ReadText(list));
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(Utf8Text(list) + " cannot be read (" + error.what() +
                             "); move it away to publish from scratch");
  }
}

// Later timestamps must order after every earlier one however the clock stands.
double NewTimestamp(const PublishedList& previous) {
  const std::chrono::duration<double> now = std::chrono::system_clock::now().time_since_epoch();
  // nextafter gives the smallest double above the previous newest, so with a previous 1000.5 and a
  // clock reading 900 the new timestamp lands just above 1000.5.
  return std::max(now.count(), std::nextafter(previous.newestTimestamp, HUGE_VAL));
}

// The launcher's own files, as far as publish knows the launchers' settings.
engine::OwnFiles LauncherFiles(const PublishOptions& options) {
  engine::OwnFiles own;
  if (options.gameExecutable) {
    std::string path = *options.gameExecutable;
    // Forward slashes become the backslashes that list paths use before the path is checked.
    std::replace(path.begin(), path.end(), '/', '\\');
    // A path the launchers' settings cannot hold would match no folder, and skip nothing there.
    if (const auto reason = UnsafePathReason(path)) {
      throw std::runtime_error("--game-exe " + *options.gameExecutable + ": " + *reason);
    }
    own = engine::LauncherOwnFiles(platform::Utf16FromUtf8(path), {});
  }
  if (options.selfFile) {
    // Only the file name of --self is added, the same name its list entry gets.
    own.launchers.push_back(platform::Utf16FromUtf8(Utf8Text(options.selfFile->filename())));
  }
  return own;
}

std::vector<Item> GameItems(const PublishOptions& options, std::ostream& out) {
  PublishRules rules;
  if (options.rulesFile) {
    try {
      rules = ReadPublishRules(ReadText(*options.rulesFile));
    } catch (const std::runtime_error& error) {
      throw std::runtime_error(Utf8Text(*options.rulesFile) + ": " + error.what());
    }
  }
  std::vector<Item> items;
  for (GameFile& file :
       ScanGameFolder(options.gameFolder, options.followLinks, LauncherFiles(options), out)) {
    Item item{{}, std::move(file.source), file.bytes};
    // The flags are read from listPath before it is moved into the entry.
    item.entry.critical = rules.IsCritical(file.listPath);
    item.entry.once = rules.IsOnce(file.listPath);
    item.entry.exec = rules.IsExec(file.listPath);
    item.entry.path = std::move(file.listPath);
    items.push_back(std::move(item));
  }
  return items;
}

Item SelfItem(const fs::path& selfFile, const std::vector<Item>& gameItems) {
  if (!fs::is_regular_file(selfFile)) {
    throw std::runtime_error(Utf8Text(selfFile) + " is not a file");
  }
  Item self{{}, selfFile, fs::file_size(selfFile)};
  self.entry.path = Utf8Text(selfFile.filename());
  if (auto reason = UnsafePathReason(self.entry.path)) {
    throw std::runtime_error("cannot publish the launcher as " + self.entry.path + ": " + *reason);
  }
  // Whole list paths are compared ignoring case, so a launcher-named file in a subfolder passes
  // and one at the top of the game folder is refused.
  for (const Item& item : gameItems) {
    if (platform::CompareTextIgnoreCase(platform::Utf16FromUtf8(item.entry.path),
                                        platform::Utf16FromUtf8(self.entry.path)) == 0) {
      throw std::runtime_error("the game folder holds " + item.entry.path +
                               ", the name of the launcher given with --self; leave the launcher "
                               "out of the game folder");
    }
  }
  return self;
}

std::uint64_t TotalBytes(const std::vector<Item>& items, const std::vector<std::size_t>& chosen) {
  std::uint64_t total = 0;
  for (const std::size_t i : chosen) total += items[i].bytes;
  return total;
}

void RunStep(const std::string& step, std::vector<Item>& items,
             const std::vector<std::size_t>& chosen, const PublishOptions& options,
             std::ostream& out, const std::function<void(Item&)>& work) {
  ProgressLine progress(out, options.terminal, step, chosen.size(), TotalBytes(items, chosen));
  RunInParallel(
      chosen.size(), options.threads,
      [&](std::size_t i) -> std::uint64_t {
        // Each job reports its item's source size, so progress is counted in source bytes.
        work(items[chosen[i]]);
        return items[chosen[i]].bytes;
      },
      [&](std::size_t done, std::uint64_t bytes) { progress.Show(done, bytes); });
  progress.Finish();
}

std::vector<std::size_t> AllOf(const std::vector<Item>& items) {
  std::vector<std::size_t> all(items.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  return all;
}

// Keeps what an unchanged file had; marks the rest for compression.
void Decide(Item& item, const ListEntry* previous, double newTimestamp, const fs::path& outFolder) {
  // Where both lists carry a SHA-256, it must agree too.
  const bool sameContent = previous && previous->hash == item.entry.hash &&
                           (previous->sha256.empty() || item.entry.sha256.empty() ||
                            previous->sha256 == item.entry.sha256);
  // An unchanged file keeps its old timestamp even when its archive must be rewritten; a changed
  // one takes this run's shared timestamp.
  item.entry.timestamp = sameContent ? previous->timestamp : newTimestamp;
  std::error_code missing;
  // The archive on the server must have the size the previous list recorded; a missing or
  // differing one, for example deleted by hand, is compressed again.
  const std::uintmax_t onServer = fs::file_size(Bz2Path(outFolder, item.entry.path), missing);
  if (sameContent && !missing && onServer == static_cast<std::uintmax_t>(previous->size)) {
    item.entry.size = previous->size;
  } else {
    item.compress = true;
  }
}

void RenameCompressed(std::vector<Item>& items, const fs::path& outFolder) {
  for (const Item& item : items) {
    if (!item.compress) continue;
    const fs::path target = Bz2Path(outFolder, item.entry.path);
    // Renaming starts only after every compression succeeded, so a failed compression leaves the
    // existing archives untouched.
    RenameOver(TemporaryPath(target), target);
  }
}

void RemoveTemporaries(const std::vector<Item>& items, const fs::path& outFolder) {
  for (const Item& item : items) {
    // Removal errors, such as a temporary that was never created, are ignored so that cleanup does
    // not replace the exception being rethrown.
    std::error_code ignored;
    if (item.compress) {
      fs::remove(TemporaryPath(Bz2Path(outFolder, item.entry.path)), ignored);
    }
  }
}

// Reads the key and chooses the version before anything is written; nothing without signing.
std::unique_ptr<ListSigner> Signer(const PublishOptions& options, const SeenVersions& seen,
                                   std::ostream& out) {
  if (!options.signing) return nullptr;
  // A bad key or version throws here, before anything is written.
  auto signer = std::make_unique<ListSigner>(*options.signing, seen.Newest());
  if (seen.Newest() == 0) {
    out << "no list was signed for " << Utf8Text(options.outFolder) << " before: if lists signed "
        << "with this key were published from another folder, copy its " << kVersionRecordName
        << " here first, or give --list-version above their version\n";
  }
  return signer;
}

void WriteList(const fs::path& outFolder, const std::string& list, const ListSigner* signer,
               const SeenVersions& seen, std::ostream& out) {
  // Signing comes first, so a failing signature leaves the folder as it was.
  const std::string signature = signer ? signer->Sign(list) : "";
  // The record grows before the list that carries the version is out: whatever fails later, the
  // next signed publish starts above it. The signature an unsigned publish removes may be the only
  // trace of its version (a folder signed before the record was kept).
  if (signer) {
    WriteVersionRecord(outFolder, signer->Version());
  } else if (seen.published > seen.recorded) {
    WriteVersionRecord(outFolder, seen.published);
  }
  WriteAtomically(outFolder / "files.xml", list);
  const fs::path signaturePath = outFolder / kSignatureName;
  if (signer) {
    WriteAtomically(signaturePath, signature);
  } else if (fs::remove(signaturePath)) {
    out << "removed " << kSignatureName << ": it signed an earlier list\n";
  }
}

std::size_t Prune(const fs::path& outFolder, const std::vector<Item>& items) {
  std::set<fs::path::string_type> listed;
  // Listed archives and the files found on disk are keyed the same way, so they compare equal
  // whatever their spelling.
  for (const Item& item : items) listed.insert(StoredNameKey(Bz2Path(outFolder, item.entry.path)));
  std::vector<fs::path> stale;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(outFolder)) {
    const fs::path extension = entry.path().extension();
    // Only .bz2 archives and leftover temporaries are candidates; files.xml and its signature
    // never are.
    const bool ours = extension == ".bz2" || extension == kTemporarySuffix;
    if (entry.is_regular_file() && ours && !listed.contains(StoredNameKey(entry.path()))) {
      stale.push_back(entry.path());
    }
  }
  // Deletion waits until the walk is over, since removing entries during a directory iteration
  // leaves unspecified whether later entries are seen.
  for (const fs::path& path : stale) fs::remove(path);
  return stale.size();
}

// Returns the items to compress.
std::vector<std::size_t> DecideAll(std::vector<Item>& items, bool hasSelf,
                                   const PublishedList& previous, const fs::path& outFolder) {
  // One timestamp serves every changed item of this run.
  const double newTimestamp = NewTimestamp(previous);
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto found = previous.entries.find(items[i].entry.path);
    const ListEntry* before = found == previous.entries.end() ? nullptr : &found->second;
    // The self entry at index 0 is compared with the previous list's self entry, not with a game
    // file of the same path.
    if (hasSelf && i == 0) before = previous.self ? &*previous.self : nullptr;
    Decide(items[i], before, newTimestamp, outFolder);
    if (items[i].compress) changed.push_back(i);
  }
  return changed;
}

void CompressChanged(std::vector<Item>& items, const std::vector<std::size_t>& changed,
                     const PublishOptions& options, std::ostream& out) {
  try {
    RunStep("compressing", items, changed, options, out, [&](Item& item) {
      const fs::path target = Bz2Path(options.outFolder, item.entry.path);
      fs::create_directories(target.parent_path());
      // The returned size is the archive's, which Decide compares with the file on the server in a
      // later run.
      item.entry.size = CompressFile(item.source, TemporaryPath(target));
    });
    RenameCompressed(items, options.outFolder);
  } catch (...) {
    // A failure in compression or renaming removes the temporaries still present and rethrows.
    RemoveTemporaries(items, options.outFolder);
    throw;
  }
}

std::string ListText(const std::vector<Item>& items, bool hasSelf) {
  std::optional<ListEntry> self;
  // The self item is at the front because Publish inserted it there.
  if (hasSelf) self = items.front().entry;
  std::vector<ListEntry> entries;
  for (std::size_t i = hasSelf ? 1 : 0; i < items.size(); ++i) entries.push_back(items[i].entry);
  return WriteFileList(self, entries);
}

}  // namespace

PublishSummary Publish(const PublishOptions& options, std::ostream& out) {
  CheckFolders(options);
  const SeenVersions seen = ReadSeenVersions(options.outFolder);
  const std::unique_ptr<ListSigner> signer = Signer(options, seen, out);
  std::vector<Item> items = GameItems(options, out);
  const bool hasSelf = options.selfFile.has_value();
  // SelfItem checks the game items before the self entry is inserted at index 0, where DecideAll
  // and ListText expect it.
  if (hasSelf) items.insert(items.begin(), SelfItem(*options.selfFile, items));
  const PublishedList previous = ReadPreviousList(options.outFolder);

  // A signed list binds each file by SHA-256 too: MD5 alone yields to chosen-prefix collisions.
  const bool withSha256 = signer != nullptr;
  // Every item is hashed, changed or not, because Decide compares the current digest with the
  // previous list's.
  RunStep("hashing", items, AllOf(items), options, out, [withSha256](Item& item) {
    FileDigests digests = DigestFile(item.source, withSha256);
    item.entry.hash = std::move(digests.md5);
    item.entry.sha256 = std::move(digests.sha256);
  });
  const std::vector<std::size_t> changed = DecideAll(items, hasSelf, previous, options.outFolder);
  CompressChanged(items, changed, options, out);
  WriteList(options.outFolder, ListText(items, hasSelf), signer.get(), seen, out);
  PublishSummary summary;
  summary.listed = items.size();
  summary.compressed = changed.size();
  // Pruning follows the list write, so archives the new list no longer names go only once that
  // list is out.
  if (options.prune) summary.pruned = Prune(options.outFolder, items);
  if (signer) summary.signedVersion = signer->Version();
  return summary;
}

}  // namespace publish
