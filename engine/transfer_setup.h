#pragma once
// What the transfers of one update run set on their libcurl handles (transfer_options.h), and the
// buffers libcurl reads and writes while a handle is in use.
#include <array>
#include <cstddef>
#include <stop_token>
#include <string>
#include <utility>

#include "engine/download_settings.h"

namespace engine {

struct TransferSetup {
  // The run's time limits, TLS switches and program folder (for cacert.pem), which must outlive
  // the setup, and its stop: a stop request aborts the transfer in progress.
  TransferSetup(const DownloadSettings& runSettings, std::stop_token runStop)
      : settings(runSettings), stop(std::move(runStop)) {}

  const DownloadSettings& settings;
  const std::stop_token stop;
  std::string urlText;  // the URL of the transfer being set up, kept alive while libcurl uses it
  // libcurl's reason for the last failure. Its size is libcurl's CURL_ERROR_SIZE, checked where the
  // buffer is handed over: curl.h stays out of this header, since on Windows it brings <windows.h>
  // and its macros into every file that includes it.
  static constexpr std::size_t kTransferErrorSize = 256;
  std::array<char, kTransferErrorSize> transferError{};
};

}  // namespace engine
