#!/usr/bin/env python3
# Hostile seeds for the web_page target, made rather than stored: pages at and past the bounds
# of internal/HTMLPageBounds.hpp, and the shapes that make a layout slow or large. Run by
# scripts/fuzz into the target's run folder:
#
#     fuzz/web_page/seeds.py build/fuzz/runs/web_page
import sys
from pathlib import Path


def nested(open_tag, close_tag, times, inner="deep"):
    return open_tag * times + inner + close_tag * times


def seeds():
    divs = "<div>" * 50000 + "DEEP"
    yield "deep-divs", "<p>before</p>" + divs
    # Markup a home-made tokenizer reads otherwise than the parser does.
    yield "bogus-comment", '<p>before</p><?x "> ' + divs + ' ">'
    yield "bang-comment", "<p>before</p><!-- --!> " + divs + " -->"
    yield "quote-in-name", '<p>before</p><p "> ' + divs + ' ">'
    yield "bang-bogus", '<p>before</p><!x "> ' + divs + ' ">'
    yield "svg-title", "<svg><title>" + divs + "</title></svg>"
    yield "nested-lists", nested("<ul><li>", "</li></ul>", 3000)
    yield "nested-tables", nested("<table><tr><td>", "</td></tr></table>", 20)
    yield "css-tables", "<style>div{display:table-cell}</style>" + nested("<div>", "</div>", 40)
    yield "inline-blocks", "<style>span{display:inline-block}</style>" + nested("<span>", "</span>", 40, "x y")
    yield "floats", "<style>div{float:left}</style>" + nested("<div>", "</div>", 60, "x y")
    yield "selector-chain", "<style>x " + "div " * 6 + "{color:red}</style>" + nested("<div>", "</div>", 95)
    # A selector of thousands of parts, which litehtml's reader splits again at each part.
    yield "long-selector", "<style>" + '<img src="https://p3.example/934.png">' * 5000 + "div p{color:red}</style><p>x"
    yield "many-comments", "<style>" + "/**/" * 60000 + "</style><p>x"
    yield "many-selectors", "<style>" + "".join("div.c%d p{color:red}" % i for i in range(5000)) + "</style>" + \
        nested("<div>", "</div>", 90)
    yield "generated-text", "<style>p::before{content:\"" + "word " * 20000 + "\"}</style>" + "<p></p>" * 1000
    yield "long-title", "<title>" + "x" * 200000 + "</title><p>body</p>"
    yield "long-word", "<p>" + "y" * 200000 + "</p>"
    yield "many-runs", "<br>".join("w%d" % i for i in range(2100))
    yield "picture-bomb", "".join('<img src="https://p%d.example/%d.png">' % (i % 7, i) for i in range(3000)) + \
        "<div style=\"background:url(https://127.0.0.1/a.png)\">x</div>"
    yield "formatting", "".join("<p><b id=%d>x" % i for i in range(3000))


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, page in seeds():
        (folder / ("seed-" + name)).write_bytes(page.encode())


if __name__ == "__main__":
    main()
