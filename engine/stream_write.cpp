#include "engine/stream_write.h"

#include <bzlib.h>

#include <span>

#include "engine/downloader_thread.h"
#include "engine/once_files.h"
#include "engine/transfer_failure.h"
#include "engine/transfer_globals.h"
#include "engine/transfer_options.h"
#include "engine/transfer_perform.h"
#include "engine/transfer_texts.h"
#include "platform/invariant.h"
#include "platform/message_box.h"
#include "platform/perf_counter.h"
#include "platform/run_bit.h"
#include "platform/text.h"
#include "platform/text_rules.h"

namespace engine {
namespace {

std::u16string ErrorCodeText() {
  return platform::DecimalText(static_cast<long long>(platform::LastErrorCode()));
}

void StartFile() {
  EndDecompression();
  LAUNCHER_CHECK(kDownloaderUnit, MD5_Init(&c) == 1);
  strm.Init();
}

// The first chunk of a download phase opens the cursor entry's file. The running launcher's own
// name is written beside it as ".new", for the update script to put in place.
bool OpenFirstFile(TDownloaderThread& run) {
  const File& entry = run.CursorEntry();
  std::u16string name = StreamFileName(entry);
  if (entry.path == platform::FileName(run.settings.executablePath)) name = entry.path + u".new";
  run.OpenStreamFile(std::move(name), platform::ShareMode::kReadWrite);
  if (!run.file.IsOpen()) {
    platform::ShowMessageBox(run.LanguageText(TextId::kFileInUse), ErrorCodeText(),
                             platform::MessageIcon::kError);
    return false;
  }
  StartFile();
  run.ShowTransferLabels(true);
  run.pending.SetFilePosition(0).SetFileMax(entry.size).SetSpeedText(u"");
  run.ShowStatus(TextId::kDownloading, entry.path);
  run.sampleBytes = 0;
  return true;
}

// Decoded bytes in stream order, at most 65,536 at a time: digested and written.
bool WriteOut(TDownloaderThread& run, std::span<const char> decoded) {
  LAUNCHER_CHECK(kDownloaderUnit, MD5_Update(&c, decoded.data(), decoded.size()) == 1);
  const auto produced = static_cast<std::int64_t>(decoded.size());
  const std::int64_t written = run.file.Write(decoded.data(), decoded.size());
  if (written == produced) return true;
  platform::ShowMessageBox(u"n = " + platform::DecimalText(written) +
                               u", sizeof(buffer) - strm.avail_out = " +
                               platform::DecimalText(produced),
                           ErrorCodeText(), platform::MessageIcon::kError);
  return false;
}

// After a stream's end: the next entry with work, its file opened at once so that the next bytes
// find it. False when that file cannot be created.
bool OpenNextFile(TDownloaderThread& run) {
  run.AdvanceCursor();
  const File& entry = run.CursorEntry();
  if (entry.size == 0) return true;  // the end marker
  run.OpenStreamFile(StreamFileName(entry), platform::ShareMode::kRead);
  if (!run.file.IsOpen()) {
    platform::ShowMessageBox(entry.path, ErrorCodeText(), platform::MessageIcon::kNone);
    return false;
  }
  StartFile();
  run.pending.SetStatusText(run.LanguageText(TextId::kDownloading) + entry.path)
      .SetFilePosition(0)
      .SetFileMax(entry.size);
  return true;
}

// Every decoded byte of the stream has been written when it ends.
bool FinishStream(TDownloaderThread& run) {
  Md5Digest md;
  LAUNCHER_CHECK(kDownloaderUnit, MD5_Final(md.data(), &c) == 1);
  EndDecompression();
  if (md != run.CursorEntry().hash) {
    run.DiscardPartialFile();
    platform::ShowMessageBox(u"Hashes mismatch!", run.CursorEntry().path,
                             platform::MessageIcon::kError);
    run.digestFailed = true;
  } else if (!SettleStreamFile(run)) {
    return false;
  } else if (run.CursorEntry().runnable) {
    platform::GiveRunBit(run.LocalPath(run.CursorEntry().path));
  }
  return OpenNextFile(run);
}

// Text where a stream must begin: the server's answer, kept for the download phase to show.
void KeepServerMessage(TDownloaderThread& run, std::string_view chunk, std::size_t untaken) {
  serverMessage = platform::FromSystemCodePage(chunk);
  strm.Init();
  run.received += static_cast<std::int64_t>(chunk.size() - untaken);
}

void ShowBzError(TDownloaderThread& run, std::string_view chunk) {
  run.DiscardPartialFile();
  EndDecompression();
  platform::ShowMessageBox(platform::FromSystemCodePage(chunk),
                           u"BZ_Error: " + platform::DecimalText(run.lastBzResult),
                           platform::MessageIcon::kNone);
}

int BzResult(DecodeResult result) {
  switch (result) {
    case DecodeResult::kNeedInput:
    case DecodeResult::kSinkRefused:
      return BZ_OK;
    case DecodeResult::kStreamEnd:
      return BZ_STREAM_END;
    case DecodeResult::kNotBzip2:
      return BZ_DATA_ERROR_MAGIC;
    case DecodeResult::kIdle:
      return BZ_PARAM_ERROR;  // bytes after the last entry's stream
    case DecodeResult::kDataError:
      break;
  }
  return BZ_DATA_ERROR;
}

// Decompresses one chunk; false when the transfer must end.
bool Feed(TDownloaderThread& run, char* data, std::size_t n) {
  const std::string_view chunk(data, n);
  const bz2::DecodedSink sink = [&run](std::span<const char> decoded) {
    return WriteOut(run, decoded);
  };
  std::string_view input = chunk;
  while (!input.empty()) {
    const std::size_t untaken = input.size();
    const DecodeResult result = strm.Decompress(input, sink);
    run.lastBzResult = BzResult(result);
    if (result == DecodeResult::kNeedInput) continue;
    if (result == DecodeResult::kStreamEnd) {
      if (!FinishStream(run)) return false;
    } else if (result == DecodeResult::kNotBzip2) {
      KeepServerMessage(run, chunk, untaken);
      return false;
    } else if (result == DecodeResult::kSinkRefused) {
      return false;
    } else {
      ShowBzError(run, chunk);
      return false;
    }
  }
  return true;
}

void ShowProgress(TDownloaderThread& run) {
  run.pending.SetTotalPosition(run.received)
      .SetFilePosition(strm.TotalIn())
      .SetDownloadText(StreamDownloadText(run.received, run.downloadTotal));
  run.nowTime = platform::PerformanceCounter();
  if (run.nowTime - run.sampleTime > run.counterFrequency) {
    const double seconds = static_cast<double>(run.nowTime - run.sampleTime) /
                           static_cast<double>(run.counterFrequency);
    run.pending.SetSpeedText(
        SpeedText(static_cast<double>(run.received - run.sampleBytes) / seconds));
    run.sampleTime = run.nowTime;
    run.sampleBytes = run.received;
  }
  run.Post();
}

}  // namespace

std::size_t StreamWriteCallback(char* data, std::size_t size, std::size_t count, void* context) {
  return GuardCallback([&]() -> std::size_t {
    auto& run = *static_cast<TDownloaderThread*>(context);
    const std::size_t n = size * count;
    if (run.received == 0 && !OpenFirstFile(run)) return 0;
    if (!Feed(run, data, n)) return 0;
    run.received += static_cast<std::int64_t>(n);
    ShowProgress(run);
    return n;
  });
}

StreamOutcome PerformStreamTransfer(CURL* handle, TDownloaderThread& run) {
  StreamOutcome outcome;
  const CURLcode result = PerformTransfer(handle);
  outcome.completed = result == CURLE_OK;
  outcome.failure = TransferFailureReason(handle, result, run);
  outcome.textAnswer = run.lastBzResult == BZ_DATA_ERROR_MAGIC;
  outcome.serverText = serverMessage;
  return outcome;
}

}  // namespace engine
