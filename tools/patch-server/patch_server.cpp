#include "tools/patch-server/patch_server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <variant>

#include "tools/patch-server/batch_request.h"
#include "tools/patch-server/batch_stream.h"
#include "tools/patch-server/content_root.h"

namespace patch_server {
namespace {

constexpr const char* kTextType = "text/plain; charset=utf-8";
constexpr const char* kBinaryType = "application/octet-stream";

void Refuse(httplib::Response& response, const Refusal& refusal) {
  response.status = refusal.status;
  response.set_content(refusal.text, kTextType);
}

void ServeFile(const ContentRoot& root, const httplib::Request& request,
               httplib::Response& response) {
  const std::string_view path = request.path;
  // Shared with the content provider: closed once the response that streams it is done with it.
  auto file = std::make_shared<FileDescriptor>();
  if (path.starts_with('/')) *file = root.OpenFile(path.substr(1));
  struct stat status {};
  if (!file->IsOpen() || fstat(file->Get(), &status) != 0) {
    Refuse(response, {404, "Not found\n"});
    return;
  }
  const char* type = path.ends_with(".xml") ? "text/xml; charset=utf-8" : kBinaryType;
  response.set_content_provider(
      static_cast<std::size_t>(status.st_size), type,
      [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        char piece[256 * 1024];
        const ssize_t got =
            pread(file->Get(), piece, std::min(length, sizeof piece), static_cast<off_t>(offset));
        return got > 0 && sink.write(piece, static_cast<std::size_t>(got));
      });
}

bool IsForm(const httplib::Request& request) {
  return request.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded");
}

std::uint64_t DeclaredLength(const httplib::Request& request) {
  const std::string text = request.get_header_value("Content-Length");
  return text.empty() ? 0 : std::strtoull(text.c_str(), nullptr, 10);
}

// The body, or nothing when it grows beyond kLongestBody.
std::optional<std::string> ReadBody(const httplib::ContentReader& reader) {
  std::string body;
  const bool read = reader([&](const char* data, std::size_t length) {
    if (body.size() + length > kLongestBody) return false;
    body.append(data, length);
    return true;
  });
  if (!read) return std::nullopt;
  return body;
}

void AnswerBatch(const ContentRoot& root, const httplib::Request& request,
                 httplib::Response& response, const httplib::ContentReader& reader) {
  if (!IsForm(request)) return Refuse(response, NotAFormPost(true));
  if (DeclaredLength(request) > kLongestBody) {
    response.set_header("Connection", "close");  // the unread body must not be read as a request
    return Refuse(response, BodyTooLarge());
  }
  const std::optional<std::string> body = ReadBody(reader);
  if (!body) {
    response.set_header("Connection", "close");
    return Refuse(response, BodyTooLarge());
  }
  auto requestList = ReadBatchRequest(*body);
  if (auto* refusal = std::get_if<Refusal>(&requestList)) return Refuse(response, *refusal);
  auto stream = std::make_shared<BatchStream>(root, std::move(std::get<std::string>(requestList)));
  response.set_chunked_content_provider(
      kBinaryType, [stream](std::size_t, httplib::DataSink& sink) {
        if (stream->WriteNext(
                [&](const char* data, std::size_t length) { return sink.write(data, length); })) {
          return true;
        }
        if (!stream->Complete()) return false;
        sink.done();
        return true;
      });
}

std::string HostText(const std::string& bind) {
  return bind.find(':') == std::string::npos ? bind : "[" + bind + "]";
}

}  // namespace

struct PatchServer::State {
  explicit State(const ServerOptions& options) : root(options.root), bind(options.bind) {}
  ContentRoot root;
  std::string bind;
  int port = 0;
  httplib::Server server;
  // The library's stop() must run once, and only once its accept loop runs: see Stop().
  std::atomic<bool> runEntered{false};
  std::atomic<bool> runExited{false};
  std::atomic<bool> stopRequested{false};
  std::mutex logMutex;
  std::ofstream log;
};

PatchServer::PatchServer(const ServerOptions& options) : state_(std::make_unique<State>(options)) {
  httplib::Server& server = state_->server;
  const ContentRoot& root = state_->root;
  server.set_payload_max_length(kLongestBody);
  // Pieces go out whole and at once; the launcher keeps one connection for all its batches.
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(1000);
  // A client that asks first is told before it sends a body that would be refused.
  server.set_expect_100_continue_handler(
      [](const httplib::Request& request, httplib::Response& response) {
        if (request.path != "/download.php" || DeclaredLength(request) <= kLongestBody) return 100;
        Refuse(response, BodyTooLarge());
        return response.status;
      });
  if (!options.accessLog.empty()) StartAccessLog(options.accessLog);
  server.Get(R"(/.*)", [&root](const httplib::Request& request, httplib::Response& response) {
    if (request.path == "/download.php") return Refuse(response, NotAFormPost(false));
    ServeFile(root, request, response);
  });
  server.Post(R"(/download\.php)",
              [&root](const httplib::Request& request, httplib::Response& response,
                      const httplib::ContentReader& reader) {
                AnswerBatch(root, request, response, reader);
              });
  const int port = options.port == 0
                       ? server.bind_to_any_port(options.bind)
                       : (server.bind_to_port(options.bind, options.port) ? options.port : -1);
  if (port <= 0) {
    throw std::runtime_error("cannot listen on " + options.bind + " port " +
                             std::to_string(options.port));
  }
  state_->port = port;
}

PatchServer::~PatchServer() = default;

void PatchServer::StartAccessLog(const std::filesystem::path& path) {
  state_->log.open(path, std::ios::app);
  state_->server.set_logger(
      [state = state_.get()](const httplib::Request& request, const httplib::Response& response) {
        const std::lock_guard lock(state->logMutex);
        state->log << request.method << ' ' << request.path << ' ' << response.status << ' '
                   << response.body.size() << std::endl;
      });
}

std::string PatchServer::BaseAddress() const {
  return "http://" + HostText(state_->bind) + ":" + std::to_string(state_->port) + "/";
}

bool PatchServer::Run() {
  state_->runEntered = true;
  if (state_->stopRequested) return true;
  const bool served = state_->server.listen_after_bind();
  state_->runExited = true;
  return served;
}

// Run and Stop each store their flag before they read the other's, so one of them always sees
// the other: either Run returns at once or Stop waits for the accept loop and ends it.
void PatchServer::Stop() {
  if (state_->stopRequested.exchange(true) || !state_->runEntered) return;
  while (!state_->server.is_running() && !state_->runExited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  state_->server.stop();
}

}  // namespace patch_server
