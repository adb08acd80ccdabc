#include "platform/web/HTMLPageView.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/ShapeableText.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/core/CGContext.hpp"
#include "platform/ui/input/UITapGestureRecognizer.hpp"
#include "platform/ui/text/TextDrawing.hpp"
#include "platform/ui/text/TextMeasurer.hpp"
#include "platform/web/HTMLTextRun.hpp"
#include "platform/web/KeptRows.hpp"
#include "platform/web/PageDeadline.hpp"
#include "platform/web/PageProcess.hpp"
#include "platform/web/PageSite.hpp"
#include "platform/web/PageWire.hpp"
#include "platform/web/PictureAllowance.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "platform/web/internal/HTMLPageBounds.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace {

// The margin around a page's text shown without its layout, as a page's body has.
constexpr CGFloat textMargin = 8;
// That text is shaped in pieces of at most this many bytes, a piece a turn of the main thread
// (16 KiB at once took the main thread a second in the sanitizer build).
constexpr std::size_t textPieceBytes = 1024;
// The widest row drawn, in pixels: a page wider than this at the screen's scale is drawn at less.
constexpr double maxRowPixels = 4096;

// The text in pieces of at most `limit` bytes, each cut after the last blank of its second half
// where there is one, else before a character that would not be whole.
std::vector<std::string> piecesOf(std::string_view text, std::size_t limit)
{
    std::vector<std::string> pieces;
    while (!text.empty()) {
        std::size_t cut = text.size();
        if (cut > limit) {
            cut = std::max<std::size_t>(1, html_page::headOf(text, limit).size());
            const std::size_t blank = text.substr(0, cut).find_last_of(" \n");
            if (blank != std::string_view::npos && blank >= cut / 2) {
                cut = blank + 1;
            }
        }
        pieces.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
    }
    return pieces;
}

// The byte offset in UTF-8 text of a UTF-16 offset (where a measured line starts).
std::size_t utf8Offset(std::string_view text, std::size_t utf16Offset)
{
    std::size_t units = 0;
    std::size_t at = 0;
    while (at < text.size() && units < utf16Offset) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        units += length == 4 ? 2 : 1;
        at = std::min(text.size(), at + length);
    }
    return at;
}

// The row's picture with `part` drawn again into it, its top left corner at this pixel: the row
// keeps one picture however many parts come.
std::shared_ptr<UIImage> withPart(const UIImage& row, const UIImage& part, int left, int top)
{
    const auto from = part.pixels();
    const auto into = row.pixels();
    std::vector<std::uint32_t> pixels(into.begin(), into.end());
    const int width = std::min(part.pixelWidth(), row.pixelWidth() - left);
    const int height = std::min(part.pixelHeight(), row.pixelHeight() - top);
    for (int y = 0; y < height; ++y) {
        const auto line = from.begin() + static_cast<std::ptrdiff_t>(y) * part.pixelWidth();
        std::copy(line, line + width,
                  pixels.begin() + static_cast<std::ptrdiff_t>(top + y) * row.pixelWidth() + left);
    }
    return std::make_shared<UIImage>(row.pixelWidth(), row.pixelHeight(), row.scale(), std::move(pixels));
}

// Up to the screen's pixel grid, as a label's own size is.
CGFloat ceilToPixel(CGFloat value)
{
    const double scale = std::max(1.0, DeviceProfile::current().scale);
    return std::ceil(value * scale - 1e-6) / scale;
}

} // namespace

HTMLPageView::~HTMLPageView()
{
    for (auto& [address, picture] : pictures_) {
        picture.load->cancel();
    }
}

void HTMLPageView::initialize()
{
    UIView::initialize();
    addGestureRecognizer(make<UITapGestureRecognizer>(bindWeak(this, &HTMLPageView::tapped)));
}

