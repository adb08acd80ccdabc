/*
 * Queues picture bytes and decodes them under one pixel budget: arrive fills waiting_, decodeWhile
 * moves entries into decoded_ and keeps left_ in step, and picture looks them up.
 */
#include "platform/web/PagePictures.hpp"

#include "platform/ui/core/UIImage.hpp"
#include "platform/web/PictureDecoder.hpp"

#include <algorithm>

namespace {

std::size_t pixelsOf(const UIImage& image)
{
    return static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight());
}

} // namespace

void PagePictures::arrive(const std::string& address, Data bytes)
{
    waiting_.emplace_back(address, std::move(bytes));
}

bool PagePictures::takeWritten(const std::string& address)
{
    // writtenBytes_ never passes maxWrittenBytes, so this unsigned subtraction cannot wrap.
    if (written_ >= maxWrittenPictures || address.size() > maxWrittenBytes - writtenBytes_) {
        return false;
    }
    ++written_;
    writtenBytes_ += address.size();
    return true;
}

std::set<std::string> PagePictures::decodeWhile(const std::function<bool()>& more)
{
    std::set<std::string> here;
    bool first = true;
    while (!waiting_.empty() && (first || more())) {
        first = false;
        auto [address, bytes] = std::move(waiting_.front());
        waiting_.pop_front();
        auto image = picture_decoder::decode(bytes, std::min(left_, UIImage::maxPixels));
        if (!image) {
            // The entry is already off the queue, so it is not tried again; an earlier picture at
            // the address stays, with its pixels still counted.
            continue;
        }
        auto& kept = decoded_[address];
        if (kept) {
            left_ += pixelsOf(*kept); // new bytes for the address: its old picture goes
        }
        // Stops at zero, since left_ is unsigned and would wrap to a huge budget.
        left_ -= std::min(left_, pixelsOf(*image));
        kept = std::move(image);
        here.insert(std::move(address));
    }
    return here;
}

std::shared_ptr<UIImage> PagePictures::picture(const std::string& address) const
{
    auto found = decoded_.find(address);
    return found != decoded_.end() ? found->second : nullptr;
}
