/*
 * Drives StreamWriteCallback by hand on a TDownloaderThread's transfer target, as libcurl would
 * during a download phase, and checks what ends up in a temporary player folder. Start builds the
 * download list from name and content pairs. Each entry gets the MD5 of its content, the size of
 * its bzip2 stream, and optional once and SHA-256 settings, and the list is closed with a default
 * end-marker File before BeginTransfers. The body is one bzip2 stream per entry, joined in list
 * order. Feed passes one chunk and returns the count the callback accepted, where zero ends the
 * transfer.
 */
#include "engine/stream_write.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "app/language_texts.h"
#include "engine/batch_request.h"
#include "engine/downloader_thread.h"
#include "engine/transfer_globals.h"
#include "platform/exception.h"
#include "testkit/temp_folder.h"
#include "tests/support/md5_text.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_ui.h"

namespace engine {
namespace {

using platform::MessageIcon;
using testing_support::RecordedMessageBox;

// Start and the test bodies pack with this same call, so each entry's listed size equals the
// length of its stream in the body.
std::string Packed(const std::string& content) {
  return Bz2Compress(content, 9, 0, 0);
}

// A run in the middle of a download phase, fed chunks by hand as libcurl would.
class StreamWriteTest : public ::testing::Test {
 protected:
  // serverMessage lives outside the fixture, so each test clears it before a stream can set it.
  void SetUp() override { serverMessage.clear(); }

  void Start(std::vector<std::pair<std::string, std::string>> files, std::string running = "x") {
    auto settings = window.Settings(app::EnglishTexts(), folder.Text());
    // This names the running launcher; an entry with the same name is written as name.new instead,
    // as TheRunningLaunchersOwnNameIsWrittenAsNew checks.
    settings.executablePath = folder.Text() + platform::Utf16FromUtf8(running);
    run = std::make_unique<TDownloaderThread>(settings, stored);
    std::int64_t total = 0;
    for (const auto& [name, content] : files) {
      // Sizes are packed lengths, so the total and the received count are both compressed bytes,
      // which is why the total bar ends at the body's length.
      list.push_back(File(false, once.contains(name), platform::Utf16FromUtf8(name),
                          testing_support::Md5Hex(content),
                          static_cast<std::int64_t>(Packed(content).size()), 1));
      if (sha256.contains(name)) list.back().sha256 = ReadSha256(sha256.at(name));
      total += list.back().size;
    }
    // The default File is the end marker; once every stream has ended, the cursor rests on it, at
    // the index equal to the number of entries.
    list.push_back(File());
    run->target.BeginTransfers(list, total);
  }

  std::size_t Feed(std::string chunk) {
    // A size of 1 and a count of chunk.size() make the return value a byte count, which equals the
    // chunk length when all of it was accepted.
    return StreamWriteCallback(chunk.data(), 1, chunk.size(), &run->target);
  }