void HTMLPageView::setPage(std::string_view html, const std::optional<URL>& address, bool held)
{
    Left before = std::exchange(left_, {});
    clearPage(); // keeps the page shown as the page left
    returning_ = std::move(before);
    // The title and the text come from the app's own bounded read of the page (no layout), so
    // they are here at once and whatever becomes of the page's process.
    html_page::Reading reading = html_page::readText(html);
    deadlineTimes_ = pageDeadlineTimes(reading.nodes);
    title_ = std::move(reading.title);
    text_ = std::move(reading.text);
    html_ = std::string(html_page::keptOf(html));
    address_ = address;
    // A page held to public addresses (the engine's judgement of the page shown) may not make the
    // app fetch from local addresses; a local page (the app's own peer on loopback) and an HTML
    // text of the app's own (no address) may.
    const bool publicPage = held;
    allowance_ = std::make_shared<PictureAllowance>(publicPage ? image_download::Hosts::publicOnly
                                                               : image_download::Hosts::any);
    // A process still at work on the page before (one that overruns, say) is left to end: the
    // new page goes to a fresh one at once. So does a page of another site (PageSite.hpp).
    site_ = pageSite(address, held);
    if (!process_ || process_->failed() || process_->busy() || !process_->serves(site_)) {
        takeProcess();
    }
    setNeedsLayout();
}

void HTMLPageView::takeProcess()
{
    process_.reset(); // not counted among those the pool keeps
    process_ = page_process_pool::take(sharedOf(this));
    process_->serves(site_);
    // Ended between requests (it worked owing nothing, or held more memory than its share): the
    // page shown is shown as its text under the notice at once.
    process_->whenEnded([weak = weakOf(this), process = std::weak_ptr<PageProcess>(process_)] {
        auto self = weak.lock();
        if (self && self->process_ && self->process_ == process.lock()) {
            self->laidOut(std::nullopt);
        }
    });
}

bool HTMLPageView::onScreen() const
{
    return isShownInWindow();
}

void HTMLPageView::giveBack()
{
    process_.reset();
    givenBack_ = true;
    sent_ = false;
    ++page_; // what the process given back still answers is dropped
    tiles_.clear();
    returning_ = {};
    // The fresh process has none of the pictures, and the view keeps none of their bytes once
    // sent: the page asks for them anew (mostly from the disk), within an allowance of its own.
    for (auto& [address, picture] : pictures_) {
        picture.load->cancel();
    }
    pictures_.clear();
    picturesWaiting_ = false;
    if (allowance_) {
        allowance_ = std::make_shared<PictureAllowance>(allowance_->hosts());
    }
    layOutAgain();
}

void HTMLPageView::layOutAgain()
{
    // At the next layout of the views around it (the web view asks fit(), then for the rows in
    // sight), which comes when it is shown again.
    for (std::shared_ptr<UIView> view = sharedOf(this); view; view = view->superview()) {
        view->setNeedsLayout();
    }
}

void HTMLPageView::seen()
{
    if (!onScreen()) {
        return;
    }
    rowsLetGo_ = false;
    page_process_pool::shown(*this);
    kept_rows::shown(sharedOf(this));
}

bool HTMLPageView::holdsRows() const
{
    return !tiles_.empty() || !left_.rows.empty() || !returning_.rows.empty();
}

void HTMLPageView::letRowsGo()
{
    // Drawn again from the layout its process has when it is shown again; until then it asks
    // for none (wantedRows), and rows still on their way are not kept.
    rowsLetGo_ = true;
    for (auto& [row, tile] : tiles_) {
        drop(tile);
    }
    tiles_.clear();
    left_ = {};
    returning_ = {};
    setNeedsDisplay();
    layOutAgain();
}

