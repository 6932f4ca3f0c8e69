// Windows errors as the program reports them, as Microsoft documents each: real Windows gives
// some of them where wine gives others, so the mapping is tested here and not only through
// the program.
#include "console/windows/windows_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace twaddle {
namespace {

TEST(WindowsErrors, AreTheErrnoOfTheirMeaning) {
  struct row {
    DWORD error;
    int meaning;
  };
  const row rows[] = {
      {ERROR_FILE_NOT_FOUND, ENOENT},
      {ERROR_PATH_NOT_FOUND, ENOENT},
      {ERROR_INVALID_NAME, ENOENT},
      {ERROR_ACCESS_DENIED, EACCES},
      {ERROR_BROKEN_PIPE, EPIPE},        // 109: the reader of a pipe has closed it
      {ERROR_NO_DATA, EPIPE},            // 232: "the pipe is being closed", on writing
      {ERROR_PIPE_NOT_CONNECTED, EPIPE}, // 233: what wine gives there
      {ERROR_DISK_FULL, ENOSPC},
      {ERROR_HANDLE_DISK_FULL, ENOSPC},
      {ERROR_GEN_FAILURE, EIO},
      {ERROR_INVALID_HANDLE, EIO},
  };
  for (const row &r : rows) {
    EXPECT_EQ(errno_of(r.error), r.meaning) << r.error;
  }
}

TEST(WindowsErrors, ABrokenPipeOrTheEndOfAFileEndsTheInput) {
  EXPECT_TRUE(ends_input(ERROR_BROKEN_PIPE)); // what a read of a pipe gives once its writer is gone
  EXPECT_TRUE(ends_input(ERROR_HANDLE_EOF));
  for (const DWORD other :
       {ERROR_ACCESS_DENIED, ERROR_INVALID_HANDLE, ERROR_NO_DATA, ERROR_GEN_FAILURE}) {
    EXPECT_FALSE(ends_input(other)) << other;
  }
}

} // namespace
} // namespace twaddle
