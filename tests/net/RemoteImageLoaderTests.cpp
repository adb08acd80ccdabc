/*
 * Drives the image loader against a loopback server whose pictures are told apart by their width,
 * and checks what a view shows, what the memory and disk caches hold and how often the server was
 * asked. Handlers run on the server's threads and can be held at a gate, which lets a test fix the
 * order of events: ask, wait until the handler is entered, change something, open the gate.
 * Pictures reach the views through the main queue, so tests pump the main run loop while they
 * wait. One test intercepts the requests instead and plays the answers itself.
 */
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/net/ImageDownload.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/net/NetTestSupport.hpp"
#include "tests/support/PlatformTest.hpp"

#include <httplib.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

using namespace net_test;

namespace {

// A PNG `width` pixels wide and one high: the width tells the pictures apart.
std::string pngOfWidth(int width)
{
    UIImage image(width, 1, 1, std::vector<std::uint32_t>(static_cast<std::size_t>(width), 0xFF808080u));
    return stringFromData(*image.pngData());
}

// 0 stands for no picture, so a test that waits for a width must use a picture at least one pixel
// wide.
int widthShown(const std::shared_ptr<UIImageView>& view)
{
    return view->image() ? view->image()->pixelWidth() : 0;
}

// A loopback server of pictures: /img/<width>.png, /img/<width>@2x.png, /held/<width>.png (waits
// for the gate of that width), /page.png (a web page, 200). It counts the requests per path.
class PictureServer {
public:
    PictureServer()
    {
        server.routes().Get(R"(/img/(\d+)(@2x)?\.png)", [this](const httplib::Request& request, httplib::Response& response) {
            count(request.path);
            response.set_content(pngOfWidth(std::stoi(request.matches[1])), "image/png");
        });
        server.routes().Get(R"(/held/(\d+)\.png)", [this](const httplib::Request& request, httplib::Response& response) {
            count(request.path);
            // at() throws for a width without a gate, and only 5 and 6 have one. The request is
            // counted before the wait, so a held request already shows in hitsOf().
            gates.at(std::stoi(request.matches[1]))->wait();
            response.set_content(pngOfWidth(std::stoi(request.matches[1])), "image/png");
            // Raised as the handler ends, before the library writes the response out, so it does
            // not yet mean that the client has the picture.
            ++answered;
        });
        server.routes().Get("/page.png", [this](const httplib::Request& request, httplib::Response& response) {
            count(request.path);
            response.set_content("<html>maintenance</html>", "text/html");
        });
        // The gates are made before the server starts, because afterwards the handlers read this
        // map on other threads without a lock.
        for (int width : {5, 6}) {
            gates[width] = server.makeGate();
        }
        server.start();
    }

    URL url(const std::string& path) const { return *URL::fromString(server.url(path)); }
    // Looking up a path that was never asked for adds an entry of 0, which requestCount() then
    // includes.
    int hitsOf(const std::string& path)
    {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }
    // Counts the paths that have an entry, not the requests: two hits on one path give 1. It
    // serves to tell whether anything was asked at all.
    std::size_t requestCount()
    {
        std::lock_guard lock(mutex_);
        return hits_.size();
    }

private:
    void count(const std::string& path)
    {
        std::lock_guard lock(mutex_);
        ++hits_[path];
    }

    // Declared before the server, so that they outlive its threads.
    std::mutex mutex_;
    std::map<std::string, int> hits_;

public:
    std::atomic<int> answered{0}; // held requests let go
    std::map<int, std::shared_ptr<Gate>> gates;
    LoopbackServer server;
};

class RemoteImageLoaderTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        pictures = std::make_unique<PictureServer>();
    }
    // Opens the gates first, so a handler still held by a test that ended early can finish. The
    // server then goes before the platform's own teardown.
    void TearDown() override
    {
        for (auto& [width, gate] : pictures->gates) {
            gate->open();
        }
        pictures.reset();
        PlatformTest::TearDown();
    }

    static RemoteImageLoader& loader() { return RemoteImageLoader::shared(); }
    // Pumps the main run loop until the condition holds, or gives false after kWait. Merely
    // sleeping would not do, as the loader's results arrive on that loop.
    static bool waitFor(const std::function<bool()>& condition) { return RunLoop::main().runUntil(condition, kWait); }

    std::unique_ptr<PictureServer> pictures;
};

