/*
 * Loads pictures by address for image views and for callers with a completion. A view's load looks
 * in memory, then on disk, then joins or starts a Fetch, which is shared by the views that want
 * the same address with the same reach; the bytes are decoded on a global queue and the result
 * comes back on the main queue. Each view carries a ViewLoad naming its current fetch, and a
 * result reaches a view only while the two still match. Downloads with a completion go past both
 * caches. While requests are intercepted nothing is fetched, and deliver or fail ends the loads
 * instead.
 */
#include "platform/web/RemoteImageLoader.hpp"

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/net/ImageDownload.hpp"

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

// Only its address matters: it is the key under which a view keeps its ViewLoad.
const char kViewLoadKey = 0;

// "icon@2x.png" → 2, "icon@3x.png" → 3, anything else 1.
double scaleOf(const URL& url)
{
    std::string name = url.path();
    // With no slash, npos + 1 wraps to 0 and the whole name is kept; with no dot, the next line
    // keeps it whole too.
    name = name.substr(name.find_last_of('/') + 1);
    name = name.substr(0, name.find_last_of('.'));
    // A name must have something before the suffix: "a@2x" gives 2, but "@2x" alone gives 1.
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "@2x") == 0) {
        return 2;
    }
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "@3x") == 0) {
        return 3;
    }
    return 1;
}

// What a picture holds in the memory cache: its pixels, and its address, which is its key.
std::size_t costOf(const std::string& key, const UIImage& image)
{
    // Four bytes a pixel: a picture of 100 × 50 pixels costs 20,000 plus the length of its
    // address.
    return static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight()) * 4 + key.size();
}

// The intercepted loads of `url`, taken out of those waiting (the cancelled ones dropped too).
template <class Load>
std::vector<std::shared_ptr<Load>> takeWaiting(std::vector<std::shared_ptr<Load>>& waiting, const URL& url)
{
    std::vector<std::shared_ptr<Load>> matching;
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [&](const std::shared_ptr<Load>& load) {
                                     // A cancelled load goes whatever its address, and is not
                                     // returned: cancel() has already queued its completion.
                                     if (load->isCancelled()) {
                                         return true;
                                     }
                                     if (!(load->url == url)) {
                                         return false;
                                     }
                                     matching.push_back(load);
                                     return true;
                                 }),
                  waiting.end());
    return matching;
}

// A fetch's key among those in flight: its address, and its reach.
std::string fetchKey(const std::string& address, HTTPReach reach)
{
    // The prefix keeps the two reaches apart, so a view that asked for public hosts only does not
    // join a fetch allowed to go anywhere.
    return reach == HTTPReach::publicOnly ? "public " + address : address;
}

HTTPError errorWithCode(int code)
{
    return HTTPError{code, errorDescription(code)};
}

} // namespace

// One address being loaded for one or more image views.
struct RemoteImageLoader::Fetch {
    std::string key; // the address, for the caches
    URL url;
    HTTPReach reach = HTTPReach::anywhere;
    // Weak, so that waiting for a picture does not keep a view alive.
    std::vector<std::weak_ptr<UIImageView>> views;
    std::shared_ptr<Cancellable> request; // while the network part runs
    // Set when the last view leaves; work already on its way then no longer calls finish.
    bool cancelled = false;
};

// What an image view is loading (its associated object).
struct RemoteImageLoader::ViewLoad {
    URL url;
    // Empty from the start when the picture came from a cache.
    std::weak_ptr<Fetch> fetch; // expired once the load has ended
};

// One downloadImage(): its completion runs once, whichever of answer, decoding and cancel
// comes first.
class RemoteImageLoader::Download : public Cancellable, public std::enable_shared_from_this<Download> {
public:
    Download(URL url, DownloadCompletion completion) : url(std::move(url)), completion_(std::move(completion)) {}

    const URL url;
    std::shared_ptr<Cancellable> request;

