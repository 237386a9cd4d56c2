/*
 * Turns each request into an answer queued on its libmicrohttpd connection. Begin checks the
 * header, then routes the request to a file, the health answer, a batch or a refusal. A batch's
 * body arrives through Gather, and Finish streams the batch through ReadBatch. Every answer goes
 * through Queue, which records the status and byte count in the Exchange for the access log. A
 * false return tells the caller to drop the connection without an answer.
 */
#include "tools/patch-server/request_handler.h"

#include <microhttpd.h>
#include <strings.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <string_view>
#include <variant>

#include "tools/patch-server/batch_request.h"
#include "tools/patch-server/health_answer.h"
#include "tools/patch-server/request_limits.h"
#include "tools/patch-server/served_names.h"

namespace patch_server {
namespace {

constexpr const char* kTextType = "text/plain; charset=utf-8";
constexpr const char* kBinaryType = "application/octet-stream";
// The block size asked of ReadBatch per call when a batch answer is streamed.
constexpr std::size_t kPieceBytes = 256 * 1024;
// Seconds a client turned away at a connection limit waits before it tries again.
constexpr const char* kRetryAfter = "5";

enum class Then { kKeepOpen, kClose };

// Queues `response` (freed once sent) with its content type and notes what goes out.
bool Queue(MHD_Connection* connection, Exchange& exchange, MHD_Response* response, int status,
           const char* type, Then then) {
  if (!response) return false;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, type);
  // A refusal sent before a body was read: the unread body must not be taken as a request.
  if (then == Then::kClose) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
  exchange.status = status;
  if (exchange.method == MHD_HTTP_METHOD_HEAD) exchange.bytes = 0;  // the answer has no body
  const bool queued =
      MHD_queue_response(connection, static_cast<unsigned>(status), response) == MHD_YES;
  MHD_destroy_response(response);
  return queued;
}

// MUST_COPY lets `text` be a temporary: the library keeps its own copy.
MHD_Response* TextResponse(Exchange& exchange, const std::string& text) {
  exchange.bytes = text.size();
  return MHD_create_response_from_buffer(text.size(), const_cast<char*>(text.data()),
                                         MHD_RESPMEM_MUST_COPY);
}

bool Refuse(MHD_Connection* connection, Exchange& exchange, const Refusal& refusal,
            Then then = Then::kKeepOpen) {
  return Queue(connection, exchange, TextResponse(exchange, refusal.text), refusal.status,
               kTextType, then);
}

struct FieldCount {
  std::size_t all = 0;
  std::size_t contentLength = 0;
  std::size_t transferEncoding = 0;
};

// Counts every field, matching names case-insensitively, and returns MHD_YES so the walk goes on
// to the end.
MHD_Result CountField(void* counts, MHD_ValueKind, const char* key, const char*) {
  auto& count = *static_cast<FieldCount*>(counts);
  ++count.all;
  if (strcasecmp(key, MHD_HTTP_HEADER_CONTENT_LENGTH) == 0) ++count.contentLength;
  if (strcasecmp(key, MHD_HTTP_HEADER_TRANSFER_ENCODING) == 0) ++count.transferEncoding;
  return MHD_YES;
}

// Two lengths, or a length beside chunks, let a proxy and this server see different requests.
std::optional<Refusal> CheckHeader(MHD_Connection* connection) {
  FieldCount count;
  MHD_get_connection_values(connection, MHD_HEADER_KIND, &CountField, &count);
  if (count.all > kMostHeaderFields) {
    return Refusal{431, "Request header fields too large: more than " +
                            std::to_string(kMostHeaderFields) + " fields\n"};
  }
  if (count.contentLength > 1 || (count.contentLength > 0 && count.transferEncoding > 0)) {
    return Refusal{400, "Bad request: the body's length is given more than once\n"};
  }
  return std::nullopt;
}

std::string_view HeaderValue(MHD_Connection* connection, const char* name) {
  const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
  return value ? value : "";
}

// Declared lengths that are not a number count as too large: they are never a launcher's.
bool DeclaresTooMuch(MHD_Connection* connection) {
  const std::string_view text = HeaderValue(connection, MHD_HTTP_HEADER_CONTENT_LENGTH);
  if (text.empty()) return false;
  std::size_t length = 0;
  for (const char c : text) {
    if (c < '0' || c > '9' || length > kLongestBody) return true;
    length = length * 10 + static_cast<std::size_t>(c - '0');
  }
  return length > kLongestBody;
}

// Each refusal here closes the connection, because the body is still unread. The prefix match also
// admits a type followed by "; charset=...". Returning true with nothing queued makes the request
// callback deliver the body to Gather and then call Finish.
bool BeginBatch(MHD_Connection* connection, Exchange& exchange) {
  if (exchange.method != MHD_HTTP_METHOD_POST) {
    return Refuse(connection, exchange, NotAFormPost(false), Then::kClose);
  }
  const std::string_view type = HeaderValue(connection, MHD_HTTP_HEADER_CONTENT_TYPE);
  if (!type.starts_with("application/x-www-form-urlencoded")) {
    return Refuse(connection, exchange, NotAFormPost(true), Then::kClose);
  }
  if (DeclaresTooMuch(connection)) {
    return Refuse(connection, exchange, BodyTooLarge(), Then::kClose);
  }
  return true;  // the body follows
}

// The offset is ignored because Fill goes on from where it stopped. bytes grows with each piece
// handed out. An empty fill ends the stream, cleanly when the batch is complete and otherwise with
// an error that cuts the connection.
ssize_t ReadBatch(void* context, std::uint64_t, char* buffer, std::size_t room) {
  auto& exchange = *static_cast<Exchange*>(context);
  const std::size_t filled = exchange.batch->Fill(buffer, room);
  exchange.bytes += filled;
  if (filled > 0) return static_cast<ssize_t>(filled);
  return exchange.batch->Complete() ? MHD_CONTENT_READER_END_OF_STREAM
                                    : MHD_CONTENT_READER_END_WITH_ERROR;
}

}  // namespace