// Four views ask for one address: the first is served by the network, the second from memory, and
// the third and fourth from disk. The single hit at the end shows that the last three never
// reached the server.
TEST_F(RemoteImageLoaderTest, APictureIsDownloadedOnceThenServedFromMemoryAndFromDisk)
{
    const URL address = pictures->url("/img/3.png");
    auto first = make<UIImageView>();
    loader().setImage(first, address);
    EXPECT_EQ(first->image(), nullptr); // nothing until it arrives
    ASSERT_TRUE(waitFor([&] { return widthShown(first) == 3; }));
    EXPECT_EQ(loader().imageURL(*first), address);
    EXPECT_TRUE(loader().diskImageExists(address));
    // The memory cache counts what it holds: the picture's pixels and its address.
    const auto& image = *first->image();
    // For this picture that is 3 x 1 pixels at 4 bytes each, so 12, plus the length of the
    // address.
    EXPECT_EQ(loader().memoryCache().totalCost(),
              static_cast<std::size_t>(image.pixelWidth() * image.pixelHeight() * 4) + address.absoluteString().size());

    auto second = make<UIImageView>();
    loader().setImage(second, address);
    EXPECT_EQ(second->image(), first->image()); // from memory, inside the call

    // Only the memory cache is emptied, so the next picture can come from nowhere but the disk
    // without a second request.
    loader().clearMemory();
    auto third = make<UIImageView>();
    loader().setImage(third, address);
    EXPECT_EQ(widthShown(third), 3) << "from disk, inside the call: no blank first frame";

    restart(); // a new process: the memory cache is gone, the disk cache stays
    auto fourth = make<UIImageView>();
    RemoteImageLoader::shared().setImage(fourth, address);
    EXPECT_EQ(widthShown(fourth), 3) << "from disk, inside the call";
    EXPECT_FALSE(RemoteImageLoader::shared().isLoading(*fourth));
    EXPECT_EQ(pictures->hitsOf("/img/3.png"), 1);
}

TEST_F(RemoteImageLoaderTest, AReusedViewNeverShowsTheLatePictureOfItsFormerAddress)
{
    auto cell = make<UIImageView>();
    loader().setImage(cell, pictures->url("/held/5.png"));
    // Once the handler is entered, the old request is certainly on its way when the cell gets its
    // new address.
    ASSERT_TRUE(waitFor([&] { return pictures->gates[5]->entered(); }));

    loader().setImage(cell, pictures->url("/img/4.png")); // the cell is reused for another row
    ASSERT_TRUE(waitFor([&] { return widthShown(cell) == 4; }));
    pictures->gates[5]->open();
    // The old handler has to finish and the main queue has to run dry before the check; otherwise
    // a late picture might simply not have arrived yet.
    ASSERT_TRUE(waitFor([&] { return pictures->answered == 1; }));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(widthShown(cell), 4);
    EXPECT_EQ(loader().imageURL(*cell), pictures->url("/img/4.png"));
    EXPECT_FALSE(loader().diskImageExists(pictures->url("/held/5.png"))); // its request was cancelled
}

TEST_F(RemoteImageLoaderTest, NoAddressOrOneThatCannotBeFetchedClearsTheViewQuietly)
{
    auto view = make<UIImageView>();
    loader().setImage(view, pictures->url("/img/2.png"));
    ASSERT_TRUE(waitFor([&] { return widthShown(view) == 2; }));

    SystemLogCapture log;
    for (const char* text : {"", "#FFFFFFFF", "ftp://example.com/a.png", "icons/a.png"}) {
        SCOPED_TRACE(text);
        // Comes from memory inside the call, so each round starts with a view that shows
        // something; an empty view could not prove that it was cleared.
        loader().setImage(view, pictures->url("/img/2.png"));
        ASSERT_EQ(widthShown(view), 2);
        // The result of the parse is passed on as it is: a text that gives no address and an
        // address that cannot be fetched must both end in an empty view.
        loader().setImage(view, URL::fromString(text));
        EXPECT_EQ(view->image(), nullptr);
        EXPECT_FALSE(loader().imageURL(*view).has_value());
    }
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(log.lines().empty());
    // Still the one download from before the loop, however often the picture was set again.
    EXPECT_EQ(pictures->hitsOf("/img/2.png"), 1);
}