void HTMLPageView::clearPage()
{
    keepLeft();
    returning_ = {};
    ++page_;
    layout_ = 0;
    layoutsAsked_ = 0;
    sent_ = false;
    givenBack_ = false;
    laidOut_ = false;
    whole_ = true;
    shownAsText_ = false;
    notConfinedShown_ = false;
    html_.clear();
    address_.reset();
    title_.reset();
    text_.clear();
    size_ = {};
    linkAreas_.clear();
    for (auto& [address, picture] : pictures_) {
        picture.load->cancel();
    }
    pictures_.clear();
    picturesWaiting_ = false;
    for (auto& [row, tile] : tiles_) {
        drop(tile);
    }
    tiles_.clear();
    placeRuns({});
    viewport_.reset();
    setFrame({frame().origin, {frame().width(), 0}});
    setNeedsDisplay();
}

void HTMLPageView::ask(page_wire::Kind kind, std::string body, std::function<void(std::optional<page_wire::Frame>)> answered,
                       PageProcess::Dropped dropped)
{
    if (!answered) {
        process_->send(kind, std::move(body));
        return;
    }
    // Reading a page costs what its nodes do (its layout then has the time its process tells it
    // costs, PageDeadline.hpp); every other request is of one row or layout.
    const double deadlineTimes = kind == page_wire::Kind::page ? deadlineTimes_ : 1;
    process_->send(
        kind, std::move(body),
        [weak = weakOf(this), page = page_, answered = std::move(answered)](auto answer) {
            auto self = weak.lock();
            if (self && self->page_ == page) {
                answered(std::move(answer));
            }
        },
        std::move(dropped), deadlineTimes);
}

CGSize HTMLPageView::fit(CGSize viewport)
{
    if (givenBack_ && !process_) {
        takeProcess(); // and the page goes to it below
    }
    seen();
    if (!process_ || shownAsText_) {
        if (shownAsText_ && viewport_ && viewport_->width != viewport.width) {
            viewport_ = viewport;
            showText();
        }
        return size_;
    }
    if (!sent_) {
        sent_ = true;
        viewport_ = viewport;
        takeLeft(viewport.width);
        askLayout(page_wire::Kind::page, page_wire::encode(page_wire::PageRequest{html_, address_, viewport}));
    } else if (viewport_->width != viewport.width) {
        viewport_ = viewport;
        askLayout(page_wire::Kind::layout, page_wire::encode(page_wire::LayoutRequest{viewport}));
    }
    return size_;
}

void HTMLPageView::askLayout(page_wire::Kind kind, std::string body)
{
    ++layoutsAsked_;
    ask(kind, std::move(body), [this](auto answer) {
        --layoutsAsked_;
        laidOut(std::move(answer));
        if (layoutsAsked_ == 0 && picturesChanged()) {
            setNeedsLayout(); // the pictures that came meanwhile go together
        }
    });
}

void HTMLPageView::laidOut(std::optional<page_wire::Frame> answer)
{
    givenBack_ = false;
    std::optional<page_wire::LaidOut> read;
    if (answer && answer->kind == page_wire::Kind::laidOut) {
        read = page_wire::readLaidOut(answer->body);
    }
    if (!read) {
        if (shownAsText_) {
            return; // another request of the process that failed (a row asked ahead): shown already
        }
        NSLog("A page could not be laid out (its process failed): its text is shown");
        if (process_ && process_->unconfinable() && !toldNotConfined_) {
            toldNotConfined_ = true;
            notConfinedShown_ = true; // why, once
        }
        process_.reset(); // the next page goes to a fresh one
        showText();
        return;
    }
    apply(std::move(*read));
}

