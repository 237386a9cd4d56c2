#include "tools/patch-server/patch_server.h"

#include <microhttpd.h>
#include <strings.h>

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/text_rules.h"
#include "tools/patch-server/access_log.h"
#include "tools/patch-server/acked_bytes.h"
#include "tools/patch-server/client_address.h"
#include "tools/patch-server/connection_limits.h"
#include "tools/patch-server/content_root.h"
#include "tools/patch-server/header_deadline.h"
#include "tools/patch-server/listen_socket.h"
#include "tools/patch-server/request_handler.h"

namespace patch_server {

struct PatchServer::State {
  explicit State(const ServerOptions& chosen)
      : options(chosen),
        root(chosen.root),
        handler(root, chosen.healthPath),
        proxies(chosen.trustedProxies),
        limits(chosen.maxConnections, chosen.connectionsPerAddress),
        log(chosen.accessLog),
        listening(Listen(chosen.bind, chosen.port, kListenBacklog)),
        deadline(chosen.headerDeadline) {}
  ServerOptions options;
  ContentRoot root;
  RequestHandler handler;
  TrustedProxies proxies;
  ConnectionLimits limits;
  AccessLog log;
  ListenSocket listening;
  HeaderDeadline deadline;
  std::mutex mutex;
  std::condition_variable stopped;
  bool stopRequested = false;
  std::chrono::seconds drain{0};
};

namespace {

using State = PatchServer::State;

// A connection's own address, and whom it counts for at the moment (connection_limits.h).
struct Peer {
  std::string address;
  bool viaProxy = false;
  std::string countedFor;
};

const MHD_ConnectionInfo* Info(MHD_Connection* connection, MHD_ConnectionInfoType type) {
  return MHD_get_connection_info(connection, type);
}

int SocketOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = Info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
  return info ? info->connect_fd : -1;
}

Peer& PeerOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = Info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  assert(info && info->socket_context);  // OnConnection set it when the connection opened
  return *static_cast<Peer*>(info->socket_context);
}

MHD_Result LastForwardedFor(void* value, MHD_ValueKind, const char* key, const char* text) {
  if (strcasecmp(key, "X-Forwarded-For") == 0) *static_cast<std::string_view*>(value) = text;
  return MHD_YES;
}

// The request's player: behind a trusted proxy the one its last X-Forwarded-For field names
// (the proxy writes that one), otherwise the connection's own address. The connection counts for
// that player while the request lasts.
std::string ClientOf(State& state, MHD_Connection* connection, Peer& peer) {
  if (!peer.viaProxy) return peer.address;
  std::string_view forwardedFor;
  MHD_get_connection_values(connection, MHD_HEADER_KIND, &LastForwardedFor, &forwardedFor);
  std::string client = state.proxies.Client(forwardedFor, peer.address);
  state.limits.Move(peer.countedFor, client);
  peer.countedFor = client;
  return client;
}

Exchange* NewExchange(State& state, MHD_Connection* connection, const char* url,
                      const char* method) {
  auto* exchange = new Exchange;
  exchange->method = method;
  exchange->path = url;
  exchange->client = ClientOf(state, connection, PeerOf(connection));
  const char* agent =
      MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_USER_AGENT);
  exchange->userAgent = agent ? agent : "";
  exchange->ackedBefore = AckedBytes(SocketOf(connection));
  return exchange;
}

