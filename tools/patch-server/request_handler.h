#pragma once
// Answers the requests of one server: a launcher's GETs of published files and its download.php
// batches, and a clear refusal for everything else.
#include <cstddef>
#include <string>

#include "tools/patch-server/batch_request.h"
#include "tools/patch-server/content_root.h"
#include "tools/patch-server/exchange.h"

struct MHD_Connection;

namespace patch_server {

class RequestHandler {
 public:
  // `healthPath`: where the health answer is served (health_answer.h); empty for nowhere.
  RequestHandler(const ContentRoot& root, std::string healthPath)
      : root_(root), healthPath_(std::move(healthPath)) {}

  // The request's header is complete: answers at once, or returns with nothing queued when a
  // batch's body is to follow. False when the connection must be dropped without an answer.
  bool Begin(MHD_Connection* connection, Exchange& exchange) const;
  // A piece of a batch's body; false (drop the connection) once it grows past the body limit,
  // which a declared length already caught unless the body came in chunks.
  bool Gather(Exchange& exchange, const char* data, std::size_t size) const;
  // The whole body is in: answers the batch.
  bool Finish(MHD_Connection* connection, Exchange& exchange) const;
  // Answers a request beyond a connection limit: `busy` (a 503) with Retry-After, and the
  // connection ends.
  bool TurnAway(MHD_Connection* connection, Exchange& exchange, const Refusal& busy) const;

 private:
  bool AnswerFile(MHD_Connection* connection, Exchange& exchange) const;
  bool AnswerHealth(MHD_Connection* connection, Exchange& exchange) const;

  const ContentRoot& root_;
  const std::string healthPath_;
};

}  // namespace patch_server
