/*
 * Rebrands a launcher executable from command-line arguments: Brand parses the request, loads its
 * inputs, reads the executable, applies the inputs to it, rebuilds it and writes it out, then
 * prints a summary. A request or inputs that fail to load return 2 before the executable is read.
 * Warnings about missing resources come only after the file is written, so they never change the
 * exit code.
 */
#include "tools/pakwright/brand_command.h"

#include "platform/text.h"
#include "tools/pakwright/brand_inputs.h"
#include "tools/pakwright/resource_edits.h"

namespace tools::brand {
namespace {

std::string Utf8(std::u16string_view text) {
  return platform::Utf8FromUtf16(text);
}

// Without a settings record there is no address to check, so it warns and returns early. Otherwise
// it decodes the record and hands its address to WarnOfPlainHttp only when no LIST_KEY raw-data
// resource exists.
void WarnOfMissingPieces(const LauncherExecutable& executable, std::ostream& err) {
  const ResourceSet& resources = executable.resources;
  if (resources.Find(kRcDataType, kSettingsResource) == nullptr) {
    err << "pakwright: warning: no settings record: the launcher will say \"No settings. Please "
           "use Pakwright.exe\"; give --address and --game-exe\n";
    return;
  }
  const auto record =
      app::DecodeSettingsRecord(resources.Find(kRcDataType, kSettingsResource)->data);
  if (resources.Find(kRcDataType, std::u16string(u"LIST_KEY")) == nullptr) {
    WarnOfPlainHttp(record.address, err);
  }
}

}  // namespace

int Brand(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err) {
  const auto request = ParseBrandRequest(arguments, err);
  if (!request) return 2;
  const auto inputs = LoadBrandInputs(*request, err);
  if (!inputs) return 2;
  LauncherExecutable executable = ReadLauncherExecutable(request->in);
  ApplyBrandInputs(executable, *inputs);
  const std::vector<std::byte> bytes = RebuildExecutable(executable, request->dropSignature);
  WriteExecutable(request->out, bytes, executable.format);
  out << "wrote " << Utf8(request->out) << " (" << executable.program << " " << executable.version
      << ", " << bytes.size() << " bytes)\n";
  WarnOfMissingPieces(executable, err);
  return 0;
}

}  // namespace tools::brand
