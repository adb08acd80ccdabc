#include "platform/web/internal/HTMLPageBounds.hpp"

#include "platform/foundation/HtmlEscaping.hpp"
#include "platform/foundation/ShapeableText.hpp"
#include "platform/web/internal/HTMLStyleSheet.hpp"

#include <gumbo.h>
#include <litehtml/litehtml.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <memory>
#include <unordered_set>
#include <vector>

namespace html_page {
namespace {

// Elements whose text is not shown as the page's text.
bool isHidden(const GumboNode& node)
{
    switch (node.v.element.tag) {
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT:
        return true;
    default:
        return false;
    }
}

// The nodes litehtml makes of a text, counted as at most that many: one per word and one per run
// of blanks, and one per character of three or four UTF-8 bytes (U+0800 and up: Chinese and the
// other scripts written without blanks, and whatever else is there).
std::size_t nodesOf(std::string_view text)
{
    std::size_t nodes = 0;
    bool inWord = false;
    bool inBlank = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool blank = std::isspace(byte) != 0;
        if (blank ? !inBlank : (!inWord || byte >= 0xE0)) {
            ++nodes;
        }
        inWord = !blank;
        inBlank = blank;
    }
    return nodes;
}

// Adds `text` to `out`, its blanks collapsed, while out is shorter than `limit`.
void appendCollapsed(std::string& out, std::string_view text, bool& blank, std::size_t limit)
{
    for (const char c : text) {
        if (out.size() >= limit) {
            return;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) {
            out.push_back(' ');
        }
        blank = false;
        out.push_back(c);
    }
}

// The number of ways to choose k of n (as a double: only compared with a budget).
double choose(std::size_t n, std::size_t k)
{
    if (k > n) {
        return 0;
    }
    double ways = 1;
    for (std::size_t i = 1; i <= k; ++i) {
        ways = ways * static_cast<double>(n - k + i) / static_cast<double>(i);
    }
    return ways;
}

// What matching one selector may cost on this tree. litehtml matches a selector from its right
// end, and for each descendant (or general sibling) combinator tries every ancestor (or earlier
// sibling) that matches the part to its left, backtracking when a later part fails: an element
// at depth d costs up to C(d, k) tries for a selector of k such combinators. The tries of each
// element are summed per tag of the element (the right end of a selector names a tag or any).
class SelectorWork {
public:
    static constexpr std::size_t kinds = GUMBO_TAG_LAST + 1; // the last one: any tag

    void addElement(GumboTag tag, std::size_t ancestors, std::size_t earlierSiblings)
    {
        for (std::size_t k = 0; k < maxSelectorParts; ++k) {
            const double up = choose(ancestors, k);
            const double across = choose(ancestors + earlierSiblings, k);
            for (const std::size_t kind : {static_cast<std::size_t>(tag), kinds - 1}) {
                ancestors_[kind][k] += up;
                siblings_[kind][k] += across;
            }
        }
    }

    // The elements of a tag ("" or "*": of any tag).
    double elements(const std::string& tag) const { return ancestors_[kindOf(tag)][0]; }

    // The tries of one selector; more than any budget when it has too many parts.
    double of(const litehtml::css_selector& selector) const
    {
        std::size_t parts = 1;
        std::size_t branching = 0;
        bool sideways = false;
        for (const auto* part = &selector; part->m_left; part = part->m_left.get()) {
            ++parts;
            if (part->m_combinator == litehtml::combinator_descendant ||
                part->m_combinator == litehtml::combinator_general_sibling) {
                ++branching;
            }
            sideways = sideways || part->m_combinator == litehtml::combinator_general_sibling ||
                       part->m_combinator == litehtml::combinator_adjacent_sibling;
        }
        if (parts > maxSelectorParts) {
            return HUGE_VAL;
        }
        const std::size_t kind = kindOf(selector.m_right.m_tag);
        return (sideways ? siblings_ : ancestors_)[kind][branching] * static_cast<double>(parts);
    }

private:
    static std::size_t kindOf(const std::string& tag)
    {
        if (tag.empty() || tag == "*") {
            return kinds - 1;
        }
        const GumboTag known = gumbo_tag_enum(tag.c_str());
        return static_cast<std::size_t>(known);
    }

