#pragma once
// The DownloadSettings of an update run, wired the same way for every frontend: the frontend
// brings its controls and services, the launcher's settings and the platform bring the rest.
#include <string>
#include <vector>

#include "app/settings.h"
#include "engine/download_settings.h"

namespace app {

// The controls that an update run writes to.
struct RunControls {
  engine::Label& status;
  engine::Label& download;
  engine::Label& speed;
  engine::ProgressBar& fileBar;
  engine::ProgressBar& totalBar;
  engine::Button& start;
  engine::Button& check;
};

// Where the run lives and what it shows.
struct RunServices {
  engine::UiThread& uiThread;
  engine::ProcessControl& process;
  engine::TaskbarSink* taskbar;  // may be null: no taskbar progress
  const std::vector<std::u16string>& texts;
};

// Address and game executable from `settings`, `programFolder` (with trailing separator) for the
// list's paths, the running executable's path from the platform.
engine::DownloadSettings RunSettings(const RunControls& controls, const RunServices& services,
                                     const Settings& settings, std::u16string programFolder,
                                     bool fullCheck);

}  // namespace app