    void cancel() override
    {
        // The exchange lets only the first call through, so a second cancel queues nothing.
        if (cancelled_.exchange(true)) {
            return;
        }
        // An intercepted download has no request.
        if (request) {
            request->cancel();
        }
        // The completion is queued rather than called here, so the caller of cancel() is not
        // called back in the middle of it; `self` keeps the download alive until then.
        DispatchQueue::main().async(
            [self = shared_from_this()] { self->finish(nullptr, errorWithCode(NSURLErrorCancelled)); });
    }
    bool isCancelled() const override { return cancelled_; }

    // Main thread only.
    void finish(std::shared_ptr<UIImage> image, std::optional<HTTPError> error)
    {
        if (!completion_) {
            return;
        }
        // Moved out before it is called, so that a completion which leads back here finds it empty
        // and does not run twice.
        auto completion = std::exchange(completion_, nullptr);
        completion(std::move(image), std::move(error));
    }

private:
    std::atomic<bool> cancelled_{false};
    DownloadCompletion completion_;
};

RemoteImageLoader& RemoteImageLoader::shared()
{
    static ProcessGlobal<RemoteImageLoader> loader([] { return make<RemoteImageLoader>(); });
    return loader.get();
}

void RemoteImageLoader::setImage(const std::shared_ptr<UIImageView>& imageView, const std::optional<URL>& url,
                                 const std::shared_ptr<UIImage>& placeholder, HTTPReach reach)
{
    if (!imageView) {
        return;
    }
    if (intercepting_) {
        // Recorded before the checks below, so a repeated, cached or unfetchable request is listed
        // as well.
        requests_.push_back({imageView, url, reach});
    }
    if (url) {
        auto current = std::static_pointer_cast<ViewLoad>(imageView->associatedObject(&kViewLoadKey));
        auto fetch = current ? current->fetch.lock() : nullptr;
        if (fetch && current->url == *url && fetch->reach == reach) {
            return; // already on its way
        }
    }
    // The old load is left before the new one is set up. This also has to precede the reference
    // into fetches_ taken below, because cancelLoad may erase an entry.
    cancelLoad(*imageView);
    if (!url || !image_download::isFetchable(*url)) {
        // Without an address that can be fetched the view is emptied; the placeholder is not
        // shown.
        imageView->setImage(nullptr);
        return;
    }
    const std::string key = url->absoluteString();
    if (auto cached = cachedImage(*url)) {
        imageView->setImage(cached);
        // A ViewLoad without a fetch: imageURL still answers with the address, while isLoading is
        // false.
        imageView->setAssociatedObject(&kViewLoadKey, std::make_shared<ViewLoad>(ViewLoad{*url, {}}));
        return;
    }
    imageView->setImage(placeholder);
    // operator[] adds an empty pointer for a key it lacks, which is how a new fetch is told from
    // one to join.
    auto& fetch = fetches_[fetchKey(key, reach)];
    const bool isNew = !fetch;
    if (isNew) {
        fetch = std::make_shared<Fetch>();
        fetch->key = key;
        fetch->url = *url;
        fetch->reach = reach;
    }
    fetch->views.push_back(imageView);
    imageView->setAssociatedObject(&kViewLoadKey, std::make_shared<ViewLoad>(ViewLoad{*url, fetch}));
    // While intercepting, the fetch simply stays in fetches_ until deliver, fail or cancelLoad
    // takes it out.
    if (isNew && !intercepting_) {
        start(fetch);
    }
}

void RemoteImageLoader::cancelLoad(UIImageView& imageView)
{
    auto current = std::static_pointer_cast<ViewLoad>(imageView.associatedObject(&kViewLoadKey));
    if (!current) {
        return;
    }
    imageView.setAssociatedObject(&kViewLoadKey, nullptr);
    auto fetch = current->fetch.lock();
    if (!fetch) {
        return;
    }
    auto& views = fetch->views;
    // Views that have died are dropped along with this one, so they do not keep the fetch going.
    views.erase(std::remove_if(views.begin(), views.end(),
                               [&](const std::weak_ptr<UIImageView>& view) {
                                   auto alive = view.lock();
                                   return !alive || alive.get() == &imageView;
                               }),
                views.end());
    if (!views.empty()) {
        return;
    }
    // Nobody waits for this address any more.
    fetch->cancelled = true;
    if (fetch->request) {
        fetch->request->cancel();
    }
    // The entry is erased only if it is still this fetch; another one under the same key is left
    // alone.
    if (auto found = fetches_.find(fetchKey(fetch->key, fetch->reach)); found != fetches_.end() && found->second == fetch) {
        fetches_.erase(found);
    }
}