MHD_Result OnRequest(void* context, MHD_Connection* connection, const char* url, const char* method,
                     const char*, const char* upload, std::size_t* uploadSize, void** slot) {
  State& state = *static_cast<State*>(context);
  if (!*slot) {
    Exchange* exchange = NewExchange(state, connection, url, method);
    *slot = exchange;
    state.deadline.Clear(connection);
    if (auto busy = state.limits.Check(PeerOf(connection).countedFor)) {
      return state.handler.TurnAway(connection, *exchange, *busy) ? MHD_YES : MHD_NO;
    }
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

void Log(State& state, const Exchange& exchange, std::uint64_t bytes) {
  LogEntry entry;
  entry.time = exchange.time;
  entry.client = exchange.client;
  entry.method = exchange.method;
  entry.path = exchange.path;
  entry.status = exchange.status;
  entry.bytes = bytes;
  entry.duration = std::chrono::steady_clock::now() - exchange.started;
  entry.userAgent = exchange.userAgent;
  if (exchange.batch) {
    entry.files = exchange.batch->Names();
    entry.missing = exchange.batch->Missing();
  }
  state.log.Write(entry);
}

// The answer is done (or the connection failed): logs it, and the next request's clock starts.
// An answer cut short logs what the client acknowledged of it, with its header (a few hundred
// bytes) counted in.
void OnCompleted(void* context, MHD_Connection* connection, void** slot,
                 MHD_RequestTerminationCode code) {
  State& state = *static_cast<State*>(context);
  if (auto* exchange = static_cast<Exchange*>(*slot)) {
    std::uint64_t bytes = exchange->bytes;
    if (code != MHD_REQUEST_TERMINATED_COMPLETED_OK) {
      bytes = std::min(bytes, AckedBytes(SocketOf(connection)) - exchange->ackedBefore);
    }
    if (exchange->status != 0) Log(state, *exchange, bytes);
    delete exchange;
    *slot = nullptr;
  }
  Peer& peer = PeerOf(connection);
  if (peer.viaProxy) {
    state.limits.Move(peer.countedFor, "");
    peer.countedFor.clear();
  }
  state.deadline.Start(connection, SocketOf(connection));
}

void OnConnection(void* context, MHD_Connection* connection, void** socketContext,
                  MHD_ConnectionNotificationCode code) {
  State& state = *static_cast<State*>(context);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    const MHD_ConnectionInfo* info = Info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    auto* peer = new Peer;
    peer->address = AddressText(info ? info->client_addr : nullptr);
    peer->viaProxy = state.proxies.Contains(peer->address);
    peer->countedFor = peer->viaProxy ? "" : peer->address;
    state.limits.Open(peer->countedFor);
    *socketContext = peer;
    state.deadline.Start(connection, SocketOf(connection));
  } else {
    state.deadline.Clear(connection);
    auto* peer = static_cast<Peer*>(*socketContext);
    state.limits.Close(peer->countedFor);
    delete peer;
    *socketContext = nullptr;
  }
}

// Past twice a limit a connection is closed unanswered (connection_limits.h); a trusted proxy's
// connections count for their players, request by request.
MHD_Result Admit(void* context, const sockaddr* address, socklen_t) {
  State& state = *static_cast<State*>(context);
  const std::string text = AddressText(address);
  return state.proxies.Contains(text) || state.limits.Accepts(text) ? MHD_YES : MHD_NO;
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
      MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_TURBO | MHD_USE_ITC, 0, &Admit,
      &state, &OnRequest, &state, MHD_OPTION_LISTEN_SOCKET, state.listening.socket.Get(),
      MHD_OPTION_THREAD_POOL_SIZE, EventLoops(), MHD_OPTION_CONNECTION_LIMIT, state.limits.Room(),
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
  const auto drainEnd = std::chrono::steady_clock::now() + state_->drain;
  lock.unlock();
  // The listening socket is ours: closed, it refuses new connections while the answers under way
  // finish. The daemon then ends whatever is left.
  MHD_quiesce_daemon(daemon);
  state_->listening.socket.Close();
  state_->deadline.EndAll();
  state_->limits.WaitUntilNoneOpen(drainEnd);
  MHD_stop_daemon(daemon);
  return true;
}

void PatchServer::Stop(std::chrono::seconds drain) {
  const std::lock_guard lock(state_->mutex);
  if (state_->stopRequested) return;
  state_->stopRequested = true;
  state_->drain = drain;
  state_->stopped.notify_all();
}

std::optional<std::string> PatchServer::ReopenLog() {
  return state_->log.Reopen();
}

}  // namespace patch_server
