/*
 * Tests the helpers that order, split and send a download list. They move critical entries first,
 * move large entries first while the empty end marker stays last, find the newest finite
 * timestamp, decide on a quick check, end batches by accumulated size, and build the star-joined,
 * bzip2-compressed request body. Each list given to the batching and timestamp helpers ends with a
 * default File as its end marker. Entry gives every entry the same hash, so only path, size, flags
 * and timestamp differ between entries.
 */
#include "engine/download_list.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "engine/batch_request.h"
#include "platform/text.h"

namespace engine {
namespace {

constexpr std::int64_t kMiB = 1048576;
constexpr const char* kHash = "0123456789abcdef0123456789abcdef";

// Only the first flag, the path, size and timestamp vary here; the second flag is always false.
File Entry(std::u16string path, std::int64_t size, bool critical = false, double timestamp = 0) {
  return File(critical, false, std::move(path), kHash, size, timestamp);
}

std::vector<std::u16string> Paths(const DownloadList& list) {
  std::vector<std::u16string> paths;
  for (const File& entry : list) paths.push_back(entry.path);
  return paths;
}

TEST(DownloadList, CriticalEntriesMoveFirstKeepingTheirOrder) {
  DownloadList list = {Entry(u"a", 1), Entry(u"c1", 1, true), Entry(u"b", 1), Entry(u"c2", 1, true),
                       Entry(u"c3", 1, true)};
  MoveCriticalFirst(list);
  const auto paths = Paths(list);
  // Only the first three places are checked, because where the non-critical entries end up is not
  // part of the rule.
  EXPECT_EQ((std::vector<std::u16string>(paths.begin(), paths.begin() + 3)),
            (std::vector<std::u16string>{u"c1", u"c2", u"c3"}));

  // A list that is all critical keeps its order.
  DownloadList all = {Entry(u"x", 1, true), Entry(u"y", 1, true)};
  MoveCriticalFirst(all);
  EXPECT_EQ(Paths(all), (std::vector<std::u16string>{u"x", u"y"}));
}

TEST(DownloadList, LargeEntriesMoveFirstAndTheEndMarkerStaysLast) {
  DownloadList list = {Entry(u"s1", 1), Entry(u"L1", 10 * kMiB), Entry(u"s2", 9 * kMiB),
                       Entry(u"L2", 9 * kMiB + 1), File()};
  // 10 MiB and 9 MiB + 1 count as large, while exactly 9 MiB does not, so one byte more than 9 MiB
  // moves an entry ahead of the small ones.
  MoveLargeFirst(list);
  const auto paths = Paths(list);
  EXPECT_EQ(paths[0], u"L1");
  EXPECT_EQ(paths[1], u"L2");
  // The end marker has an empty path and size 0, and reordering must not move it.
  EXPECT_EQ(paths.back(), u"") << "the end marker";
  EXPECT_EQ(list.back().size, 0);
}

TEST(DownloadList, NewestTimestampIsTheLargestWithTheMarkerAtZero) {
  // The marker's 0.0 takes part in the comparison, so timestamps that are all negative give 0.0,
  // and so does an empty list.
  EXPECT_EQ(NewestTimestamp({Entry(u"a", 1, false, 2.0), Entry(u"b", 1, false, 5.0), File()}), 5.0);
  EXPECT_EQ(NewestTimestamp({Entry(u"a", 1, false, -3.0), File()}), 0.0);
  EXPECT_TRUE(std::signbit(NewestTimestamp({Entry(u"a", 1, false, -0.0), File()})))
      << "the first of equal largest values wins";
  EXPECT_EQ(NewestTimestamp({}), 0.0);
}

TEST(DownloadList, NewestTimestampIsNeverInfiniteOrNotANumber) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // Infinite and NaN values are skipped. Here +infinity does not beat 2.0 and NaN does not spoil
  // the maximum; on its own, -infinity leaves the marker's 0.0.
  EXPECT_EQ(NewestTimestamp({Entry(u"a", 1, false, kInfinity), Entry(u"b", 1, false, 2.0), File()}),
            2.0);
  EXPECT_EQ(NewestTimestamp({Entry(u"a", 1, false, kNaN), Entry(u"b", 1, false, 2.0), File()}),
            2.0);
  EXPECT_EQ(NewestTimestamp({Entry(u"a", 1, false, -kInfinity), File()}), 0.0);
}

TEST(DownloadList, QuickCheckNeedsAStoredTimestampAndNoFullCheck) {
  // A quick check needs no full check and a stored timestamp that is not zero. -0.0 compares equal
  // to 0.0, so it gives no quick check. NaN never compares equal, so it counts as stored.
  EXPECT_TRUE(IsQuickCheck(false, 1.0));
  EXPECT_FALSE(IsQuickCheck(true, 1.0));
  EXPECT_FALSE(IsQuickCheck(false, 0.0));
  EXPECT_FALSE(IsQuickCheck(false, -0.0));
  EXPECT_TRUE(IsQuickCheck(false, std::numeric_limits<double>::quiet_NaN()));
}

TEST(BatchEnd, ABatchEndsWithTheEntryThatCrossesTheLimit) {
  struct Case {
    std::vector<std::int64_t> sizes;  // in bytes, before the end marker
    std::vector<std::size_t> ends;    // the last index of each batch
  };
  // The limit is 18 MiB, and a batch ends at the entry that takes the running sum past it. For 6,
  // 7 and 8 MiB the sum goes 6, 13, 21, so the first batch ends at index 2. The rest, 2 + 1 MiB,
  // never crosses, so the second batch ends at the last real entry, 4. In the last case only the
  // low 32 bits count, so 4 GiB + 1 weighs 1 byte.
  const Case cases[] = {
      {{6 * kMiB, 7 * kMiB, 8 * kMiB, 2 * kMiB, 1 * kMiB}, {2, 4}},
      {{9 * kMiB, 9 * kMiB, 1}, {2}},  // exactly 18 MiB is not yet past the limit
      {{9 * kMiB, 9 * kMiB + 1, 1}, {1, 2}},
      {{1}, {0}},
      {{20 * kMiB, 1, 2}, {0, 2}},
      {{4 * 1024 * kMiB + 1, 1}, {1}},  // only the low 32 bits of a size count
  };
  for (const Case& c : cases) {
    DownloadList list;
    for (const std::int64_t size : c.sizes) list.push_back(Entry(u"f", size));
    list.push_back(File());
    std::vector<std::size_t> ends;
    // Each batch starts after the previous end, and the loop stops once only the end marker is
    // left.
    for (std::size_t start = 0; start + 1 < list.size(); start = ends.back() + 1) {
      ends.push_back(BatchEnd(list, start));
    }
    EXPECT_EQ(ends, c.ends) << ::testing::PrintToString(c.sizes);
  }
}

TEST(BatchRequest, NamesAreJoinedWithStarsAndCompressed) {
  const DownloadList list = {Entry(u"a\\b.dat", 1), Entry(u"c.txt", 1), Entry(u"\u00EEle", 1),
                             File()};
  // Each path gets ".bz2", and entries from the first to the last index inclusive are joined with
  // '*'. The length is 11 + 1 + 9 = 21.
  EXPECT_EQ(RequestList(list, 0, 1), "a\\b.dat.bz2*c.txt.bz2");
  EXPECT_EQ(RequestList(list, 0, 1).size(), 21u);
  // Paths are sent as UTF-8, so U+00EE becomes the two bytes C3 AE.
  EXPECT_EQ(RequestList(list, 2, 2), "\xC3\xAEle.bz2");

  const std::string body = BatchBody(RequestList(list, 0, 1));
  ASSERT_EQ(body.substr(0, 9), "files=BZh");
  // The body is "files=" followed by the percent-encoded compressed bytes. From offset 6 on, only
  // unreserved characters and '%' may appear, and the bzip2 "BZh" magic stays readable because it
  // is unreserved.
  EXPECT_EQ(body.find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%", 6),
            std::string::npos);
  // A block size of 9 shows in the bzip2 header as "BZh9".
  const std::string compressed = Bz2Compress("a\\b.dat.bz2*c.txt.bz2", 9, 0, 0);
  EXPECT_EQ(compressed.substr(0, 4), "BZh9");
}

}  // namespace
}  // namespace engine
