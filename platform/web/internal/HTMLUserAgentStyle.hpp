#pragma once
// The browser's own stylesheet: how HTML elements look before a page's styles apply (blocks,
// headings, paragraphs, lists, tables, links, pictures), as a phone's browser shows them.
namespace html_page {

const char* userAgentStyle();

} // namespace html_page
