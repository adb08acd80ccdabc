#pragma once
// What the pictures of one web page share (HTMLPageView makes one for each page it shows): the
// pixels they may hold together, and where they may come from. RemoteImageLoader decodes a
// picture of the page within what is left (UIImage::fromData's bound for one picture beside
// it) and takes its pixels; a picture that no longer fits is not shown (the page's placeholder
// holds its place). Pixels are never given back: the allowance ends with its page. Safe to use
// from any thread.
//
//     auto allowance = std::make_shared<PictureAllowance>(PictureAllowance::pagePixels, image_download::Hosts::any);
//     RemoteImageLoader::shared().setImage(carrier, address, nullptr, allowance);
#include "platform/foundation/Data.hpp"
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

    PictureAllowance(std::size_t pixels, image_download::Hosts hosts) : left_(pixels), hosts_(hosts) {}

    image_download::Hosts hosts() const { return hosts_; }
    std::size_t pixelsLeft() const;

    // The picture of `bytes` decoded within what is left (a JPEG decoded smaller to fit), its
    // pixels taken; nullptr, taking nothing, when it does not fit or does not decode.
    std::shared_ptr<UIImage> decode(const Data& bytes, double scale);
    // Takes the pixels of a picture decoded already (one the caches had); false, taking
    // nothing, when they do not fit.
    bool take(const UIImage& image);

private:
    mutable std::mutex mutex_;
    std::size_t left_;
    const image_download::Hosts hosts_;
};
