#pragma once
// Ordinary pages of the web's common shapes and sizes, for the tests and the benchmark of their
// layout: an encyclopaedia's article (links, references, an infobox, lists, its own style
// sheet), a page of one-letter words, a large table, a page of one-word paragraphs and a page
// under a long style sheet. Each is what a browser lays out without a pause.
#include <cstddef>
#include <string>

namespace ordinary_pages {

// An encyclopaedia's article of at most `bytes` bytes (and at most a section, 6 KB, under), as such sites write them: a style sheet
// of their own, the heading "Article heading" alone on its line, an infobox (a table of 20
// rows), sections of paragraphs whose words link other articles and carry references, a list
// in each section, and the references at the end, followed by "The last line.".
inline std::string article(std::size_t bytes)
{
    std::string html =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Article</title><style>"
        "body{font-family:sans-serif;margin:8px;line-height:1.6}"
        "h1{font-size:1.8em;border-bottom:1px solid #a2a9b1}h2{font-size:1.5em;border-bottom:1px solid #a2a9b1}"
        ".infobox{float:right;width:22em;border:1px solid #a2a9b1;background:#f8f9fa;font-size:88%}"
        ".infobox th{text-align:left}.reference{font-size:80%;vertical-align:super}"
        "a{color:#3366cc;text-decoration:none}a:visited{color:#795cb2}.references li{margin-bottom:0.1em}"
        "ul li{margin-bottom:0.1em}.hatnote{font-style:italic;padding-left:1.6em}"
        "</style></head><body><h1 id=\"firstHeading\">Article heading</h1>"
        "<div class=\"hatnote\">For the other uses of the name, see the index of articles.</div>"
        "<table class=\"infobox\"><caption>Article</caption>";
    for (int row = 0; row < 20; ++row) {
        const std::string n = std::to_string(row);
        html += "<tr><th scope=\"row\">Property " + n + "</th><td><a href=\"/wiki/Value_" + n + "\" title=\"Value " +
                n + "\">Value " + n + "</a></td></tr>";
    }
    html += "</table>\n";
    int reference = 0;
    // Sections while another one fits, with its references' lines at the end.
    constexpr std::size_t referenceBytes = 150;
    constexpr std::size_t sectionBytes = 6000;
    const auto fits = [&] { return html.size() + referenceBytes * static_cast<std::size_t>(reference + 6) + sectionBytes < bytes; };
    for (int section = 1; fits(); ++section) {
        const std::string s = std::to_string(section);
        html += "<h2><span class=\"mw-headline\" id=\"Section_" + s + "\">Section " + s + "</span></h2>\n";
        for (int paragraph = 0; paragraph < 6; ++paragraph) {
            const std::string r = std::to_string(++reference);
            html += "<p>The <b>wallet</b> keeps each currency apart, and a <a href=\"/wiki/Payment_card\" "
                    "title=\"Payment card\">payment card</a> spends from the one it is set to, as the "
                    "<a href=\"/wiki/Issuer_" + s + "\" title=\"Issuer\">issuer</a> of section " + s +
                    " describes in its <i>terms of use</i>. Each exchange between currencies is made at the rate "
                    "shown when it is asked for, and every payment is recorded with its merchant, its amount "
                    "and the day it was made.<sup id=\"cite_ref-" + r + "\" class=\"reference\"><a href=\"#cite_note-" +
                    r + "\">[" + r + "]</a></sup> A card may be frozen and thawed at any time, and its limits "
                    "are set per day and per payment.</p>\n";
        }
        html += "<ul>";
        for (int item = 0; item < 4; ++item) {
            html += "<li><a href=\"/wiki/Topic_" + std::to_string(item) + "\" title=\"Topic\">A related topic</a> of "
                    "section " + s + ", with a line of its own</li>";
        }
        html += "</ul>\n";
    }
    html += "<h2><span class=\"mw-headline\" id=\"References\">References</span></h2><ol class=\"references\">";
    for (int r = 1; r <= reference; ++r) {
        const std::string n = std::to_string(r);
        html += "<li id=\"cite_note-" + n + "\"><span class=\"reference-text\">An author. <cite>A book, chapter " +
                n + "</cite>. A publisher, 2001. p. " + n + ".</span></li>";
    }
    return html + "</ol><p>The last line.</p></body></html>";
}

// `count` one-letter words in one paragraph.
inline std::string oneLetterWords(std::size_t count)
{
    std::string html = "<html><body><p>";
    html.reserve(html.size() + 2 * count + 32);
    for (std::size_t i = 0; i < count; ++i) {
        html += static_cast<char>('a' + i % 26);
        html += ' ';
    }
    return html + "</p></body></html>";
}

// A table of `rows` × `columns` cells, each a short number.
inline std::string table(int rows, int columns)
{
    std::string html = "<html><body><table border=\"1\">";
    for (int row = 0; row < rows; ++row) {
        html += "<tr>";
        for (int column = 0; column < columns; ++column) {
            html += "<td>" + std::to_string(row * columns + column) + "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</table></body></html>";
}

// `count` paragraphs of one word each.
inline std::string oneWordParagraphs(std::size_t count)
{
    std::string html = "<html><body>";
    for (std::size_t i = 0; i < count; ++i) {
        html += "<p>word</p>\n";
    }
    return html + "</body></html>";
}

// A page of a few paragraphs under a style sheet of `count` selectors (a site's whole sheet,
// inlined), of a few rules each.
inline std::string styleSheetOf(std::size_t count)
{
    std::string html = "<html><head><style>";
    for (std::size_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        html += ".site-block-" + n + " .item-" + std::to_string(i % 17) + " > a:hover{color:#" +
                std::to_string(100000 + i % 800000) + ";margin:0 " + std::to_string(i % 9) + "px}\n";
    }
    html += "</style></head><body><h1>Styled</h1>";
    for (int i = 0; i < 20; ++i) {
        html += "<p class=\"site-block-" + std::to_string(i) + "\"><span class=\"item-3\"><a href=\"#\">A link</a></span> "
                "and the words of a paragraph.</p>";
    }
    return html + "</body></html>";
}

} // namespace ordinary_pages
