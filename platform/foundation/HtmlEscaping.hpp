#pragma once
// Text made safe to stand in an HTML page or an XML file, between tags or inside a quoted
// attribute.
#include <string>
#include <string_view>

// The text with "&", "<", ">", '"' and "'" written as HTML character references.
std::string htmlEscaped(std::string_view text);