void HTMLPageView::apply(page_wire::LaidOut laidOut)
{
    laidOut_ = true;
    for (const auto& address : laidOut.pictures) {
        want(address);
    }
    // Pictures the process has wait for a layout to be decoded in.
    picturesWaiting_ = laidOut.picturesWaiting;
    if (picturesWaiting_) {
        setNeedsLayout();
    }
    if (!laidOut.anew) {
        redraw(laidOut.redrawn);
        return;
    }
    ++layout_;
    whole_ = laidOut.whole;
    if (!whole_) {
        // Past a bound of the layout: its text, under the notice that says so.
        showText();
        return;
    }
    linkAreas_ = std::move(laidOut.links);
    placeRuns(laidOut.runs);
    for (auto& [row, tile] : tiles_) {
        drop(tile); // drawn from an earlier layout: kept until the new drawing comes
    }
    takeSize(laidOut.size);
    // A page come back to shows the rows it left until they are drawn anew: with its pictures,
    // once those that are here already (the loader's disk) have gone to the process.
    if (layout_ == 1 && !tiles_.empty() && picturesChanged()) {
        setNeedsLayout();
        return;
    }
    askTiles(visibleRect());
}

void HTMLPageView::redraw(const std::vector<CGRect>& boxes)
{
    // What changed in each row drawn: one part of it, around every box it has.
    for (const CGRect& box : boxes) {
        auto row = tiles_.lower_bound(static_cast<int>(std::floor(box.minY() / tileHeight)));
        const auto end = tiles_.upper_bound(static_cast<int>(std::floor(box.maxY() / tileHeight)));
        for (; row != end; ++row) {
            Tile& tile = row->second;
            const CGRect part = box.intersection({0, row->first * tileHeight, size_.width, tileHeight});
            if (tile.asked) {
                tile.again = true; // asked before this changed
            } else if (tile.image && tile.layout == layout_ && !part.isEmpty()) {
                tile.changed = tile.changed ? tile.changed->unionWith(part) : part;
            }
        }
    }
    // Rows out of sight are drawn again whole when they come into it.
    const std::vector<int> wanted = wantedRows(visibleRect());
    for (auto& [row, tile] : tiles_) {
        if (tile.changed && std::find(wanted.begin(), wanted.end(), row) == wanted.end()) {
            drop(tile);
            tile.layout = 0;
        } else if (tile.changed && !tile.partAsked) {
            askPart(row);
        }
    }
    askTiles(visibleRect());
}

void HTMLPageView::askPart(int row)
{
    Tile& tile = tiles_.at(row);
    const CGRect part = *std::exchange(tile.changed, std::nullopt);
    if (tile.parts >= maxParts) {
        tile.layout = 0; // drawn again whole, once, when it is in sight
        return;
    }
    ++tile.parts;
    const double scale = tile.image->scale();
    const CGFloat top = row * tileHeight;
    const CGRect rowPlace{0, top, tile.image->size().width, tile.image->size().height};
    // Whole pixels of the row's picture, so the part lies on them exactly.
    const int left = static_cast<int>(std::floor(part.minX() * scale));
    const int above = static_cast<int>(std::floor((part.minY() - top) * scale));
    const int right = std::min(tile.image->pixelWidth(), static_cast<int>(std::ceil(part.maxX() * scale)));
    const int below = std::min(tile.image->pixelHeight(), static_cast<int>(std::ceil((part.maxY() - top) * scale)));
    if (left >= right || above >= below) {
        return;
    }
    const CGRect clip{left / scale, top + above / scale, (right - left) / scale, (below - above) / scale};
    if (clip.intersection(rowPlace).isEmpty()) {
        return;
    }
    tile.partAsked = std::make_shared<std::atomic<bool>>(false);
    // Drawn after whatever the row was drawn from, so it goes into the row as it is then (a
    // drawing of the whole row asked later is newer and takes its place).
    askDrawing(clip, scale, [this, row, left, above, asked = tile.partAsked](std::shared_ptr<UIImage> image) {
        auto found = tiles_.find(row);
        if (found == tiles_.end() || found->second.partAsked != asked) {
            return; // let go since
        }
        Tile& drawn = found->second;
        drawn.partAsked.reset();
        if (drawn.image && drawn.layout == layout_ && image->scale() == drawn.image->scale()) {
            drawn.image = withPart(*drawn.image, *image, left, above);
            setNeedsDisplay();
        }
        if (drawn.changed) {
            askPart(row); // what changed meanwhile
            askTiles(visibleRect());
        }
    }, tile.partAsked);
}

