/*
 * Writes a brand command's inputs into a launcher's resource set. ApplyBrandInputs first refuses
 * window-only inputs for launcher-cli. It takes one language from the resources already present.
 * Then it replaces or adds each given input: settings, image pack, branding and list keys as
 * RCDATA, the icon as an icon group on PE or as RCDATA otherwise, and the string table. The font
 * check runs last, after the strings, because the string table decides which font resources must
 * exist.
 */
#include "tools/pakwright/resource_edits.h"

#include "platform/text.h"
#include "skin/pack_ids.h"
#include "tools/pakwright/icon_group.h"
#include "tools/pakwright/launcher_strings.h"

namespace tools::brand {
namespace {

// Used when a PE launcher holds no group icon with a numeric id yet.
constexpr std::uint16_t kDefaultIconGroup = 1;

bool HasWindowInputs(const BrandInputs& inputs) {
  return inputs.pack || inputs.branding || inputs.strings || inputs.icon || inputs.font;
}

// New resources take the language of those already there, as a resource compiler gives one
// language to a whole script.
std::uint16_t LanguageOf(const ResourceSet& resources) {
  // An empty set gives language 0.
  return resources.entries.empty() ? 0 : resources.entries.front().language;
}

std::uint16_t IconGroupName(const ResourceSet& resources) {
  for (const Resource& r : resources.entries) {
    // The first group icon with a numeric id is reused, so Put replaces it instead of adding a
    // second group. Named groups are passed over.
    const auto* id = std::get_if<std::uint16_t>(&r.name);
    if (SameKey(r.type, kGroupIconType) && id != nullptr) return *id;
  }
  return kDefaultIconGroup;
}

void PutIcon(LauncherExecutable& executable, const std::vector<std::byte>& icon,
             std::uint16_t language) {
  ResourceSet& resources = executable.resources;
  if (executable.format == ExecutableFormat::kPe) {
    PutIconGroup(resources, IconGroupName(resources), icon, language);
  } else {
    resources.Put(kRcDataType, std::u16string(u"PROGRAM_ICON"), icon, language);
  }
}

// --font replaces the font of the first language block; every block's font must then be there.
void PutFont(ResourceSet& resources, const std::optional<std::vector<std::byte>>& font,
             std::uint16_t language) {
  // Reads the font names from the string table now in the set, so strings put in just before are
  // the ones checked.
  const std::vector<std::u16string> names = FontResourceNames(StringsOf(resources));
  if (names.empty()) throw BrandError("the string table names no font (text 0 is missing)");
  // --font fills only the first name. For example, with names A and B, --font writes A, and B must
  // already be present, or the loop below throws.
  if (font) resources.Put(kRcDataType, names.front(), *font, language);
  for (const std::u16string& name : names) {
    // An empty name also throws, because no resource could carry it.
    if (name.empty() || resources.Find(kRcDataType, name) == nullptr) {
      throw BrandError("the string table names the font resource \"" +
                       platform::Utf8FromUtf16(name) +
                       "\", which the launcher does not hold; give it with --font");
    }
  }
}

void Put(ResourceSet& resources, ResourceKey name,
         const std::optional<std::vector<std::byte>>& data, std::uint16_t language) {
  if (data) resources.Put(kRcDataType, std::move(name), *data, language);
}

}  // namespace

void ApplyBrandInputs(LauncherExecutable& executable, const BrandInputs& inputs) {
  if (executable.program == "launcher-cli" && HasWindowInputs(inputs)) {
    throw BrandError(
        "launcher-cli shows no window: --skin, --branding, --strings, --icon and --font are for "
        "the launcher");
  }
  ResourceSet& resources = executable.resources;
  const std::uint16_t language = LanguageOf(resources);
  Put(resources, kSettingsResource, inputs.settings, language);
  Put(resources, skin::kImagePackResource, inputs.pack, language);
  Put(resources, std::u16string(u"BRANDING"), inputs.branding, language);
  Put(resources, std::u16string(u"LIST_KEY"), inputs.listKeys, language);
  if (inputs.icon) PutIcon(executable, *inputs.icon, language);
  if (inputs.strings) PutStrings(resources, *inputs.strings, language);
  // Runs after PutStrings, so a new string table is checked against the fonts. A --font given
  // alone still checks every name.
  if (inputs.strings || inputs.font) PutFont(resources, inputs.font, language);
}

}  // namespace tools::brand
