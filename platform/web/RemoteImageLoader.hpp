#pragma once
// The remote-image loader: puts the picture at a web address into an image view, through a
// memory cache of decoded images and a disk cache of downloaded bytes (ImageDiskCache under
// the app's data folder).
//
//     RemoteImageLoader::shared().setImage(iconView, URL::fromString(model.icon));
//
// Reuse safety: an image view has at most one load. A new setImage() cancels the previous one
// at once, and the view shows the placeholder (nothing when none is given) until its new
// picture arrives, so a late picture never lands in a reused cell. No address, or an address
// that cannot be fetched (not http or https, no host: "#FFFFFFFF"), clears the view quietly. A
// failed load leaves the view with its placeholder, without a message. Views loading the same
// address share one download.
//
// Order of a load: the memory cache, then the disk cache (read and decoded inside the call, so
// a picture the app already has shows at once, never a blank first frame), then the network
// (image_download::fetch, decoded on a global queue and written to disk there); a downloaded
// picture is set on the main queue. A file name ending in "@2x" or "@3x" gives an image of that
// scale, anything else scale 1. Use from the main thread.
//
// Bounds: a picture's bytes are at most image_download::maxBytes (8 MiB) and it is decoded
// within UIImage::maxPixels (4096 × 4096; a larger JPEG smaller, anything else not at all),
// for every picture the loader sets or downloads. The disk cache is bounded
// (ImageDiskCache::defaultMaxBytes), the least recently used out; the memory cache counts what
// each picture holds: its pixels and its address.
#include "platform/foundation/Object.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/net/ImageDiskCache.hpp"
#include "platform/net/MemoryCache.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class RemoteImageLoader : public NSObject {
public:
    // The process's loader (forgotten by resetProcessState(), with its memory cache; the disk
    // cache is the folder under the data folder of that moment).
    static RemoteImageLoader& shared();

    RemoteImageLoader() = default;

    // The set-image operation (see the top of this file). The download reaches where `reach`
    // lets it (HTTPReach: a page of the internet's pictures, public addresses only); views share
    // a download of the same address and reach.
    void setImage(const std::shared_ptr<UIImageView>& imageView, const std::optional<URL>& url,
                  const std::shared_ptr<UIImage>& placeholder = nullptr, HTTPReach reach = HTTPReach::anywhere);
    // Stops the view's load, if any; the view keeps what it shows.
    void cancelLoad(UIImageView& imageView);
    // The address of the view's latest setImage(), loaded or still loading; nothing after a
    // clear or a cancel.
    std::optional<URL> imageURL(const UIImageView& imageView) const;
    // Whether the view's picture is still on its way.
    bool isLoading(const UIImageView& imageView) const;
    // Addresses whose picture is still on its way to a view (from the disk, the network or a
    // decoder), counted until the picture is set or the load ends: what keeps an app from idle.
    std::size_t loadsInFlight() const { return fetches_.size(); }

    // The downloader: fetches and decodes one picture, without the caches. The completion runs
    // once on the main queue with the image, or with the error (an answer that does not decode
    // is NSURLErrorCannotDecodeContentData; a cancel NSURLErrorCancelled).
    using DownloadCompletion = std::function<void(std::shared_ptr<UIImage> image, std::optional<HTTPError> error)>;
    std::shared_ptr<Cancellable> downloadImage(const URL& url, DownloadCompletion completion,
                                               HTTPReach reach = HTTPReach::anywhere);

    // The caches, keyed by the address's absolute text.
    std::shared_ptr<UIImage> imageFromMemoryCache(const URL& url);
    bool diskImageExists(const URL& url) const;
    void clearMemory();
    void clearDisk();
    MemoryCache<UIImage>& memoryCache() { return memory_; }
    const ImageDiskCache& diskCache() const { return disk_; }

    // Test hook: while intercepting, nothing goes to the disk cache or the network; each
    // setImage() and downloadImage() is recorded and waits for deliver() or fail(). The
    // memory cache still answers at once.
    void interceptRequestsForTesting(bool intercept);
    struct Request {
        std::weak_ptr<UIImageView> imageView; // empty for downloadImage()
        std::optional<URL> url;
        HTTPReach reach = HTTPReach::anywhere;
    };
    // What was asked while intercepting, oldest first.
    const std::vector<Request>& requests() const { return requests_; }
    // Ends the waiting loads and downloads of `url` with the picture (also kept in the memory
    // cache) or with a failure; returns how many there were.
    std::size_t deliver(const URL& url, std::shared_ptr<UIImage> image);
    std::size_t fail(const URL& url);

private:
    struct Fetch;
    struct ViewLoad;
    class Download;

    // The picture of the memory cache, else of the disk cache (then kept in memory); nothing
    // while intercepting, when only the memory cache answers.
    std::shared_ptr<UIImage> cachedImage(const URL& url);
    void start(const std::shared_ptr<Fetch>& fetch);
    // Sets the picture on the fetch's views.
    void finish(const std::shared_ptr<Fetch>& fetch, const std::shared_ptr<UIImage>& image);
    void storeInMemory(const std::string& key, const std::shared_ptr<UIImage>& image);
    std::size_t endDownloads(const URL& url, const std::shared_ptr<UIImage>& image);

    MemoryCache<UIImage> memory_{64 * 1024 * 1024};
    ImageDiskCache disk_;
    std::unordered_map<std::string, std::shared_ptr<Fetch>> fetches_; // in flight, by address and reach
    bool intercepting_ = false;
    std::vector<Request> requests_;
    std::vector<std::shared_ptr<Download>> interceptedDownloads_;
};
