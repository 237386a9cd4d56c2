/*
 * Tests VerifyFiles, which checks a download list against a temporary program folder. The fixture
 * writes files and builds entries, each with the MD5 of its intended content and a size of 5. It
 * then runs verification through a TDownloaderThread made from the recording window's settings and
 * collects the paths the list still holds. The cases cover quick and full rules, SHA-256 checks,
 * the order of critical entries, the empty outcome, zero-size entries under several workers, and
 * FileMd5 on a missing file.
 */
#include "engine/verification.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/language_texts.h"
#include "engine/downloader_thread.h"
#include "engine/file_md5.h"
#include "testkit/temp_folder.h"
#include "tests/support/md5_text.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_ui.h"

namespace engine {
namespace {

// The stored timestamp is given both to the run and to VerifyFiles. Entry timestamps are judged
// against it: in the table, 9 and exactly 10.0 count as not newer, while 10.000001 and NaN do.
constexpr double kStored = 10.0;

// A program folder with files and a run to verify a list against it.
class VerificationTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& content) {
    std::filesystem::create_directories((folder.Path() / name).parent_path());
    std::ofstream(folder.Path() / name, std::ios::binary) << content;
  }

  File Entry(const std::string& name, const std::string& content, bool critical, bool once,
             double timestamp) {
    // Every entry claims 5 bytes, so the returned total is 5 times the number of entries kept.
    return File(critical, once, platform::Utf16FromUtf8(name), testing_support::Md5Hex(content), 5,
                timestamp);
  }

  // The paths that verification keeps for fetching (without the end marker).
  std::vector<std::u16string> Verify(DownloadList list, bool quick, unsigned workers = 0) {
    TDownloaderThread run(window.Settings(app::EnglishTexts(), folder.Text()), stored);
    // VerifyFiles rewrites the list in place, leaving only what must be fetched, and returns their
    // summed sizes.
    total = VerifyFiles(run.settings, run.view, list, quick, kStored, workers);
    // The copy keeps the closing entry with an empty path, which the returned paths drop.
    keptWithMarker = list;
    std::vector<std::u16string> paths;
    for (const File& entry : list) {
      if (!entry.path.empty()) paths.push_back(entry.path);
    }
    return paths;
  }

  testing_support::TempFolder folder;
  testing_support::RecordingWindow window;
  double stored = kStored;
  std::int64_t total = -1;
  DownloadList keptWithMarker;
};

TEST_F(VerificationTest, RulesForQuickAndFullChecks) {
  struct Case {
    const char* name;
    bool exists, rightContent, critical, once;
    double timestamp;
    bool fetchedQuick, fetchedFull;
  };
  // Columns: file present, content matching the entry, critical, once, timestamp, then whether
  // quick and full checks keep it. A present "once" entry is never kept, even when critical and
  // wrong; a missing one is.
  const Case cases[] = {
      {"missing", false, false, false, false, 1, true, true},
      {"missing once", false, false, false, true, 1, true, true},
      {"once with wrong content", true, false, false, true, 99, false, false},
      {"critical right", true, true, true, false, 99, false, false},
      {"critical wrong", true, false, true, false, 1, true, true},
      {"critical once wrong", true, false, true, true, 1, false, false},
      {"older wrong", true, false, false, false, 9, false, true},
      {"equal wrong", true, false, false, false, kStored, false, true},
      {"newer right", true, true, false, false, 10.000001, true, false},
      {"nan right", true, true, false, false, std::nan(""), true, false},
  };
  DownloadList list;
  for (const Case& c : cases) {
    // Only right-content files hash to the entry's MD5; "changed" differs.
    if (c.exists) Write(c.name, c.rightContent ? "content" : "changed");
    list.push_back(Entry(c.name, "content", c.critical, c.once, c.timestamp));
  }
  for (const bool quick : {true, false}) {
    SCOPED_TRACE(quick ? "quick" : "full");
    // The list is passed by value, so the full and quick rounds each start from the same ten
    // entries.
    const std::vector<std::u16string> fetched = Verify(list, quick);
    for (const Case& c : cases) {
      const bool expected = quick ? c.fetchedQuick : c.fetchedFull;
      const bool kept = std::find(fetched.begin(), fetched.end(),
                                  platform::Utf16FromUtf8(c.name)) != fetched.end();
      EXPECT_EQ(kept, expected) << c.name;
    }
    // For example, five kept entries give a total of 25.
    EXPECT_EQ(total, 5 * static_cast<std::int64_t>(fetched.size()));
    EXPECT_EQ(keptWithMarker.back().path, u"") << "the end marker closes the list";
  }
}

