// The image pack reader: unscrambling, the SHA-1 guard, the table walked from its end, lookups, and
// the quiet exit with code 1 for every damaged pack.
#include "skin/png_pack.h"

#include <gtest/gtest.h>

#include "platform/exception.h"
#include "skin/sha1.h"
#include "tests/skin/test_pictures.h"

namespace skin {
namespace {

using test_pictures::Filled;

// A picture that tells which one it is by the red of its only pixel.
std::vector<std::byte> Numbered(std::uint8_t number) {
  // The red channel carries the number, so NumberOf can tell after a lookup which picture the pack
  // returned.
  return Filled(1, 1, {number, 0, 0, 255}).Save();
}

std::uint8_t NumberOf(const PngImage& image) {
  return image.Pixel(0, 0).red;
}

// Lays out a plain body by hand, so that tests can write what a correct writer never would.
class PackBody {
 public:
  std::uint32_t Add(const std::vector<std::byte>& png) {
    // A picture's offset is the body size before it is appended, counted from the start of the
    // body.
    const auto offset = static_cast<std::uint32_t>(body_.size());
    body_.insert(body_.end(), png.begin(), png.end());
    return offset;
  }
  PackBody& Record(std::int32_t id, std::uint32_t offset, std::uint32_t reserved = 0) {
    // Records go after the pictures in the order written; the fields are passed as id, reserved,
    // offset.
    AppendEntry(body_, {id, reserved, offset});
    return *this;
  }
  std::vector<std::byte>& Bytes() { return body_; }
  // SealImagePack turns the plain body into the stored form that LoadFromMemory expects.
  std::vector<std::byte> Sealed() const { return SealImagePack(body_); }

