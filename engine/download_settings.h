#pragma once
// What the window hands each update run.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "engine/ui_seam.h"

namespace engine {

// Long enough for a busy server to start a large batch, short enough that a player is not left
// waiting on a dead one.
inline constexpr long kStallSeconds = 60;
inline constexpr long kConnectSeconds = 30;

struct DownloadSettings {
  std::u16string baseAddress;  // the server's base address; must end with "/"
  std::u16string gameExePath;  // relative to the program folder; its folder holds data.dat
  bool fullCheck = false;      // every file checked by its digest
  Label* statusLabel = nullptr;
  Label* downloadLabel = nullptr;
  Label* speedLabel = nullptr;
  ProgressBar* fileBar = nullptr;
  ProgressBar* totalBar = nullptr;
  Button* startButton = nullptr;
  Button* checkButton = nullptr;
  const std::vector<std::u16string>* texts = nullptr;  // the current language's texts 0 to 17
  bool skipPeerCheck = false;                          // TLS certificate verification off
  bool skipHostCheck = false;                          // TLS host-name verification off
  // A transfer whose server sends nothing for this long fails; a slow but live one never does.
  long stallSeconds = kStallSeconds;
  // The operator's Ed25519 public keys built into the launcher, 32 bytes each (list_keys.h): a list
  // is then taken only with a valid signature of one of them (signed_list.h), and its SHA-256
  // digests are checked beside the MD5s. Empty: lists are taken as they come.
  std::span<const std::byte> listKeys;

  // Where the run lives; the window passes its own, the terminal frontend and tests their choice.
  UiThread* uiThread = nullptr;
  ProcessControl* process = nullptr;
  TaskbarSink* taskbar = nullptr;  // may be null: no taskbar progress
  std::u16string programFolder;    // with trailing separator; list paths resolve against it
  std::u16string executablePath;   // the running launcher, compared with the list's self entry
};

}  // namespace engine
