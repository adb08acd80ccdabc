#include "platform/web/HTMLDocument.hpp"

#include "platform/ui/core/CGContext.hpp"
#include "platform/web/internal/HTMLContainer.hpp"
#include "platform/web/internal/HTMLPageBounds.hpp"
#include "platform/web/internal/HTMLUserAgentStyle.hpp"

#include <litehtml/el_text.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

litehtml::context& browserContext()
{
    static litehtml::context* context = [] {
        auto* made = new litehtml::context; // for the life of the process, as the stylesheet it holds
        made->load_master_stylesheet(html_page::userAgentStyle());
        return made;
    }();
    return *context;
}

// The rules no page overrides: the root element is a block (litehtml cannot lay out a root that
// is a part of a table).
litehtml::css& browserRules()
{
    static litehtml::css* rules = [] {
        auto* made = new litehtml::css;
        made->parse_stylesheet("html { display: block !important; }", "", nullptr, litehtml::media_query_list::ptr());
        made->sort_selectors();
        return made;
    }();
    return *rules;
}

CGRect placedRect(const litehtml::position& pos)
{
    return CGRect(pos.x, pos.y, pos.width, pos.height);
}

// Whether the element is a link (an <a href>).
bool isLink(const litehtml::element& element)
{
    const char* tag = element.get_tagName();
    return tag && std::strcmp(tag, "a") == 0 && element.get_attr("href");
}

// The address of a link element (isLink); nothing for a script's address, which is no link: the
// page's scripts do not run.
std::optional<URL> addressOf(const litehtml::element& link, const HTMLContainer& container)
{
    auto address = container.resolve(link.get_attr("href"));
    if (address && address->scheme() && (*address->scheme()).size() == 10 &&
        strncasecmp(address->scheme()->c_str(), "javascript", 10) == 0) {
        return std::nullopt;
    }
    return address;
}

// The address of the link an element is part of: its own or its nearest ancestor's <a href>.
std::optional<URL> linkOf(const litehtml::element* element, const HTMLContainer& container)
{
    for (; element; element = element->parent().get()) {
        if (isLink(*element)) {
            return addressOf(*element, container);
        }
    }
    return std::nullopt;
}

// Sets every element's font size within what the container draws (HTMLContainer::maxFontSize):
// a size of millions of points would carry its margins and line heights (in em) past the
// page's height, and every text after it with them. Each element too large gets the largest
// size, and what it holds is styled again from it (sizes in em and % follow); a walk without
// recursion, parents before children.
void keepFontSizes(litehtml::document& document)
{
    static const std::string largest = "font-size: " + std::to_string(HTMLContainer::maxFontSize) + "px !important";
    struct Pending {
        litehtml::element::ptr element;
        bool restyle = false; // an element around it was set smaller
    };
    std::vector<Pending> pending;
    if (auto root = document.root()) {
        pending.push_back({root});
    }
    while (!pending.empty()) {
        auto [element, restyle] = std::move(pending.back());
        pending.pop_back();
        if (restyle) {
            element->parse_styles(true);
        }
        if (element->get_font_size() > HTMLContainer::maxFontSize) {
            element->add_style(largest, "");
            element->parse_styles(true);
            restyle = true;
        }
        for (std::size_t i = element->get_children_count(); i-- > 0;) {
            pending.push_back({element->get_child(static_cast<int>(i)), restyle});
        }
    }
}

// The text-transform a text is shown with (litehtml keeps the text as written).
litehtml::text_transform textTransformOf(const litehtml::el_text& text)
{
    const char* value = text.get_style_property("text-transform", true, "none");
    return static_cast<litehtml::text_transform>(
        litehtml::value_index(value ? value : "none", text_transform_strings, litehtml::text_transform_none));
}

// Gathers the runs of the text under an element, in document order.
class RunCollector {
public:
    RunCollector(const HTMLContainer& container, std::vector<HTMLDocument::TextRun>& runs)
        : container_(container), runs_(runs)
    {
    }

