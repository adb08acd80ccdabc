#include "platform/web/PictureAllowance.hpp"

#include "platform/ui/core/UIImage.hpp"

#include <algorithm>

std::size_t PictureAllowance::pixelsLeft() const
{
    std::lock_guard lock(mutex_);
    return left_;
}

std::shared_ptr<UIImage> PictureAllowance::decode(const Data& bytes, double scale)
{
    std::size_t limit = 0;
    {
        // What the picture will take is set aside before it is decoded, so that pictures
        // decoded side by side never pass the allowance together.
        std::lock_guard lock(mutex_);
        limit = std::min(left_, UIImage::maxPixels);
        const auto size = UIImage::decodedSize(bytes, limit);
        if (!size) {
            return nullptr;
        }
        limit = static_cast<std::size_t>(size->first) * static_cast<std::size_t>(size->second);
        left_ -= limit;
    }
    auto image = UIImage::fromData(bytes, scale, limit);
    if (!image) {
        std::lock_guard lock(mutex_);
        left_ += limit;
    }
    return image;
}

bool PictureAllowance::take(const UIImage& image, std::size_t bytes)
{
    const auto pixels = static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight());
    std::lock_guard lock(mutex_);
    if (pixels > left_ || !bytes_->take(bytes)) {
        return false;
    }
    left_ -= pixels;
    return true;
}