  std::string Content(const std::string& name) {
    std::ifstream in(folder.Path() / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  bool Exists(const std::string& name) { return std::filesystem::exists(folder.Path() / name); }

  testing_support::TempFolder folder;
  std::set<std::string> once;                 // the names Start lists as once entries
  std::map<std::string, std::string> sha256;  // the SHA-256 Start lists for a name, as text
  testing_support::RecordingWindow window;
  testing_support::RecordingMessageBoxes boxes;
  double stored = 0;
  DownloadList list;
  std::unique_ptr<TDownloaderThread> run;
};

TEST_F(StreamWriteTest, TwoStreamsInOneChunkCompleteBothFiles) {
  const std::string a(100'000, 'a'), b = "second file";
  Start({{"a.dat", a}, {"b.txt", b}});
  const std::string chunk = Packed(a) + Packed(b);
  EXPECT_EQ(Feed(chunk), chunk.size());
  EXPECT_EQ(Content("a.dat"), a);
  EXPECT_EQ(Content("b.txt"), b);
  EXPECT_EQ(run->target.cursor, 2u) << "the cursor rests on the end marker";
  EXPECT_FALSE(run->target.file.IsOpen());
  EXPECT_EQ(run->target.received, static_cast<std::int64_t>(chunk.size()));
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(window.status.Caption(), "Downloading b.txt");
  EXPECT_EQ(window.status.Tag(), -4);
  EXPECT_EQ(window.total.Position(), static_cast<std::int64_t>(chunk.size()));
}

TEST_F(StreamWriteTest, ChunksOfAnySizeGiveTheSameFiles) {
  std::string a;
  for (int i = 0; i < 300'000; ++i) a += static_cast<char>(i * 7 % 251);
  const std::string b = "tail";
  // Steps from a single byte up to 64 KiB cut the streams at many different points, and every
  // chunk must still be accepted whole.
  for (const std::size_t step : {1u, 7u, 4096u, 65536u}) {
    SCOPED_TRACE(step);
    // list is a fixture member, so it is cleared here or Start would append a second set of
    // entries behind the previous step's end marker.
    list.clear();
    Start({{"a.dat", a}, {"b.txt", b}});
    const std::string body = Packed(a) + Packed(b);
    for (std::size_t at = 0; at < body.size(); at += step) {
      ASSERT_EQ(Feed(body.substr(at, step)), std::min(step, body.size() - at));
    }
    EXPECT_EQ(Content("a.dat"), a);
    EXPECT_EQ(Content("b.txt"), b);
  }
}

TEST_F(StreamWriteTest, AStreamEndingWithItsChunkOpensTheNextFileAtOnce) {
  Start({{"a", "first"}, {"b", "second"}});
  // A stream that ends exactly where its chunk ends still opens the next entry's file at once, so
  // the cursor is already on b before any of b's bytes arrive.
  Feed(Packed("first"));
  EXPECT_TRUE(Exists("b"));
  EXPECT_TRUE(run->target.file.IsOpen());
  EXPECT_EQ(run->target.cursor, 1u);
  Feed(Packed("second"));
  EXPECT_EQ(Content("b"), "second");
}

TEST_F(StreamWriteTest, ADigestMismatchIsShownAndTheTransferGoesOn) {
  Start({{"a", "expected"}, {"b", "fine"}});
  const std::string chunk = Packed("other") + Packed("fine");
  EXPECT_EQ(Feed(chunk), chunk.size());
  EXPECT_TRUE(run->target.digestFailed);
  EXPECT_FALSE(Exists("a")) << "content that failed its digest never stays looking good";
  EXPECT_EQ(Content("b"), "fine");
  EXPECT_EQ(boxes.Boxes(),
            (std::vector<RecordedMessageBox>{{u"Hashes mismatch!", u"a", MessageIcon::kError}}));
}

// An entry with a SHA-256 (a keyed launcher's signed list) matches only with both digests; a
// once entry is settled at its path only then.
TEST_F(StreamWriteTest, ASha256BesideTheMd5MustMatchToo) {
  // a and c carry the SHA-256 of other content while their MD5 matches, so only the second digest
  // fails them; b matches both digests.
  sha256 = {{"a", testing_support::Sha256Hex("other")},
            {"b", testing_support::Sha256Hex("fine")},
            {"c", testing_support::Sha256Hex("other")}};
  once = {"c"};
  Start({{"a", "expected"}, {"b", "fine"}, {"c", "expected"}});
  const std::string chunk = Packed("expected") + Packed("fine") + Packed("expected");
  EXPECT_EQ(Feed(chunk), chunk.size());
  EXPECT_TRUE(run->target.digestFailed);
  EXPECT_FALSE(Exists("a"));
  EXPECT_EQ(Content("b"), "fine");
  EXPECT_FALSE(Exists("c"));
  EXPECT_FALSE(Exists("c.zl-unfinished"));
  EXPECT_EQ(boxes.Boxes(),
            (std::vector<RecordedMessageBox>{{u"Hashes mismatch!", u"a", MessageIcon::kError},
                                             {u"Hashes mismatch!", u"c", MessageIcon::kError}}));
}

TEST_F(StreamWriteTest, TextWhereAStreamBeginsIsKeptAsTheServerMessage) {
  Start({{"x.dat", "content"}});
  // Text that is not a bzip2 stream is refused with 0 and BZ_DATA_ERROR_MAGIC. It is kept as the
  // server message without a box, although the entry's file has already been created empty.
  EXPECT_EQ(Feed("Missing x.dat.bz2"), 0u);
  EXPECT_EQ(run->target.lastBzResult, BZ_DATA_ERROR_MAGIC);
  EXPECT_EQ(serverMessage, u"Missing x.dat.bz2");
  EXPECT_TRUE(Exists("x.dat")) << "the entry's file is created, empty";
  EXPECT_EQ(Content("x.dat"), "");
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(run->target.received, 0);
}

TEST_F(StreamWriteTest, BytesAfterTheLastStreamAreADecompressionError) {
  Start({{"a", "content"}});
  // The newline after the last stream is taken as the start of a further stream. That failure is
  // shown in a box whose caption carries the bzip2 result and whose text is the chunk.
  EXPECT_EQ(Feed(Packed("content") + "\n"), 0u);
  EXPECT_EQ(Content("a"), "content");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, u"BZ_Error: -2");
  EXPECT_EQ(boxes.Boxes()[0].icon, MessageIcon::kNone);
  EXPECT_TRUE(boxes.Boxes()[0].text.ends_with(u"\n")) << "the chunk's text is the message";
}

TEST_F(StreamWriteTest, BytesBetweenStreamsStartTheNextStreamWrongly) {
  Start({{"a", "content"}, {"b", "more"}});
  // The newline between the streams makes the second stream start wrongly: the cursor has already
  // moved to b when the magic error ends the transfer.
  EXPECT_EQ(Feed(Packed("content") + "\n" + Packed("more")), 0u);
  EXPECT_EQ(run->target.lastBzResult, BZ_DATA_ERROR_MAGIC);
  EXPECT_EQ(run->target.cursor, 1u);
}

TEST_F(StreamWriteTest, TheRunningLaunchersOwnNameIsWrittenAsNew) {
  Start({{"launcher", "new launcher"}}, "launcher");
  Feed(Packed("new launcher"));
  EXPECT_EQ(Content("launcher.new"), "new launcher");
  EXPECT_FALSE(Exists("launcher"));
}

TEST_F(StreamWriteTest, AFirstFileThatCannotBeCreatedEndsTheTransfer) {
  // A path into folders that do not exist cannot be created, and the box shows the file-in-use
  // text.
  Start({{"no\\such\\folder\\a", "x"}});
  EXPECT_EQ(Feed(Packed("x")), 0u);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, app::EnglishText(TextId::kFileInUse));
  EXPECT_EQ(boxes.Boxes()[0].icon, MessageIcon::kError);
}

// Content that bzip2 cannot shrink to a few bytes, so that half of its stream is half a file.
std::string Noise(std::size_t size) {
  // A fixed seed keeps the noise, and so its packed size and halfway point, the same on every run.
  std::mt19937 random(7);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(random());
  return text;
}

// A once entry is trusted by existence alone: until its stream has ended and matched, nothing is
// at its path.
TEST_F(StreamWriteTest, AOnceFileAppearsAtItsPathOnlyWhenCompleteAndMatched) {
  once = {"settings.ini", "wrong.ini"};
  const std::string content = Noise(300'000), packed = Packed(content);
  Start({{"settings.ini", content}, {"wrong.ini", "expected"}, {"b", "next"}});
  // Halfway, the stream is still open, so the once entry exists only under its .zl-unfinished
  // name.
  EXPECT_EQ(Feed(packed.substr(0, packed.size() / 2)), packed.size() / 2);
  EXPECT_FALSE(Exists("settings.ini")) << "half a file never stands at the path";
  EXPECT_TRUE(Exists("settings.ini.zl-unfinished"));
  // The rest of the first stream, a mismatching stream for wrong.ini and b's stream arrive
  // together, settling settings.ini and leaving nothing for wrong.ini.
  Feed(packed.substr(packed.size() / 2) + Packed("other") + Packed("next"));
  EXPECT_EQ(Content("settings.ini"), content);
  EXPECT_FALSE(Exists("settings.ini.zl-unfinished"));
  EXPECT_FALSE(Exists("wrong.ini")) << "its digest did not match";
  EXPECT_FALSE(Exists("wrong.ini.zl-unfinished"));
  EXPECT_EQ(Content("b"), "next");
}

TEST_F(StreamWriteTest, AOnceFileCutShortLeavesNothing) {
  once = {"settings.ini"};
  const std::string content = Noise(300'000), packed = Packed(content);
  Start({{"settings.ini", content}});
  Feed(packed.substr(0, packed.size() / 2));
  // DiscardPartialFile removes the unfinished file of a transfer cut short, so neither name is
  // left behind.
  run->target.DiscardPartialFile();
  EXPECT_FALSE(Exists("settings.ini"));
  EXPECT_FALSE(Exists("settings.ini.zl-unfinished"));
}

// The run checks every path for links before it writes; one planted after that check is refused
// when the file is opened.
TEST_F(StreamWriteTest, ALinkPlantedAtAFileNameIsNotFollowed) {
  const testing_support::TempFolder outside;
  const std::filesystem::path victim = outside.Path() / "victim.txt";
  std::ofstream(victim) << "system file";
  Start({{"a", "first"}, {"b", "second"}});
  std::error_code error;
  // The link is made after Start, so only the check made when the file is opened can catch it.
  std::filesystem::create_symlink(victim, folder.Path() / "b", error);
  if (error) GTEST_SKIP() << "no links can be made here";
  // When a's stream ends, opening b is refused and the chunk is not accepted; the link and its
  // target stay as they were.
  EXPECT_EQ(Feed(Packed("first")), 0u) << "the transfer ends";
  EXPECT_EQ(Content("a"), "first");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / "b"));
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "system file");
  EXPECT_TRUE(boxes.Boxes().empty()) << "the refusal is the run's error, shown at its top";
  // Opening the linked path directly throws platform::Exception.
  EXPECT_THROW(run->target.OpenStreamFile(u"b", platform::ShareMode::kRead), platform::Exception);
}

}  // namespace
}  // namespace engine
