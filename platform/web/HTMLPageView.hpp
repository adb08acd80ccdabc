#pragma once
// The page a web view shows, drawn: a view as tall as the laid-out page, inside the web view's
// scroll view. The page is laid out and drawn in a page process of its own (PageProcess.hpp,
// the engine of HTMLDocument.hpp), never on the main thread: setPage sends it, and the layout
// comes back later (its size, its text runs, the boxes inside its links, the pictures it wants),
// when the view takes its size, calls sizeChanged and keeps one HTMLTextRun per run of the
// page's text over it, in reading order, for whatever reads the screen as text. draw() draws the
// rows of the page (tiles) it has and asks for those it lacks: the visible ones and rowsAhead
// beside them, nearest first, right after each layout and whenever what is in sight moves
// (visibleAreaChanged: its scroll view scrolled), and a row stays drawn until its new drawing
// arrives, so scrolling and pictures arriving never flash an empty page. What was asked for rows
// no longer among those is dropped before it goes to the page process, so that after a fast
// scroll the rows in sight are drawn first. The rows near the sight of the page left (setPage of
// another) are kept, and shown at once should that page be set again at the same width (a back
// within the web view's history), until their own drawing comes.
//
// Its process comes from PageProcessPool.hpp: a page view not on screen may give it back, with
// its drawn rows, when another page needs one (its text runs and size stay); it lays its page out
// again in a fresh process when it is next laid out or drawn. A process serves the pages of one
// site alone (PageSite.hpp): a page of another site goes to a fresh one.
//
// Its drawn rows, and those kept of the page left, are kept while it is on screen or is the view
// not on screen shown last (KeptRows.hpp: the screen below the one on top); any other view lets
// them go and draws its rows again when it is shown
// again (from its process's layout, or from a new one in a fresh process if it gave its process
// back meanwhile): what the views of any number of screens hold of drawn rows is at most what
// two hold.
//
// Pictures come through RemoteImageLoader::loadPageBytes (its disk cache, its network, its test
// hooks) as their bytes, and go to the page process as they are (the view keeps them only until
// then; a process given back makes the page ask for them anew): the page process decodes them
// (PagePictures.hpp, within the page's pixels), and reads those written into the page ("data:")
// from the page itself, which never come to the app; the app decodes none of a page's pictures.
// Until one is drawn a light placeholder holds an <img>'s place. The page process decodes the
// pictures it has when it is asked for a layout, as many as that request's time allows, and its
// answer says when some still wait (the view then asks for another).
// The pictures that arrived go together, with at most one layout asked for at a time (those that
// arrive meanwhile go with the next): the page process lays the page out again only for a
// picture that takes its size from itself, draws one whose box the page gave into it, and of
// each row in sight the boxes touch one part (around them all) is drawn again into the row, one
// part at a time, at most maxParts before the row is drawn again whole; the rows out of sight
// are drawn again whole when they come into it. A row keeps one picture, so what a page holds
// of the app's memory is at most maxTiles rows and the rows kept of the page left, each
// tileHeight points tall at the screen's scale and at most 4,096 pixels wide (drawnBytes), and
// on their way at most one drawing and one part of each row asked for. A tap on a link (its
// text, or a picture or box inside it) calls linkTapped with the link's address.
//
// A page past the layout's bounds (internal/HTMLPageBounds.hpp, HTMLDocument::maxHeight), and a
// page whose process dies, overruns its deadline (PageDeadline.hpp) or answers something that
// breaks the wire, is shown as its text (read here, within the bounds of
// internal/HTMLPageBounds.hpp, without the layout engine) under a notice saying it could not be
// shown whole (notShownWhole, or the app's own words: setNotice); the next page goes to a fresh
// process. The text is one paragraph, shaped a piece a turn of the main thread: each piece's
// last line is shaped again with the next piece, so its lines break where the whole text's would.
//
// A page asks for at most maxPictures distinct addresses (the rest keep their placeholders);
// its pictures share one PictureAllowance (their bytes together), and a page held to public
// addresses (ShownPage::held, the engine's judgement, WebEngine.hpp) gets none from a local
// address.
//
//     auto page = make<HTMLPageView>();
//     page->setPage(html, URL::fromString("https://example.com/a.html"));
//     page->fit({375, 700}); // asks for the layout; the view takes its size when it comes
#include "platform/foundation/Data.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/ui/core/UIView.hpp"
#include "platform/web/HTMLDocument.hpp"
#include "platform/web/KeptRows.hpp"
#include "platform/web/PageProcess.hpp"
#include "platform/web/PageProcessPool.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class HTMLTextRun;
class PictureAllowance;
class UIGestureRecognizer;
class UIImage;
class Cancellable;
namespace page_wire {
enum class Kind : std::uint8_t;
struct Frame;
struct LaidOut;
} // namespace page_wire

