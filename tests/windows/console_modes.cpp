// Writes the console's input and output modes and both code pages into a file, for the test
// that the program puts them back: run once before it and once after it in the same console.
// `console_modes set INPUT OUTPUT` sets the two code pages apart first, as wine's console
// starts with both at 437 and chcp sets both.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char *argv[]) {
  if (argc == 4 && std::strcmp(argv[1], "set") == 0) {
    const auto input = static_cast<UINT>(std::strtoul(argv[2], nullptr, 10));
    const auto output = static_cast<UINT>(std::strtoul(argv[3], nullptr, 10));
    return SetConsoleCP(input) != 0 && SetConsoleOutputCP(output) != 0 ? 0 : 1;
  }
  if (argc != 2) {
    return 2;
  }
  const HANDLE in = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  const HANDLE out = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
  DWORD in_mode = 0;
  DWORD out_mode = 0;
  if (GetConsoleMode(in, &in_mode) == 0 || GetConsoleMode(out, &out_mode) == 0) {
    return 1;
  }
  std::FILE *f = std::fopen(argv[1], "w");
  if (f == nullptr) {
    return 1;
  }
  std::fprintf(f, "input mode %lx, output mode %lx, code page %u, output code page %u\n",
               static_cast<unsigned long>(in_mode), static_cast<unsigned long>(out_mode),
               GetConsoleCP(), GetConsoleOutputCP());
  return std::fclose(f) == 0 ? 0 : 1;
}