    void visit(const litehtml::element::ptr& element)
    {
        if (runs_.size() >= HTMLDocument::maxRuns || !element->is_visible()) {
            return;
        }
        if (auto* text = dynamic_cast<litehtml::el_text*>(element.get())) {
            word(*text);
            return;
        }
        for (std::size_t i = 0; i < element->get_children_count(); ++i) {
            visit(element->get_child(static_cast<int>(i)));
        }
    }

    void finish()
    {
        if (run_) {
            while (!run_->text.empty() && run_->text.back() == ' ') {
                run_->text.pop_back();
            }
            if (!run_->text.empty() && run_->frame.minY() < HTMLDocument::maxHeight &&
                runs_.size() < HTMLDocument::maxRuns) {
                runs_.push_back(std::move(*run_));
            }
            run_.reset();
        }
    }

private:
    void word(litehtml::el_text& text)
    {
        const auto parentPointer = text.parent();
        const auto* parent = parentPointer.get();
        // What the words of one element share is read once for them all: where the element lies
        // (a word's place is its own within it), its text-transform and the link it is part of.
        if (parent != styled_) {
            styled_ = parent;
            origin_ = parent ? parent->get_placement() : litehtml::position();
            transform_ = textTransformOf(text);
            link_ = linkOf(parent, container_);
        }
        litehtml::position placed = text.get_position();
        placed.x += origin_.x;
        placed.y += origin_.y;
        const CGRect frame = placedRect(placed);
        // A run goes on along one line of one element.
        if (run_ && (parent != parent_ || frame.minY() != run_->frame.minY() || frame.minX() < lastRight_ - 1)) {
            finish();
        }
        if (text.is_white_space()) {
            if (run_ && !run_->text.empty() && run_->text.back() != ' ') {
                run_->text += ' ';
            }
            return;
        }
        if (!run_) {
            run_ = HTMLDocument::TextRun{"", frame, link_, std::nullopt,
                                         HTMLContainer::colorFor(text.get_color("color", true))};
            if (const litehtml::uint_ptr font = text.get_font()) {
                run_->font = container_.fontFor(font);
            }
            parent_ = parent;
        }
        std::string words;
        text.get_text(words);
        run_->text += transform_ == litehtml::text_transform_none ? words : HTMLContainer::transformed(words, transform_);
        run_->frame = run_->frame.unionWith(frame);
        lastRight_ = frame.maxX();
    }

    const HTMLContainer& container_;
    std::vector<HTMLDocument::TextRun>& runs_;
    std::optional<HTMLDocument::TextRun> run_;
    const litehtml::element* parent_ = nullptr;
    CGFloat lastRight_ = 0;
    const litehtml::element* styled_ = nullptr; // the element origin_ and transform_ are of
    litehtml::position origin_;
    litehtml::text_transform transform_ = litehtml::text_transform_none;
    std::optional<URL> link_;
};

} // namespace

HTMLDocument::HTMLDocument(std::string_view html, std::optional<URL> address, HTMLPagePictures pictures)
    : container_(std::make_unique<HTMLContainer>(std::move(address), std::move(pictures)))
{
    html_page::Reading page = html_page::read(html);
    document_ = litehtml::document::createFromUTF8(page.laidOut.c_str(), container_.get(), &browserContext(), &browserRules());
    whole_ = page.whole;
    work_ = document_->root() ? html_page::layoutWork(*document_->root()) : 0;
    if (whole_ && work_ > html_page::maxLayoutWork) {
        whole_ = false;
        document_ = litehtml::document::createFromUTF8(page.textPage.c_str(), container_.get(), &browserContext(),
                                                       &browserRules());
        work_ = document_->root() ? html_page::layoutWork(*document_->root()) : 0;
    }
    keepFontSizes(*document_);
}

HTMLDocument::~HTMLDocument()
{
    document_.reset(); // before the container it draws through
}

CGSize HTMLDocument::layout(CGSize viewport)
{
    runs_.clear();
    const int width = std::max(1, static_cast<int>(std::floor(viewport.width)));
    container_->setViewport({static_cast<CGFloat>(width), viewport.height});
    auto& document = *document_;
    document.media_changed();
    document.render(width);
    size_ = {static_cast<CGFloat>(width), std::min<CGFloat>(maxHeight, std::max(0, document.height()))};
    if (document.height() > maxHeight) {
        whole_ = false; // what lies below is cut off
    }
    collectRuns();
    collectLinkAreas();
    return size_;
}

