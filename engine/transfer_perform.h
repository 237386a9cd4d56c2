#pragma once
// libcurl transfers whose callbacks are C++: an exception must not unwind through libcurl's C
// frames, so a callback's catch-all fails the transfer and keeps the exception, and the caller of
// PerformTransfer receives it on the run's side of libcurl.
#include <curl/curl.h>

#include <cstddef>
#include <exception>
#include <utility>

namespace engine {

// Keeps `failure` for the PerformTransfer running on this thread.
void KeepCallbackFailure(std::exception_ptr failure);

// Runs a callback's body; an exception ends the transfer (0: libcurl reports a write error) and is
// kept for PerformTransfer to throw.
template <typename Body>
std::size_t GuardCallback(Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    KeepCallbackFailure(std::current_exception());
    return 0;
  }
}

// curl_easy_perform(handle); throws the exception that one of its callbacks failed with.
CURLcode PerformTransfer(CURL* handle);

}  // namespace engine
