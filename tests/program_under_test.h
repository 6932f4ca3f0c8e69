// What the program under test is, read from its ELF header beside the tests' own: built for
// another machine (so it runs under an emulator), static (so nothing can be preloaded into
// it), or against another C library (whose real-time signals start elsewhere).
#pragma once

#include <elf.h>
#include <fcntl.h>
#include <link.h> // ElfW
#include <unistd.h>

#include <string>

namespace twaddle::test {

struct program_kind {
  bool other_machine = false;
  bool static_program = false;
  bool other_c_library = false;
};

namespace detail {

struct elf_facts {
  bool read = false;
  unsigned machine = 0;
  std::string interpreter; // empty for a static program
};

// Only a program of the tests' own class is read in full; the machine is at the same place in
// every ELF header, and a header of the other byte order gives another number, as it must.
inline elf_facts elf_facts_of(const char *path) {
  elf_facts facts;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return facts;
  }
  ElfW(Ehdr) header{};
  if (pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header)) {
    facts.read = true;
    facts.machine = header.e_machine;
    const bool same_layout =
        header.e_ident[EI_CLASS] == (sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32) &&
        header.e_ident[EI_DATA] ==
            (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? ELFDATA2MSB : ELFDATA2LSB);
    for (unsigned i = 0; same_layout && i < header.e_phnum; ++i) {
      ElfW(Phdr) segment{};
      const off_t at = static_cast<off_t>(header.e_phoff + i * sizeof segment);
      if (pread(fd, &segment, sizeof segment, at) != static_cast<ssize_t>(sizeof segment) ||
          segment.p_type != PT_INTERP) {
        continue;
      }
      facts.interpreter.resize(segment.p_filesz);
      if (pread(fd, facts.interpreter.data(), segment.p_filesz,
                static_cast<off_t>(segment.p_offset)) != static_cast<ssize_t>(segment.p_filesz)) {
        facts.interpreter.clear();
      }
    }
    if (!same_layout) {
      facts.interpreter = "another layout";
    }
  }
  close(fd);
  return facts;
}

} // namespace detail

inline program_kind kind_of(const char *program) {
  const detail::elf_facts tests = detail::elf_facts_of("/proc/self/exe");
  const detail::elf_facts under_test = detail::elf_facts_of(program);
  program_kind kind;
  if (!tests.read || !under_test.read) {
    return kind;
  }
  kind.other_machine = under_test.machine != tests.machine;
  kind.static_program = under_test.interpreter.empty();
  // A program for another machine has another loader's name, but may well have the same C
  // library; what it cannot share under an emulator is said by other_machine.
  kind.other_c_library =
      kind.static_program || (!kind.other_machine && under_test.interpreter != tests.interpreter);
  return kind;
}

// The program that these tests start (TWADDLE_PROGRAM), read once.
inline const program_kind &program_under_test() {
  static const program_kind kind = kind_of(TWADDLE_PROGRAM);
  return kind;
}

} // namespace twaddle::test

// For a test that preloads the tests' shim into the program: a static program takes no
// preloaded library, so there the test cannot be run.
#define TWADDLE_SKIP_WITHOUT_PRELOAD()                                                             \
  if (::twaddle::test::program_under_test().static_program)                                        \
  GTEST_SKIP() << "the program is static, and nothing can be preloaded into it"
