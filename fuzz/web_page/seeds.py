#!/usr/bin/env python3
# Hostile seeds for the web_page target, made rather than stored: pages at and past the bounds
# of internal/HTMLPageBounds.hpp, and the shapes that make a layout slow or large. Run by
# scripts/fuzz into the target's run folder:
#
#     fuzz/web_page/seeds.py build/fuzz/runs/web_page
#     fuzz/web_page/seeds.py --regressions fuzz/web_page/regressions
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
    # The shapes of the regressions below, small: what mutation needs is the shape.
    yield "colspan", '<table><tr><td colspan=99999999>c</td><td rowspan=0>r</td></tr><tr><td>d</td></tr></table>'
    # Spans where the parser clones an element, in a self-closing element of SVG, and right
    # before another attribute: read where the layout reads them, the page stays as written.
    yield "span-clone", '<p><b colspan=99999999 x="><table><tr><td colspan=9>z</td></tr></table>">a</p><p>b'
    yield "span-self-closing", "<svg>" + '<g colspan="01"/><g colspan/>' * 20 + "</svg><p>after"
    yield "span-attributes", '<table><tr><td colspan="01"style="color:red">c</td></tr></table>'
    yield "nested-floats", nested_floats(10)
    yield "roman-list", roman_list(50, 199990)
    yield "tiled-boxes", tiled_boxes(10)
    yield "empty-floats", empty_floats(500)
    yield "accents", "<title>a" + "\u0301" * 500 + "</title><p>a" + "\u0301" * 2000
    yield "mixed-word", "<p>" + "a\u05d0" * 1500


# Pages that took a layout too long or too much memory, at their full size: written into
# fuzz/web_page/regressions by `seeds.py --regressions fuzz/web_page/regressions`. The web view's
# tests replay them through the page's process, under its deadline (regressions-out-of-process).
def regressions():
    yield "long-selector", "<style>" + "a " * 3000 + "{color:red}</style><p>mine"
    yield "many-comments", "<style>" + "/**/" * 5000 + "p{color:red}</style><p>mine"
    yield "nested-floats", nested_floats(40)
    yield "colspan", "<table><tr><td colspan=99999999>c</td></tr></table>"
    yield "roman-list", roman_list(1000, 2147483000)
    yield "tiled-boxes", tiled_boxes(200)
    yield "empty-floats", empty_floats(5000)
    yield "accents", "<p>a" + "\u0301" * 40000
    yield "mixed-word", "<p>" + "a\u05d0" * 30000


# Floats nested `levels` deep, a word at each level and a float beside each on the way out.
def nested_floats(levels):
    return "<style>div{float:left}</style>" + "<div>w" * levels + "</div><div>s</div>" * levels


# An upper-roman list counting on from `start` (near the largest number a list item holds, each
# marker millions of letters long).
def roman_list(items, start):
    return '<ol style="list-style-type:upper-roman" start=%d>' % start + "<li>x" * items + "</ol>"


# Boxes of 2000 × 2000 placed over each other, each tiled with a picture (one pixel in the target).
def tiled_boxes(boxes):
    return "<style>div{position:absolute;top:0;left:0;width:2000px;height:2000px;" \
        "background:url(https://pages.example/dot.png)}</style>" + "<div></div>" * boxes


def empty_floats(count):
    return "<style>b{float:left}</style><p>text" + "<b></b>" * count + "</p>"


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: seeds.py [--regressions] FOLDER")
    made, prefix = (regressions, "") if sys.argv[1] == "--regressions" else (seeds, "seed-")
    folder = Path(sys.argv[-1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, page in made():
        (folder / (prefix + name)).write_bytes(page.encode())


if __name__ == "__main__":
    main()
