/*
 * Tests ParseFileList, which reads an XML update list into a FileSet and an optional self entry
 * and reports whether the list was accepted. Parse wraps each call: it seeds the set, turns a
 * thrown platform::Exception into an error message and records any message boxes. A test can
 * therefore tell a refusal (false, one box, set unchanged) from an error thrown mid-parse (entries
 * read so far kept). The cases cover the fields of an entry, its flags, timestamps as raw double
 * bits, lenient and strict hash forms, optional sha256 digests, paths that differ only in case,
 * XML decoding and normalisation, refused documents and unsafe paths.
 */
#include "engine/file_list_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "platform/exception.h"
#include "platform/text.h"
#include "tests/support/recording_message_boxes.h"

namespace engine {
namespace {

using platform::MessageIcon;
using testing_support::RecordedMessageBox;

constexpr const char* kHashA = "0123456789abcdef0123456789abcdef";
constexpr const char* kHashB = "00112233445566778899AABBCCDDEEFF";

// What one call of ParseFileList did.
struct Outcome {
  bool accepted = false;
  std::optional<std::u16string> error;  // the message of an exception that ended the parse
  // Starts as the set passed to Parse, so a test can see whether the parse replaced it, added to
  // it or left it alone.
  FileSet files;
  // Filled only when the list names the launcher; otherwise its path stays empty.
  File self;
  std::vector<RecordedMessageBox> boxes;
};

// sha256 defaults to kIgnored, the mode of a launcher that has no key.
Outcome Parse(std::string_view body, FileSet files = {},
              Sha256Attributes sha256 = Sha256Attributes::kIgnored) {
  const testing_support::RecordingMessageBoxes recorder;
  Outcome outcome;
  outcome.files = std::move(files);
  try {
    outcome.accepted = ParseFileList(body, outcome.files, outcome.self, sha256);
  } catch (const platform::Exception& error) {
    outcome.error = error.Message();
  }
  outcome.boxes = recorder.Boxes();
  return outcome;
}

// Every entry made here has size 7 and hash kHashA. extra is pasted inside the tag as it stands,
// so it must begin with a blank.
std::string Entry(std::string_view name, std::string_view path, std::string_view extra = "") {
  return "<" + std::string(name) + " path=\"" + std::string(path) + "\" size=\"7\" hash=\"" +
         kHashA + "\"" + std::string(extra) + "/>";
}

std::string List(std::string_view children) {
  return "<files>" + std::string(children) + "</files>";
}

std::vector<std::u16string> Paths(const FileSet& files) {
  std::vector<std::u16string> paths;
  for (const File& file : files) paths.push_back(file.path);
  return paths;
}

// The bytes that kHashA spells in hex, used to compare parsed MD5 hashes.
Md5Digest DigestA() {
  return {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
          0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
}

TEST(ParseFileList, ReadsEveryFieldOfAnEntry) {
  const Outcome outcome =
      Parse(List("<critical path=\"bin\\game.exe\" size=\"1234567890123\" hash=\"" +
                 std::string(kHashB) + "\" timestamp=\"3FF0000000000000\" once=\"once\"/>"));
  ASSERT_TRUE(outcome.accepted);
  ASSERT_EQ(outcome.files.size(), 1u);
  const File& file = *outcome.files.begin();
  EXPECT_TRUE(file.critical);
  EXPECT_TRUE(file.once);
  EXPECT_EQ(file.path, u"bin\\game.exe");
  // Capital hex digits give the same bytes as lower-case ones would.
  EXPECT_EQ(file.hash, (Md5Digest{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa,
                                  0xbb, 0xcc, 0xdd, 0xee, 0xff}));
  // A size beyond 32 bits is kept in full.
  EXPECT_EQ(file.size, 1234567890123);
  // The timestamp's hex is the bit pattern of the double 1.0.
  EXPECT_EQ(file.timestamp, 1.0);
  EXPECT_TRUE(outcome.boxes.empty());
  EXPECT_TRUE(outcome.self.path.empty()) << "no self element: the list does not name the launcher";
}

TEST(ParseFileList, FlagsComeFromTheExactElementNameAndThePresenceOfOnce) {
  struct Case {
    const char* element;
    const char* extra;
    bool critical;
    bool once;
  };
  // The entry is critical only when its element name is exactly "critical", compared
  // case-sensitively, and any other name is an ordinary entry. once is set by the attribute's
  // presence, whatever its value, even "0" or "".
  const Case cases[] = {
      {"critical", "", true, false},         {"Critical", "", false, false},
      {"CRITICAL", "", false, false},        {"normal", "", false, false},
      {"whatever", "", false, false},        {"normal", " once=\"0\"", false, true},
      {"normal", " once=\"\"", false, true}, {"critical", " once=\"no\"", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.element) + c.extra);
    const Outcome outcome = Parse(List(Entry(c.element, "a.txt", c.extra)));
    ASSERT_TRUE(outcome.accepted);
    ASSERT_EQ(outcome.files.size(), 1u);
    EXPECT_EQ(outcome.files.begin()->critical, c.critical);
    EXPECT_EQ(outcome.files.begin()->once, c.once);
  }
}

// The exec attribute marks a program and changes nothing else that is read, wherever it stands:
// a launcher that has no use for it (Windows) reads the same set with or without it.
TEST(ParseFileList, ExecMarksAProgramAndLeavesEveryOtherFieldAsItWas) {
  const std::string kHash = kHashB;
  const auto list = [&](std::string_view before, std::string_view after) {
    return List("<critical " + std::string(before) + "path=\"bin\\game\" size=\"42\" hash=\"" +
                kHash + "\" timestamp=\"3FF0000000000000\"" + std::string(after) + "/>" +
                Entry("normal", "lib\\a.so", " once=\"once\"") + Entry("normal", "b.txt"));
  };
  const Outcome plain = Parse(list("", ""));
  ASSERT_TRUE(plain.accepted);
  // exec is accepted before or after the other attributes and with any value, including "" and
  // "0".
  const std::pair<const char*, const char*> kMarked[] = {
      {"", " exec=\"exec\""}, {"exec=\"\" ", ""}, {"", " exec=\"0\""}};
  for (const auto& [before, after] : kMarked) {
    SCOPED_TRACE(std::string(before) + after);
    const Outcome marked = Parse(list(before, after));
    ASSERT_TRUE(marked.accepted);
    ASSERT_EQ(Paths(marked.files), Paths(plain.files));
    for (auto m = marked.files.begin(), p = plain.files.begin(); m != marked.files.end();
         ++m, ++p) {
      SCOPED_TRACE(platform::Utf8FromUtf16(m->path));
      EXPECT_EQ(m->critical, p->critical);
      EXPECT_EQ(m->hash, p->hash);
      EXPECT_EQ(m->size, p->size);
      EXPECT_EQ(m->timestamp, p->timestamp);
      EXPECT_EQ(m->once, p->once);
      // Only the element that carries exec becomes runnable; the entries after it are unaffected.
      EXPECT_EQ(m->runnable, m->path == u"bin\\game");
      EXPECT_FALSE(p->runnable);
    }
  }
}

// A signed list's sha256 attributes: read by a keyed launcher (the self entry's too), strictly;
// ignored, whatever they hold, by every other, which then reads the same set as without them.
TEST(ParseFileList, Sha256IsReadOnlyWhenAskedForAndThenStrictly) {
  // 62 'a' digits and then "0F" make 64 hex digits, which is 31 bytes of 0xaa and a last byte of
  // 0x0f, matching digest.
  const std::string kSha = std::string(62, 'a') + "0F";
  Sha256Digest digest;
  digest.fill(0xaa);
  digest[31] = 0x0f;
  const auto list = [&](std::string_view sha) {
    const std::string attribute = " sha256=\"" + std::string(sha) + "\"";
    return List("<self path=\"launcher.exe\" size=\"3\" hash=\"" + std::string(kHashA) + "\"" +
                attribute + "/>" + Entry("normal", "a.txt", attribute) + Entry("normal", "b.txt"));
  };
  // Only kRead fills the digests, for the self entry as well as for ordinary entries.
  const Outcome read = Parse(list(kSha), {}, Sha256Attributes::kRead);
  ASSERT_TRUE(read.accepted);
  EXPECT_EQ(read.self.sha256, digest);
  EXPECT_EQ(read.files.begin()->sha256, digest);
  EXPECT_EQ(std::next(read.files.begin())->sha256, std::nullopt) << "an entry without one";
  // Under kIgnored, even "not a digest" is accepted, and the MD5 hash beside it is still read.
  for (const std::string& sha : {kSha, std::string("not a digest")}) {
    const Outcome ignored = Parse(list(sha));
    ASSERT_TRUE(ignored.accepted);
    EXPECT_EQ(ignored.self.sha256, std::nullopt);
    EXPECT_EQ(ignored.files.begin()->sha256, std::nullopt);
    EXPECT_EQ(ignored.files.begin()->hash, DigestA());
  }
  // Under kRead, 65 digits, 63 digits or a character that is not hex all throw "Invalid hash:"
  // followed by the value as written.
  for (const std::string& bad : {kSha + "0", kSha.substr(1), std::string(63, 'a') + "g"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Parse(list(bad), {}, Sha256Attributes::kRead).error,
              u"Invalid hash: " + platform::Utf16FromUtf8(bad));
  }
}

TEST(ParseFileList, TimestampIsTheBitPatternOfADouble) {
  struct Case {
    const char* attribute;  // nullptr: no timestamp attribute
    std::uint64_t bits;
  };
  // The hex text is converted to 64 bits and reinterpreted as a double, so "1" is the smallest
  // subnormal and all ones is a NaN pattern. Leading zeros may make the text longer than 16
  // digits.
  const Case cases[] = {
      {"3FF0000000000000", 0x3FF0000000000000},
      {"3ff0000000000000", 0x3FF0000000000000},
      {"1", 1},  // the smallest positive subnormal
      {nullptr, 0},
      {"0", 0},
      {"00000000000000000000041D8CD9B6F000000", 0x41D8CD9B6F000000},  // leading zeros do not count
      {"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute ? c.attribute : "(absent)");
    // With no attribute the timestamp is all-zero bits, which is +0.0.
    const std::string extra = c.attribute ? std::string(" timestamp=\"") + c.attribute + "\"" : "";
    const Outcome outcome = Parse(List(Entry("normal", "a", extra)));
    ASSERT_TRUE(outcome.accepted);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(outcome.files.begin()->timestamp), c.bits);
  }
  EXPECT_EQ(Parse(List(Entry("normal", "a", " timestamp=\"1\""))).files.begin()->timestamp,
            std::numeric_limits<double>::denorm_min());
}

TEST(ParseFileList, MalformedTimestampEndsTheParseWithAConversionError) {
  // The bad forms are empty text, a letter that is not hex, a 0x prefix, a leading blank, a sign,
  // 17 significant digits that overflow 64 bits, and an inner blank. Each one throws.
  for (const char* bad : {"", "12G4", "0x10", " 10", "-1", "10000000000000000", "3FF 0"}) {
    SCOPED_TRACE(bad);
    const Outcome outcome =
        Parse(List(Entry("normal", "a", "") +
                   Entry("normal", "b", std::string(" timestamp=\"") + bad + "\"")));
    ASSERT_TRUE(outcome.error.has_value());
    // The message puts "0x" in front of the text as written, which shows the value is converted as
    // a hexadecimal integer.
    EXPECT_EQ(*outcome.error, u"'0x" + std::u16string(bad, bad + std::strlen(bad)) +
                                  u"' is not a valid integer value");
    // The throw happens while "b" is read, so "a", already added, stays in the set.
    EXPECT_EQ(Paths(outcome.files), std::vector<std::u16string>{u"a"})
        << "entries read so far stay";
  }
}

TEST(ParseFileList, FileEntryHashIsReadLeniently) {
  struct Case {
    std::string hash;
    bool valid;
  };
  // Only the first 32 characters are read for an ordinary entry. Extra characters after them are
  // ignored, but fewer than 32, or an 'x' or 'g' among the first 32, throws.
  const Case cases[] = {
      {kHashA, true},
      {"0123456789ABCDEF0123456789ABCDEF", true},
      {std::string(kHashA) + "9", true},    // 33 characters: the 33rd is not looked at
      {std::string(kHashA) + "zz!", true},  // nor anything after it
      {std::string(kHashA).substr(0, 31), false},
      {"", false},
      {"0123456789abcdef0123456789abcdeg", false},
      {"0x23456789abcdef0123456789abcdef", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hash);
    const Outcome outcome = Parse(List("<normal path=\"a\" hash=\"" + c.hash + "\"/>"));
    if (c.valid) {
      ASSERT_TRUE(outcome.accepted);
      EXPECT_EQ(outcome.files.begin()->hash, DigestA());
    } else {
      ASSERT_TRUE(outcome.error.has_value());
      EXPECT_EQ(*outcome.error, u"Invalid hash: " + std::u16string(c.hash.begin(), c.hash.end()));
    }
  }
  // A missing hash attribute is read as empty text and fails the same way.
  const Outcome missing = Parse(List("<normal path=\"a\"/>"));
  EXPECT_EQ(missing.error, u"Invalid hash: ");
  const Outcome both = Parse(List("<normal path=\"a\" timestamp=\"zz\" hash=\"bad\"/>"));
  // Both attributes are bad, and the hash error wins.
  EXPECT_EQ(both.error, u"Invalid hash: bad") << "the hash is read before the timestamp";
}

TEST(ParseFileList, SelfEntryComesOnlyFromTheFirstChild) {
  // The self entry is taken only from the first child. Its path, hash and size are read, while its
  // timestamp and once are dropped and it is never critical. It is not added to the set.
  const Outcome first =
      Parse(List("<self path=\"launcher.exe\" hash=\"" + std::string(kHashA) +
                 "\" size=\"99\" timestamp=\"1\" once=\"1\"/>" + Entry("normal", "a")));
  ASSERT_TRUE(first.accepted);
  EXPECT_EQ(first.self.path, u"launcher.exe");
  EXPECT_EQ(first.self.hash, DigestA());
  EXPECT_EQ(first.self.size, 99);
  EXPECT_EQ(first.self.timestamp, 0.0);
  EXPECT_FALSE(first.self.critical || first.self.once);
  EXPECT_EQ(Paths(first.files), std::vector<std::u16string>{u"a"});

  const Outcome noSize = Parse(List("<self path=\"l.exe\" hash=\"" + std::string(kHashA) + "\"/>"));
  // A self entry without size gets -1, while an ordinary entry without size gets 0.
  EXPECT_EQ(noSize.self.size, -1);

  // A self element in a later place is an ordinary entry, non-critical and with the size 7 that
  // Entry gives.
  const Outcome later = Parse(List(Entry("normal", "a") + Entry("self", "launcher.exe")));
  ASSERT_TRUE(later.accepted);
  EXPECT_TRUE(later.self.path.empty());
  EXPECT_EQ(Paths(later.files), (std::vector<std::u16string>{u"a", u"launcher.exe"}));
  EXPECT_FALSE(later.files.rbegin()->critical);
  EXPECT_EQ(later.files.rbegin()->size, 7);
}

TEST(ParseFileList, SelfHashIsReadStrictly) {
  // The self hash must be exactly 32 hex digits, so 33, 31, none and a non-hex last digit all
  // throw.
  for (const std::string& hash : {std::string(kHashA) + "9", std::string(kHashA).substr(0, 31),
                                  std::string(), std::string("0123456789abcdef0123456789abcdeZ")}) {
    SCOPED_TRACE(hash);
    FileSet previous = {File(false, false, u"old", kHashA, 1, 0)};
    const Outcome outcome = Parse(
        List("<self path=\"l.exe\" hash=\"" + hash + "\"/>" + Entry("normal", "a")), previous);
    EXPECT_EQ(outcome.error, u"Invalid hash: " + std::u16string(hash.begin(), hash.end()));
    // The self entry is read before the set is touched, so a bad self hash leaves the previous set
    // in place.
    EXPECT_EQ(Paths(outcome.files), std::vector<std::u16string>{u"old"});
  }
  const Outcome capitals =
      Parse(List("<self path=\"l.exe\" hash=\"0123456789ABCDEF0123456789ABCDEF\"/>"));
  // The strict form still accepts capital hex digits.
  EXPECT_EQ(capitals.self.hash, DigestA());
}

TEST(ParseFileList, PathsThatDifferOnlyInCaseKeepTheFirst) {
  const Outcome outcome = Parse(List(Entry("normal", "Data\\a.txt", " size=\"1\"") +
                                     Entry("critical", "data\\A.TXT") + Entry("normal", "b")));
  // The two spellings of one path collapse into one entry, and the first one read is kept with its
  // path spelling and its non-critical flag.
  ASSERT_TRUE(outcome.accepted);
  ASSERT_EQ(outcome.files.size(), 2u);
  // Lookup by a third spelling finds the kept entry, so the set compares paths without regard to
  // case.
  const File& kept = *outcome.files.find(File(false, false, u"DATA\\A.txt", kHashA, 0, 0));
  EXPECT_EQ(kept.path, u"Data\\a.txt");
  EXPECT_FALSE(kept.critical);
}

TEST(ParseFileList, AttributeValuesAreDecodedByTheXmlLibrary) {
  const Outcome outcome = Parse(List(Entry("normal", "Tom &#38; Jerry\\a&amp;b.txt") +
                                     Entry("normal", "\xC3\xAEle\\caf\xC3\xA9.txt") +
                                     "<normal path=\"x\" hash=\"" + kHashA + "\"/>"));
  ASSERT_TRUE(outcome.accepted);
  std::vector<std::u16string> paths = Paths(outcome.files);
  // The paths are sorted because only the names read are compared here, not the set's order.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::u16string>{u"Tom & Jerry\\a&b.txt", u"x",
                                                u"\u00EEle\\caf\u00E9.txt"}));
  EXPECT_EQ(outcome.files.find(File(false, false, u"x", kHashA, 0, 0))->size, 0)
      << "no size attribute gives size 0";
}

