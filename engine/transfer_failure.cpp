/*
 * Turns a failed libcurl result into a sentence for the player. Timeouts, HTTP error statuses and
 * secure-connection failures get their own wording; any other result gives an empty reason, which
 * WithReason leaves out.
 */
#include "engine/transfer_failure.h"

#include <curl/curl.h>

#include "platform/text.h"

namespace engine {
namespace {

bool IsSecureConnectionFailure(CURLcode result) {
  switch (result) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::u16string StatusFailureText(CURL* handle) {
  // Starts at 0, so a response code that libcurl cannot report still yields a number in the text.
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return u"The server answered with HTTP status " + platform::DecimalText(status) + u".";
}

std::u16string TransferFailureReason(CURL* handle, CURLcode result, const TransferSetup& transfer) {
  // libcurl reports both the connect timeout and the low-speed limit set in SetTransferOptions
  // with this code.
  if (result == CURLE_OPERATION_TIMEDOUT) return u"The server stopped answering.";
  if (result == CURLE_HTTP_RETURNED_ERROR) return StatusFailureText(handle);
  // SetTransferOptions zero-fills the error buffer, so an empty first byte means libcurl wrote no
  // detail for this transfer, and the generic text for the code is used instead.
  if (IsSecureConnectionFailure(result)) {
    // libcurl's own words name what was wrong with the certificate or the handshake.
    const char* reason = transfer.transferError[0] != '\0' ? transfer.transferError.data()
                                                           : curl_easy_strerror(result);
    return u"Secure connection failed: " + platform::Utf16FromUtf8(reason);
  }
  return u"";
}

std::u16string WithReason(std::u16string message, const std::u16string& reason) {
  // With no reason, no trailing line break is added.
  if (reason.empty()) return message;
  return std::move(message) + u"\n" + reason;
}

}  // namespace engine
