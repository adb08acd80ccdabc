/*
 * Turns a move between carousel items into one slow synthetic pan on the pager's collection view.
 */
#include "platform/ui/testing/ComponentDrivers.hpp"

#include "platform/ui/components/CarouselPagerView.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"

namespace component_drivers {

std::shared_ptr<UIView> userScrollTo(const std::shared_ptr<CarouselPagerView>& pager, int index)
{
    if (!pager) {
        return nullptr;
    }
    const auto& layout = pager->layout();
    CGFloat stride = layout.itemSize.width + layout.itemSpacing;
    // Going to a later item takes the finger left: from item 0 to 2 it travels minus two strides,
    // in 30 steps over 3 seconds.
    int items = index - pager->currentIndex();
    // One second a page keeps the release well below a flick.
    return synthetic_touches::pan(pager->collectionView(), {-items * stride, 0}, 10 + 10 * std::abs(items),
                                  1.0 + std::abs(items));
}

} // namespace component_drivers
