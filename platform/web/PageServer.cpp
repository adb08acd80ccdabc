#include "platform/web/PageServer.hpp"

#include "platform/foundation/TextServices.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/web/HTMLDocument.hpp"
#include "platform/web/PageChannel.hpp"
#include "platform/web/PageLimits.hpp"
#include "platform/web/PagePictures.hpp"
#include "platform/web/PageWire.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <sys/resource.h>
#include <time.h>

namespace page_server {

namespace {

// The processor time a request may spend decoding the page's pictures that wait (the first one
// is decoded whatever it costs): a quarter of its deadline, the rest left for its layout.
constexpr double pictureSliceSeconds = pageDeadlineSeconds / 4;

// The processor time this process has used, in seconds.
double processorSeconds()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

// The page being shown, its pictures, the addresses it asked for (while it was read and laid
// out) that have not yet gone to the app, and the pictures that arrived since its last answer.
class Session {
public:
    // Reads and styles the page; layout() lays it out.
    void open(const page_wire::PageRequest& request)
    {
        document_.reset();
        pictures_ = {};
        arrived_.clear();
        wanted_.clear();
        asked_.clear();
        opened_ = processorSeconds();
        HTMLPagePictures pictures;
        pictures.want = [this](const URL& address) { want(address); };
        pictures.picture = [this](const URL& address) { return pictures_.picture(address.absoluteString()); };
        document_ = std::make_unique<HTMLDocument>(request.html, request.address, std::move(pictures));
    }

    // What laying the page out will cost (HTMLDocument::layoutWork), at most a u32.
    page_wire::Working working() const
    {
        const double work = document_ ? document_->layoutWork() : 0;
        return {static_cast<std::uint32_t>(std::min<double>(work, UINT32_MAX))};
    }

    void add(page_wire::Picture picture)
    {
        if (spent()) {
            return; // past the visit's budget: its placeholder stays
        }
        pictures_.arrive(picture.address.absoluteString(), std::move(picture.bytes)); // decoded by the next layout
    }

    // Lays the page out to the viewport, or, for pictures that arrived, only where a new layout
    // is needed: else the answer names the boxes the pictures are drawn in. Past the visit's
    // budget (PageLimits.hpp) pictures change nothing more.
    page_wire::LaidOut settle(CGSize viewport)
    {
        decodePictures();
        if (!document_ || viewport != viewport_) {
            return layout(viewport);
        }
        if (spent()) {
            arrived_.clear();
            return answerOf(false);
        }
        const HTMLDocument::PicturePlaces places = document_->placesOf(arrived_);
        if (places.needsLayout) {
            return layout(viewport);
        }
        arrived_.clear();
        page_wire::LaidOut laidOut = answerOf(false);
        laidOut.redrawn = places.boxes;
        if (laidOut.redrawn.size() > page_wire::maxRedrawnBoxes) {
            laidOut.redrawn = {CGRect{{0, 0}, document_->size()}};
        }
        return laidOut;
    }

    page_wire::Pixels draw(const page_wire::DrawRequest& request)
    {
        const CGSize size{std::max<CGFloat>(1, request.clip.width()), std::max<CGFloat>(1, request.clip.height())};
        auto image = graphics::renderImage(size, request.scale, [&](CGContext& context) {
            if (document_) {
                context.translateBy(-request.clip.minX(), -request.clip.minY());
                document_->draw(context, request.clip);
            }
        });
        const auto pixels = image->pixels();
        return {image->pixelWidth(), image->pixelHeight(), image->scale(), {pixels.begin(), pixels.end()}};
    }

    page_wire::LaidOut layout(CGSize viewport)
    {
        viewport_ = viewport;
        arrived_.clear();
        if (!document_) {
            return {};
        }
        document_->layout(viewport);
        return answerOf(true);
    }

private:
    // Whether the page has used its visit's processor time: every request's work for it counts,
    // its layouts and its drawing alike.
    bool spent() const { return processorSeconds() - opened_ >= pageVisitCpuSeconds; }

    // Decodes the pictures that wait, within pictureSliceSeconds of this request's time (the rest
    // wait for the next layout, which the answer asks for), and none past the visit's budget.
    void decodePictures()
    {
        if (spent()) {
            pictures_.dropWaiting();
            return;
        }
        const double began = processorSeconds();
        const auto decoded = pictures_.decodeWhile(
            [&] { return processorSeconds() - began < pictureSliceSeconds && !spent(); });
        arrived_.insert(decoded.begin(), decoded.end());
    }

    page_wire::LaidOut answerOf(bool anew)
    {
        page_wire::LaidOut laidOut;
        laidOut.size = document_->size();
        laidOut.whole = document_->whole();
        laidOut.anew = anew;
        if (anew) {
            laidOut.runs = document_->textRuns();
            laidOut.links = document_->linkAreas();
        }
        laidOut.pictures = std::move(wanted_); // each address once a page
        wanted_.clear();
        laidOut.picturesWaiting = pictures_.waiting() && !spent();
        return laidOut;
    }

