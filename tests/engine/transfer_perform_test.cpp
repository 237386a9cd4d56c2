#include "engine/transfer_perform.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "testkit/file_helpers.h"
#include "testkit/running_patch_server.h"
#include "testkit/temp_folder.h"

namespace engine {
namespace {

using Handle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// A write callback as the update run's are written: its body may throw.
std::size_t ThrowingWrite(char*, std::size_t size, std::size_t count, void* calls) {
  return GuardCallback([&]() -> std::size_t {
    if (++*static_cast<int*>(calls) == 1) throw std::runtime_error("out of room");
    return size * count;
  });
}

// A real GET of a file from patch-server on 127.0.0.1.
class TransferPerform : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::WriteFile(folder.Path() / "files.xml", std::string(100000, 'x'));
    curl_easy_setopt(handle.get(), CURLOPT_URL, (server.BaseAddress() + "files.xml").c_str());
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &ThrowingWrite);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &calls);
  }

  testing_support::TempFolder folder;
  testing_support::RunningPatchServer server{folder.Path()};
  Handle handle{curl_easy_init(), &curl_easy_cleanup};
  int calls = 0;
};

TEST_F(TransferPerform, AnExceptionInACallbackEndsTheTransferAndReachesTheCaller) {
  try {
    PerformTransfer(handle.get());
    FAIL() << "the callback's exception was lost";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "out of room");
  }
  // libcurl stopped at the failed chunk: the callback was not called again.
  EXPECT_EQ(calls, 1);
}

TEST_F(TransferPerform, TheNextTransferStartsWithoutTheOldFailure) {
  EXPECT_THROW(PerformTransfer(handle.get()), std::runtime_error);
  EXPECT_EQ(PerformTransfer(handle.get()), CURLE_OK);
  EXPECT_GT(calls, 1);
}

}  // namespace
}  // namespace engine
