#include "tools/patch-server/patch_server.h"

#include <microhttpd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/text_rules.h"
#include "tools/patch-server/access_log.h"
#include "tools/patch-server/content_root.h"
#include "tools/patch-server/header_deadline.h"
#include "tools/patch-server/listen_socket.h"
#include "tools/patch-server/request_handler.h"

namespace patch_server {

struct PatchServer::State {
  explicit State(const ServerOptions& chosen)
      : options(chosen),
        root(chosen.root),
        handler(root),
        listening(Listen(chosen.bind, chosen.port, kListenBacklog)),
        deadline(chosen.headerDeadline),
        log(chosen.accessLog) {}
  ServerOptions options;
  ContentRoot root;
  RequestHandler handler;
  ListenSocket listening;
  HeaderDeadline deadline;
  AccessLog log;
  std::mutex mutex;
  std::condition_variable stopped;
  bool stopRequested = false;
};

namespace {

using State = PatchServer::State;

int SocketOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
  return info ? info->connect_fd : -1;
}

MHD_Result OnRequest(void* context, MHD_Connection* connection, const char* url, const char* method,
                     const char*, const char* upload, std::size_t* uploadSize, void** slot) {
  State& state = *static_cast<State*>(context);
  if (!*slot) {
    auto* exchange = new Exchange;
    exchange->method = method;
    exchange->path = url;
    *slot = exchange;
    state.deadline.Clear(connection);
    return state.handler.Begin(connection, *exchange) ? MHD_YES : MHD_NO;
  }
  Exchange& exchange = *static_cast<Exchange*>(*slot);
  if (*uploadSize > 0) {
    const bool gathered = state.handler.Gather(exchange, upload, *uploadSize);
    *uploadSize = 0;
    return gathered ? MHD_YES : MHD_NO;
  }
  if (exchange.status != 0) return MHD_YES;  // answered before its body came
  return state.handler.Finish(connection, exchange) ? MHD_YES : MHD_NO;
}

// The answer is done (or the connection failed): logs it, and the next request's clock starts.
void OnCompleted(void* context, MHD_Connection* connection, void** slot,
                 MHD_RequestTerminationCode) {
  State& state = *static_cast<State*>(context);
  if (auto* exchange = static_cast<Exchange*>(*slot)) {
    if (exchange->status != 0) {
      state.log.Write(exchange->method, exchange->path, exchange->status, exchange->bytes);
    }
    delete exchange;
    *slot = nullptr;
  }
  state.deadline.Start(connection, SocketOf(connection));
}

void OnConnection(void* context, MHD_Connection* connection, void**,
                  MHD_ConnectionNotificationCode code) {
  State& state = *static_cast<State*>(context);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    state.deadline.Start(connection, SocketOf(connection));
  } else {
    state.deadline.Clear(connection);
  }
}

// Decodes "%XX" in place as the default does, except "%00": a NUL would cut the name short
// ("a.bz2%00.txt" would become "a.bz2"), so it stays as it is written.
std::size_t DecodeKeepingNul(void*, MHD_Connection*, char* text) {
  char* out = text;
  for (const char* in = text; *in != '\0'; ++in) {
    const int high = platform::HexDigitValue(in[1]);
    const int low = high < 0 ? -1 : platform::HexDigitValue(in[2]);
    if (*in == '%' && low >= 0 && high * 16 + low != 0) {
      *out++ = static_cast<char>(high * 16 + low);
      in += 2;
    } else {
      *out++ = *in;
    }
  }
  *out = '\0';
  return static_cast<std::size_t>(out - text);
}

// One event loop per core: reading a batch's files from disk holds only its own loop.
unsigned EventLoops() {
  return std::clamp(std::thread::hardware_concurrency(), 2u, 16u);
}

MHD_Daemon* StartDaemon(State& state) {
  const ServerOptions& options = state.options;
  return MHD_start_daemon(
      MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_TURBO | MHD_USE_ITC, 0, nullptr,
      nullptr, &OnRequest, &state, MHD_OPTION_LISTEN_SOCKET, state.listening.socket.Get(),
      MHD_OPTION_THREAD_POOL_SIZE, EventLoops(), MHD_OPTION_CONNECTION_LIMIT, kMostConnections,
      MHD_OPTION_PER_IP_CONNECTION_LIMIT, options.connectionsPerAddress,
      MHD_OPTION_CONNECTION_TIMEOUT, options.idleSeconds, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
      kConnectionMemory, MHD_OPTION_NOTIFY_COMPLETED, &OnCompleted, &state,
      MHD_OPTION_NOTIFY_CONNECTION, &OnConnection, &state, MHD_OPTION_UNESCAPE_CALLBACK,
      &DecodeKeepingNul, nullptr, MHD_OPTION_END);
}

std::string HostText(const std::string& bind) {
  return bind.find(':') == std::string::npos ? bind : "[" + bind + "]";
}

}  // namespace

PatchServer::PatchServer(const ServerOptions& options) : state_(std::make_unique<State>(options)) {}

PatchServer::~PatchServer() = default;

std::string PatchServer::BaseAddress() const {
  return "http://" + HostText(state_->options.bind) + ":" + std::to_string(state_->listening.port) +
         "/";
}

bool PatchServer::Run() {
  std::unique_lock lock(state_->mutex);
  if (state_->stopRequested) return true;
  MHD_Daemon* daemon = StartDaemon(*state_);
  if (!daemon) return false;
  state_->stopped.wait(lock, [this] { return state_->stopRequested; });
  lock.unlock();
  // The listening socket stays ours (closed with the state); the daemon ends its connections.
  MHD_quiesce_daemon(daemon);
  MHD_stop_daemon(daemon);
  return true;
}

void PatchServer::Stop() {
  const std::lock_guard lock(state_->mutex);
  state_->stopRequested = true;
  state_->stopped.notify_all();
}

}  // namespace patch_server