void HTMLDocument::collectRuns()
{
    auto root = document_->root();
    if (!root) {
        return;
    }
    RunCollector collector(*container_, runs_);
    collector.visit(root);
    collector.finish();
}

void HTMLDocument::collectLinkAreas()
{
    linkAreas_.clear();
    if (!document_->root()) {
        return;
    }
    // Parents before children, each with the link it is inside; without recursion.
    struct Pending {
        litehtml::element::ptr element;
        std::optional<URL> link;
    };
    std::vector<Pending> pending;
    pending.push_back({document_->root(), std::nullopt});
    while (!pending.empty() && linkAreas_.size() < maxLinkAreas) {
        auto [element, link] = std::move(pending.back());
        pending.pop_back();
        if (!element->is_visible()) {
            continue;
        }
        if (isLink(*element)) {
            link = addressOf(*element, *container_);
        }
        const CGRect frame = placedRect(element->get_placement());
        if (link && frame.width() > 0 && frame.height() > 0 && frame.minY() < maxHeight) {
            linkAreas_.push_back({frame, *link});
        }
        for (std::size_t i = element->get_children_count(); i-- > 0;) {
            auto child = element->get_child(static_cast<int>(i));
            if (!dynamic_cast<litehtml::el_text*>(child.get())) { // a text's box is its runs'
                pending.push_back({std::move(child), link});
            }
        }
    }
}

HTMLDocument::PicturePlaces HTMLDocument::placesOf(const std::set<std::string>& addresses) const
{
    PicturePlaces places;
    if (addresses.empty()) {
        return places;
    }
    const auto arrived = [&](const char* reference) -> const std::string* {
        if (!reference || !*reference) {
            return nullptr;
        }
        auto address = container_->resolve(reference);
        auto found = address ? addresses.find(address->absoluteString()) : addresses.end();
        return found != addresses.end() ? &*found : nullptr;
    };
    std::set<std::string> found;
    bool wholePage = false;
    std::vector<litehtml::element::ptr> pending;
    if (document_->root()) {
        pending.push_back(document_->root());
    }
    while (!pending.empty()) {
        auto element = std::move(pending.back());
        pending.pop_back();
        const char* tag = element->get_tagName();
        if (tag && std::strcmp(tag, "img") == 0) {
            if (const std::string* address = arrived(element->get_attr("src"))) {
                found.insert(*address);
                // As litehtml lays an <img> out: a width and a height of its own make its box.
                const CGRect box = placedRect(element->get_placement());
                if (element->get_css_width().is_predefined() || element->get_css_height().is_predefined()) {
                    places.needsLayout = true;
                } else if (element->is_visible() && !box.isEmpty() && box.minY() < maxHeight) {
                    places.boxes.push_back(box);
                }
            }
        }
        if (const litehtml::background* background = element->get_background(true)) {
            if (const std::string* address = arrived(background->m_image.c_str())) {
                found.insert(*address);
                wholePage = true; // drawn where the element's background reaches, up to the whole page
            }
        }
        for (std::size_t i = element->get_children_count(); i-- > 0;) {
            pending.push_back(element->get_child(static_cast<int>(i)));
        }
    }
    if (found.size() < addresses.size()) {
        places.needsLayout = true;
    }
    if (wholePage) {
        places.boxes = {CGRect{0, 0, size_.width, size_.height}};
    }
    return places;
}

void HTMLDocument::draw(CGContext& context, const CGRect& clip)
{
    const CGRect shown = clip.intersection({0, 0, size_.width, size_.height});
    if (shown.isEmpty()) {
        return;
    }
    const litehtml::position area(static_cast<int>(std::floor(shown.minX())), static_cast<int>(std::floor(shown.minY())),
                                  static_cast<int>(std::ceil(shown.width())) + 1,
                                  static_cast<int>(std::ceil(shown.height())) + 1);
    context.saveGState();
    context.clip(CGPath::rect(shown));
    container_->beginDrawing(context);
    document_->draw(HTMLContainer::handleOf(context), 0, 0, &area);
    container_->endDrawing(context);
    context.restoreGState();
}