    std::array<std::array<double, maxSelectorParts>, kinds> ancestors_{};
    std::array<std::array<double, maxSelectorParts>, kinds> siblings_{};
};

bool isPseudoElement(const litehtml::css_selector& selector)
{
    return std::any_of(selector.m_right.m_attrs.begin(), selector.m_right.m_attrs.end(),
                       [](const auto& attribute) { return attribute.condition == litehtml::select_pseudo_element; });
}

// Whether every selector of a stylesheet is short enough to be handed to litehtml's reader,
// which splits the rest of a selector again at each of its parts (time and memory growing with
// the square of the parts: 5,000 took 5.7 GB). Its parts are over-counted on the text before
// each "{" (a selector list or an at-rule's prelude), per comma outside a '"' quote (litehtml
// splits a list at those alone): each run of blanks and each combinator counts, inside quotes
// too. The sheet is read first as CSS reads it (HTMLStyleSheet.hpp), so that each quote closes
// on its line and no comment is left (litehtml took each out of the whole sheet in turn). A
// sheet this scan reads otherwise than litehtml does can only be taken as too long: its page is
// then shown as text.
bool sheetReadsQuickly(std::string_view sheet)
{
    constexpr std::size_t maxCounted = 4 * maxSelectorParts;
    std::size_t counted = 0; // in the selector being read
    std::size_t most = 0;    // in the selectors since the last "{", "}" or ";"
    bool blank = false;
    bool quoted = false;
    for (std::size_t at = 0; at < sheet.size(); ++at) {
        const char c = sheet[at];
        quoted = quoted != (c == '"');
        const bool isBlank = std::isspace(static_cast<unsigned char>(c)) != 0;
        if ((isBlank && !blank) || c == '>' || c == '+' || c == '~') {
            ++counted;
        }
        blank = isBlank;
        if ((c == ',' && !quoted) || c == '{' || c == '}' || c == ';') {
            most = std::max(most, counted);
            counted = 0;
            if (c == '{' && most > maxCounted) {
                return false;
            }
            most = c == ',' ? most : 0;
        }
    }
    return true;
}

// Whether the page's stylesheets (read by litehtml's own reader) stay within the style bounds.
bool styleWithinBounds(const std::vector<std::string>& sheets, const SelectorWork& work)
{
    litehtml::css css;
    for (const auto& written : sheets) {
        const std::string sheet = readStyleSheet(written); // as the layout's <style> reads it
        if (!sheetReadsQuickly(sheet)) {
            return false;
        }
        css.parse_stylesheet(sheet.c_str(), "", nullptr, litehtml::media_query_list::ptr());
        if (css.selectors().size() > maxSelectors) {
            return false;
        }
    }
    // litehtml tries every selector on every element (its right end first).
    const double matches = work.elements("*") * static_cast<double>(css.selectors().size());
    double tries = 0;
    double generated = 0;
    for (const auto& selector : css.selectors()) {
        tries += work.of(*selector);
        if (isPseudoElement(*selector) && selector->m_style.find("content") != std::string::npos) {
            // Its declarations at most, on every element of its tag.
            generated += static_cast<double>(selector->m_style.size()) * work.elements(selector->m_right.m_tag);
        }
    }
    return matches <= maxSelectorMatches && tries <= maxSelectorTries &&
           generated <= static_cast<double>(maxGeneratedBytes);
}

// The text of an element's text children.
std::string textOf(const GumboNode& element)
{
    std::string text;
    const GumboVector& children = element.v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE || child->type == GUMBO_NODE_CDATA) {
            text += child->v.text.text;
        }
    }
    return text;
}

// One walk of the parsed tree, without recursion: its measures, title, text and stylesheets.
void measure(const GumboNode& root, Reading& reading, std::string& text, std::vector<std::string>& sheets,
             SelectorWork& work)
{
    struct Open {
        const GumboNode* node;
        unsigned next = 0;    // the child to visit next
        std::size_t hidden = 0; // whether its text is not the page's (0: shown)
    };
    std::vector<Open> path{{&root, 0, isHidden(root) ? 1u : 0u}};
    bool blank = false;
    work.addElement(root.v.element.tag, 0, 0);
    reading.nodes = 1;
    reading.depth = 1;
    while (!path.empty()) {
        Open& open = path.back();
        const GumboVector& children = open.node->v.element.children;
        if (open.next >= children.length) {
            blank = true;
            path.pop_back();
            continue;
        }
        const unsigned index = open.next++;
        const auto& child = *static_cast<const GumboNode*>(children.data[index]);
        const std::size_t hidden = open.hidden;
        switch (child.type) {
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            ++reading.nodes;
            if (reading.nodes <= maxNodes && path.size() < maxDepth) {
                work.addElement(child.v.element.tag, path.size(), index); // else the style is not read
            }
            const GumboTag tag = child.v.element.tag;
            if (tag == GUMBO_TAG_TITLE && child.v.element.tag_namespace == GUMBO_NAMESPACE_HTML && !reading.title) {
                std::string title;
                bool titleBlank = false;
                appendCollapsed(title, textOf(child), titleBlank, maxTitleBytes + 4);
                // Shaped as the navigation bar sets it (marks capped, long words broken).
                reading.title = std::string(headOf(shapeableText(headOf(title, maxTitleBytes)), maxTitleBytes));
            }
            if (tag == GUMBO_TAG_STYLE) {
                sheets.push_back(textOf(child));
            }
            blank = true;
            path.push_back({&child, 0, hidden || isHidden(child) ? 1u : 0u});
            reading.depth = std::max(reading.depth, path.size());
            break;
        }
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            reading.nodes += nodesOf(child.v.text.text);
            reading.depth = std::max(reading.depth, path.size() + 1);
            if (!hidden) {
                appendCollapsed(text, child.v.text.text, blank, maxTextBytes + 4);
            }
            break;
        case GUMBO_NODE_COMMENT:
            ++reading.nodes;
            break;
        default:
            break;
        }
    }
}

