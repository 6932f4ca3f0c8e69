// How many columns a character takes on a terminal or console: two for the East Asian wide and
// fullwidth characters (漢, ｗ, most emoji), none for a combining mark, one for the rest.
// From Unicode's own data, so that it holds whatever the locale, and on Windows too, where
// there is no wcwidth.
#pragma once

namespace twaddle {

int columns_of(char32_t c);

} // namespace twaddle
