/*
 * Tests the patch server's reading of a batch request body: a form whose "files" field holds
 * URL-escaped bzip2 text of names separated by '*'. One test reads back a body that the launcher's
 * own request code builds, so both sides must agree on the format. A table of malformed bodies
 * checks each refusal's 400 status and exact message, and the remaining tests cover form decoding
 * and the mapping of backslashes.
 */
#include "tools/patch-server/batch_request.h"

#include <gtest/gtest.h>

#include "engine/batch_request.h"
#include "engine/download_list.h"
#include "testkit/http_client.h"

namespace patch_server {
namespace {

using testing_support::EscapedBzip2;

// Compresses a raw list with bzip2 and escapes it into the "files" field, the way the server
// expects it.
std::string Form(std::string_view list) {
  return "files=" + EscapedBzip2(list);
}

// The launcher's own request body, read back by the server: the names of the requested entries.
TEST(BatchRequest, ReadsTheNamesTheLauncherSends) {
  engine::DownloadList entries;
  // RequestList with 1 and 2 is expected to yield only the middle two of these names, each with
  // ".bz2" appended; the empty File pushed after them must not appear either.
  for (const char16_t* path : {u"skipped.txt", u"a\\b.dat", u"c.txt", u"after.txt"}) {
    entries.push_back(engine::File(false, false, path, std::string(32, '0'), 1, 0));
  }
  entries.push_back(engine::File());
  const auto list = ReadBatchRequest(engine::BatchBody(engine::RequestList(entries, 1, 2)));
  ASSERT_TRUE(std::holds_alternative<std::string>(list));
  std::vector<std::string_view> names;
  const std::string& text = std::get<std::string>(list);
  // The loop ends only once NextName moves position past text.size(), which it must do after the
  // last name.
  for (std::size_t position = 0; position <= text.size();) {
    names.push_back(NextName(text, position));
  }
  EXPECT_EQ(names, (std::vector<std::string_view>{"a\\b.dat.bz2", "c.txt.bz2"}));
  // The "files" field is also found between other fields, whichever fields come before or after
  // it.
  const auto among = ReadBatchRequest("other=1&" + Form("x.bz2") + "&more");
  EXPECT_EQ(std::get<std::string>(among), "x.bz2");
}

struct RefusalCase {
  const char* what;
  std::string body;
  const char* text;
};

TEST(BatchRequest, RefusesWhatIsNotABatch) {
  // One byte over kLongestList, so the reader must stop decompressing at the limit instead of
  // inflating the whole text.
  const std::string bomb = "files=" + EscapedBzip2(std::string(kLongestList + 1, 'a'));
  // Cut at a percent sign near its end for the "cut short" case, so every escape stays whole but
  // the bzip2 stream ends early.
  const std::string whole = EscapedBzip2("a.bz2*b.bz2");
  std::string distinct;
  // All names are distinct, so only the bad last name can fail this list, never a repeat.
  for (int i = 0; i < 30000; ++i) distinct += "f" + std::to_string(i) + ".bz2*";
  const RefusalCase kCases[] = {
      {"no field", "names=x", "Bad request: the form has no \"files\" field\n"},
      {"not bzip2", "files=hello", "Bad request: \"files\" is not bzip2 data\n"},
      {"empty field", "files=", "Bad request: the request list is empty\n"},
      {"empty list", Form(""), "Bad request: the request list is empty\n"},
      {"bomb", bomb, "Bad request: the request list is over 16777216 bytes\n"},
      {"not .bz2", Form("a.bz2*files.xml"), "Bad request: not a .bz2 name: files.xml\n"},
      {"climbs", Form("..\\..\\etc\\passwd.bz2"),
       "Bad request: unsafe name in the request list: ..\\..\\etc\\passwd.bz2\n"},
      {"absolute", Form("/etc/x.bz2"),
       "Bad request: unsafe name in the request list: /etc/x.bz2\n"},
      {"rooted", Form("\\x.bz2"), "Bad request: unsafe name in the request list: \\x.bz2\n"},
      {"dot", Form("a\\.\\x.bz2"), "Bad request: unsafe name in the request list: a\\.\\x.bz2\n"},
      {"empty name", Form("a.bz2**b.bz2"), "Bad request: not a .bz2 name: \n"},
      {"doubled", Form("a\\\\b.bz2"), "Bad request: unsafe name in the request list: a\\\\b.bz2\n"},
      {"twice", Form("a.bz2*b.bz2*a.bz2"), "Bad request: a name is requested twice: a.bz2\n"},
      {"earliest repeat, not smallest name", Form("z.bz2*a.bz2*z.bz2*a.bz2"),
       "Bad request: a name is requested twice: z.bz2\n"},
      {"earliest repeat, smaller name", Form("b.bz2*a.bz2*a.bz2*b.bz2"),
       "Bad request: a name is requested twice: a.bz2\n"},
      {"a bad name outranks a repeat", Form("a.bz2*a.bz2*c"), "Bad request: not a .bz2 name: c\n"},
      {"cut short", "files=" + whole.substr(0, whole.rfind('%', whole.size() - 12)),
       "Bad request: \"files\" is not bzip2 data\n"},
      // Far more text than input: the decoder still holds some once all input is taken.
      {"long list, bad last name", Form(distinct + "last"), "Bad request: not a .bz2 name: last\n"},
  };
  // Each row must be refused with status 400 and exactly its text, newline included.
  for (const RefusalCase& row : kCases) {
    SCOPED_TRACE(row.what);
    const auto result = ReadBatchRequest(row.body);
    ASSERT_TRUE(std::holds_alternative<Refusal>(result));
    EXPECT_EQ(std::get<Refusal>(result).status, 400);
    EXPECT_EQ(std::get<Refusal>(result).text, row.text);
  }
}

TEST(BatchRequest, DecodesFormsAsPhpDoes) {
  // As PHP's urldecode: '+' is a space, a valid %XX decodes, a lone or short '%' or non-hex digits
  // stay as written, and %00 gives a real zero byte.
  const std::pair<std::string, std::string> kCases[] = {
      {"a+b", "a b"}, {"%41%7e", "A~"}, {"%", "%"},
      {"%4", "%4"},   {"%zz1", "%zz1"}, {"%00x", std::string("\0x", 2)},
  };
  for (const auto& [text, decoded] : kCases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FormDecode(text), decoded);
  }
}

TEST(BatchRequest, MapsBackslashesToSlashes) {
  // Only the separators change; the ".bz2" suffix stays.
  EXPECT_EQ(RelativePath("data\\maps\\x.dat.bz2"), "data/maps/x.dat.bz2");
}

}  // namespace
}  // namespace patch_server
