#pragma once
// Why a transfer failed, in words for the player where they help: a server that stopped answering,
// an HTTP error status, a refused secure connection.
#include <curl/curl.h>

#include <string>

#include "engine/transfer_setup.h"

namespace engine {

// The reason for `result` of the transfer just performed on `handle` (set up by
// SetTransferOptions with `transfer`, whose error buffer it reads); empty for success and for
// failures the launcher's own message already covers (a refused connection, a cut body).
std::u16string TransferFailureReason(CURL* handle, CURLcode result, const TransferSetup& transfer);

// "The server answered with HTTP status N." for the answer of the transfer just performed.
std::u16string StatusFailureText(CURL* handle);

// The reason, on a line of its own after `message`, when there is one.
std::u16string WithReason(std::u16string message, const std::u16string& reason);

}  // namespace engine
