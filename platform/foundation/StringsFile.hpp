#pragma once
// The strings-table format of language folders ("Localizable.strings"):
//     /* comment */  // comment
//     "key" = "value";
// with the escapes \" \\ \n \t \r and \UXXXX / \uXXXX. A file that does not parse yields the
// pairs read before the fault.
#include <map>
#include <string>
#include <string_view>

std::map<std::string, std::string> parseStringsFile(std::string_view text);
