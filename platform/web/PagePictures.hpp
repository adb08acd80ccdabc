#pragma once
// The pictures of the page a page process shows (PageServer.hpp), decoded there: the bytes the
// app fetched for it (the app never decodes a page's picture) and the pictures written into the
// page itself ("data:", which never go to the app) arrive here, wait, and are decoded later,
// first come first, within the page's pixels (pagePixels for all of them together: a picture that
// no longer fits keeps its placeholder; a JPEG, a still WebP or an SVG is decoded smaller to fit
// what is left). Decoding waits for a request that has time for it (decodeWhile), so that a
// batch of large pictures never holds one request past its deadline. One thread only.
//
//     PagePictures pictures;
//     pictures.arrive("https://example.com/a.gif", bytes); // or one written into the page, once taken
//     pictures.decodeWhile([&] { return stillTime(); }); // the addresses decoded
//     pictures.picture("https://example.com/a.gif");
#include "platform/foundation/Data.hpp"

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

class UIImage;

class PagePictures {
public:
    // The pixels of a page's pictures together: two pictures of the largest size
    // (UIImage::maxPixels), 128 MiB of pixels.
    static constexpr std::size_t pagePixels = 2 * std::size_t(4096) * 4096;
    // The pictures written into one page ("data:") that are taken, and their addresses' bytes
    // together (a page's <base href="data:…"> makes every picture of it an address of the base's
    // size, up to 1 MiB each); the app asks for at most as many of those it fetches
    // (HTMLPageView::maxPictures).
    static constexpr std::size_t maxWrittenPictures = 200;
    static constexpr std::size_t maxWrittenBytes = 16 * 1024 * 1024;

    // A picture's bytes arrived (again for an address: the new bytes replace the old).
    void arrive(const std::string& address, Data bytes);
    // Whether a picture written into the page at this address is taken (then counted, whatever
    // its bytes turn out to be): not past maxWrittenPictures, nor its address past maxWrittenBytes.
    bool takeWritten(const std::string& address);
    // Whether pictures wait to be decoded.
    bool waiting() const { return !waiting_.empty(); }
    // Decodes the pictures waiting, the first one always and the next ones while `more` says so;
    // the addresses whose picture is here now (those that did not decode or fit are not).
    std::set<std::string> decodeWhile(const std::function<bool()>& more);
    // Forgets the pictures waiting (the page's visit has spent its time).
    void dropWaiting() { waiting_.clear(); }
    // The picture at the address when it is decoded, else nullptr.
    std::shared_ptr<UIImage> picture(const std::string& address) const;
    // The pixels the page's pictures may still take.
    std::size_t pixelsLeft() const { return left_; }

private:
    std::deque<std::pair<std::string, Data>> waiting_;
    std::map<std::string, std::shared_ptr<UIImage>> decoded_; // by address
    std::size_t written_ = 0;
    std::size_t writtenBytes_ = 0;
    std::size_t left_ = pagePixels;
};
