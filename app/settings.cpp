/*
 * Builds Settings from the scrambled settings resource and from the data.dat timestamp, and holds
 * the single process-wide copy.
 */
#include "app/settings.h"

#include "engine/stored_timestamp.h"
#include "platform/exception.h"
#include "platform/message_box.h"
#include "platform/resources.h"

namespace app {

Settings AppSettings;

Settings SettingsFromRecord(const SettingsRecord& record, double storedTimestamp) {
  Settings settings;
  settings.spareText = record.spareText;
  settings.address = record.address;
  settings.shortcutName = record.shortcutName;
  // The switches are texts, and only an exact "0" turns one off, so an empty field reads as on.
  settings.noShortcut = SwitchValue(record.noShortcut);
  settings.spareSwitch = SwitchValue(record.spareSwitch);
  settings.gameExecutable = record.gameExecutable;
  settings.storedTimestamp = storedTimestamp;
  return settings;
}

Settings SettingsFromResource(std::uint16_t resourceId, double storedTimestamp) {
  const auto resource = platform::FindResourceData(platform::ResourceType::kRcData, resourceId);
  if (!resource) {
    platform::ShowMessageBox(u"No settings. Please use Pakwright.exe", u"Error",
                             platform::MessageIcon::kError);
    throw platform::Exception(u"No resource!");
  }
  return SettingsFromRecord(DecodeSettingsRecord(*resource), storedTimestamp);
}

bool LoadSettings(std::u16string_view programFolder) {
  // The resource is read first because the data.dat path depends on its gameExecutable. The 0.0 is
  // replaced by the stored timestamp straight away.
  AppSettings = SettingsFromResource(kSettingsResourceId, 0.0);
  AppSettings.storedTimestamp = engine::ReadStoredTimestamp(
      programFolder, engine::DataDatPath(u"", AppSettings.gameExecutable));
  // Always true; every failure arrives as an exception.
  return true;
}

}  // namespace app
