// Small text helpers of the console host: the terminal width of UTF-8 text, bytes made fit to
// print, ASCII letter case, Persian digits and the non-joiner, plain numbers, splitting at
// separators, and printf-style formatting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pf::host {

// Terminal cells that UTF-8 text takes: one per character, none for the marks that join or
// shape their neighbours (Arabic-script vowel signs, the zero-width (non-)joiner that Persian
// words such as the weekday names carry, variation selectors). Persian letters are one cell each.
size_t DisplayWidth(std::string_view utf8);

// `bytes` fit for a message: well-formed UTF-8 as it is, any other byte as \xHH (a file name on
// Linux may be any bytes).
std::string Printable(std::string_view bytes);

// `text` with the ASCII capitals made small; other bytes as they are.
std::string Lower(std::string_view text);

// `utf8` with its Persian (U+06F0..U+06F9) and Arabic-Indic (U+0660..U+0669) digits made ASCII
// digits, as a user may type a date the way the Persian columns show it; every other byte as it is.
std::string AsciiDigits(std::string_view utf8);

// `utf8` with each ASCII digit made a Persian one (U+06F0..U+06F9); every other byte as it is.
std::string PersianDigits(std::string_view utf8);

// `utf8` as Persian is typed: the joint of the interface's spelling of the names between two
// letters of the Arabic script (the right-to-left mark, U+200F, of "se-shanbe", Tuesday) becomes
// the joint of the text's spelling (the non-joiner, U+200C, that a Persian keyboard types there),
// both as the calendar gives them (PersianWordJoint), so that what is read and searched for is
// the word as people write it. Every other byte as it is.
std::string AsTyped(std::string_view utf8);

// A plain decimal number of one to nine digits, nothing else. False otherwise.
bool ParseInt(std::string_view text, int32_t* out);

// Splits "A-B-C", "A/B/C" or "A:B[:C]" style text at any of `separators`.
std::vector<std::string> Split(std::string_view text, std::string_view separators);

// printf into a string of at most 255 bytes.
std::string Format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

}  // namespace pf::host
