#pragma once
// The launcher's configuration: the settings resource (id 64832) and the stored timestamp.
#include <cstdint>
#include <span>
#include <string>

#include "app/settings_record.h"

namespace app {

inline constexpr std::uint16_t kSettingsResourceId = 64832;

struct Settings {
  std::u16string spareText;     // kept, used by nothing
  std::u16string address;       // the server's base address, ends with "/"
  std::u16string shortcutName;  // desktop shortcut's name without extension; empty: none
  bool noShortcut = false;      // false: the shortcut is written at every start
  bool spareSwitch = false;     // kept, used by nothing
  std::u16string
      gameExecutable;          // relative to the launcher's folder; its folder also holds data.dat
  double storedTimestamp = 0;  // the 8 bytes of data.dat, 0 when it is absent
};

// The process-wide settings: filled once at start by LoadSettings on the window's thread, then only
// read, except for storedTimestamp, which takes each update run's result before the next run.
extern Settings AppSettings;

// A record from a decoded settings resource, with the switch rule applied.
Settings SettingsFromRecord(const SettingsRecord& record, double storedTimestamp);

// A record from the resource `resourceId` of the running program. When there is no such resource it
// shows "No settings. Please use Pakwright.exe" (caption "Error") and then throws
// platform::Exception("No resource!"); a damaged resource throws as ReadField does.
Settings SettingsFromResource(std::uint16_t resourceId, double storedTimestamp);

// Fills AppSettings from resource 64832 and from data.dat beside the game executable in
// `programFolder` (with its trailing separator). Returns true; throws as SettingsFromResource does.
bool LoadSettings(std::u16string_view programFolder);

}  // namespace app
