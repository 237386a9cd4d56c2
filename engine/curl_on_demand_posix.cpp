// libcurl, loaded when a program first calls it. Linked the ordinary way, libcurl and what it
// brings (GnuTLS, Kerberos, LDAP, SSH and more: some forty libraries) are mapped, relocated and
// initialised before main, and the window's start waits for them. These definitions stand in for
// the library's own: each looks the real function up once, on its first call, and the first of
// them loads the library.
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// curl_global_init calls made before the library was loaded, with the last one's flags: an update
// run initialises libcurl when it is created, before the window's first paint, and transfers
// only later.
struct NotedInit {
  std::mutex mutex;
  bool loaded = false;
  int count = 0;
  long flags = CURL_GLOBAL_DEFAULT;
};

NotedInit& Noted() {
  static NotedInit noted;
  return noted;
}

[[noreturn]] void Fail(const char* what, const char* detail) {
  // Without libcurl no transfer can run: what the system's loader would have said at start.
  std::fprintf(stderr, "%s%s\n", what, detail);
  std::abort();
}

void* Open() {
  void* opened = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!opened) Fail("Cannot load libcurl: ", dlerror());
  auto* init = reinterpret_cast<decltype(curl_global_init)*>(dlsym(opened, "curl_global_init"));
  if (!init) Fail("libcurl has no ", "curl_global_init");
  NotedInit& noted = Noted();
  const std::lock_guard lock(noted.mutex);
  // libcurl counts its initialisations: each noted one is made, for its cleanup to match.
  for (int i = 0; i < noted.count; ++i) init(noted.flags);
  noted.loaded = true;
  return opened;
}

void* Library() {
  static void* const kLibrary = Open();
  return kLibrary;
}

template <typename Function>
Function* Real(const char* name) {
  void* symbol = dlsym(Library(), name);
  if (!symbol) Fail("libcurl has no ", name);
  return reinterpret_cast<Function*>(symbol);
}

}  // namespace

// Each forwarder keeps the real function in a static of its own: one look-up, thread-safe.
#define LAUNCHER_CURL_REAL(name) static auto* const real = Real<decltype(name)>(#name)

extern "C" {

CURLcode curl_global_init(long flags) {
  {
    NotedInit& noted = Noted();
    const std::lock_guard lock(noted.mutex);
    if (!noted.loaded) {
      ++noted.count;
      noted.flags = flags;
      return CURLE_OK;
    }
  }
  LAUNCHER_CURL_REAL(curl_global_init);
  return real(flags);
}

void curl_global_cleanup() {
  {
    NotedInit& noted = Noted();
    const std::lock_guard lock(noted.mutex);
    if (!noted.loaded) {
      if (noted.count > 0) --noted.count;
      return;
    }
  }
  LAUNCHER_CURL_REAL(curl_global_cleanup);
  real();
}

CURL* curl_easy_init() {
  LAUNCHER_CURL_REAL(curl_easy_init);
  return real();
}

void curl_easy_cleanup(CURL* handle) {
  LAUNCHER_CURL_REAL(curl_easy_cleanup);
  real(handle);
}

void curl_easy_reset(CURL* handle) {
  LAUNCHER_CURL_REAL(curl_easy_reset);
  real(handle);
}

CURLcode curl_easy_perform(CURL* handle) {
  LAUNCHER_CURL_REAL(curl_easy_perform);
  return real(handle);
}

const char* curl_easy_strerror(CURLcode code) {
  LAUNCHER_CURL_REAL(curl_easy_strerror);
  return real(code);
}

char* curl_easy_escape(CURL* handle, const char* text, int length) {
  LAUNCHER_CURL_REAL(curl_easy_escape);
  return real(handle, text, length);
}

char* curl_escape(const char* text, int length) {
  LAUNCHER_CURL_REAL(curl_escape);
  return real(text, length);
}

void curl_free(void* pointer) {
  LAUNCHER_CURL_REAL(curl_free);
  real(pointer);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  LAUNCHER_CURL_REAL(curl_slist_append);
  return real(list, text);
}

void curl_slist_free_all(curl_slist* list) {
  LAUNCHER_CURL_REAL(curl_slist_free_all);
  real(list);
}

// curl.h fixes these two signatures, whose last named parameter is an enum. Clang warns that
// va_start after a promoted type is undefined; both enums are int-sized, so none is promoted.
static_assert(sizeof(CURLoption) == sizeof(int) && sizeof(CURLINFO) == sizeof(int));
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// The option's number tells the type of its one argument (curl.h's CURLOPTTYPE_ ranges).
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
  LAUNCHER_CURL_REAL(curl_easy_setopt);
  va_list arguments;
  va_start(arguments, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    result = real(handle, option, va_arg(arguments, long));
  } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
    result = real(handle, option, va_arg(arguments, curl_off_t));
  } else {
    result = real(handle, option, va_arg(arguments, void*));  // data, function or blob pointer
  }
  va_end(arguments);
  return result;
}

// Every item's argument is a pointer to where the answer goes.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
  LAUNCHER_CURL_REAL(curl_easy_getinfo);
  va_list arguments;
  va_start(arguments, info);
  const CURLcode result = real(handle, info, va_arg(arguments, void*));
  va_end(arguments);
  return result;
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

}  // extern "C"
