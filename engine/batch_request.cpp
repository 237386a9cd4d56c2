/*
 * Builds a download.php batch body: RequestList joins the chosen entries' names, Bz2Compress packs
 * them with libbz2 in one call, and BatchBody percent-escapes the result after "files=".
 */
#include "engine/batch_request.h"

#include <bzlib.h>

#include "engine/text_conversions.h"
#include "engine/transfer_options.h"
#include "engine/urls.h"
#include "platform/invariant.h"

namespace engine {

std::string RequestList(const DownloadList& list, std::size_t first, std::size_t last) {
  std::string names;
  // Inclusive range; every name ends in '*', so entries a and b give "a.bz2*b.bz2*" before the
  // pop.
  for (std::size_t i = first; i <= last; ++i) names += ToUtf8(list[i].path) + ".bz2*";
  // Drops the trailing '*'; this needs first <= last, so that at least one name was added.
  names.pop_back();
  return names;
}

std::string Bz2Compress(std::string_view source, int blockSize100k, int verbosity, int workFactor) {
  // The output bound of the bzip2 manual: 1% more than the input plus 600 bytes.
  std::string dest(static_cast<std::size_t>(1.01 * static_cast<double>(source.size()) + 1) + 600,
                   '\0');
  // destLen goes in as the room in dest and comes back as the compressed size, which resize then
  // keeps.
  auto destLen = static_cast<unsigned>(dest.size());
  auto sourceLen = static_cast<unsigned>(source.size());
  LAUNCHER_CHECK(kDownloaderUnit, BZ2_bzBuffToBuffCompress(
                                      dest.data(), &destLen, const_cast<char*>(source.data()),
                                      sourceLen, blockSize100k, verbosity, workFactor) == BZ_OK);
  dest.resize(destLen);
  return dest;
}

std::string BatchBody(std::string_view requestList) {
  // Level 9 (900k blocks), no messages, and work factor 0, which libbz2 takes as its default.
  return "files=" + PercentEscape(Bz2Compress(requestList, 9, 0, 0));
}

}  // namespace engine