// One parse of a page by gumbo as the layout parses it (gumbo_parse's options), within a
// budget: gumbo builds the whole tree before it can be measured, and some pages make it build
// far more than their size (formatting elements reopened in every later paragraph) or spend
// time on every level of a deep page at each tag. Its allocations are counted, and past
// maxParsedNodes nodes or maxParseBytes bytes, or once a node is made deeper than maxDepth, the
// parse is given up (longjmp out of gumbo, which is C and holds nothing but these allocations,
// all freed with the parse). A node's depth is read from its parents, each known to be a node
// made by this parse before it is read.
//
// A parse given up keeps the tree built so far: gumbo links a node into the tree only once it
// is whole, and grows a list by a new allocation before it lets the old one go, so every node
// reachable from the document is whole when an allocation fails. Text gumbo holds back for the
// next node is not in it.
class Parse {
public:
    explicit Parse(const std::string& page)
    {
        options_ = kGumboDefaultOptions;
        options_.max_errors = 0; // each error holds the path of open elements
        options_.allocator = &Parse::allocate;
        options_.deallocator = &Parse::deallocate;
        options_.userdata = this;
        run(page);
    }
    ~Parse()
    {
        while (blocks_) {
            release(blocks_ + 1); // the output and whatever a parse given up left
        }
    }
    Parse(const Parse&) = delete;
    Parse& operator=(const Parse&) = delete;

    // Whether the page was parsed whole, within the budget.
    bool whole() const { return output_ != nullptr; }

    // Its <html> element: of the whole tree, or of the part built when the parse was given up
    // (nothing when there was none yet).
    const GumboNode* root() const
    {
        if (output_) {
            return output_->root;
        }
        if (!document_ || document_->type != GUMBO_NODE_DOCUMENT) {
            return nullptr;
        }
        const GumboVector& children = document_->v.document.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type == GUMBO_NODE_ELEMENT) {
                return child;
            }
        }
        return nullptr;
    }

private:
    struct alignas(std::max_align_t) Block {
        Block* previous;
        Block* next;
        std::size_t size;
    };

    void run(const std::string& page)
    {
        if (setjmp(exit_) == 0) {
            output_ = gumbo_parse_with_options(&options_, page.c_str(), page.size());
        }
    }

    static void* allocate(void* userdata, std::size_t size)
    {
        auto& parse = *static_cast<Parse*>(userdata);
        const bool node = size == sizeof(GumboNode);
        parse.nodes_ += node ? 1 : 0;
        parse.bytes_ += size;
        if (parse.nodes_ > maxParsedNodes || parse.bytes_ > maxParseBytes ||
            (node && parse.depthOfLast() > maxDepth + 1)) {
            std::longjmp(parse.exit_, 1);
        }
        auto* block = static_cast<Block*>(std::calloc(1, sizeof(Block) + size));
        if (!block) {
            std::longjmp(parse.exit_, 1);
        }
        if (node) {
            parse.madeNodes_.insert(block + 1);
            parse.last_ = block + 1;
            if (!parse.document_) {
                parse.document_ = reinterpret_cast<const GumboNode*>(block + 1); // gumbo's first node
            }
        }
        *block = {nullptr, parse.blocks_, size};
        if (parse.blocks_) {
            parse.blocks_->previous = block;
        }
        parse.blocks_ = block;
        return block + 1;
    }

    static void deallocate(void* userdata, void* pointer)
    {
        if (pointer) {
            static_cast<Parse*>(userdata)->release(static_cast<Block*>(pointer));
        }
    }

    // The depth of the node made last (0 when it is gone).
    std::size_t depthOfLast() const
    {
        std::size_t depth = 0;
        for (const void* at = last_; at && madeNodes_.count(at); at = static_cast<const GumboNode*>(at)->parent) {
            ++depth;
        }
        return depth;
    }

    void release(Block* block)
    {
        madeNodes_.erase(block);
        last_ = last_ == block ? nullptr : last_;
        document_ = static_cast<const void*>(document_) == block ? nullptr : document_;
        --block;
        (block->previous ? block->previous->next : blocks_) = block->next;
        if (block->next) {
            block->next->previous = block->previous;
        }
        bytes_ -= block->size;
        std::free(block);
    }

    GumboOptions options_;
    GumboOutput* output_ = nullptr;
    Block* blocks_ = nullptr;
    std::unordered_set<const void*> madeNodes_;
    const void* last_ = nullptr;
    const GumboNode* document_ = nullptr;
    std::size_t nodes_ = 0;
    std::size_t bytes_ = 0;
    std::jmp_buf exit_;
};

} // namespace

