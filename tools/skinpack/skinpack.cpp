/*
 * Runs the skinpack commands: Dispatch picks build, list or extract by the first argument and an
 * exact argument count, and RunSkinpack turns whatever they throw into an exit status. Build reads
 * a skin folder, composes and seals the pack body and writes it. List and extract both go through
 * OpenVerified, which rejects a pack whose table fails to open or any of whose records does not
 * decode as PNG. DamagedPack is the only error that gives status 1, so it must stay caught before
 * SkinpackError, its base.
 */
#include "tools/skinpack/skinpack.h"

#include <algorithm>
#include <map>
#include <optional>

#include "platform/exception.h"
#include "platform/files.h"
#include "platform/text.h"
#include "skin/image_pack_format.h"
#include "skin/png_image.h"
#include "tools/skinpack/skin_folder.h"

namespace tools {
namespace {

// Printed by Dispatch on any unrecognised command or wrong argument count, and shown as the help's
// usage.
constexpr std::string_view kUsage =
    "usage: skinpack build DIR OUT\n"
    "       skinpack list PACK\n"
    "       skinpack extract PACK DIR\n";

constexpr platform::OptionHelp kOptions[] = {
    {"build DIR OUT", "pack every <id>.png of DIR, and the aliases of DIR/aliases.txt, into OUT"},
    {"list PACK", "verify a pack; one line \"id offset reserved\" per record"},
    {"extract PACK DIR", "write the pictures back as <id>.png, and aliases.txt"},
};

// A pack that fails its check: exit status 1 rather than 2.
class DamagedPack : public SkinpackError {
 public:
  using SkinpackError::SkinpackError;
};

std::string Utf8(std::u16string_view text) {
  return platform::Utf8FromUtf16(text);
}

// Writes the whole file or throws SkinpackError with the platform's last error code, so a failed
// write ends the command with status 2.
void WriteFile(const std::u16string& path, std::span<const std::byte> bytes) {
  if (!platform::WriteWholeFile(path, bytes)) {
    throw SkinpackError("cannot write " + Utf8(path) + " (system error " +
                        std::to_string(platform::LastErrorCode()) + ")");
  }
}

int Build(const std::u16string& folder, const std::u16string& output, std::ostream& out,
          std::ostream& err) {
  // Notes about skipped files in the folder go to `err`, keeping `out` for the summary line.
  const PackSource source = ReadSkinFolder(folder, err);
  const std::vector<std::byte> stored = skin::SealImagePack(ComposePackBody(source));
  WriteFile(output, stored);
  out << "wrote " << Utf8(output) << ": " << source.pictures.size() << " pictures, "
      << source.aliases.size() << " aliases, " << stored.size() << " bytes\n";
  return 0;
}

// The opened pack, with every record's PNG checked; throws DamagedPack otherwise.
skin::OpenedPack OpenVerified(const std::u16string& path) {
  // A file that cannot be read is a file error (status 2), not a damaged pack.
  const auto stored = platform::ReadWholeFile(path);
  if (!stored) {
    throw SkinpackError("cannot read " + Utf8(path) + " (system error " +
                        std::to_string(platform::LastErrorCode()) + ")");
  }
  std::optional<skin::OpenedPack> pack = skin::OpenImagePack(*stored);
  if (!pack) {
    throw DamagedPack(Utf8(path) +
                      " is damaged: its digest does not match or its table is "
                      "malformed (the launcher would end at once)");
  }
  for (const skin::TEntry& entry : pack->entries) {
    try {
      skin::PngImage image;
      // The span runs from the record's offset to the end of the body, not just to the next
      // record.
      image.LoadFromStream(std::span(pack->body).subspan(entry.offset));
    } catch (const platform::Exception& error) {
      throw DamagedPack("the picture of id " + std::to_string(entry.id) + " at offset " +
                        std::to_string(entry.offset) + " does not decode: " + error.what());
    }
  }
  return std::move(*pack);
}

int List(const std::u16string& path, std::ostream& out) {
  const skin::OpenedPack pack = OpenVerified(path);
  // The reader holds the table from its end; the operator reads it from its start.
  std::for_each(pack.entries.rbegin(), pack.entries.rend(), [&out](const skin::TEntry& entry) {
    out << entry.id << ' ' << entry.offset << ' ' << entry.reserved << '\n';
  });
  return 0;
}

// One "<id>.png" per picture and an alias line for every further id that shares it. A record that a
// later one of the same id hides is never served by the launcher, so it is not written.
int Extract(const std::u16string& path, const std::u16string& folder, std::ostream& out,
            std::ostream& err) {
  const skin::OpenedPack pack = OpenVerified(path);
  // An existing folder is reused; only a missing one is created.
  if (!platform::FileExists(folder) && !platform::CreateFolder(folder)) {
    throw SkinpackError("cannot create " + Utf8(folder));
  }
  std::map<std::int32_t, std::uint32_t> served;  // id -> offset of the record that wins
  for (const skin::TEntry& entry : pack.entries) {
    // pack.entries holds the table from its end, so the first entry met for an id is its latest
    // record, the one the launcher serves; emplace keeps that one and each earlier duplicate is
    // reported.
    if (!served.emplace(entry.id, entry.offset).second) {
      err << "skinpack: skipped the hidden record of id " << entry.id << " at offset "
          << entry.offset << "\n";
    }
  }
  std::map<std::uint32_t, std::int32_t> owners;  // offset -> the id whose file holds it
  std::string aliases;
  // served is in ascending id order, so the smallest id at an offset gets the file and the others
  // become its aliases: ids 3 and 7 both at offset 100 give 3.png and the line "7=3".
  for (const auto& [id, offset] : served) {
    const auto [owner, first] = owners.emplace(offset, id);
    if (!first) {
      aliases += std::to_string(id) + "=" + std::to_string(owner->second) + "\n";
      continue;
    }
    const auto png = std::span(pack.body).subspan(offset);
    // PngFileLength cuts the span down to the picture's own length, so the file holds one PNG and
    // none of the bytes after it.
    WriteFile(folder + u"/" + platform::DecimalText(id) + u".png",
              png.first(skin::PngFileLength(png)));
  }
  if (!aliases.empty()) WriteFile(folder + u"/aliases.txt", std::as_bytes(std::span(aliases)));
  // Each served id is either a picture or an alias, so the alias count is the difference of the
  // two maps' sizes.
  out << "extracted " << owners.size() << " pictures and " << served.size() - owners.size()
      << " aliases to " << Utf8(folder) << "\n";
  return 0;
}

int Dispatch(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err) {
  const std::u16string command = arguments.empty() ? u"" : arguments[0];
  // Any other argument count falls through to the usage text and status 2, e.g. "build DIR" alone.
  if (command == u"build" && arguments.size() == 3) {
    return Build(arguments[1], arguments[2], out, err);
  }
  if (command == u"list" && arguments.size() == 2) return List(arguments[1], out);
  if (command == u"extract" && arguments.size() == 3) {
    return Extract(arguments[1], arguments[2], out, err);
  }
  err << kUsage;
  return 2;
}

}  // namespace

const platform::ProgramHelp kSkinpackHelp{
    "skinpack", "builds, lists and extracts the launcher's image pack", kUsage, kOptions};

int RunSkinpack(const std::vector<std::u16string>& arguments, std::ostream& out,
                std::ostream& err) {
  try {
    return Dispatch(arguments, out, err);
  } catch (const DamagedPack& error) {
    err << "skinpack: " << error.what() << "\n";
    return 1;
  } catch (const SkinpackError& error) {
    err << "skinpack: " << error.what() << "\n";
    return 2;
  } catch (const platform::Exception& error) {
    err << "skinpack: " << error.what() << "\n";
    return 2;
  }
}

}  // namespace tools