void HTMLPageView::drop(Tile& tile)
{
    for (auto* asked : {&tile.asked, &tile.partAsked}) {
        if (*asked) {
            asked->get()->store(true);
            asked->reset();
        }
    }
    tile.again = false;
    tile.changed.reset();
    tile.parts = 0;
}

void HTMLPageView::keepLeft()
{
    left_ = {};
    if (!laidOut_ || shownAsText_ || !viewport_ || tiles_.empty()) {
        return;
    }
    // The rows near the sight as it was left: those a person comes back to.
    const auto [first, last] = rowsIn(visibleRect());
    for (const auto& [row, tile] : tiles_) {
        if (tile.image && tile.layout == layout_ && row >= first - rowsAhead && row <= last + rowsAhead) {
            left_.rows[row] = tile.image;
        }
    }
    if (left_.rows.empty()) {
        return;
    }
    left_.html = html_;
    left_.address = address_;
    left_.width = viewport_->width;
    left_.size = size_;
}

void HTMLPageView::takeLeft(CGFloat width)
{
    Left left = std::exchange(returning_, {});
    if (left.rows.empty() || left.width != width || left.html != html_ || left.address != address_) {
        return;
    }
    for (auto& [row, image] : left.rows) {
        tiles_[row].image = std::move(image); // of no layout: kept until its own drawing comes
    }
    takeSize(left.size);
}

void HTMLPageView::takeSize(CGSize size)
{
    const bool changed = size != size_;
    size_ = size;
    setFrame({frame().origin, size});
    setNeedsDisplay();
    if (changed && sizeChanged) {
        sizeChanged();
    }
}

void HTMLPageView::showText()
{
    shownAsText_ = true;
    laidOut_ = true;
    ++textShown_;
    tiles_.clear();
    linkAreas_.clear();
    placeRuns({});
    // Text from outside, drawn by the app itself: made safe for the shaper first, and shaped a
    // piece a turn of the main thread, so that no turn waits on more than a piece (and a line).
    textPieces_ = piecesOf(shapeableText(text_), textPieceBytes);
    textPieces_.insert(textPieces_.begin(), notConfinedShown_ ? notConfinedNotice_ : notice_);
    textTop_ = textMargin;
    textCarried_.clear();
    showTextPiece(0);
}

void HTMLPageView::showTextPiece(std::size_t index)
{
    const CGFloat width = viewport_ ? viewport_->width : frame().width();
    const CGFloat inner = std::max<CGFloat>(1, width - 2 * textMargin);
    const bool notice = index == 0;
    const bool last = index + 1 == textPieces_.size();
    std::string text = notice ? textPieces_[0] : std::exchange(textCarried_, {}) + textPieces_[index];
    auto label = make<HTMLTextRun>();
    label->setDrawn(true);
    label->setNumberOfLines(0);
    label->setText(text);
    // The text's lines, shaped once; the last line of a piece the next piece follows is shaped
    // again with it (unless it holds more than a piece), so that the pieces read as one
    // paragraph whose lines break where the whole text's would.
    TextLayout lines = TextMeasurer::current()->layout(*label->attributedText(), {inner, 0}, {});
    if (!notice && !last && lines.lines.size() > 1) {
        const std::size_t cut = utf8Offset(text, lines.lines.back().range.location);
        if (text.size() - cut <= textPieceBytes) {
            textCarried_ = text.substr(cut);
            text.resize(cut);
            label->setText(text);
            lines.lines.pop_back();
        }
    }
    const CGFloat height = lines.lines.empty() ? 0 : ceilToPixel(lines.lines.back().frame.maxY());
    label->setFrame({textMargin, textTop_, inner, height});
    // The notice stands apart; the pieces of the text follow one another as one paragraph.
    textTop_ += height + (notice || last ? textMargin : 0);
    addSubview(label);
    runs_.push_back(std::move(label));
    takeSize({width, textTop_});
    if (!last) {
        DispatchQueue::main().async([weak = weakOf(this), page = page_, shown = textShown_, index] {
            auto self = weak.lock();
            if (self && self->page_ == page && self->textShown_ == shown) {
                self->showTextPiece(index + 1);
            }
        });
    }
}