TEST_F(RemoteImageLoaderTest, ViewsWaitingForOneAddressShareOneDownload)
{
    auto a = make<UIImageView>();
    auto b = make<UIImageView>();
    auto leaving = make<UIImageView>();
    const URL address = pictures->url("/held/6.png");
    for (auto& view : {a, b, leaving}) {
        loader().setImage(view, address);
    }
    loader().setImage(a, address); // asking again for what is on its way changes nothing
    // One view giving up must not cancel the download that the other two still wait for.
    loader().cancelLoad(*leaving);
    ASSERT_TRUE(waitFor([&] { return pictures->gates[6]->entered(); }));
    pictures->gates[6]->open();
    ASSERT_TRUE(waitFor([&] { return widthShown(a) == 6 && widthShown(b) == 6; }));
    EXPECT_EQ(leaving->image(), nullptr);
    // Four calls of setImage for this address, one request.
    EXPECT_EQ(pictures->hitsOf("/held/6.png"), 1);
}

TEST_F(RemoteImageLoaderTest, AnAnswerThatIsNoPictureLeavesTheViewEmptyAndIsNotCached)
{
    auto view = make<UIImageView>();
    loader().setImage(view, pictures->url("/page.png"));
    EXPECT_TRUE(loader().isLoading(*view));
    ASSERT_TRUE(waitFor([&] { return !loader().isLoading(*view); }));
    EXPECT_EQ(view->image(), nullptr);
    // The page came with status 200, so it is its content that keeps it out of both caches.
    EXPECT_FALSE(loader().diskImageExists(pictures->url("/page.png")));
    EXPECT_EQ(loader().imageFromMemoryCache(pictures->url("/page.png")), nullptr);

    // Bytes on disk that no longer decode are a miss: the picture is fetched again.
    const URL address = pictures->url("/img/7.png");
    // Planted under the text of the address, so the loader meets these bytes when it looks on
    // disk.
    ImageDiskCache().store(address.absoluteString(), dataFromString("not a picture"));
    loader().setImage(view, address);
    ASSERT_TRUE(waitFor([&] { return widthShown(view) == 7; }));
    EXPECT_EQ(pictures->hitsOf("/img/7.png"), 1);
}

TEST_F(RemoteImageLoaderTest, APlaceholderShowsWhileThePictureIsOnItsWayAndAfterAFailure)
{
    auto placeholder = std::make_shared<UIImage>(9, 1, 1, std::vector<std::uint32_t>(9, 0xFF102030u));
    auto view = make<UIImageView>();
    loader().setImage(view, pictures->url("/held/5.png"), placeholder);
    // Set inside the call, while the server is still holding the answer.
    EXPECT_EQ(view->image(), placeholder) << "not blank while loading";
    pictures->gates.at(5)->open();
    ASSERT_TRUE(waitFor([&] { return widthShown(view) == 5; }));

    auto failing = make<UIImageView>();
    // The page is answered but is no picture, so this load fails and the placeholder has to stay.
    loader().setImage(failing, pictures->url("/page.png"), placeholder);
    ASSERT_TRUE(waitFor([&] { return !loader().isLoading(*failing); }));
    EXPECT_EQ(failing->image(), placeholder);

    auto cached = make<UIImageView>();
    loader().setImage(cached, pictures->url("/held/5.png"), placeholder);
    // The placeholder is 9 pixels wide and the loop has not turned since the call, so a width of 5
    // can only come from a cache.
    EXPECT_EQ(widthShown(cached), 5) << "a cached picture, never the placeholder";
}

