// Writes the console's input and output modes and both code pages into a file, for the test
// that the program puts them back: run once before it and once after it in the same console.
#include <windows.h>

#include <cstdio>

int main(int argc, char *argv[]) {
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