void HTMLPageView::want(const URL& address)
{
    const std::string key = address.absoluteString();
    if (pictures_.count(key) || pictures_.size() >= maxPictures) {
        return; // on its way, or past what one page may ask for
    }
    auto& picture = pictures_[key];
    // Its bytes, for the page process to decode (the app decodes none of a page's pictures); they
    // may come inside the call (from the disk).
    picture.load = RemoteImageLoader::shared().loadPageBytes(
        address, allowance_, [this, key](std::optional<Data> bytes) {
            // Cancelled with the page: whatever comes is of the page shown, whatever its process.
            auto found = pictures_.find(key);
            if (found == pictures_.end() || !bytes) {
                return;
            }
            found->second.bytes = std::make_shared<const Data>(std::move(*bytes));
            found->second.came = true;
            setNeedsLayout(); // sent with the next layout
        });
}

bool HTMLPageView::picturesChanged() const
{
    return picturesWaiting_ || std::any_of(pictures_.begin(), pictures_.end(), [](const auto& entry) {
               return entry.second.bytes && !entry.second.sent;
           });
}

std::size_t HTMLPageView::picturesFetched() const
{
    return static_cast<std::size_t>(
        std::count_if(pictures_.begin(), pictures_.end(), [](const auto& entry) { return entry.second.came; }));
}

void HTMLPageView::sendPictures()
{
    for (auto& [address, picture] : pictures_) {
        auto url = URL::fromString(address);
        if (!picture.bytes || picture.sent || !url) {
            continue;
        }
        picture.sent = true;
        ask(page_wire::Kind::picture, page_wire::encode(page_wire::Picture{std::move(*url), *picture.bytes}), nullptr);
        picture.bytes.reset(); // the process has them

    }
    picturesWaiting_ = false;
    askLayout(page_wire::Kind::layout, page_wire::encode(page_wire::LayoutRequest{*viewport_}));
}

void HTMLPageView::layoutSubviews()
{
    UIView::layoutSubviews();
    // One layout at a time: pictures that arrive meanwhile wait for its answer and go together.
    if (process_ && laidOut_ && !shownAsText_ && viewport_ && layoutsAsked_ == 0 && picturesChanged()) {
        sendPictures();
    }
}

void HTMLPageView::placeRuns(const std::vector<HTMLDocument::TextRun>& runs)
{
    // The labels are kept from one layout to the next, as many as the runs.
    while (runs_.size() > runs.size()) {
        runs_.back()->removeFromSuperview();
        runs_.pop_back();
    }
    while (runs_.size() < runs.size()) {
        auto label = make<HTMLTextRun>();
        addSubview(label);
        runs_.push_back(std::move(label));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs_[i]->setText(runs[i].text);
        runs_[i]->setLink(runs[i].link);
        if (runs[i].font) {
            runs_[i]->setFont(*runs[i].font);
        }
        runs_[i]->setTextColor(runs[i].color);
        runs_[i]->setFrame(runs[i].frame);
    }
}

CGRect HTMLPageView::visibleRect() const
{
    // Only what the scroll view around shows of a long page.
    CGRect shown = bounds();
    if (auto around = superview()) {
        shown = shown.intersection(around->convertRect(around->bounds(), this));
    }
    return shown;
}

double HTMLPageView::tileScale() const
{
    // At the screen's scale, no wider than a picture may be.
    return std::min(DeviceProfile::current().scale, maxRowPixels / std::max<CGFloat>(1, size_.width));
}

