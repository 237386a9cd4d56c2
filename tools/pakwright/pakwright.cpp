/*
 * Parses pakwright's command line and hands it to one of three commands. write encodes a settings
 * record from name-value flags into a file. brand passes the arguments to the branding code. show
 * prints either what an executable holds or a decoded settings resource. Run chooses the command
 * by its first word and the argument count, and RunPakwright wraps Run so that platform and
 * branding exceptions end as one message line. Every failure path writes to err and returns 2;
 * success returns 0.
 */
#include "tools/pakwright/pakwright.h"

#include <optional>
#include <utility>

#include "platform/exception.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tools/pakwright/brand_command.h"
#include "tools/pakwright/elf_resources.h"
#include "tools/pakwright/pe_resources.h"
#include "tools/pakwright/record_flags.h"
#include "tools/pakwright/resource_set.h"
#include "tools/pakwright/settings_lines.h"

namespace tools {
namespace {

// Option synopses with their explanations, handed to kPakwrightHelp below.
constexpr platform::OptionHelp kOptions[] = {
    {"write OUT", "write a settings resource to the file OUT"},
    {"brand IN_EXE OUT_EXE", "write a copy of a launcher with the resources given below"},
    {"show FILE", "print a settings resource, or what a launcher executable holds"},
    {"--address URL", "the server's base address; must end with \"/\""},
    {"--game-exe PATH", "the game's executable relative to the launcher, with backslashes"},
    {"--shortcut-name NAME", "the desktop shortcut's name (default: none)"},
    {"--no-shortcut TEXT", "\"0\" (default) writes the shortcut, any other text does not"},
    {"--spare-text TEXT", "kept in the record for compatibility; unused"},
    {"--spare-switch TEXT", "kept in the record for compatibility; unused (default \"0\")"},
    {"--settings FILE", "brand: a settings resource written by pakwright write"},
    {"--skin PACK", "brand: the image pack written by skinpack"},
    {"--branding INI", "brand: caption, link targets and news page (branding.ini)"},
    {"--list-key PUB",
     "brand: the 32-byte public key of publish --make-key; again for each further key the "
     "launcher is to take lists of (the next key of a rotation)"},
    {"--strings TXT", "brand: the string table (ID<TAB>TEXT, ids 0-17 and 100-117)"},
    {"--icon ICO", "brand: the program's icon"},
    {"--font TTF", "brand: the font that text 0 of the string table names"},
    {"--drop-signature", "brand: drop an Authenticode signature (sign again afterwards)"},
};

// Printed after every usage error, so it lists the forms of all three commands.
constexpr std::string_view kUsage =
    "usage: pakwright write OUT --address URL --game-exe PATH [--shortcut-name NAME]\n"
    "                          [--no-shortcut TEXT] [--spare-text TEXT] [--spare-switch TEXT]\n"
    "       pakwright brand IN_EXE OUT_EXE [--address URL --game-exe PATH ... | --settings FILE]\n"
    "                       [--skin PACK] [--branding INI] [--list-key PUB]... [--strings TXT]\n"
    "                       [--icon ICO] [--font TTF] [--drop-signature]\n"
    "       pakwright show FILE\n";

// The streams take bytes, so the UTF-16 arguments are converted to UTF-8 before they are printed.
std::string Utf8(std::u16string_view text) {
  return platform::Utf8FromUtf16(text);
}

// The flags of `write` as name -> value; nothing (after telling why) for an unknown or valueless
// flag.
std::optional<RecordFlags> ReadFlags(const std::vector<std::u16string>& arguments,
                                     std::ostream& err) {
  RecordFlags flags;
  // Starts at 2 because arguments[0] is the command word and arguments[1] is OUT. Flags then come
  // in name-value pairs, so `write OUT --address U` reads a single pair at 2 and 3.
  for (std::size_t i = 2; i < arguments.size(); i += 2) {
    // A known flag given as the last argument has no value, so it fails like an unknown flag.
    // arguments[i + 1] is indexed only after this bound check.
    if (!IsRecordFlag(arguments[i]) || i + 1 >= arguments.size()) {
      err << "pakwright: unknown flag or missing value: " << Utf8(arguments[i]) << "\n" << kUsage;
      return std::nullopt;
    }
    // A flag given twice keeps its last value.
    flags[arguments[i]] = arguments[i + 1];
  }
  return flags;
}

int Write(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err) {
  const std::optional<RecordFlags> flags = ReadFlags(arguments, err);
  if (!flags) return 2;
  // A missing or unusable value ends the command with status 2 before anything is written.
  const std::optional<app::SettingsRecord> record = RecordFromFlags(*flags, err);
  if (!record) return 2;
  const std::vector<std::byte> bytes = app::EncodeSettingsRecord(*record);
  // arguments[1] is the OUT of the synopsis, written whole with the encoded record.
  if (!platform::WriteWholeFile(arguments[1], bytes)) {
    err << "pakwright: cannot write " << Utf8(arguments[1]) << " (system error "
        << platform::LastErrorCode() << ")\n";
    return 2;
  }
  out << "wrote " << Utf8(arguments[1]) << " (" << bytes.size() << " bytes)\n";
  // The warning comes only after the file is written, so it never stops the command.
  WarnOfPlainHttp(record->address, err);
  return 0;
}

int Show(const std::u16string& path, std::ostream& out, std::ostream& err) {
  auto bytes = platform::ReadWholeFile(path);
  if (!bytes) {
    err << "pakwright: cannot read " << Utf8(path) << " (system error " << platform::LastErrorCode()
        << ")\n";
    return 2;
  }
  // Executables are recognised by their headers; any other file is decoded as a settings resource.
  if (brand::LooksLikePe(*bytes) || brand::LooksLikeElf(*bytes)) {
    brand::ShowExecutable(path, std::move(*bytes), out);
  } else {
    WriteSettingsLines(app::DecodeSettingsRecord(*bytes), out);
  }
  return 0;
}

int Run(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err) {
  // The minimum counts keep each command from indexing past the arguments: write needs OUT, and
  // brand needs IN_EXE and OUT_EXE. show takes exactly one FILE.
  if (arguments.size() >= 2 && arguments[0] == u"write") return Write(arguments, out, err);
  if (arguments.size() >= 3 && arguments[0] == u"brand") return brand::Brand(arguments, out, err);
  if (arguments.size() == 2 && arguments[0] == u"show") return Show(arguments[1], out, err);
  // Any other word or count prints the usage and fails with 2.
  err << kUsage;
  return 2;
}

}  // namespace

const platform::ProgramHelp kPakwrightHelp{
    "pakwright", "writes the launcher's settings resource and brands a released launcher", kUsage,
    kOptions};

int RunPakwright(const std::vector<std::u16string>& arguments, std::ostream& out,
                 std::ostream& err) {
  // Only these two exception types become a message line; anything else thrown leaves
  // RunPakwright.
  try {
    return Run(arguments, out, err);
  } catch (const platform::Exception& error) {
    err << "pakwright: " << error.what() << "\n";
  } catch (const brand::BrandError& error) {
    err << "pakwright: " << error.what() << "\n";
  }
  // Reached only after a caught exception.
  return 2;
}

}  // namespace tools