// A present file whose entry carries a SHA-256 is done only when both digests match; a quick
// check trusts an older entry by its timestamp alone, as without one.
TEST_F(VerificationTest, ASha256BesideTheMd5MustMatchTooWhereTheFileIsRead) {
  const std::string content(200'000, 'c');
  const struct {
    const char* name;
    std::string sha256;
    bool critical;
    bool fetched;
  } cases[] = {
      {"both right", testing_support::Sha256Hex(content), true, false},
      {"sha256 wrong", testing_support::Sha256Hex("other"), true, true},
      {"sha256 wrong, trusted by its timestamp", testing_support::Sha256Hex("other"), false, false},
  };
  DownloadList list;
  for (const auto& c : cases) {
    Write(c.name, content);
    // Timestamp 1 is older than kStored, so the quick check reads only the critical entries; the
    // non-critical one with a wrong SHA-256 is trusted.
    list.push_back(Entry(c.name, content, c.critical, false, 1));
    // ReadSha256 turns the hex text into the digest the entry compares against.
    list.back().sha256 = ReadSha256(c.sha256);
  }
  const std::vector<std::u16string> fetched = Verify(list, true);
  for (const auto& c : cases) {
    const bool kept =
        std::find(fetched.begin(), fetched.end(), platform::Utf16FromUtf8(c.name)) != fetched.end();
    EXPECT_EQ(kept, c.fetched) << c.name;
  }
}

TEST_F(VerificationTest, CriticalEntriesComeFirstInListOrder) {
  // No files are written, so all four are fetched; the critical ones move to the front in their
  // list order.
  DownloadList list = {Entry("a", "x", false, false, 1), Entry("c1", "x", true, false, 1),
                       Entry("b", "x", false, false, 1), Entry("c2", "x", true, false, 1)};
  const auto fetched = Verify(list, false);
  ASSERT_EQ(fetched.size(), 4u);
  EXPECT_EQ(fetched[0], u"c1");
  EXPECT_EQ(fetched[1], u"c2");
}

TEST_F(VerificationTest, NothingToFetchLeavesAnEmptyListWithoutMarker) {
  Write("a", "x");
  Write("dir/b", "y");
  const auto fetched =
      Verify({Entry("a", "x", false, false, 1), Entry("dir\\b", "y", true, false, 1)}, false);
  EXPECT_TRUE(fetched.empty());
  EXPECT_TRUE(keptWithMarker.empty());
  EXPECT_EQ(total, 0);
  // The status shows the checking text, then is cleared with the status code kept.
  const auto lines = window.log.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "status.caption=Checking files, please wait..."),
            lines.end());
  EXPECT_EQ(window.status.Caption(), "");
  // The tag stays 1 after the caption is cleared.
  EXPECT_EQ(window.status.Tag(), 1);
  // Two entries put the end marker at index 2.
  EXPECT_EQ(window.total.Position(), 2) << "the bar ends on the end marker's index";
}

TEST_F(VerificationTest, AnEntryOfSizeZeroStopsEveryWorker) {
  Write("a", "x");
  Write("b", "x");
  File empty = Entry("zero", "x", false, false, 1);
  empty.size = 0;
  const auto fetched =
      Verify({Entry("a", "x", false, false, 1), empty, Entry("b", "x", false, false, 1)}, false, 4);
  EXPECT_EQ(fetched, (std::vector<std::u16string>{u"b"}))
      << "the zero-size entry is dropped as done and what follows it stays unchecked";
}

TEST_F(VerificationTest, MoreWorkersThanEntriesAllStop) {
  Write("only", "x");
  // Three of the four workers get no entry and must still stop; the single matching file leaves an
  // empty list.
  EXPECT_TRUE(Verify({Entry("only", "x", false, false, 1)}, false, 4).empty());
}

TEST(FileMd5, DigestsAFileAndShowsOneThatCannotBeOpened) {
  const testing_support::TempFolder folder;
  const std::string content(200'000, 'z');
  std::ofstream(folder.Path() / "f", std::ios::binary) << content;
  Md5Digest digest;
  ASSERT_TRUE(FileMd5(folder.Text() + u"f", digest));
  // Building a File from the hex text yields the digest to compare.
  EXPECT_EQ(File(false, false, u"f", testing_support::Md5Hex(content), 1, 0).hash, digest);

  const testing_support::RecordingMessageBoxes boxes;
  // A file that cannot be opened fails and shows one box naming its path, with no icon and a
  // non-empty caption.
  EXPECT_FALSE(FileMd5(folder.Text() + u"missing", digest));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, folder.Text() + u"missing");
  EXPECT_EQ(boxes.Boxes()[0].icon, platform::MessageIcon::kNone);
  EXPECT_FALSE(boxes.Boxes()[0].caption.empty());
}

}  // namespace
}  // namespace engine
