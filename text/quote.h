// Bytes from outside the game (a command line, a damaged settings file) shown
// inside a message, where they must not play tricks on the terminal.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace veldran {

// How a character that is not printable is shown: control characters (C0,
// DEL, C1), the invisible marks that reorder or break lines, and bytes that
// are no UTF-8.
enum class Unprintable {
  // As \xNN, one per byte, so that the exact bytes can be read back (a
  // command line the player will type again); a backslash and a double quote
  // then get a backslash before them.
  Escaped,
  // As one '?' each, for a value that is only named in passing (a damaged
  // settings entry, in a box as well as on the terminal).
  Masked,
};

// `bytes` as a message may quote them between double quotes: printable UTF-8
// characters as they are, the others as `shown` says. Longer than `limit`
// bytes, it is cut on a character's boundary and "..." follows.
std::string QuoteForMessage(std::string_view bytes, Unprintable shown,
                            std::size_t limit = std::numeric_limits<std::size_t>::max());

// A word from outside (a command line's word, a file's name as it was given)
// between double quotes, its unprintable bytes escaped, cut after `limit`
// bytes: what a complaint about it shows.
std::string QuotedWord(std::string_view word, std::size_t limit = 100);

}  // namespace veldran