    // A picture the page asks for: one written into the page ("data:") is read here, from the
    // page itself, as many as a page may write, and never goes to the app; the app is asked for
    // any other.
    void want(const URL& address)
    {
        std::string key = address.absoluteString();
        if (asked_.count(key)) {
            return;
        }
        if (isWritten(address)) {
            if (pictures_.takeWritten(key)) {
                auto bytes = dataContentsOf(address);
                asked_.insert(key);
                if (bytes && bytes->size() <= page_wire::maxPictureBytes) {
                    pictures_.arrive(key, std::move(*bytes));
                }
            }
        } else if (wanted_.size() < page_wire::maxWantedPictures) {
            asked_.insert(std::move(key));
            wanted_.push_back(address);
        }
    }

    static bool isWritten(const URL& address) { return address.scheme() && lowercased(*address.scheme()) == "data"; }

    std::unique_ptr<HTMLDocument> document_;
    PagePictures pictures_;
    std::set<std::string> arrived_; // decoded since the last answer
    std::vector<URL> wanted_;
    std::set<std::string> asked_;
    CGSize viewport_;
    double opened_ = 0; // the processor time used when the page came
};

// The processor time this process may still use: what it has used and one request's worth
// (`times` over for a page's first layout, whose deadline may be as many, PageDeadline.hpp).
void limitProcessorTime(double times)
{
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    const rlim_t seconds = static_cast<rlim_t>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) + 1;
    rlimit limit{};
    getrlimit(RLIMIT_CPU, &limit);
    limit.rlim_cur = std::min(limit.rlim_max, seconds + static_cast<rlim_t>(times * pageCpuSecondsPerRequest));
    setrlimit(RLIMIT_CPU, &limit);
}

bool answer(int socket, page_wire::Kind kind, const std::string& body)
{
    return page_channel::write(socket, page_wire::framed(kind, body), std::nullopt);
}

} // namespace

void limitMemory()
{
#ifndef VORLIX_PAGE_MEMORY_BY_SANITIZER
    const rlim_t bytes = static_cast<rlim_t>(pageMemoryMiB) * 1024 * 1024;
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

void limitFiles()
{
    const rlimit none{0, 0};
    setrlimit(RLIMIT_FSIZE, &none);
}

void limitProcessorForGood()
{
    rlimit limit{};
    getrlimit(RLIMIT_CPU, &limit);
    limit.rlim_max = std::min(limit.rlim_max, static_cast<rlim_t>(pageCpuSecondsOfLife));
    limit.rlim_cur = std::min(limit.rlim_cur, limit.rlim_max);
    setrlimit(RLIMIT_CPU, &limit);
}

int serve(int socket)
{
    Session session;
    {
        // Fonts and the text system found before the first page.
        HTMLDocument warm("<p>Ready</p>", std::nullopt);
        warm.layout({320, 480});
    }
    if (!answer(socket, page_wire::Kind::ready, {})) {
        return 1;
    }
    while (auto frame = page_channel::read(socket, true, std::nullopt)) {
        // A page's first layout: its reading and its layout, each up to the most deadlines.
        limitProcessorTime(frame->kind == page_wire::Kind::page ? 2 * pageMostDeadlineTimes : 1);
        bool answered = true;
        switch (frame->kind) {
        case page_wire::Kind::page:
            if (auto request = page_wire::readPageRequest(frame->body)) {
                // What its layout will cost is told first: the app grants the layout its time by it.
                session.open(*request);
                answered = answer(socket, page_wire::Kind::working, page_wire::encode(session.working())) &&
                           answer(socket, page_wire::Kind::laidOut, page_wire::encode(session.layout(request->viewport)));
            } else {
                return 2;
            }
            break;
        case page_wire::Kind::picture:
            if (auto picture = page_wire::readPicture(frame->body)) {
                session.add(std::move(*picture));
            } else {
                return 2;
            }
            break;
        case page_wire::Kind::layout:
            if (auto request = page_wire::readLayoutRequest(frame->body)) {
                answered = answer(socket, page_wire::Kind::laidOut, page_wire::encode(session.settle(request->viewport)));
            } else {
                return 2;
            }
            break;
        case page_wire::Kind::draw:
            if (auto request = page_wire::readDrawRequest(frame->body)) {
                answered = answer(socket, page_wire::Kind::drawn, page_wire::encode(session.draw(*request)));
            } else {
                return 2;
            }
            break;
        default:
            return 2;
        }
        if (!answered) {
            return 1;
        }
    }
    return 0;
}

} // namespace page_server
