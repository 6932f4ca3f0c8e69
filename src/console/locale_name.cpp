/*
 * Picks the one locale name that counts, cuts its codeset out and compares that with two
 * spellings, ignoring ASCII case.
 */
#include "locale_name.h"

#include <initializer_list>
#include <string_view>

namespace twaddle {
namespace {

// Changes A to Z alone, whatever locale the C library is set to.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

} // namespace

bool locale_is_utf8(const char *lc_all, const char *lc_ctype, const char *lang) {
  const char *name = nullptr;
  // The first non-empty name settles it: with LC_ALL "C", a LANG of "en_US.UTF-8" is not looked
  // at.
  for (const char *candidate : {lc_all, lc_ctype, lang}) {
    if (candidate != nullptr && candidate[0] != '\0') {
      name = candidate;
      break;
    }
  }
  if (name == nullptr) {
    return false;
  }
  std::string_view codeset = name;
  const std::size_t dot = codeset.find('.');
  if (dot == std::string_view::npos) {
    return false;
  }
  codeset.remove_prefix(dot + 1);
  // From "de_DE.UTF-8@euro" the step above leaves "UTF-8@euro", and this one "UTF-8".
  if (const std::size_t at = codeset.find('@'); at != std::string_view::npos) {
    codeset.remove_suffix(codeset.size() - at);
  }
  return same_letters(codeset, "utf-8") || same_letters(codeset, "utf8");
}

} // namespace twaddle
