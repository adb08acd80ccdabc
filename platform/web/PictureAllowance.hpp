#pragma once
// What the pictures of one web page share in the app (HTMLPageView makes one for each page it
// shows): the bytes they may bring together, and where they may come from. Their downloads take
// their bytes from the allowance as they arrive (a picture that would pass what is left is
// stopped, its placeholder stays), and so do pictures read from the disk cache
// (RemoteImageLoader::loadPageBytes). Bytes taken are never given back: the allowance ends with
// its page. Their pixels are the page process's to bound (PagePictures.hpp), where they are
// decoded. Safe to use from any thread.
//
//     auto allowance = std::make_shared<PictureAllowance>(image_download::Hosts::any);
//     RemoteImageLoader::shared().loadPageBytes(address, allowance, completion);
#include "platform/net/ByteBudget.hpp"
#include "platform/net/ImageDownload.hpp"

#include <cstddef>
#include <memory>

class PictureAllowance {
public:
    // The bytes of a web page's pictures together: four of the largest a picture may be
    // (image_download::maxBytes), what the page may take from the network and the disk.
    static constexpr std::size_t pageBytes = 4 * image_download::maxBytes;

    explicit PictureAllowance(image_download::Hosts hosts, std::size_t bytes = pageBytes)
        : hosts_(hosts), bytes_(std::make_shared<ByteBudget>(bytes))
    {
    }

    image_download::Hosts hosts() const { return hosts_; }
    // The bytes left, which the page's downloads take from as they arrive.
    const std::shared_ptr<ByteBudget>& bytes() const { return bytes_; }

private:
    const image_download::Hosts hosts_;
    const std::shared_ptr<ByteBudget> bytes_;
};
