#include "ui/x11_error_report.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <tuple>

namespace ui::x11 {
namespace {

using ErrorKey = std::tuple<XID, unsigned char, unsigned char>;

// True the first time a (resource, request, error) comes. The set is never destroyed: an error may
// still come while the program ends.
bool FirstOfItsKind(const XErrorEvent& error) {
  static std::mutex mutex;
  static auto* const kReported = new std::set<ErrorKey>;
  const std::lock_guard lock(mutex);
  return kReported->emplace(error.resourceid, error.request_code, error.error_code).second;
}

int ReportError(Display* display, XErrorEvent* error) {
  if (!FirstOfItsKind(*error)) return 0;
  char text[256] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X error: %s (request %u.%u, resource 0x%lx)\n", text,
               static_cast<unsigned>(error->request_code), static_cast<unsigned>(error->minor_code),
               static_cast<unsigned long>(error->resourceid));
  return 0;
}

}  // namespace

void ReportProtocolErrors() {
  XSetErrorHandler(ReportError);
}

}  // namespace ui::x11
