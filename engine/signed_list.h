#pragma once
// The file list as a launcher built with the operator's public keys takes it: only with a signature
// of one of them (files.xml.sig, list_signature.h), unexpired, and never older than the newest list
// accepted before (accepted_list.h). Whoever can change files.xml on the wire or on
// the server could otherwise run code on every player's machine through the self entry.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/accepted_list.h"
#include "engine/download_settings.h"
#include "engine/list_transfer.h"

namespace engine {

// Why `list` with the signature file `signatureFile` is refused by a launcher that holds `keys`
// (list_keys.h) at UTC second `now`, after `newest` was accepted; empty when it is taken.
std::u16string ListRefusal(std::span<const std::byte> keys, std::string_view signatureFile,
                           std::string_view list, const AcceptedList& newest, std::uint64_t now);

// A list as the run takes it, and its record for data.ver when that must change.
struct TrustedList {
  ListFetch fetch;
  std::optional<AcceptedList> record;
};

// FetchFileList, then, when `settings` hold a key, files.xml.sig from the same base address under
// the same rules: a list it refuses becomes a failure that says why. A signature that does not
// vouch for the list fetches both once more first: a publish between the two fetches pairs one
// list with the next one's signature. Nothing is written: an
// accepted list that differs from data.ver comes with its record, for RecordAcceptedList once the
// run has read the list and found nothing to refuse in it. Without a key this is FetchFileList
// alone.
TrustedList FetchTrustedList(const DownloadSettings& settings, TransferSetup& transfer,
                             RunView& view, SpeedSample& speed);

// Writes `record` to data.ver, before anything else the run writes, through no link; throws
// platform::Exception when it cannot be written.
void RecordAcceptedList(const DownloadSettings& settings, const AcceptedList& record);

}  // namespace engine
