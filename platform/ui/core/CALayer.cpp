#include "platform/ui/core/CALayer.hpp"

#include "platform/ui/core/CGContext.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <algorithm>

void CALayer::setBounds(const CGRect& bounds)
{
    bounds_ = bounds;
}

void CALayer::setPosition(CGPoint position)
{
    position_ = position;
}

void CALayer::setAffineTransform(const CGAffineTransform& transform)
{
    transform_ = transform;
}

CGRect CALayer::frame() const
{
    CGRect local{-bounds_.width() / 2, -bounds_.height() / 2, bounds_.width(), bounds_.height()};
    return transform_.apply(local).offsetBy(position_.x, position_.y);
}

void CALayer::setFrame(const CGRect& frame)
{
    // With a transform the frame is only the bounding box; as on the platform, setting it then
    // sets the position and the size as if there were none.
    position_ = {frame.midX(), frame.midY()};
    bounds_.size = frame.size;
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer)
{
    insertSublayer(layer, sublayers_.size());
}

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index)
{
    if (!layer || layer.get() == this) {
        return;
    }
    auto keep = layer; // removing it from an old parent must not free it
    keep->removeFromSuperlayer();
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->superlayer_ = sharedOf(this);
}

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layer, const std::shared_ptr<CALayer>& below)
{
    auto it = std::find(sublayers_.begin(), sublayers_.end(), below);
    insertSublayer(layer, it == sublayers_.end() ? 0 : static_cast<std::size_t>(it - sublayers_.begin()));
}

void CALayer::removeFromSuperlayer()
{
    auto parent = superlayer_.lock();
    if (!parent) {
        return;
    }
    auto self = sharedOf(this);
    std::erase(parent->sublayers_, self);
    superlayer_.reset();
}

void CALayer::drawInContext(CGContext& context)
{
    if (contents) {
        context.drawImage(*contents, {0, 0, bounds_.width(), bounds_.height()});
    }
}
