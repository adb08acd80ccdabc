#pragma once
// A finger for the components (platform/ui/components), over synthetic_touches: each helper
// runs whole touch sequences and pumps the main run loop; drags move the virtual clock.
//
//     component_drivers::userScrollTo(pager, 2);   // a drag of the carousel to its third item
#include <memory>

class CarouselPagerView;
class UIView;

namespace component_drivers {

// A slow horizontal drag of the carousel by whole items, from its current item to `index`,
// then lifted (the carousel reports what a user's scroll reports).
std::shared_ptr<UIView> userScrollTo(const std::shared_ptr<CarouselPagerView>& pager, int index);

} // namespace component_drivers
