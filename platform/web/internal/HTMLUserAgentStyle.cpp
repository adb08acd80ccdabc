/*
 * Supplies the lowest layer of the page's styling as one constant CSS text, which the caller hands
 * to the layout engine. It only returns the text and keeps no state; parsing and cascading happen
 * in the engine.
 */
#include "platform/web/internal/HTMLUserAgentStyle.hpp"

namespace html_page {

// Points at a string literal, so the text lives as long as the process, is the same on each call
// and must not be freed.
const char* userAgentStyle()
{
    // Lengths in em follow the element's own font size: under a 16px parent an h1 is 32px, and its
    // 0.67em margins come to 21.44px. Cells are centred vertically through a chain: thead, tbody
    // and tfoot set middle, tr inherits it and td and th inherit it from tr; since vertical-align
    // does not inherit by itself, dropping either inherit breaks this. The two-name list selectors
    // outrank the one-name ones, so a nested list loses its 1em margins wherever the rule stands.
    // The raw string ends at its closing delimiter, which the CSS must therefore not contain.
    return R"css(
html { display: block; position: relative; }
head, meta, title, link, style, script, template, noscript, base { display: none; }
body { display: block; margin: 8px; }
address, article, aside, blockquote, center, dd, details, dialog, dir, div, dl, dt, fieldset,
figcaption, figure, footer, form, h1, h2, h3, h4, h5, h6, header, hgroup, hr, legend, main, menu,
nav, ol, p, pre, section, summary, ul { display: block; }
p, blockquote, figure, dl, pre { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
dd { margin-left: 40px; }
center { text-align: center; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; font-weight: bold; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; font-weight: bold; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; font-weight: bold; }
h4 { margin-top: 1.33em; margin-bottom: 1.33em; font-weight: bold; }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; font-weight: bold; }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
pre { white-space: pre; }
span, a, abbr, code, kbd, samp, tt, label, q, time, mark { display: inline; }
mark { background-color: #FFFF00; }
a[href] { color: #0000EE; text-decoration: underline; cursor: pointer; }
img { display: inline-block; }
br { display: inline-block; }
hr { margin: 0.5em auto; border-style: inset; border-width: 1px; border-color: #C0C0C0; }
ul, ol, menu, dir { margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; }
ul ul, ul ol, ol ol, ol ul { margin-top: 0; margin-bottom: 0; }
li { display: list-item; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
col { display: table-column; }
colgroup { display: table-column-group; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
input, button, select, textarea { display: inline-block; }
)css";
}

} // namespace html_page
