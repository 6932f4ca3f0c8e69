// The text of a file of words: UTF-8 with or without a byte-order mark, and UTF-16 in either
// byte order with its mark, read as UTF-8, however the file's reads cut it.
#include "console/file_text.h"
#include "doubles/script_console.h"
#include "transcript.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace twaddle {
namespace {

using test::utf16_file;

struct text_case {
  const char *name;
  friend void PrintTo(const text_case &c, std::ostream *os) { *os << c.name; }
  std::string file;
  std::string text; // as the program reads it
};

class FileText : public testing::TestWithParam<text_case> {};

TEST_P(FileText, IsReadAsUtf8WhateverTheReadsCut) {
  const text_case &c = GetParam();
  for (const std::size_t chunk : {1, 2, 3, 5, 4096}) {
    string_source file(c.file, std::vector<std::size_t>(c.file.size() + 1, chunk));
    file_text text(file);
    std::string got;
    char into[16];
    for (bytes_read r = text.read_some(into); r.status == bytes_read::outcome::bytes;
         r = text.read_some(into)) {
      got.append(into, r.size);
    }
    EXPECT_EQ(got, c.text) << "reads of " << chunk;
  }
}

const std::u16string words16 = u"cat é € 😀 dog";
const std::string words8 = "cat é € 😀 dog";

INSTANTIATE_TEST_SUITE_P(
    Table, FileText,
    testing::Values(
        text_case{"Utf8", words8, words8},
        text_case{"Utf8WithItsMark", "\xEF\xBB\xBF" + words8, words8},
        text_case{"Utf16LittleEndian", utf16_file(words16, true), words8},
        text_case{"Utf16BigEndian", utf16_file(words16, false), words8},
        text_case{"MarkAlone", "\xEF\xBB\xBF", ""}, text_case{"Utf16MarkAlone", "\xFF\xFE", ""},
        text_case{"Empty", "", ""}, text_case{"OneByte", "a", "a"},
        // The start of a mark is no mark, nor UTF-8: Windows-1252's "ï»".
        text_case{"TwoBytesOfAMark", "\xEF\xBB", "ï»"},
        text_case{"MarkInTheMiddleIsText", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
        // A lone surrogate is U+FFFD; a byte left over at the end is dropped.
        text_case{"Utf16LoneSurrogate", utf16_file(u"a\xDC00z", true), "a\uFFFDz"},
        text_case{"Utf16OddByteAtTheEnd", utf16_file(u"ab", false) + "\x01", "ab"},
        // Without a mark, UTF-16 is known by the zero bytes of its first two
        // characters, in either order; one zero byte is no UTF-16.
        text_case{"Utf16LittleEndianWithoutAMark", utf16_file(words16, true).substr(2), words8},
        text_case{"Utf16BigEndianWithoutAMark", utf16_file(words16, false).substr(2), words8},
        text_case{"OneZeroByteIsNoUtf16", std::string("a\0bc", 4), std::string("a\0bc", 4)},
        // Bytes that are not UTF-8 are Windows-1252's, each on its own: Latin-1
        // letters, the printable 80 to 9F, the five it leaves undefined, a lead
        // byte cut short by ASCII or by the end, and stray continuation bytes,
        // with UTF-8 between them kept.
        text_case{"Windows1252Letters", "caf\xE9 \xD6lfa\xDF \xA0\xFF", "café Ölfaß \u00A0ÿ"},
        text_case{"Windows1252From80To9F",
                  "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E"
                  "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F",
                  "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"},
        text_case{"Windows1252Undefined", "\x81\x8D\x8F\x90\x9D", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        text_case{"CutShortAndStray", "\xE2\x82x \xC3 é\x80\xE2\x82", "â‚x Ã é€â‚"},
        // Over-long forms, surrogates and code points past U+10FFFF are no UTF-8.
        text_case{"IllFormedUtf8", "\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80", "À¯í\u00A0€ô\uFFFD€€"}),
    test::case_name);

} // namespace
} // namespace twaddle
