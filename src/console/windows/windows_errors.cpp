#include "windows_errors.h"

#include <cerrno>

namespace twaddle {

int errno_of(DWORD error) {
  switch (error) {
  case ERROR_FILE_NOT_FOUND:
  case ERROR_PATH_NOT_FOUND:
  case ERROR_INVALID_NAME:
    return ENOENT;
  case ERROR_ACCESS_DENIED:
    return EACCES;
  case ERROR_BROKEN_PIPE:        // 109
  case ERROR_NO_DATA:            // 232, what Windows gives writing into a closed pipe
  case ERROR_PIPE_NOT_CONNECTED: // 233, what wine gives there
    return EPIPE;
  case ERROR_DISK_FULL:
  case ERROR_HANDLE_DISK_FULL:
    return ENOSPC;
  default:
    return EIO;
  }
}

bool ends_input(DWORD error) {
  return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF;
}

} // namespace twaddle
