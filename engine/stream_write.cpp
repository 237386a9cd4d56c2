#include "engine/stream_write.h"

#include <bzlib.h>

#include <optional>
#include <span>

#include "engine/once_files.h"
#include "engine/transfer_failure.h"
#include "engine/transfer_globals.h"
#include "engine/transfer_options.h"
#include "engine/transfer_perform.h"
#include "engine/transfer_texts.h"
#include "platform/invariant.h"
#include "platform/message_box.h"
#include "platform/run_bit.h"
#include "platform/text.h"

namespace engine {
namespace {

std::u16string ErrorCodeText() {
  return platform::DecimalText(static_cast<long long>(platform::LastErrorCode()));
}

void StartFile(const File& entry) {
  EndDecompression();
  LAUNCHER_CHECK(kDownloaderUnit, MD5_Init(&c) == 1);
  if (entry.sha256) LAUNCHER_CHECK(kDownloaderUnit, SHA256_Init(&sha) == 1);
  strm.Init();
}

// Whether the stream just ended has the entry's content: its MD5 and, where the entry has one,
// its SHA-256.
bool StreamMatches(const File& entry) {
  Md5Digest md;
  LAUNCHER_CHECK(kDownloaderUnit, MD5_Final(md.data(), &c) == 1);
  if (!entry.sha256) return md == entry.hash;
  Sha256Digest digest;
  LAUNCHER_CHECK(kDownloaderUnit, SHA256_Final(digest.data(), &sha) == 1);
  return md == entry.hash && digest == *entry.sha256;
}

// The first chunk of a download phase opens the cursor entry's file. The running launcher's own
// name is written beside it as ".new", for the update script to put in place.
bool OpenFirstFile(StreamTarget& target) {
  const File& entry = target.CursorEntry();
  std::u16string name = StreamFileName(entry);
  if (target.IsRunningLauncher(entry)) name = entry.path + u".new";
  target.OpenStreamFile(std::move(name), platform::ShareMode::kReadWrite);
  RunView& view = target.view;
  if (!target.file.IsOpen()) {
    platform::ShowMessageBox(view.LanguageText(TextId::kFileInUse), ErrorCodeText(),
                             platform::MessageIcon::kError);
    return false;
  }
  StartFile(entry);
  view.ShowTransferLabels(true);
  view.pending.SetFilePosition(0).SetFileMax(entry.size).SetSpeedText(u"");
  view.ShowStatus(TextId::kDownloading, entry.path);
  return true;
}

// Decoded bytes in stream order, at most 65,536 at a time: digested and written.
bool WriteOut(StreamTarget& target, std::span<const char> decoded) {
  LAUNCHER_CHECK(kDownloaderUnit, MD5_Update(&c, decoded.data(), decoded.size()) == 1);
  if (target.CursorEntry().sha256) {
    LAUNCHER_CHECK(kDownloaderUnit, SHA256_Update(&sha, decoded.data(), decoded.size()) == 1);
  }
  const auto produced = static_cast<std::int64_t>(decoded.size());
  const std::int64_t written = target.file.Write(decoded.data(), decoded.size());
  if (written == produced) return true;
  platform::ShowMessageBox(u"n = " + platform::DecimalText(written) +
                               u", sizeof(buffer) - strm.avail_out = " +
                               platform::DecimalText(produced),
                           ErrorCodeText(), platform::MessageIcon::kError);
  return false;
}

// After a stream's end: the next entry with work, its file opened at once so that the next bytes
// find it. False when that file cannot be created.
bool OpenNextFile(StreamTarget& target) {
  target.AdvanceCursor();
  const File& entry = target.CursorEntry();
  if (entry.size == 0) return true;  // the end marker
  target.OpenStreamFile(StreamFileName(entry), platform::ShareMode::kRead);
  if (!target.file.IsOpen()) {
    platform::ShowMessageBox(entry.path, ErrorCodeText(), platform::MessageIcon::kNone);
    return false;
  }
  StartFile(entry);
  RunView& view = target.view;
  view.pending.SetStatusText(view.LanguageText(TextId::kDownloading) + entry.path)
      .SetFilePosition(0)
      .SetFileMax(entry.size);
  return true;
}

// Every decoded byte of the stream has been written when it ends.
bool FinishStream(StreamTarget& target) {
  const File& entry = target.CursorEntry();
  const bool matches = StreamMatches(entry);
  EndDecompression();
  if (!matches) {
    target.DiscardPartialFile();
    platform::ShowMessageBox(u"Hashes mismatch!", entry.path, platform::MessageIcon::kError);
    target.digestFailed = true;
  } else if (!SettleStreamFile(target)) {
    return false;
  } else if (entry.runnable) {
    platform::GiveRunBit(target.ProgramFolder(), entry.path);
  }
  return OpenNextFile(target);
}

// Text where a stream must begin: the server's answer, kept for the download phase to show.
void KeepServerMessage(StreamTarget& target, std::string_view chunk, std::size_t untaken) {
  serverMessage = platform::FromSystemCodePage(chunk);
  strm.Init();
  target.received += static_cast<std::int64_t>(chunk.size() - untaken);
}

void ShowBzError(StreamTarget& target, std::string_view chunk) {
  target.DiscardPartialFile();
  EndDecompression();
  platform::ShowMessageBox(platform::FromSystemCodePage(chunk),
                           u"BZ_Error: " + platform::DecimalText(target.lastBzResult),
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
bool Feed(StreamTarget& target, char* data, std::size_t n) {
  const std::string_view chunk(data, n);
  const bz2::DecodedSink sink = [&target](std::span<const char> decoded) {
    return WriteOut(target, decoded);
  };
  std::string_view input = chunk;
  while (!input.empty()) {
    const std::size_t untaken = input.size();
    const DecodeResult result = strm.Decompress(input, sink);
    target.lastBzResult = BzResult(result);
    if (result == DecodeResult::kNeedInput) continue;
    if (result == DecodeResult::kStreamEnd) {
      if (!FinishStream(target)) return false;
    } else if (result == DecodeResult::kNotBzip2) {
      KeepServerMessage(target, chunk, untaken);
      return false;
    } else if (result == DecodeResult::kSinkRefused) {
      return false;
    } else {
      ShowBzError(target, chunk);
      return false;
    }
  }
  return true;
}

void ShowProgress(StreamTarget& target) {
  RunView& view = target.view;
  view.pending.SetTotalPosition(target.received)
      .SetFilePosition(strm.TotalIn())
      .SetDownloadText(StreamDownloadText(target.received, target.downloadTotal));
  if (const std::optional<double> speed = target.speed.Next(target.received)) {
    view.pending.SetSpeedText(SpeedText(*speed));
  }
  view.Post();
}

}  // namespace

std::size_t StreamWriteCallback(char* data, std::size_t size, std::size_t count, void* context) {
  return GuardCallback([&]() -> std::size_t {
    auto& target = *static_cast<StreamTarget*>(context);
    const std::size_t n = size * count;
    if (target.received == 0 && !OpenFirstFile(target)) return 0;
    if (!Feed(target, data, n)) return 0;
    target.received += static_cast<std::int64_t>(n);
    ShowProgress(target);
    return n;
  });
}

StreamOutcome PerformStreamTransfer(CURL* handle, const StreamTarget& target,
                                    const TransferSetup& transfer) {
  StreamOutcome outcome;
  const CURLcode result = PerformTransfer(handle);
  outcome.completed = result == CURLE_OK;
  outcome.failure = TransferFailureReason(handle, result, transfer);
  outcome.textAnswer = target.lastBzResult == BZ_DATA_ERROR_MAGIC;
  outcome.serverText = serverMessage;
  return outcome;
}

}  // namespace engine
