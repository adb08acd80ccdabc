#pragma once
// What the pictures of one web page share (HTMLPageView makes one for each page it shows): the
// bytes they may bring together, the pixels they may hold together, and where they may come
// from. Their downloads take their bytes from the allowance as they arrive (a picture that
// would pass what is left is stopped, its placeholder stays), and so do pictures read from the
// disk cache. RemoteImageLoader decodes a picture of the page within the pixels left
// (UIImage::fromData's bound for one picture beside it) and takes its pixels; a picture that
// no longer fits is not shown (the page's placeholder holds its place). Bytes and pixels of a
// picture shown are never given back: the allowance ends with its page. Safe to use from any
// thread.
//
//     auto allowance = std::make_shared<PictureAllowance>(PictureAllowance::pagePixels, image_download::Hosts::any);
//     RemoteImageLoader::shared().setImage(carrier, address, nullptr, allowance);
#include "platform/foundation/Data.hpp"
#include "platform/net/ByteBudget.hpp"
#include "platform/net/ImageDownload.hpp"

#include <cstddef>
#include <memory>
#include <mutex>

class UIImage;

class PictureAllowance {
public:
    // The pixels of a web page's pictures together: two pictures of the largest size
    // (UIImage::maxPixels), 128 MiB of pixels.
    static constexpr std::size_t pagePixels = 2 * std::size_t(4096) * 4096;
    // The bytes of a web page's pictures together: four of the largest a picture may be
    // (image_download::maxBytes), what the page may take from the network and the disk.
    static constexpr std::size_t pageBytes = 4 * image_download::maxBytes;

    PictureAllowance(std::size_t pixels, image_download::Hosts hosts, std::size_t bytes = pageBytes)
        : left_(pixels), hosts_(hosts), bytes_(std::make_shared<ByteBudget>(bytes))
    {
    }

    image_download::Hosts hosts() const { return hosts_; }
    std::size_t pixelsLeft() const;
    // The bytes left, which the page's downloads take from as they arrive.
    const std::shared_ptr<ByteBudget>& bytes() const { return bytes_; }

    // The picture of `bytes` decoded within what is left (a JPEG decoded smaller to fit), its
    // pixels taken; nullptr, taking nothing, when it does not fit or does not decode.
    std::shared_ptr<UIImage> decode(const Data& bytes, double scale);
    // Takes the pixels of a picture decoded already (one the caches had, or another page
    // downloaded) and the `bytes` it came in; false, taking nothing, when either does not fit.
    bool take(const UIImage& image, std::size_t bytes = 0);

private:
    mutable std::mutex mutex_;
    std::size_t left_;
    const image_download::Hosts hosts_;
    const std::shared_ptr<ByteBudget> bytes_;
};
