#pragma once
// A table cell's colspan and rowspan as HTML reads them, where litehtml reads them. litehtml
// builds its table grid from each attribute as written (a cell of colspan 99999999 is as many
// grid cells: gigabytes), knows no rowspan 0, and reads the spans of any box styled as a table
// cell. So an element that carries either attribute is made by the page's container
// (HTMLContainer::create_element) as the class litehtml would make of its tag, one that keeps
// the attribute as HTML reads it: a <td>'s or <th>'s by html_page::spanOf (colspan
// 1...maxColumnSpan, 0 or no number being 1; rowspan 0...maxRowSpan, rowspan 0 read by the
// table as the rows from the cell's row to the end of its row group), any other element's as
// no span (1), as a browser lays a box styled as a cell out. Every <table>, <td> and <th> is
// made so too, to take the table attributes litehtml leaves out (HTMLTableAttributes.hpp). The
// page is parsed once, by litehtml, and its text stays as written.
#include <litehtml/litehtml.h>

#include <cstddef>
#include <memory>
#include <string_view>
#include <typeinfo>

namespace html_page {

// A span attribute's value ("colspan" or "rowspan") as HTML reads it: the rules for parsing
// non-negative integers (leading blanks, an optional "+", the digits up to the first other
// character), kept within maxColumnSpan or maxRowSpan; 0 only for a rowspan.
std::size_t spanOf(std::string_view name, std::string_view value);

// The element litehtml makes of `tag`, reading its spans and table attributes as HTML does, for
// a <table>, <td> or <th> and an element whose attributes name colspan or rowspan; nothing
// otherwise (litehtml makes its own).
std::shared_ptr<litehtml::element> elementWithSpans(const char* tag, const litehtml::string_map& attributes,
                                                    const std::shared_ptr<litehtml::document>& document);

// The class of litehtml's an element is: for one the container made, the class litehtml would
// have made in its place (the table of classes in HTMLTableSpans.cpp copies litehtml's own,
// which another litehtml may change).
const std::type_info& litehtmlClassOf(const litehtml::element& element);

} // namespace html_page
