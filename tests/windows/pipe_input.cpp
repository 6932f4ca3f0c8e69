// Runs a program with its standard input the read end of a pipe made with CreatePipe, into
// which the text given is written before the write end is closed: the end of that pipe is
// then what Windows gives a reader, ERROR_BROKEN_PIPE. Under wine, a Unix pipe or NUL ends
// with a read of no bytes instead, which would hide how the program takes a pipe's end.
// Usage: pipe_input TEXT PROGRAM [ARGUMENTS]; its exit status is the program's.
#include <windows.h>

#include <cstring>
#include <string>

int main(int argc, char *argv[]) {
  if (argc < 3) {
    return 2;
  }
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (CreatePipe(&read_end, &write_end, &inherit, 0) == 0) {
    return 3;
  }
  SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, 0);
  std::string command;
  for (int i = 2; i < argc; ++i) {
    command += std::string(i > 2 ? " " : "") + "\"" + argv[i] + "\"";
  }
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = read_end;
  start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                     &process) == 0) {
    return 4;
  }
  CloseHandle(read_end);
  DWORD written = 0;
  WriteFile(write_end, argv[1], static_cast<DWORD>(std::strlen(argv[1])), &written, nullptr);
  CloseHandle(write_end);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
