#include "platform/web/internal/HTMLTableSpans.hpp"

#include "platform/web/internal/HTMLPageBounds.hpp"
#include "platform/web/internal/HTMLTableAttributes.hpp"

#include <litehtml/el_anchor.h>
#include <litehtml/el_base.h>
#include <litehtml/el_body.h>
#include <litehtml/el_break.h>
#include <litehtml/el_div.h>
#include <litehtml/el_font.h>
#include <litehtml/el_image.h>
#include <litehtml/el_link.h>
#include <litehtml/el_para.h>
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>
#include <litehtml/el_title.h>
#include <litehtml/el_tr.h>

#include <algorithm>
#include <string>
#include <strings.h>
#include <typeinfo>
#include <unordered_map>

namespace html_page {
namespace {

// The rows from a cell's row to the end of its row group (what rowspan 0 spans); as many as a
// span may be for a cell that is not in a row (a <td> inside SVG, say).
std::size_t rowsLeft(const litehtml::element& cell)
{
    const auto row = cell.parent();
    const auto group = row ? row->parent() : nullptr;
    if (!group || !isTag(*row, "tr")) {
        return maxRowSpan;
    }
    std::size_t left = 0;
    bool from = false; // at the cell's row or after it
    for (std::size_t i = 0; i < group->get_children_count() && left < maxRowSpan; ++i) {
        const auto sibling = group->get_child(static_cast<int>(i));
        from = from || sibling == row;
        left += from && isTag(*sibling, "tr") ? 1 : 0;
    }
    return left;
}

// An element of litehtml's class for its tag whose colspan and rowspan are kept as HTML reads
// them: a cell's (<td>, <th>) within the bounds, any other element's as no span (1). litehtml
// sets each attribute of the page on the element it made (set_attr), and its table reads the
// spans back (get_attr) once the whole tree is built, when the rows a rowspan 0 spans are known.
// An element the container made in place of litehtml's own, which names litehtml's class it is.
class MadeInstead {
public:
    virtual ~MadeInstead() = default;
    virtual const std::type_info& litehtmlClass() const = 0;
};

template <class Element>
class WithSpans final : public Element, public MadeInstead {
public:
    WithSpans(const std::shared_ptr<litehtml::document>& document, bool cell) : Element(document), cell_(cell) {}

    void set_attr(const litehtml::tchar_t* name, const litehtml::tchar_t* value) override
    {
        const bool columns = name && strcasecmp(name, "colspan") == 0;
        if (!value || (!columns && !(name && strcasecmp(name, "rowspan") == 0))) {
            Element::set_attr(name, value);
            return;
        }
        const std::size_t span = cell_ ? spanOf(columns ? "colspan" : "rowspan", value) : 1;
        spansRest_ = !columns && span == 0;
        Element::set_attr(name, std::to_string(span).c_str());
    }

    const litehtml::tchar_t* get_attr(const litehtml::tchar_t* name, const litehtml::tchar_t* def = nullptr) const override
    {
        if (spansRest_ && name && strcasecmp(name, "rowspan") == 0 && this->have_parent()) {
            if (rest_.empty()) {
                rest_ = std::to_string(rowsLeft(*this)); // once: the tree no longer changes
            }
            return rest_.c_str();
        }
        return Element::get_attr(name, def);
    }

    const std::type_info& litehtmlClass() const override { return typeid(Element); }

    // The table attributes litehtml leaves out go under its own reading of the attributes and the
    // element's style attribute, which both come after (HTMLTableAttributes.hpp).
    void parse_attributes() override
    {
        if (const std::string style = tableAttributeStyle(*this); !style.empty()) {
            this->add_style(style, "");
        }
        Element::parse_attributes();
    }

private:
    bool cell_;
    bool spansRest_ = false; // its rowspan is 0
    mutable std::string rest_; // the rows it spans then, once read
};

template <class Element>
std::shared_ptr<litehtml::element> make(const std::shared_ptr<litehtml::document>& document, bool cell)
{
    return std::make_shared<WithSpans<Element>>(document, cell);
}

} // namespace

const std::type_info& litehtmlClassOf(const litehtml::element& element)
{
    const auto* instead = dynamic_cast<const MadeInstead*>(&element);
    return instead ? instead->litehtmlClass() : typeid(element);
}

std::size_t spanOf(std::string_view name, std::string_view value)
{
    const bool columns = name == "colspan";
    const auto span = nonNegativeInteger(value, columns ? maxColumnSpan : maxRowSpan);
    return !span || (columns && *span == 0) ? 1 : *span;
}

std::shared_ptr<litehtml::element> elementWithSpans(const char* tag, const litehtml::string_map& attributes,
                                                    const std::shared_ptr<litehtml::document>& document)
{
    if (!tag) {
        return nullptr;
    }
    const std::string_view name = tag;
    const bool cell = name == "td" || name == "th";
    const bool spans = attributes.count("colspan") || attributes.count("rowspan");
    if (!spans && !cell && name != "table") {
        return nullptr;
    }
    // The classes of litehtml's own document::create_element (litehtml 0.6), each tag it gives a
    // class of its own; any other tag is an html_tag. <style> and <script> keep no attributes.
    // <li> is litehtml's el_li, whose header litehtml does not install: a <li> with spans (which
    // HTML gives no meaning) is an html_tag, not counted in its ordered list's numbers. The
    // page tests hold this table against the litehtml installed.
    using Make = std::shared_ptr<litehtml::element> (*)(const std::shared_ptr<litehtml::document>&, bool);
    static const std::unordered_map<std::string_view, Make> classes = {
        {"br", &make<litehtml::el_break>},   {"p", &make<litehtml::el_para>},
        {"img", &make<litehtml::el_image>},  {"table", &make<litehtml::el_table>},
        {"td", &make<litehtml::el_td>},      {"th", &make<litehtml::el_td>},
        {"link", &make<litehtml::el_link>},  {"title", &make<litehtml::el_title>},
        {"a", &make<litehtml::el_anchor>},   {"tr", &make<litehtml::el_tr>},
        {"base", &make<litehtml::el_base>},  {"body", &make<litehtml::el_body>},
        {"div", &make<litehtml::el_div>},    {"font", &make<litehtml::el_font>},
        {"style", nullptr},                  {"script", nullptr},
    };
    const auto found = classes.find(name);
    if (found == classes.end()) {
        return make<litehtml::html_tag>(document, cell);
    }
    return found->second ? found->second(document, cell) : nullptr;
}

} // namespace html_page