std::string_view headOf(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit) {
        return text;
    }
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return text.substr(0, cut);
}

namespace {

// The text with each NUL as U+FFFD, within maxBytes (cut before a character that would not be
// whole); `cut` tells whether any of it is left out.
std::string withoutNuls(std::string_view text, bool& cut)
{
    std::string read;
    read.reserve(std::min(text.size(), maxBytes + 1));
    for (const char c : text) {
        if (read.size() > maxBytes) {
            break;
        }
        if (c == '\0') {
            read += "\xEF\xBF\xBD";
        } else {
            read.push_back(c);
        }
    }
    cut = read.size() > maxBytes;
    read.resize(headOf(read, maxBytes).size());
    return read;
}

// The page as read once by the parser: with what is laid out (`forLayout`), else its title and
// text alone.
Reading readPage(std::string_view html, bool forLayout)
{
    Reading reading;
    // The layout reads the page as a C string: a NUL is read as U+FFFD, as browsers read it,
    // here and for the layout alike, so that a NUL never ends the page.
    bool cut = false;
    std::string page = withoutNuls(html, cut);
    std::string text;
    std::vector<std::string> sheets;
    auto work = std::make_unique<SelectorWork>();
    const Parse parsed(page);
    if (const GumboNode* root = parsed.root()) {
        measure(*root, reading, text, sheets, *work);
    }
    if (!parsed.whole()) {
        reading.nodes = maxNodes + 1; // past the bounds while parsing; its text is what was read
    }
    reading.text = headOf(text, maxTextBytes);
    // A page past maxBytes is never laid out shortened: its end (a last line, a closing tag) would
    // be missing without a word.
    reading.whole = !cut && reading.depth <= maxDepth && reading.nodes <= maxNodes;
    if (!forLayout) {
        return reading;
    }
    reading.textPage = "<html><body><p>" + htmlEscaped(reading.text) + "</p></body></html>";
    // The style is read only for a tree within the bounds, which its tries are counted on.
    reading.whole = reading.whole && styleWithinBounds(sheets, *work);
    reading.laidOut = reading.whole ? std::move(page) : reading.textPage;
    return reading;
}

} // namespace

Reading read(std::string_view html)
{
    return readPage(html, true);
}

Reading readText(std::string_view html)
{
    return readPage(html, false);
}

double layoutWork(const litehtml::element& root)
{
    struct Open {
        const litehtml::element* element;
        std::size_t next = 0;
        double weight = 1; // what laying out one box here costs
    };
    const auto weightIn = [](const litehtml::element& element, double outer) {
        switch (element.get_display()) {
        case litehtml::display_table:
        case litehtml::display_inline_table:
        case litehtml::display_table_cell:
            return outer * tableCost;
        default:
            return outer;
        }
    };
    double work = 0;
    std::vector<Open> path{{&root, 0, weightIn(root, 1)}};
    work += path.back().weight;
    while (!path.empty() && work <= maxLayoutWork) {
        Open& open = path.back();
        if (open.next >= open.element->get_children_count()) {
            path.pop_back();
            continue;
        }
        const auto child = open.element->get_child(static_cast<int>(open.next++));
        if (child->get_display() == litehtml::display_none) {
            continue; // not laid out, nor what it holds
        }
        const double weight = weightIn(*child, open.weight);
        work += weight;
        path.push_back({child.get(), 0, weight});
    }
    return work;
}

} // namespace html_page