std::pair<int, int> HTMLPageView::rowsIn(const CGRect& shown) const
{
    const int first = std::max(0, static_cast<int>(std::floor(shown.minY() / tileHeight)));
    const int last = std::min(static_cast<int>(std::ceil(size_.height / tileHeight)) - 1,
                              static_cast<int>(std::ceil(shown.maxY() / tileHeight)) - 1);
    return {first, last};
}

bool HTMLPageView::visibleRowsDrawn() const
{
    if (html_.empty() || shownAsText_) {
        return true;
    }
    if (!laidOut_ || givenBack_ || !process_) {
        return false;
    }
    const CGRect shown = visibleRect();
    if (shown.isEmpty() || size_.width <= 0 || size_.height <= 0) {
        return true;
    }
    const auto [first, last] = rowsIn(shown);
    for (int row = first; row <= last && row - first < static_cast<int>(maxTiles); ++row) {
        auto tile = tiles_.find(row);
        if (tile == tiles_.end() || !tile->second.image || tile->second.layout != layout_) {
            return false;
        }
    }
    return true;
}

std::size_t HTMLPageView::drawnBytes() const
{
    const auto bytesOf = [](const std::shared_ptr<UIImage>& image) {
        return image ? static_cast<std::size_t>(image->pixelWidth()) * static_cast<std::size_t>(image->pixelHeight()) * 4
                     : 0;
    };
    std::size_t bytes = 0;
    for (const auto& [row, tile] : tiles_) {
        bytes += bytesOf(tile.image);
    }
    for (const Left* left : {&left_, &returning_}) {
        for (const auto& [row, image] : left->rows) {
            bytes += bytesOf(image);
        }
    }
    return bytes;
}

void HTMLPageView::visibleAreaChanged()
{
    seen();
    askTiles(visibleRect());
}

void HTMLPageView::askDrawing(const CGRect& clip, double scale, std::function<void(std::shared_ptr<UIImage>)> drawn,
                              PageProcess::Dropped dropped)
{
    ask(page_wire::Kind::draw, page_wire::encode(page_wire::DrawRequest{clip, scale}),
        [this, clip, scale, layout = layout_, drawn = std::move(drawn)](auto answer) {
            std::optional<page_wire::Pixels> pixels;
            if (answer && answer->kind == page_wire::Kind::drawn) {
                pixels = page_wire::readPixels(answer->body);
            }
            // A drawing is of the clip asked for, at its scale, or the process is not sound.
            if (!pixels || pixels->scale != scale || pixels->width > std::ceil(clip.width() * scale) + 1 ||
                pixels->height > std::ceil(clip.height() * scale) + 1) {
                laidOut(std::nullopt);
                return;
            }
            if (layout != layout_) {
                return; // laid out again since: its own drawing is on its way
            }
            drawn(std::make_shared<UIImage>(pixels->width, pixels->height, pixels->scale, std::move(pixels->pixels)));
        },
        std::move(dropped));
}

std::vector<int> HTMLPageView::wantedRows(const CGRect& shown) const
{
    std::vector<int> wanted;
    if (!process_ || givenBack_ || rowsLetGo_ || !laidOut_ || shownAsText_ || shown.isEmpty() || size_.width <= 0 ||
        size_.height <= 0) {
        return wanted;
    }
    const auto [first, last] = rowsIn(shown);
    const int lastRow = static_cast<int>(std::ceil(size_.height / tileHeight)) - 1;
    // The rows in sight from the top, then those beside them, nearest first, below before above
    // (a page is read downwards); no more than are kept.
    for (int row = first; row <= last && wanted.size() < maxTiles; ++row) {
        wanted.push_back(row);
    }
    for (int step = 1; step <= rowsAhead; ++step) {
        for (const int row : {last + step, first - step}) {
            if (row >= 0 && row <= lastRow && wanted.size() < maxTiles) {
                wanted.push_back(row);
            }
        }
    }
    return wanted;
}

