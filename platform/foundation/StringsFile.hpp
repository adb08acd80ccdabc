#pragma once
// The strings-table format of language folders ("Localizable.strings"), UTF-8 with or without
// a byte-order mark:
//     /* comment */  // comment
//     "key" = "value";
// with the escapes \" \\ \n \t \r and \uXXXX / \UXXXX (one UTF-16 unit of four hexadecimal
// digits; a character beyond U+FFFF is a surrogate pair written as two escapes). A fault (a
// lone surrogate, a \u without four digits, text that is not UTF-8, broken syntax) ends the
// parse with one log line naming `source` and the line; the pairs read before it are kept.
#include <map>
#include <string>
#include <string_view>

std::map<std::string, std::string> parseStringsFile(std::string_view text, std::string_view source);
