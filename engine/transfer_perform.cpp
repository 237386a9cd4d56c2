#include "engine/transfer_perform.h"

namespace engine {
namespace {

// Each transfer runs on one thread from its start to its end.
thread_local std::exception_ptr callbackFailure;

}  // namespace

void KeepCallbackFailure(std::exception_ptr failure) {
  callbackFailure = std::move(failure);
}

CURLcode PerformTransfer(CURL* handle) {
  callbackFailure = nullptr;
  const CURLcode result = curl_easy_perform(handle);
  if (callbackFailure) std::rethrow_exception(std::exchange(callbackFailure, nullptr));
  return result;
}

}  // namespace engine