void HTMLPageView::askTiles(const CGRect& shown)
{
    const std::vector<int> wanted = wantedRows(shown);
    if (wanted.empty()) {
        return;
    }
    const auto [first, last] = rowsIn(shown);
    const int lastRow = static_cast<int>(std::ceil(size_.height / tileHeight)) - 1;
    // What is on its way for rows no longer among those is dropped: after a fast scroll the rows
    // in sight do not wait behind those scrolled past.
    for (auto& [row, tile] : tiles_) {
        if ((tile.asked || tile.partAsked) && std::find(wanted.begin(), wanted.end(), row) == wanted.end()) {
            if (tile.partAsked) {
                tile.layout = 0; // its part will not come: drawn whole when next in sight
            }
            drop(tile);
        }
    }
    for (const int row : wanted) {
        Tile& tile = tiles_[row];
        if (tile.asked || (tile.image && tile.layout == layout_)) {
            continue;
        }
        drop(tile);
        tile.asked = std::make_shared<std::atomic<bool>>(false);
        const CGRect clip{0, row * tileHeight, size_.width, std::min(tileHeight, size_.height - row * tileHeight)};
        askDrawing(
            clip, tileScale(),
            [this, row, layout = layout_, asked = tile.asked](std::shared_ptr<UIImage> image) {
                if (rowsLetGo_) {
                    return; // off screen since, its rows let go
                }
                Tile& drawn = tiles_[row];
                if (drawn.asked != asked) {
                    // Dropped too late to stop it: shown, of no layout, until the row's own
                    // drawing comes (what changed since it was dropped is not in it).
                    if (!drawn.image || !drawn.asked) {
                        drawn.image = std::move(image);
                        drawn.layout = 0;
                        setNeedsDisplay();
                    }
                    return;
                }
                drawn.asked.reset();
                drawn.image = std::move(image);
                drawn.layout = std::exchange(drawn.again, false) ? 0 : layout; // changed since: asked again
                drawn.parts = 0;
                drawn.changed.reset();
                setNeedsDisplay();
                if (drawn.layout == 0) {
                    askTiles(visibleRect());
                }
            },
            tile.asked);
    }
    // Rows far from those are let go, the farthest first.
    const int low = std::max(0, first - rowsAhead);
    const int high = std::min(lastRow, last + rowsAhead);
    while (tiles_.size() > maxTiles) {
        auto farthest = std::abs(tiles_.begin()->first - low) > std::abs(tiles_.rbegin()->first - high)
                            ? tiles_.begin()
                            : std::prev(tiles_.end());
        drop(farthest->second);
        tiles_.erase(farthest);
    }
}

void HTMLPageView::draw(const CGRect& rect)
{
    auto* context = UIGraphicsGetCurrentContext();
    if (!context || shownAsText_) {
        return;
    }
    if (givenBack_ && !process_ && viewport_) {
        fit(*viewport_); // shown again: laid out again
    } else {
        seen();
    }
    const CGRect shown = rect.intersection(visibleRect());
    for (const auto& [row, tile] : tiles_) {
        const CGRect place{0, row * tileHeight, tile.image ? tile.image->size().width : 0,
                           tile.image ? tile.image->size().height : 0};
        if (tile.image && place.intersects(shown)) {
            context->drawImage(*tile.image, place);
        }
    }
    askTiles(visibleRect());
}

std::optional<URL> HTMLPageView::linkAt(CGPoint point) const
{
    for (const auto& run : runs_) {
        if (run->frame().contains(point)) {
            return run->link();
        }
    }
    // The innermost box inside a link: they come outer ones first.
    for (auto area = linkAreas_.rbegin(); area != linkAreas_.rend(); ++area) {
        if (area->frame.contains(point)) {
            return area->link;
        }
    }
    return std::nullopt;
}

void HTMLPageView::tapped(UIGestureRecognizer& tap)
{
    if (!linkTapped) {
        return;
    }
    if (auto link = linkAt(tap.locationIn(this))) {
        linkTapped(*link);
    }
}