TEST_F(RemoteImageLoaderTest, ThePictureIsSetOnTheMainQueueAfterTheWorkOffMain)
{
    // Work for the global queues is now kept until the test runs it, which separates the stages:
    // the answer arrives, the picture is decoded and stored, the view is set.
    DispatchQueue::setManualGlobalExecutionForTesting(true);
    auto view = make<UIImageView>();
    const URL address = pictures->url("/img/2@2x.png");
    loader().setImage(view, address);
    EXPECT_EQ(DispatchQueue::pendingGlobalWorkForTesting(), 0u); // the disk was asked inside the call
    // The answer comes back on the main queue; decoding and the disk write wait for the pool.
    ASSERT_TRUE(waitFor([] { return DispatchQueue::pendingGlobalWorkForTesting() == 1; }));
    EXPECT_EQ(view->image(), nullptr);
    EXPECT_FALSE(loader().diskImageExists(address));
    // Decodes and writes to disk, then leaves the setting of the view to the main queue, as the
    // checks below show.
    DispatchQueue::runPendingGlobalWorkForTesting();
    EXPECT_TRUE(loader().diskImageExists(address));
    EXPECT_EQ(view->image(), nullptr); // set only by the main queue
    RunLoop::main().runUntilIdle();
    ASSERT_NE(view->image(), nullptr);
    EXPECT_EQ(view->image()->scale(), 2); // "@2x" in the file name
    // 2 pixels at a scale of 2 make a width of 1 point.
    EXPECT_EQ(view->image()->size().width, 1);
}

TEST_F(RemoteImageLoaderTest, TheDownloaderReportsAPictureOrWhyThereIsNone)
{
    struct Outcome {
        int calls = 0;
        std::shared_ptr<UIImage> image;
        int code = 0;
    };
    auto download = [&](const std::string& path) {
        // Shared with the completion, which runs after this lambda has returned.
        auto outcome = std::make_shared<Outcome>();
        loader().downloadImage(pictures->url(path), [outcome](std::shared_ptr<UIImage> image, std::optional<HTTPError> error) {
            ++outcome->calls;
            outcome->image = std::move(image);
            outcome->code = error ? error->code : 0;
        });
        return outcome;
    };
    auto ok = download("/img/8.png");
    auto page = download("/page.png");
    auto missing = download("/nothing.png");
    // The three downloads run side by side and may end in any order, so the wait is for all of
    // them.
    EXPECT_TRUE(waitFor([&] { return ok->calls && page->calls && missing->calls; }));
    ASSERT_NE(ok->image, nullptr);
    EXPECT_EQ(ok->image->pixelWidth(), 8);
    EXPECT_EQ(page->code, NSURLErrorCannotDecodeContentData);
    // No route matches this path, so the server answers 404, which is reported as a bad response.
    // The page above arrived properly and failed only at decoding, hence the different code.
    EXPECT_EQ(missing->code, NSURLErrorBadServerResponse);
    EXPECT_FALSE(loader().diskImageExists(pictures->url("/img/8.png"))); // the downloader skips the caches

    auto outcome = std::make_shared<Outcome>();
    auto request = loader().downloadImage(pictures->url("/held/5.png"), [outcome](auto image, auto error) {
        ++outcome->calls;
        outcome->image = image;
        outcome->code = error ? error->code : 0;
    });
    ASSERT_TRUE(waitFor([&] { return pictures->gates[5]->entered(); }));
    request->cancel();
    // A second cancel must not bring a second completion; the call count is checked again at the
    // end.
    request->cancel();
    ASSERT_TRUE(waitFor([&] { return outcome->calls == 1; }));
    // Lets the server answer after the cancel. The loop is then drained, so a picture that still
    // came through would raise the count to 2 or replace the code.
    pictures->gates[5]->open();
    ASSERT_TRUE(waitFor([&] { return pictures->answered == 1; }));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->code, NSURLErrorCancelled);
}

