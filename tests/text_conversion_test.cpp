// Text between the program's UTF-8 and UTF-16 (the Windows console's, and a word file's),
// cut at every place.
#include "console/text_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace twaddle {
namespace {

const std::string sample = "╔══╗ a é € 😀 ║Type a letter:║";
const std::u16string sample16 = u"╔══╗ a é € 😀 ║Type a letter:║";

// Both calls go through one converter, so a character split at the cut must be carried from the
// first call to the second. The second call writes over out, so the first result is appended
// before it.
std::u16string to_utf16(const std::string &text, std::size_t cut) {
  utf8_to_utf16 convert;
  std::vector<char16_t> out(text.size() + 2);
  std::u16string got;
  const std::size_t first = convert.convert(text.data(), cut, out.data());
  got.append(out.data(), first);
  const std::size_t second = convert.convert(text.data() + cut, text.size() - cut, out.data());
  got.append(out.data(), second);
  return got;
}

TEST(TextConversion, Utf8ToUtf16WhereverTheTextIsCut) {
  for (std::size_t cut = 0; cut <= sample.size(); ++cut) {
    EXPECT_EQ(to_utf16(sample, cut), sample16) << cut;
  }
}

// The text converted in the pieces these cuts make, in order.
std::u16string to_utf16_in_pieces(const std::string &text, const std::vector<std::size_t> &cuts) {
  utf8_to_utf16 convert;
  std::vector<char16_t> out(text.size() + 2);
  std::u16string got;
  std::size_t from = 0;
  for (std::size_t i = 0; i <= cuts.size(); ++i) {
    const std::size_t to = i < cuts.size() ? cuts[i] : text.size();
    got.append(out.data(), convert.convert(text.data() + from, to - from, out.data()));
    from = to;
  }
  return got;
}

// In three pieces, cut at every two places, and in pieces of one byte each: a character of
// four bytes is then held over two cuts, and one cut before the last piece is finished there.
TEST(TextConversion, Utf8ToUtf16InThreePiecesOrMore) {
  for (std::size_t first = 0; first <= sample.size(); ++first) {
    for (std::size_t second = first; second <= sample.size(); ++second) {
      EXPECT_EQ(to_utf16_in_pieces(sample, {first, second}), sample16) << first << " " << second;
    }
  }
  std::vector<std::size_t> every_byte;
  for (std::size_t at = 1; at < sample.size(); ++at) {
    every_byte.push_back(at);
  }
  EXPECT_EQ(to_utf16_in_pieces(sample, every_byte), sample16);
}

TEST(TextConversion, BytesThatAreNotUtf8AreEachAReplacement) {
  EXPECT_EQ(to_utf16("a\xFF"
                     "b\xC3"
                     "c\xE0\x83\xA9",
                     0),
            u"a\uFFFDb\uFFFDc\uFFFD\uFFFD\uFFFD");
  // A character cut short by a byte that is not its own: one replacement for each byte that
  // cannot be decoded, then that byte.
  EXPECT_EQ(to_utf16("\xE2\x82x", 0), u"\uFFFD\uFFFDx");
  EXPECT_EQ(to_utf16("\xF0\x9F\x98x\xE2\x82\xAC", 0), u"\uFFFD\uFFFD\uFFFDx€");
}

TEST(TextConversion, Utf16ToUtf8WhereverTheTextIsCut) {
  for (std::size_t cut = 0; cut <= sample16.size(); ++cut) {
    utf16_to_utf8 convert;
    // One unit takes at most three bytes in UTF-8, and a surrogate pair takes four for its two
    // units.
    std::vector<char> out(sample16.size() * 3 + 8);
    std::string got;
    const std::size_t first = convert.convert(sample16.data(), cut, out.data());
    got.append(out.data(), first);
    const std::size_t second =
        convert.convert(sample16.data() + cut, sample16.size() - cut, out.data());
    got.append(out.data(), second);
    EXPECT_EQ(got, sample) << cut;
  }
}

// The first and the last code point of each length of UTF-8, both ways, the bytes as the
// standard gives them.
TEST(TextConversion, EachLengthsFirstAndLastCodePoint) {
  const std::pair<std::string, std::u16string> rows[] = {
      {"\x7F", u"\u007F"},
      {"\xC2\x80", u"\u0080"},
      {"\xDF\xBF", u"\u07FF"},
      {"\xE0\xA0\x80", u"\u0800"},
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xF0\x90\x80\x80", u"\U00010000"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
  };
  for (const auto &[utf8, utf16] : rows) {
    EXPECT_EQ(to_utf16(utf8, utf8.size()), utf16) << utf8;
    utf16_to_utf8 convert;
    std::vector<char> out(16);
    const std::size_t n = convert.convert(utf16.data(), utf16.size(), out.data());
    EXPECT_EQ(std::string(out.data(), n), utf8) << utf8;
  }
}

TEST(TextConversion, ALoneSurrogateIsAReplacement) {
  utf16_to_utf8 convert;
  const std::u16string text = u"a\xDC00"
                              u"b";
  std::vector<char> out(16);
  const std::size_t n = convert.convert(text.data(), text.size(), out.data());
  EXPECT_EQ(std::string(out.data(), n), "a\uFFFD"
                                        "b");
  // A high surrogate that another unit follows, a low surrogate or a letter.
  for (const std::u16string &unpaired :
       {std::u16string(u"\xD800\xD800\xDC00"), std::u16string(u"\xDBFF"
                                                              u"b")}) {
    utf16_to_utf8 again;
    const std::size_t m = again.convert(unpaired.data(), unpaired.size(), out.data());
    EXPECT_EQ(std::string(out.data(), m), unpaired[1] == u'b' ? "\uFFFD"
                                                                "b"
                                                              : "\uFFFD\U00010000");
  }
}

} // namespace
} // namespace twaddle