class HTMLPageView : public UIView, public PageProcessHolder, public RowsHolder {
public:
    // One page asks for at most this many pictures (distinct addresses, in the order the
    // layout meets them); the others keep their placeholder.
    static constexpr std::size_t maxPictures = 200;
    // The page is drawn in rows this tall, at most maxTiles of them kept.
    static constexpr CGFloat tileHeight = 256;
    static constexpr std::size_t maxTiles = 24;
    // Rows drawn ahead above and below the visible ones, as phone browsers keep tiles around the
    // viewport: a scroll of up to 512 points shows drawn rows at once.
    static constexpr int rowsAhead = 2;
    // The line over the text of a page that could not be shown whole, unless set otherwise.
    static constexpr const char* notShownWhole = "This page could not be shown whole. Its text:";
    // The line over the text of the first page of this view that is shown as its text because the
    // system cannot confine its page process (PageConfinement.hpp), unless set otherwise; later
    // ones have the notice.
    static constexpr const char* notConfined =
        "This page could not be shown whole: this system cannot keep a web page apart from the app. Its text:";

    using UIView::UIView;
    ~HTMLPageView() override;

    // Shows the page of this HTML, whose links and pictures are relative to `address`; `held`:
    // its pictures may come from public addresses only (ShownPage::held).
    void setPage(std::string_view html, const std::optional<URL>& address, bool held = true);
    // Shows nothing.
    void clearPage();

    // The text of the page's first <title> (blanks collapsed, at most 1 KiB), known at setPage.
    const std::optional<std::string>& title() const { return title_; }
    // Whether the page is laid out as it is: not as its text, which a page past the layout's
    // bounds is, or a page whose process failed (shownAsText).
    bool whole() const { return laidOut_ && whole_ && !shownAsText_; }
    // Whether the page's text is shown under the notice (its process failed, or the page is past
    // the layout's bounds).
    bool shownAsText() const { return shownAsText_; }
    // The notice over the text of a page that could not be shown whole (notShownWhole by
    // default; the app sets it in its language), from the next text shown on.
    const std::string& notice() const { return notice_; }
    void setNotice(std::string notice) { notice_ = std::move(notice); }
    const std::string& notConfinedNotice() const { return notConfinedNotice_; }
    void setNotConfinedNotice(std::string notice) { notConfinedNotice_ = std::move(notice); }
    // Whether the layout of the page shown has come (or its text is shown instead).
    bool laidOut() const { return laidOut_; }
    // The layouts of the page shown that have come (pictures drawn into their boxes are none).
    unsigned layouts() const { return layout_; }

    // Asks for the page to be laid out to the viewport's width (again only when the width
    // changed); the page's size as laid out so far (zero until its layout has come).
    CGSize fit(CGSize viewport);
    // The text runs over the page, in reading order.
    const std::vector<std::shared_ptr<HTMLTextRun>>& textRuns() const { return runs_; }
    // The page process of the page shown, for tests (nullptr without a page, or given back).
    const std::shared_ptr<PageProcess>& process() const { return process_; }
    // Whether the rows in sight are drawn from the current layout (true when there is nothing to
    // draw, or the page shows as its text): what waits for a page to show waits for this.
    bool visibleRowsDrawn() const;
    // The bytes of the rows' pictures it holds, those kept of the page left among them.
    std::size_t drawnBytes() const;
    // The pictures of the page shown whose bytes have come (for tests).
    std::size_t picturesFetched() const;
    // What is in sight of the page moved (its scroll view scrolled, the view around resized):
    // asks for the rows there and beside them.
    void visibleAreaChanged();

    // PageProcessHolder.
    bool holdsProcess() const override { return process_ != nullptr; }
    bool onScreen() const override;
    void giveBack() override;

    // RowsHolder.
    bool holdsRows() const override;
    void letRowsGo() override;

    // A link of the page was tapped.
    std::function<void(const URL&)> linkTapped;
    // The page's size changed by itself (its layout came, a picture arrived).
    std::function<void()> sizeChanged;

    void draw(const CGRect& rect) override;
    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    struct Tile {
        std::shared_ptr<UIImage> image;
        unsigned layout = 0; // the layout it was drawn from
        // The drawing of the whole row on its way (dropped when the row leaves the sight), and
        // whether the row changed after it was asked (it is asked again when it comes).
        PageProcess::Dropped asked;
        bool again = false;
        // The part of the row drawn again on its way (one at a time), what changed since (asked
        // when it comes), and the parts asked since the row was drawn whole.
        PageProcess::Dropped partAsked;
        std::optional<CGRect> changed;
        std::size_t parts = 0;
    };
    // A row is drawn again in at most this many parts; past them it is drawn again whole.
    static constexpr std::size_t maxParts = 32;
    // The rows of the page left (setPage of another), drawn, kept to show at once should it come
    // back (a back within the web view's history) until its own drawing comes.
    struct Left {
        std::string html;
        std::optional<URL> address;
        CGFloat width = 0;
        CGSize size;
        std::map<int, std::shared_ptr<UIImage>> rows;
    };