// A picture for public addresses only (a page of the internet's) is judged where it connects: at
// a name of loopback it is neither shown nor downloaded, and nothing is asked there; a server of
// the internet's is shown (its port stands in for a public address). The app's own view of the
// same name loads it.
TEST_F(RemoteImageLoaderTest, APictureForPublicAddressesOnlyComesFromNoLocalAddress)
{
    PictureServer internet;
    // Undoes both client hooks however the test ends, a failed ASSERT included. It is declared
    // after the second server, so it runs before that server goes.
    struct Names {
        ~Names()
        {
            HTTPClient::countAsPublicForTesting(0);
            HTTPClient::forgetLoopbackNamesForTesting();
        }
    } names;
    HTTPClient::countAsPublicForTesting(internet.server.port());
    HTTPClient::resolveToLoopbackForTesting("pictures.test", pictures->server.port());
    const URL named = *URL::fromString("http://pictures.test:" + std::to_string(pictures->server.port()) + "/img/7.png");
    auto held = make<UIImageView>();
    auto shown = make<UIImageView>();
    loader().setImage(held, named, nullptr, HTTPReach::publicOnly);
    loader().setImage(shown, internet.url("/img/9.png"), nullptr, HTTPReach::publicOnly);
    // 0 until the completion has run, then 1 for a picture or else the error's code. The wait
    // below relies on no outcome being 0.
    int downloaded = 0;
    loader().downloadImage(
        named, [&](auto, std::optional<HTTPError> error) { downloaded = error ? error->code : 1; }, HTTPReach::publicOnly);
    ASSERT_TRUE(waitFor([&] { return !loader().isLoading(*held) && !loader().isLoading(*shown) && downloaded; }));
    EXPECT_EQ(widthShown(held), 0);
    EXPECT_EQ(widthShown(shown), 9);
    EXPECT_EQ(downloaded, NSURLErrorCannotConnectToHost);
    // The refusal comes before any request is sent: the server at that name saw nothing.
    EXPECT_EQ(pictures->hitsOf("/img/7.png"), 0);

    auto own = make<UIImageView>();
    // The same address without the restriction. It loads, so the server was there all along and
    // the earlier refusal is not remembered against the address.
    loader().setImage(own, named);
    ASSERT_TRUE(waitFor([&] { return widthShown(own) == 7; }));
    EXPECT_EQ(pictures->hitsOf("/img/7.png"), 1);
}

TEST_F(RemoteImageLoaderTest, WhileInterceptingTestsDeliverOrFailWhatWasAsked)
{
    // From here on requests are recorded instead of sent, and deliver() and fail() take the place
    // of the network.
    loader().interceptRequestsForTesting(true);
    const URL icon = *URL::fromString("https://cdn.example.com/usdt.png");
    const URL other = *URL::fromString("https://cdn.example.com/btc.png");
    auto cell = make<UIImageView>();
    auto reused = make<UIImageView>();
    loader().setImage(cell, icon);
    loader().setImage(reused, icon);
    loader().setImage(reused, other); // moved on before the picture came
    std::shared_ptr<UIImage> shared;
    loader().downloadImage(icon, [&](auto image, auto) { shared = image; });

    // One record per request: the cell, the reused view twice, and the download. The record of the
    // icon stays although the reused view has moved on.
    ASSERT_EQ(loader().requests().size(), 4u);
    EXPECT_EQ(loader().requests()[0].imageView.lock(), cell);
    EXPECT_EQ(loader().requests()[2].url, other);
    // A plain download has no view, so its weak pointer is empty.
    EXPECT_TRUE(loader().requests()[3].imageView.expired());

    auto picture = UIImage::fromData(dataFromString(pngOfWidth(9)));
    EXPECT_EQ(loader().deliver(icon, picture), 2u); // the cell and the download
    EXPECT_EQ(cell->image(), picture);
    EXPECT_EQ(shared, picture);
    // It asked for this icon once but now waits for the other address, so it was neither counted
    // nor given the picture.
    EXPECT_EQ(reused->image(), nullptr);
    EXPECT_EQ(loader().imageFromMemoryCache(icon), picture);
    // A delivered picture goes into the memory cache only.
    EXPECT_FALSE(loader().diskImageExists(icon));

    EXPECT_EQ(loader().fail(other), 1u);
    EXPECT_EQ(reused->image(), nullptr);
    EXPECT_EQ(loader().deliver(other, picture), 0u); // nothing waits any more

    auto later = make<UIImageView>();
    loader().setImage(later, icon);
    EXPECT_EQ(later->image(), picture); // the memory cache answers while intercepting
    EXPECT_EQ(pictures->requestCount(), 0u);
}

