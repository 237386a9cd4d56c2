#pragma once
// Answers the requests of one server: a launcher's GETs of published files and its download.php
// batches, and a clear refusal for everything else.
#include <cstddef>

#include "tools/patch-server/content_root.h"
#include "tools/patch-server/exchange.h"

struct MHD_Connection;

namespace patch_server {

class RequestHandler {
 public:
  explicit RequestHandler(const ContentRoot& root) : root_(root) {}

  // The request's header is complete: answers at once, or returns with nothing queued when a
  // batch's body is to follow. False when the connection must be dropped without an answer.
  bool Begin(MHD_Connection* connection, Exchange& exchange) const;
  // A piece of a batch's body; false (drop the connection) once it grows past the body limit,
  // which a declared length already caught unless the body came in chunks.
  bool Gather(Exchange& exchange, const char* data, std::size_t size) const;
  // The whole body is in: answers the batch.
  bool Finish(MHD_Connection* connection, Exchange& exchange) const;

 private:
  bool AnswerFile(MHD_Connection* connection, Exchange& exchange) const;

  const ContentRoot& root_;
};

}  // namespace patch_server