std::optional<URL> RemoteImageLoader::imageURL(const UIImageView& imageView) const
{
    auto current = std::static_pointer_cast<ViewLoad>(imageView.associatedObject(&kViewLoadKey));
    return current ? std::optional<URL>(current->url) : std::nullopt;
}

bool RemoteImageLoader::isLoading(const UIImageView& imageView) const
{
    auto current = std::static_pointer_cast<ViewLoad>(imageView.associatedObject(&kViewLoadKey));
    return current && !current->fetch.expired();
}

std::shared_ptr<UIImage> RemoteImageLoader::cachedImage(const URL& url)
{
    const std::string key = url.absoluteString();
    if (auto cached = memory_.object(key)) {
        return cached;
    }
    // The disk is passed over while intercepting, so that files left from earlier runs do not
    // answer a request.
    if (intercepting_) {
        return nullptr;
    }
    auto bytes = disk_.data(key);
    if (!bytes) {
        return nullptr;
    }
    // Decoded here, on the caller's thread, then kept in memory so that the next call need not
    // read the disk.
    auto image = UIImage::fromData(*bytes, scaleOf(url));
    if (!image) {
        disk_.remove(key); // bytes that no longer decode are no cache
        return nullptr;
    }
    storeInMemory(key, image);
    return image;
}

void RemoteImageLoader::start(const std::shared_ptr<Fetch>& fetch)
{
    // The callbacks hold the fetch strongly but the loader weakly. The disk cache is captured by
    // itself, so the bytes can still be stored once the loader is gone.
    auto completion = [weak = weakOf(this), fetch, disk = disk_](image_download::Result result) {
        fetch->request.reset();
        auto* bytes = std::get_if<Data>(&result);
        if (!bytes) {
            // A failed fetch ends with no picture, which leaves the placeholder in the views.
            if (auto self = weak.lock(); self && !fetch->cancelled) {
                self->finish(fetch, nullptr);
            }
            return;
        }
        DispatchQueue::global().async([weak, fetch, disk, bytes = std::move(*bytes)] {
            auto image = UIImage::fromData(bytes, scaleOf(fetch->url));
            // Only bytes that decode are written to disk.
            if (image) {
                disk.store(fetch->key, bytes);
            }
            DispatchQueue::main().async([weak, fetch, image] {
                auto self = weak.lock();
                if (!self) {
                    return;
                }
                // Kept even if the fetch was cancelled meanwhile: the picture is decoded already,
                // and a later setImage finds it.
                if (image) {
                    self->storeInMemory(fetch->key, image);
                }
                if (!fetch->cancelled) {
                    self->finish(fetch, image);
                }
            });
        });
    };
    fetch->request = image_download::fetch(fetch->url, std::move(completion), fetch->reach);
}

void RemoteImageLoader::finish(const std::shared_ptr<Fetch>& fetch, const std::shared_ptr<UIImage>& image)
{
    // Taken out before the views are served, so that a request made from here on does not join a
    // fetch that has ended.
    if (auto found = fetches_.find(fetchKey(fetch->key, fetch->reach)); found != fetches_.end() && found->second == fetch) {
        fetches_.erase(found);
    }
    for (auto& weakView : fetch->views) {
        auto view = weakView.lock();
        if (!view) {
            continue;
        }
        auto current = std::static_pointer_cast<ViewLoad>(view->associatedObject(&kViewLoadKey));
        // A view given another address since then has a ViewLoad with a different fetch, and must
        // not get this picture.
        if (!current || current->fetch.lock() != fetch) {
            continue; // the view has moved on
        }
        // Ends the load for isLoading at once, though a callback may still hold the fetch.
        current->fetch.reset();
        if (image) {
            view->setImage(image);
        }
    }
    fetch->views.clear();
}