TEST(ParseFileList, LineEndsAreNormalisedBeforeParsing) {
  // A tab and a CR LF inside an attribute value both become blanks: the value is normalised after
  // the line ends are.
  const Outcome outcome = Parse("<files>\r\n" + Entry("normal", "a\r\nb\rc\td") + "\r</files>");
  ASSERT_TRUE(outcome.accepted);
  // After normalisation a CR LF, a lone CR and a tab each become one blank.
  EXPECT_EQ(outcome.files.begin()->path, u"a b c d");
}

TEST(ParseFileList, RefusalsAreShownAndLeaveTheSetAsItWas) {
  struct Case {
    const char* name;
    std::string body;
    std::u16string text;
  };
  const std::string unsafeSelf =
      "<self path=\"..\\launcher.exe\" hash=\"" + std::string(kHashA) + "\"/>";
  // Each refusal returns false without throwing and shows exactly one box titled "Error in XML
  // file!". The box holds either the XML library's message or the parser's own text for a
  // timestamp element anywhere in the tree, or for a path that climbs, is absolute, names a drive
  // or uses a device name.
  const Case cases[] = {
      {"html error page", "<html><body><h1>404 Not Found</h1><hr><center>nginx</center></body>\n",
       u"Start-end tags mismatch"},
      {"empty body", "", u"No document element found"},
      {"broken tag", "<files><normal path=\"a\"</files>", u"Error parsing start element tag"},
      {"timestamp element", List(Entry("normal", "a") + "<x><timestamp/></x>"),
       u"Invalid XML (contains <timestamp />)!"},
      {"timestamp root", "<timestamp/>", u"Invalid XML (contains <timestamp />)!"},
      {"climbing entry", List(Entry("normal", "a") + Entry("normal", "data\\..\\..\\evil.dll")),
       u"Invalid XML (unsafe path \"data\\..\\..\\evil.dll\")!"},
      {"absolute entry", List(Entry("normal", "\\Windows\\evil.dll")),
       u"Invalid XML (unsafe path \"\\Windows\\evil.dll\")!"},
      {"drive entry", List(Entry("normal", "C:evil.dll")),
       u"Invalid XML (unsafe path \"C:evil.dll\")!"},
      {"device entry", List(Entry("normal", "data\\nul.txt")),
       u"Invalid XML (unsafe path \"data\\nul.txt\")!"},
      {"climbing self", List(unsafeSelf + Entry("normal", "a")),
       u"Invalid XML (unsafe path \"..\\launcher.exe\")!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileSet previous = {File(false, false, u"old", kHashA, 1, 0)};
    const Outcome outcome = Parse(c.body, previous);
    EXPECT_FALSE(outcome.accepted);
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_EQ(
        outcome.boxes,
        (std::vector<RecordedMessageBox>{{c.text, u"Error in XML file!", MessageIcon::kError}}));
    // A refusal leaves the set that was passed in untouched.
    EXPECT_EQ(Paths(outcome.files), std::vector<std::u16string>{u"old"});
  }
}

TEST(ParseFileList, AWellFormedErrorPageIsParsedLikeAList) {
  // A well-formed page is not refused as one: its elements are read as entries.
  const Outcome outcome = Parse("<html><body>Service unavailable</body></html>");
  // The body element has no hash: the parse ends as for any entry without one.
  EXPECT_EQ(outcome.error, u"Invalid hash: ");
}

TEST(ParseFileList, ByteOrderMarkIsSkipped) {
  // A UTF-8 byte order mark before the root element is skipped and does not stop the parse.
  const Outcome outcome = Parse("\xEF\xBB\xBF" + List(Entry("normal", "a")));
  ASSERT_TRUE(outcome.accepted);
  EXPECT_EQ(Paths(outcome.files), std::vector<std::u16string>{u"a"});
}

TEST(ParseFileList, AnEmptyListEmptiesTheSet) {
  // An accepted list replaces the set rather than adding to it, so a root with no children leaves
  // it empty.
  const Outcome outcome = Parse("<files/>", {File(false, false, u"old", kHashA, 1, 0)});
  EXPECT_TRUE(outcome.accepted);
  EXPECT_TRUE(outcome.files.empty());
}

}  // namespace
}  // namespace engine
