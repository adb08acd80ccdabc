#include "platform/web/RemoteImageLoader.hpp"

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/TextServices.hpp"
#include "platform/net/ImageDownload.hpp"

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

const char kViewLoadKey = 0;

// "icon@2x.png" → 2, "icon@3x.png" → 3, anything else 1.
double scaleOf(const URL& url)
{
    std::string name = url.path();
    name = name.substr(name.find_last_of('/') + 1);
    name = name.substr(0, name.find_last_of('.'));
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "@2x") == 0) {
        return 2;
    }
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "@3x") == 0) {
        return 3;
    }
    return 1;
}

std::size_t costOf(const UIImage& image)
{
    return static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight()) * 4;
}

// A picture of `bytes` within the allowance, else within the loader's bound for one picture.
std::shared_ptr<UIImage> decoded(const Data& bytes, double scale, PictureAllowance* allowance)
{
    return allowance ? allowance->decode(bytes, scale) : UIImage::fromData(bytes, scale);
}

// A web page's picture written into its own address ("data:"): its bytes are read from the
// address, never fetched, and decoded as a download's are, within the page's allowance.
bool isDataPicture(const URL& url, const std::shared_ptr<PictureAllowance>& allowance)
{
    return allowance && url.scheme() && lowercased(*url.scheme()) == "data";
}

// Where fetches_ keeps the fetch of an address for loads from these hosts: loads share a fetch
// only when they may reach the same addresses.
std::string slotOf(const std::string& key, image_download::Hosts hosts)
{
    return hosts == image_download::Hosts::any ? key : key + "\n(public)";
}

HTTPError errorWithCode(int code)
{
    return HTTPError{code, errorDescription(code)};
}

} // namespace

// One address being loaded for one or more image views.
struct RemoteImageLoader::Fetch {
    std::string key;  // the address, for the caches
    std::string slot; // in fetches_
    URL url;
    std::shared_ptr<PictureAllowance> allowance; // of the load that started it: what decodes it
    image_download::Hosts hosts = image_download::Hosts::any;
    std::vector<std::weak_ptr<UIImageView>> views;
    std::shared_ptr<Cancellable> request; // while the network part runs
    std::size_t byteCount = 0;            // of the picture downloaded
    bool cancelled = false;
};

