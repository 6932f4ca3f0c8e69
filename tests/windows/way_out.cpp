// Runs a program in this console and writes the console's modes and code pages before and
// after it, and its exit status, into a file: for the ways out of the program that end it
// (Ctrl-C while words are typed), which would end a cmd chain of `a & b` with it. It outlives
// them itself: its own Ctrl-C handler says the event is handled, and is not inherited.
// Usage: way_out FILE PROGRAM [ARGUMENTS]
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

BOOL WINAPI handled(DWORD) {
  return TRUE;
}

std::string state() {
  const HANDLE in = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  const HANDLE out = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
  DWORD in_mode = 0;
  DWORD out_mode = 0;
  GetConsoleMode(in, &in_mode);
  GetConsoleMode(out, &out_mode);
  CloseHandle(in);
  CloseHandle(out);
  char line[128];
  (void)std::snprintf(line, sizeof line, "input mode %lx, output mode %lx, code pages %u %u",
                      static_cast<unsigned long>(in_mode), static_cast<unsigned long>(out_mode),
                      GetConsoleCP(), GetConsoleOutputCP());
  return line;
}

} // namespace

int main(int argc, char *argv[]) {
  if (argc < 3) {
    return 2;
  }
  SetConsoleCtrlHandler(handled, TRUE);
  SetConsoleCP(850);
  SetConsoleOutputCP(852);
  const std::string before = state();
  std::string command;
  for (int i = 2; i < argc; ++i) {
    command += std::string(i > 2 ? " " : "") + "\"" + argv[i] + "\"";
  }
  STARTUPINFOA start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                     &process) == 0) {
    return 4;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  std::FILE *f = std::fopen(argv[1], "w");
  if (f == nullptr) {
    return 1;
  }
  std::fprintf(f, "before: %s\nafter: %s\nstatus %lx\n", before.c_str(), state().c_str(),
               static_cast<unsigned long>(status));
  return std::fclose(f) == 0 ? 0 : 1;
}
