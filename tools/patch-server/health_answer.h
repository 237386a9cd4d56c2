#pragma once
// The answer at the operator's health path (--health): whether the published list is signed, its
// version and the whole days its signature has left (negative once it expired), read from
// files.xml.sig at each request, so that a monitor sees a publish at once and can warn before the
// launchers refuse the list. It tells nothing else about the server.
#include <chrono>
#include <string>

#include "tools/patch-server/content_root.h"

namespace patch_server {

// One line of JSON: {"signed":true,"version":42,"daysLeft":27} for a signed list,
// {"signed":false} without files.xml.sig, {"signed":false,"error":"files.xml.sig is not a
// signature file"} for one that cannot be read as one.
std::string HealthAnswer(const ContentRoot& root, std::chrono::system_clock::time_point now);

}  // namespace patch_server