// What an image view is loading (its associated object).
struct RemoteImageLoader::ViewLoad {
    URL url;
    std::weak_ptr<Fetch> fetch; // expired once the load has ended
    std::shared_ptr<PictureAllowance> allowance;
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
        if (cancelled_.exchange(true)) {
            return;
        }
        if (request) {
            request->cancel();
        }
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
                                 const std::shared_ptr<UIImage>& placeholder, std::shared_ptr<PictureAllowance> allowance)
{
    if (!imageView) {
        return;
    }
    const bool dataPicture = url && isDataPicture(*url, allowance);
    if (intercepting_ && !dataPicture) {
        requests_.push_back({imageView, url});
    }
    if (url) {
        auto current = std::static_pointer_cast<ViewLoad>(imageView->associatedObject(&kViewLoadKey));
        if (current && current->url == *url && current->allowance == allowance && !current->fetch.expired()) {
            return; // already on its way
        }
    }
    cancelLoad(*imageView);
    if (!url || !(dataPicture || image_download::isFetchable(*url))) {
        imageView->setImage(nullptr);
        return;
    }
    const std::string key = url->absoluteString();
    const auto cached = cachedImage(*url, allowance);
    if (cached.image || cached.noRoom) {
        imageView->setImage(cached.image ? cached.image : placeholder);
        imageView->setAssociatedObject(&kViewLoadKey, std::make_shared<ViewLoad>(ViewLoad{*url, {}, allowance}));
        return;
    }
    imageView->setImage(placeholder);
    const auto hosts = allowance ? allowance->hosts() : image_download::Hosts::any;
    const std::string slot = slotOf(key, hosts);
    auto& fetch = fetches_[slot];
    const bool isNew = !fetch;
    if (isNew) {
        fetch = std::make_shared<Fetch>();
        fetch->key = key;
        fetch->slot = slot;
        fetch->url = *url;
        fetch->allowance = allowance;
        fetch->hosts = hosts;
    }
    fetch->views.push_back(imageView);
    imageView->setAssociatedObject(&kViewLoadKey, std::make_shared<ViewLoad>(ViewLoad{*url, fetch, allowance}));
    if (isNew && (!intercepting_ || dataPicture)) {
        start(fetch); // a "data:" picture goes to neither the disk nor the network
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
    if (auto found = fetches_.find(fetch->slot); found != fetches_.end() && found->second == fetch) {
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

RemoteImageLoader::Cached RemoteImageLoader::cachedImage(const URL& url, const std::shared_ptr<PictureAllowance>& allowance)
{
    const std::string key = url.absoluteString();
    if (auto cached = memory_.object(key)) {
        return {!allowance || allowance->take(*cached) ? cached : nullptr};
    }
    if (intercepting_) {
        return {};
    }
    auto bytes = disk_.data(key);
    if (!bytes) {
        return {};
    }
    if (allowance && !allowance->bytes()->take(bytes->size())) {
        return {nullptr, true};
    }
    // Bytes read but not shown are not the page's.
    const auto giveBack = [&] {
        if (allowance) {
            allowance->bytes()->giveBack(bytes->size());
        }
    };
    if (allowance && !UIImage::decodedSize(*bytes, allowance->pixelsLeft())) {
        giveBack();
        return {}; // the bytes may be fine: only this page has no room for them
    }
    auto image = decoded(*bytes, scaleOf(url), allowance.get());
    if (!image) {
        giveBack();
        disk_.remove(key); // bytes that no longer decode are no cache
        return {};
    }
    storeInMemory(key, image);
    return {image};
}

void RemoteImageLoader::start(const std::shared_ptr<Fetch>& fetch)
{
    const bool dataPicture = isDataPicture(fetch->url, fetch->allowance);
    auto completion = [weak = weakOf(this), fetch, disk = disk_, dataPicture](image_download::Result result) {
        fetch->request.reset();
        auto* bytes = std::get_if<Data>(&result);
        if (!bytes) {
            if (auto self = weak.lock(); self && !fetch->cancelled) {
                self->finish(fetch, nullptr, nullptr);
            }
            return;
        }
        fetch->byteCount = bytes->size();
        DispatchQueue::global().async([weak, fetch, disk, dataPicture, bytes = std::move(*bytes)] {
            auto image = decoded(bytes, scaleOf(fetch->url), fetch->allowance.get());
            if (image && !dataPicture) {
                disk.store(fetch->key, bytes);
            }
            DispatchQueue::main().async([weak, fetch, image] {
                auto self = weak.lock();
                if (!self) {
                    return;
                }
                if (image) {
                    self->storeInMemory(fetch->key, image);
                }
                if (!fetch->cancelled) {
                    self->finish(fetch, image, fetch->allowance.get());
                }
            });
        });
    };
    if (dataPicture) {
        // Its bytes, taken from the page's as a download's are; nothing that a picture may not be.
        auto bytes = dataContentsOf(fetch->url);
        if (bytes && bytes->size() <= image_download::maxBytes && fetch->allowance->bytes()->take(bytes->size())) {
            completion(std::move(*bytes));
        } else {
            completion(errorWithCode(NSURLErrorCannotDecodeContentData));
        }
        return;
    }
    fetch->request = image_download::fetch(fetch->url, std::move(completion), fetch->hosts,
                                           fetch->allowance ? fetch->allowance->bytes() : nullptr);
}

void RemoteImageLoader::finish(const std::shared_ptr<Fetch>& fetch, const std::shared_ptr<UIImage>& image,
                               const PictureAllowance* paidBy)
{
    if (auto found = fetches_.find(fetch->slot); found != fetches_.end() && found->second == fetch) {
        fetches_.erase(found);
    }
    for (auto& weakView : fetch->views) {
        auto view = weakView.lock();
        if (!view) {
            continue;
        }
        auto current = std::static_pointer_cast<ViewLoad>(view->associatedObject(&kViewLoadKey));
        if (!current || current->fetch.lock() != fetch) {
            continue; // the view has moved on
        }
        current->fetch.reset();
        // A view pays for the picture from its allowance, unless that one paid when it came.
        const auto& allowance = current->allowance;
        if (image && (!allowance || allowance.get() == paidBy || allowance->take(*image, fetch->byteCount))) {
            view->setImage(image);
        }
    }
    fetch->views.clear();
}

void RemoteImageLoader::storeInMemory(const std::string& key, const std::shared_ptr<UIImage>& image)
{
    memory_.setObject(key, image, costOf(*image));
}

std::shared_ptr<Cancellable> RemoteImageLoader::downloadImage(const URL& url, DownloadCompletion completion)
{
    auto download = std::make_shared<Download>(url, std::move(completion));
    if (intercepting_) {
        requests_.push_back({{}, url});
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
    });
    return download;
}

std::shared_ptr<UIImage> RemoteImageLoader::imageFromMemoryCache(const URL& url)
{
    return memory_.object(url.absoluteString());
}

bool RemoteImageLoader::diskImageExists(const URL& url) const
{
    return disk_.contains(url.absoluteString());
}

void RemoteImageLoader::clearMemory()
{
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
    std::size_t ended = 0;
    if (image) {
        storeInMemory(url.absoluteString(), image);
    }
    for (const auto hosts : {image_download::Hosts::any, image_download::Hosts::publicOnly}) {
        auto found = fetches_.find(slotOf(url.absoluteString(), hosts));
        if (found == fetches_.end()) {
            continue;
        }
        auto fetch = found->second;
        ended += static_cast<std::size_t>(
            std::count_if(fetch->views.begin(), fetch->views.end(), [](auto& view) { return !view.expired(); }));
        finish(fetch, image, nullptr);
    }
    return ended + endDownloads(url, image);
}

std::size_t RemoteImageLoader::fail(const URL& url)
{
    return deliver(url, nullptr);
}

std::size_t RemoteImageLoader::endDownloads(const URL& url, const std::shared_ptr<UIImage>& image)
{
    std::size_t ended = 0;
    std::vector<std::shared_ptr<Download>> matching;
    auto& downloads = interceptedDownloads_;
    downloads.erase(std::remove_if(downloads.begin(), downloads.end(),
                                   [&](const std::shared_ptr<Download>& download) {
                                       if (download->isCancelled()) {
                                           return true;
                                       }
                                       if (!(download->url == url)) {
                                           return false;
                                       }
                                       matching.push_back(download);
                                       return true;
                                   }),
                    downloads.end());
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
