/*
 * Checks with a table of cases that locale_is_utf8 picks one of three locale settings and tells
 * from its text alone whether the codeset is UTF-8. Each row hands the settings over as plain
 * arguments, so the test neither changes the environment nor calls setlocale, and the rows can run
 * in any order.
 */
#include "console/locale_name.h"

#include <gtest/gtest.h>

#include <ostream>

namespace twaddle {
namespace {

// Rows fill the fields by position, and three neighbours share one type: swapping two of them
// still compiles but changes which setting a row tests.
struct locale_case {
  const char *name;
  // GoogleTest finds this by argument-dependent lookup; without it a failing row would be printed
  // as raw bytes.
  friend void PrintTo(const locale_case &c, std::ostream *os) { *os << c.name; }
  // In all three settings nullptr means unset and "" means set but empty; both pass the choice on
  // to the next.
  const char *lc_all;
  const char *lc_ctype;
  const char *lang;
  // The whole codeset counts, up to any @: "sr_RS.UTF-8@latin" gives true, "en_US.UTF-8X" false.
  bool utf8;
};

class LocaleName : public testing::TestWithParam<locale_case> {};

TEST_P(LocaleName, SaysUtf8ExactlyWhenItsCodesetDoes) {
  const locale_case &c = GetParam();
  EXPECT_EQ(locale_is_utf8(c.lc_all, c.lc_ctype, c.lang), c.utf8);
}

// The lambda makes each row's name part of its test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Names, LocaleName,
    testing::Values(locale_case{"NoLocaleAtAll", nullptr, nullptr, nullptr, false},
                    locale_case{"AllEmpty", "", "", "", false},
                    locale_case{"C", nullptr, nullptr, "C", false},
                    locale_case{"Posix", "POSIX", nullptr, nullptr, false},
                    locale_case{"CUtf8", nullptr, nullptr, "C.UTF-8", true},
                    locale_case{"CUtf8Lower", nullptr, nullptr, "C.utf8", true},
                    locale_case{"EnUsUtf8", nullptr, nullptr, "en_US.UTF-8", true},
                    // Not generated on this machine or not, the name is what counts.
                    locale_case{"DeDeUtf8", nullptr, nullptr, "de_DE.UTF-8", true},
                    locale_case{"AnyCase", nullptr, nullptr, "en_GB.Utf-8", true},
                    locale_case{"Utf8WithoutDashUpper", nullptr, nullptr, "en_GB.UTF8", true},
                    locale_case{"WithModifier", nullptr, nullptr, "sr_RS.UTF-8@latin", true},
                    locale_case{"Latin1", nullptr, nullptr, "en_US.ISO-8859-1", false},
                    locale_case{"Latin9WithModifier", nullptr, nullptr, "de_DE.ISO-8859-15@euro",
                                false},
                    locale_case{"NoCodeset", nullptr, nullptr, "en_US", false},
                    locale_case{"Utf16IsNotUtf8", nullptr, nullptr, "en_US.UTF-16", false},
                    locale_case{"Utf8InTheLanguagePartOnly", nullptr, nullptr, "utf8", false},
                    locale_case{"CodesetLongerThanUtf8", nullptr, nullptr, "en_US.UTF-8X", false},
                    // The first set and not empty of LC_ALL, LC_CTYPE and LANG holds.
                    locale_case{"LcAllOverLang", "C", nullptr, "en_US.UTF-8", false},
                    locale_case{"LcAllUtf8OverLang", "en_US.UTF-8", nullptr, "C", true},
                    locale_case{"LcCtypeOverLang", nullptr, "C", "en_US.UTF-8", false},
                    locale_case{"LcCtypeUtf8OverLang", nullptr, "C.UTF-8", "POSIX", true},
                    locale_case{"LcAllOverLcCtype", "en_US.ISO-8859-1", "C.UTF-8", nullptr, false},
                    locale_case{"EmptyLcAllSkipped", "", "C.UTF-8", "C", true},
                    locale_case{"EmptyLcCtypeSkipped", "", "", "en_US.UTF-8", true}),
    [](const testing::TestParamInfo<locale_case> &info) { return info.param.name; });

} // namespace
} // namespace twaddle