TEST_F(RemoteImageLoaderTest, ThePicturesOfTheAppAreBoundedInBytesAndInPixels)
{
    // Files of a few hundred bytes that declare 32768² pixels, and a body past the bytes' cap.
    std::string jpegBomb = stringFromData(*UIImage::filled(UIColor(0.3, 0.5, 0.7), {16, 16}, 1)->jpegData(0.8));
    // Finds the frame header. Two bytes of marker, two of length and one of precision come first,
    // so height and width start at + 5, two bytes each with the high byte first: 0x8000 is 32768.
    const auto frame = jpegBomb.find("\xFF\xC0");
    jpegBomb.replace(frame + 5, 4, std::string("\x80\x00\x80\x00", 4)); // height, width
    std::string pngBomb = pngOfWidth(16);
    // The width starts at byte 16, after the 8-byte signature and the length and name of the first
    // chunk, with the height right behind it. Each takes four bytes. The explicit length of 8
    // keeps the zero bytes in the string.
    pngBomb.replace(16, 8, std::string("\x00\x00\x80\x00\x00\x00\x80\x00", 8));
    std::string huge = pngOfWidth(16);
    // The picture at the front is a good one and only padding follows, so its size alone is the
    // reason to refuse it.
    huge.resize(image_download::maxBytes + 1024, '\0');
    // Declared after the three bodies, which its handlers use by reference, so it stops before
    // they are destroyed.
    LoopbackServer server;
    server.routes().Get("/bomb.jpg", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(jpegBomb, "image/jpeg");
    });
    server.routes().Get("/bomb.png", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(pngBomb, "image/png");
    });
    server.routes().Get("/huge.png", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(huge, "image/png");
    });
    server.start();

    struct Case {
        const char* path;
        int pixelWidth;  // shown; 0: none
        int downloadError;
    };
    // The two bombs end differently: the JPEG is decoded at a reduced size, 32768 / 8 = 4096
    // pixels, while the PNG is refused as undecodable. The oversized body fails with an error of
    // its own.
    for (const auto& c : {Case{"/bomb.jpg", 4096, 0}, Case{"/bomb.png", 0, NSURLErrorCannotDecodeContentData},
                          Case{"/huge.png", 0, NSURLErrorDataLengthExceedsMaximum}}) {
        SCOPED_TRACE(c.path);
        const URL address = *URL::fromString(server.url(c.path));
        auto view = make<UIImageView>();
        loader().setImage(view, address);
        ASSERT_TRUE(waitFor([&] { return !loader().isLoading(*view); }));
        EXPECT_EQ(widthShown(view), c.pixelWidth);
        if (c.pixelWidth) {
            EXPECT_EQ(view->image()->size(), (CGSize{32768, 32768})) << "decoded at an eighth, its size kept";
        }
        // Only a picture that could be shown is kept on disk.
        EXPECT_EQ(loader().diskImageExists(address), c.pixelWidth != 0);

        // The outer optional says whether the completion has run, the inner one whether it brought
        // an error. With a single optional, a success would look the same as no answer yet.
        std::optional<std::optional<HTTPError>> downloaded;
        loader().downloadImage(address, [&](std::shared_ptr<UIImage>, std::optional<HTTPError> error) { downloaded = error; });
        ASSERT_TRUE(waitFor([&] { return downloaded.has_value(); }));
        EXPECT_EQ(downloaded->has_value() ? (*downloaded)->code : 0, c.downloadError);
    }
}

} // namespace