 private:
  std::vector<std::byte> body_;
};

// Pictures 1, 2 and 3; id 7 is recorded twice (picture 2, then picture 3) and ids 8 and 9 share
// picture 3.
PackBody ThreePictures() {
  PackBody body;
  const std::uint32_t first = body.Add(Numbered(1));
  const std::uint32_t second = body.Add(Numbered(2));
  const std::uint32_t third = body.Add(Numbered(3));
  // The id -1 record points at offset 0, which is where the reader's walk from the table's end
  // stops; the reserved value is an arbitrary nonzero one whose preservation is checked below.
  body.Record(-1, first, 0xDEADBEEF).Record(7, second).Record(8, third).Record(7, third);
  body.Record(9, third);
  return body;
}

std::uint8_t ImageNumber(const TPngPack& pack, std::int32_t id) {
  PngImage image;
  pack.GetImage(id, image);
  return NumberOf(image);
}

TEST(PngPack, ReadsTheTableFromItsEndToTheOffsetZeroRecord) {
  TPngPack pack;
  pack.LoadFromMemory(ThreePictures().Sealed());
  const std::vector<TEntry>& entries = pack.Entries();
  std::vector<std::int32_t> ids;
  for (const TEntry& entry : entries) ids.push_back(entry.id);
  // Written order was -1, 7, 8, 7, 9; the reader starts at the last record, so the order comes
  // back reversed.
  EXPECT_EQ(ids, (std::vector<std::int32_t>{9, 7, 8, 7, -1}));
  // Entries 0 to 2 (ids 9, 7 and 8) all name the third picture, while entry 3 is the first id 7
  // record, pointing at the earlier second picture.
  EXPECT_EQ(entries[0].offset, entries[1].offset);
  EXPECT_EQ(entries[0].offset, entries[2].offset);
  EXPECT_LT(entries[3].offset, entries[2].offset);
  EXPECT_EQ(entries.back(), (TEntry{-1, 0xDEADBEEF, 0})) << "the reserved value is kept as it is";
}

TEST(PngPack, LooksUpByIdAndTheLaterRecordWins) {
  TPngPack pack;
  pack.LoadFromMemory(ThreePictures().Sealed());
  const struct {
    std::int32_t id;
    std::uint8_t number;
  } cases[] = {{-1, 1}, {7, 3}, {8, 3}, {9, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(ImageNumber(pack, c.id), c.number);
  }
}

TEST(PngPack, MissingIdsRaiseNoSuchImageAndLeaveEverythingAsItWas) {
  TPngPack neverLoaded;
  PngImage image = Filled(2, 2, {4, 4, 4, 4});
  // A pack that was never loaded has no entries, so every id fails with the same message.
  for (const std::int32_t id : {-1, 0, 50}) {
    try {
      neverLoaded.GetImage(id, image);
      ADD_FAILURE() << "no exception for id " << id;
    } catch (const platform::Exception& error) {
      EXPECT_EQ(error.Message(), u"No such image!");
    }
  }
  TPngPack pack;
  pack.LoadFromMemory(ThreePictures().Sealed());
  EXPECT_THROW(pack.GetImage(0, image), platform::Exception);
  // A failed lookup touches neither the target image nor the loaded table.
  EXPECT_EQ(image, Filled(2, 2, {4, 4, 4, 4}));
  EXPECT_EQ(pack.Entries().size(), 5u);
}

std::vector<std::byte> PackBodyOfOne() {
  PackBody body;
  // Its only record has offset 0, so it both names the picture and ends the table walk.
  body.Record(42, body.Add(Numbered(5)));
  return body.Sealed();
}

TEST(PngPack, OneImagePackHasASingleRecord) {
  TPngPack pack;
  pack.LoadFromMemory(PackBodyOfOne());
  EXPECT_EQ(pack.Entries(), (std::vector<TEntry>{{42, 0, 0}}));
  EXPECT_EQ(ImageNumber(pack, 42), 5);
}

TEST(PngPack, ReloadingReplacesTheTableAndANullNameChangesNothing) {
  TPngPack pack;
  pack.LoadFromMemory(ThreePictures().Sealed());
  pack.LoadFromMemory(ThreePictures().Sealed());
  EXPECT_EQ(pack.Entries().size(), 5u) << "n records, not 2n";
  // An empty name skips the load, so the table loaded before stays.
  pack.LoadFromResource(std::nullopt);
  EXPECT_EQ(pack.Entries().size(), 5u);
  EXPECT_EQ(ImageNumber(pack, 8), 3);
}

TEST(PngPack, ATakenPackServesItsTakerAndLeavesTheGiverAsNeverLoaded) {
  TPngPack giver;
  giver.LoadFromMemory(ThreePictures().Sealed());
  TPngPack taker;
  taker.LoadFromMemory(PackBodyOfOne());
  // The giver's five records replace the taker's single one, and the giver is left with no
  // entries.
  taker.TakeFrom(giver);
  EXPECT_EQ(taker.Entries().size(), 5u);
  EXPECT_EQ(ImageNumber(taker, 8), 3);
  EXPECT_TRUE(giver.Entries().empty());
  PngImage image;
  EXPECT_THROW(giver.GetImage(-1, image), platform::Exception);
}

TEST(PngPack, AnUndecodablePictureRaisesThePngErrorAndKeepsThePack) {
  PackBody body;
  // Offset 3 lies inside the first picture, so the pack loads but decoding at that offset fails
  // only at lookup.
  body.Record(1, body.Add(Numbered(1))).Record(2, 3);  // id 2 points into the middle of a PNG
  TPngPack pack;
  pack.LoadFromMemory(body.Sealed());
  PngImage image;
  EXPECT_THROW(pack.GetImage(2, image), platform::Exception);
  EXPECT_EQ(ImageNumber(pack, 1), 1);
}

TEST(PngPack, SealingScramblesByTheDigestOfThePlainBody) {
  PackBody body = ThreePictures();
  const std::vector<std::byte> stored = body.Sealed();
  // The digest is taken over the plain body, not the stored bytes.
  const Sha1 digest = Sha1Digest(body.Bytes());
  ASSERT_EQ(stored.size(), body.Bytes().size() + 20);
  EXPECT_TRUE(std::equal(digest.begin(), digest.end(), stored.end() - 20));
  // Each stored body byte is the plain byte XOR digest[i mod 20], so bytes 0, 19 and 20 show the
  // key wrapping: byte 20 uses digest byte 0 again.
  for (const std::size_t i : {std::size_t{0}, std::size_t{19}, std::size_t{20}, std::size_t{137}}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stored[i], body.Bytes()[i] ^ digest[i % 20]);
  }
}

TEST(PngPackDeathTest, AnyAlteredByteEndsTheProcessWithCodeOneAndShowsNothing) {
  const std::vector<std::byte> stored = ThreePictures().Sealed();
  // The first byte, a middle one, the last body byte, and the first and last digest bytes: a
  // change in the body or in the digest both end the process.
  for (const std::size_t at : {std::size_t{0}, stored.size() / 2, stored.size() - 21,
                               stored.size() - 20, stored.size() - 1}) {
    SCOPED_TRACE(at);
    std::vector<std::byte> altered = stored;
    altered[at] ^= std::byte{1};
    TPngPack pack;
    // The "^$" matcher requires the child's standard error to be empty, so nothing is shown before
    // the exit.
    EXPECT_EXIT(pack.LoadFromMemory(altered), ::testing::ExitedWithCode(1), "^$");
  }
}

TEST(PngPackDeathTest, MalformedPacksEndTheProcessWithoutReadingOutsideTheBody) {
  const std::vector<std::byte> png = Numbered(1);
  PackBody noOffsetZero;
  noOffsetZero.Add(png);
  // Offsets 5 and 6 both lie inside the picture, and no record has offset 0 to end the walk.
  noOffsetZero.Record(1, 5).Record(2, 6);
  PackBody offsetPastBody;
  offsetPastBody.Record(1, offsetPastBody.Add(png)).Record(2, 100000);
  PackBody offsetIntoTable;
  offsetIntoTable.Record(1, offsetIntoTable.Add(png))
      .Record(2, static_cast<std::uint32_t>(png.size() + 4));
  PackBody offsetAtTable;
  offsetAtTable.Record(1, offsetAtTable.Add(png)).Record(2, static_cast<std::uint32_t>(png.size()));
  PackBody tableOnly;  // the offset-0 record describes the table itself
  // Its only record, at offset 0, leaves no bytes before the table for pictures.
  tableOnly.Record(1, 0);
  PackBody shortBody;
  // Eleven bytes, fewer than a record's three 32-bit fields.
  shortBody.Bytes().resize(11);
  const struct {
    const char* name;
    std::vector<std::byte> stored;
  } cases[] = {
      {"empty", {}},
      {"shorter than a digest", std::vector<std::byte>(19)},
      {"digest of an empty body", SealImagePack({})},
      {"body shorter than a record", shortBody.Sealed()},
      {"no offset-0 record", noOffsetZero.Sealed()},
      {"offset past the body", offsetPastBody.Sealed()},
      {"offset into the table", offsetIntoTable.Sealed()},
      {"offset at the start of the table", offsetAtTable.Sealed()},
      {"table without pictures", tableOnly.Sealed()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPngPack pack;
    EXPECT_EXIT(pack.LoadFromMemory(c.stored), ::testing::ExitedWithCode(1), "^$");
  }
}

TEST(PngPackDeathTest, AMissingResourceEndsTheProcessWithCodeOne) {
  // Both constructors load from a resource straight away, by number and by name, so a missing one
  // exits during construction.
  EXPECT_EXIT(TPngPack pack(std::uint16_t{4242}), ::testing::ExitedWithCode(1), "^$");
  EXPECT_EXIT(TPngPack pack(u"NoSuchPack"), ::testing::ExitedWithCode(1), "^$");
}

}  // namespace
}  // namespace skin