// Any method on /download.php goes to BeginBatch, so a GET there gets its form-post refusal. The
// health path is tested before files, so a published file of the same name is never served. Other
// methods close the connection because a body may follow.
bool RequestHandler::Begin(MHD_Connection* connection, Exchange& exchange) const {
  if (auto refusal = CheckHeader(connection)) {
    return Refuse(connection, exchange, *refusal, Then::kClose);
  }
  if (exchange.path == "/download.php") return BeginBatch(connection, exchange);
  if (exchange.method == MHD_HTTP_METHOD_GET || exchange.method == MHD_HTTP_METHOD_HEAD) {
    if (!healthPath_.empty() && exchange.path == healthPath_) {
      return AnswerHealth(connection, exchange);
    }
    return AnswerFile(connection, exchange);
  }
  return Refuse(connection, exchange, {405, "Method not allowed\n"}, Then::kClose);
}

// The leading "/" is dropped and the name must pass IsServedName before any open. A failed open or
// fstat gets a 404 that keeps the connection, since a GET or HEAD carries no body. The handle is
// released only once the response exists; otherwise the FileDescriptor still closes it.
bool RequestHandler::AnswerFile(MHD_Connection* connection, Exchange& exchange) const {
  const std::string_view relative = std::string_view(exchange.path).substr(1);
  FileDescriptor file = IsServedName(relative) ? root_.OpenFile(relative) : FileDescriptor();
  struct stat status {};
  if (!file.IsOpen() || fstat(file.Get(), &status) != 0) {
    return Refuse(connection, exchange, {404, "Not found\n"});
  }
  exchange.bytes = static_cast<std::uint64_t>(status.st_size);
  // The system copies the file to the socket itself (sendfile); the response owns the handle.
  MHD_Response* response = MHD_create_response_from_fd64(exchange.bytes, file.Get());
  if (response) file.Release();
  const char* type = relative.ends_with(".xml") ? "text/xml; charset=utf-8" : kBinaryType;
  return Queue(connection, exchange, response, MHD_HTTP_OK, type, Then::kKeepOpen);
}

// HealthAnswer reads the signature file at each call, and no-store keeps caches from serving stale
// days. The status is 200 even for an unsigned list.
bool RequestHandler::AnswerHealth(MHD_Connection* connection, Exchange& exchange) const {
  MHD_Response* response =
      TextResponse(exchange, HealthAnswer(root_, std::chrono::system_clock::now()));
  if (response) MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
  return Queue(connection, exchange, response, MHD_HTTP_OK, "application/json", Then::kKeepOpen);
}

// Always closes the connection, so the turned-away client must reconnect after Retry-After.
bool RequestHandler::TurnAway(MHD_Connection* connection, Exchange& exchange,
                              const Refusal& busy) const {
  MHD_Response* response = TextResponse(exchange, busy.text);
  if (response) MHD_add_response_header(response, MHD_HTTP_HEADER_RETRY_AFTER, kRetryAfter);
  return Queue(connection, exchange, response, busy.status, kTextType, Then::kClose);
}

// If the body so far plus this piece would exceed kLongestBody, the piece is dropped and false is
// returned, leaving the body unchanged.
bool RequestHandler::Gather(Exchange& exchange, const char* data, std::size_t size) const {
  if (exchange.body.size() + size > kLongestBody) return false;
  exchange.body.append(data, size);
  return true;
}

// Swapping with an empty string frees the body's memory, which clear() would keep. A refusal here
// keeps the connection open because the body has been read. The response reads from `exchange`,
// which the completion callback deletes only after the request ends.
bool RequestHandler::Finish(MHD_Connection* connection, Exchange& exchange) const {
  auto list = ReadBatchRequest(exchange.body);
  std::string().swap(exchange.body);
  if (auto* refusal = std::get_if<Refusal>(&list)) return Refuse(connection, exchange, *refusal);
  exchange.batch = std::make_unique<BatchStream>(root_, std::move(std::get<std::string>(list)));
  MHD_Response* response = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, kPieceBytes,
                                                             &ReadBatch, &exchange, nullptr);
  return Queue(connection, exchange, response, MHD_HTTP_OK, kBinaryType, Then::kKeepOpen);
}

}  // namespace patch_server