    void tapped(UIGestureRecognizer& tap);
    std::optional<URL> linkAt(CGPoint point) const;
    // Sends a request of the page shown; its answer comes back only while that page is shown.
    void ask(page_wire::Kind kind, std::string body, std::function<void(std::optional<page_wire::Frame>)> answered,
             PageProcess::Dropped dropped = nullptr);
    void laidOut(std::optional<page_wire::Frame> answer);
    void apply(page_wire::LaidOut laidOut);
    // Asks for a layout of the page shown (a page or a layout request).
    void askLayout(page_wire::Kind kind, std::string body);
    // Draws again the rows these boxes touch.
    void redraw(const std::vector<CGRect>& boxes);
    void showText();
    void showTextPiece(std::size_t index);
    void placeRuns(const std::vector<HTMLDocument::TextRun>& runs);
    void takeSize(CGSize size);
    void want(const URL& address);
    // Sends the pictures that arrived since the last layout and lays the page out again.
    void sendPictures();
    bool picturesChanged() const;
    void askTiles(const CGRect& shown);
    // The rows to draw for `shown`: those in sight, then those beside them, nearest first.
    std::vector<int> wantedRows(const CGRect& shown) const;
    // The first and last rows that `shown` meets.
    std::pair<int, int> rowsIn(const CGRect& shown) const;
    // A process from the pool for the page.
    void takeProcess();
    // When on screen: it is the last to give its process back and to let its rows go.
    void seen();
    // It and the views around it are laid out again at their next layout (when it is shown).
    void layOutAgain();
    CGRect visibleRect() const;
    double tileScale() const;
    // Asks for `clip` drawn at `scale`; `drawn` gets its picture, of the layout it was asked in.
    void askDrawing(const CGRect& clip, double scale, std::function<void(std::shared_ptr<UIImage>)> drawn,
                    PageProcess::Dropped dropped = nullptr);
    // Asks for the part of `row` that changed, drawn again into the row when it comes.
    void askPart(int row);
    // Lets go of what is on its way for the row: it is drawn whole when next asked for.
    void drop(Tile& tile);
    // Keeps the rows drawn of the page shown near the sight, as the page left.
    void keepLeft();
    // Shows the rows kept of the page left, if it is the page now laid out to this width.
    void takeLeft(CGFloat width);

    std::shared_ptr<PageProcess> process_;
    unsigned page_ = 0;   // the page shown (answers for another are dropped)
    unsigned layout_ = 0; // layouts of it that have come
    unsigned layoutsAsked_ = 0; // and that are on their way
    bool sent_ = false;   // the page has gone to its process
    bool givenBack_ = false; // its process was given back: laid out again until a layout comes
    bool rowsLetGo_ = false; // off screen, its rows let go (KeptRows.hpp): none drawn until shown
    bool laidOut_ = false;
    bool whole_ = true;
    bool shownAsText_ = false;
    std::string html_;
    std::optional<URL> address_;
    std::optional<std::string> title_;
    std::string text_; // what is shown should the process fail
    double deadlineTimes_ = 1; // of its first layout (PageDeadline.hpp)
    std::string site_; // of the page (PageSite.hpp), the one its process serves
    std::string notice_ = notShownWhole;
    std::string notConfinedNotice_ = notConfined;
    bool toldNotConfined_ = false; // once a view
    bool notConfinedShown_ = false; // the page shown has notConfinedNotice_ over its text
    // As it is shown: the notice, then the text's pieces, one a turn; the next one's top; the
    // last line of the piece before, shaped again with the next.
    std::vector<std::string> textPieces_;
    CGFloat textTop_ = 0;
    std::string textCarried_;
    unsigned textShown_ = 0; // showings of the text (a new width shows it anew)
    CGSize size_;
    std::vector<HTMLDocument::LinkArea> linkAreas_;
    std::shared_ptr<PictureAllowance> allowance_; // of the page shown
    // A picture the page asked for: its load, its bytes from their coming until they go to the
    // process (the view keeps none after), whether they came and whether they went.
    struct Picture {
        std::shared_ptr<Cancellable> load;
        std::shared_ptr<const Data> bytes;
        bool came = false;
        bool sent = false;
    };
    std::map<std::string, Picture> pictures_; // by address
    bool picturesWaiting_ = false;            // in the process, to be decoded at a layout
    std::map<int, Tile> tiles_;                                    // by row
    std::vector<std::shared_ptr<HTMLTextRun>> runs_;
    std::optional<CGSize> viewport_; // of the last layout asked for
    Left left_;      // the page left for this one
    Left returning_; // the page left before this one, should this be it
};
