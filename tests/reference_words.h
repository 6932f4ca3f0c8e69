// The built-in words as the tests know them: typed in again here, style by style, and never
// taken from the program, so that a misspelt word in the program fails a test.
#pragma once

#include <array>
#include <string_view>

namespace twaddle::test {

using word_list = std::array<std::string_view, 28>;

// Slots 0-6 nouns, 7-13 verbs, 14-20 adjectives, 21-27 adverbs.
inline constexpr word_list center_city{
    "homey",  "wigger", "cop",  "dame",  "momma", "gangsta", "rapper", // nouns
    "rap",    "shoot",  "die",  "ice",   "shoot", "kill",    "burn",   // verbs
    "stupid", "fat",    "dumb", "black", "white", "damn",    "stupid", // adjectives
    "cool",   "stupid", "slow", "fast",  "cool",  "stupid",  "slow",   // adverbs
};

inline constexpr word_list vulgar{
    "jerk",   "whore",  "dick",   "fart",    "asshole", "bitch", "slut",  // nouns
    "crap",   "fart",   "burp",   "belch",   "spit",    "lick",  "suck",  // verbs
    "slutty", "stupid", "ditzy",  "idiotic", "fat",     "ugly",  "hairy", // adjectives
    "stupid", "stupid", "stupid", "slut",    "whore",   "dame",  "bitch", // adverbs
};

inline constexpr word_list nerd{
    "digit",       "bit",       "byte",          "meg",
    "accelerator", "particle",  "configuration", // nouns
    "configure",   "input",     "calculate",     "process",
    "operate",     "output",    "deregulate", // verbs
    "atomic",      "algebraic", "geometric",     "hyper",
    "electronic",  "seismic",   "reverberating", // adjectives
    "sporadic",    "sporadic",  "efficient",     "spontaneous",
    "smooth",      "efficient", "spontaneous", // adverbs
};

// The list a style letter names, or nullptr for any other letter.
inline constexpr const word_list *reference_style(char letter) {
  switch (letter) {
  case 'a':
  case 'A':
    return &center_city;
  case 'b':
  case 'B':
    return &vulgar;
  case 'c':
  case 'C':
    return &nerd;
  default:
    return nullptr;
  }
}

} // namespace twaddle::test