void RemoteImageLoader::storeInMemory(const std::string& key, const std::shared_ptr<UIImage>& image)
{
    memory_.setObject(key, image, costOf(key, *image));
}

std::shared_ptr<Cancellable> RemoteImageLoader::downloadImage(const URL& url, DownloadCompletion completion,
                                                              HTTPReach reach)
{
    auto download = std::make_shared<Download>(url, std::move(completion));
    if (intercepting_) {
        requests_.push_back({{}, url, reach});
        // Kept in the list until deliver or fail is called for its address.
        interceptedDownloads_.push_back(download);
        return download;
    }
    download->request = image_download::fetch(url, [download](image_download::Result result) {
        if (download->isCancelled()) {
            return;
        }
        if (auto* error = std::get_if<HTTPError>(&result)) {
            download->finish(nullptr, *error);
            return;
        }
        DispatchQueue::global().async([download, bytes = std::get<Data>(std::move(result))] {
            auto image = UIImage::fromData(bytes, scaleOf(download->url));
            DispatchQueue::main().async([download, image] {
                // Asked again because cancel() may come during decoding; its queued completion is
                // then the one that reports.
                if (download->isCancelled()) {
                    return;
                }
                if (image) {
                    download->finish(image, std::nullopt);
                } else {
                    download->finish(nullptr, errorWithCode(NSURLErrorCannotDecodeContentData));
                }
            });
        });
    }, reach);
    return download;
}

std::shared_ptr<UIImage> RemoteImageLoader::imageFromMemoryCache(const URL& url)
{
    // Unlike cachedImage, this neither reads the disk nor decodes.
    return memory_.object(url.absoluteString());
}

bool RemoteImageLoader::diskImageExists(const URL& url) const
{
    return disk_.contains(url.absoluteString());
}

void RemoteImageLoader::clearMemory()
{
    // The disk keeps its bytes, so cachedImage can fill the memory again from there.
    memory_.removeAllObjects();
}

void RemoteImageLoader::clearDisk()
{
    disk_.removeAll();
}

void RemoteImageLoader::interceptRequestsForTesting(bool intercept)
{
    intercepting_ = intercept;
}

std::size_t RemoteImageLoader::deliver(const URL& url, std::shared_ptr<UIImage> image)
{
    // Counts the live views and the downloads ended: two views and one download of the address
    // give 3.
    std::size_t ended = 0;
    if (image) {
        // Stored before anyone is told, so a completion that asks for the same address finds it in
        // memory.
        storeInMemory(url.absoluteString(), image);
    }
    for (const HTTPReach reach : {HTTPReach::anywhere, HTTPReach::publicOnly}) {
        if (auto found = fetches_.find(fetchKey(url.absoluteString(), reach)); found != fetches_.end()) {
            // A copy of the pointer, since finish erases the entry `found` points to. The views
            // are counted first because finish clears their list.
            auto fetch = found->second;
            ended += static_cast<std::size_t>(
                std::count_if(fetch->views.begin(), fetch->views.end(), [](auto& view) { return !view.expired(); }));
            finish(fetch, image);
        }
    }
    return ended + endDownloads(url, image);
}

std::size_t RemoteImageLoader::fail(const URL& url)
{
    // No picture means failure: views keep what they show, and downloads end with an error.
    return deliver(url, nullptr);
}

std::size_t RemoteImageLoader::endDownloads(const URL& url, const std::shared_ptr<UIImage>& image)
{
    std::size_t ended = 0;
    // Taken out of the list before a completion runs, so one that starts another download does not
    // change the list being walked.
    const auto matching = takeWaiting(interceptedDownloads_, url);
    for (auto& download : matching) {
        ++ended;
        if (image) {
            download->finish(image, std::nullopt);
        } else {
            download->finish(nullptr, errorWithCode(NSURLErrorCannotConnectToHost));
        }
    }
    return ended;
}
