#pragma once
// Key-value observation of a scroll view's content offset as a stream: the current offset at
// once on subscribing, then every new offset, synchronously, on the thread that changed it.
// The subscription holds the scroll view strongly until it is disposed (put it in the owner's
// bag); its closure captures the owner weakly.
//
//     rx::observeContentOffset(scrollView)
//         .subscribe([weak = weakOf(this)](const CGPoint& offset) {
//             if (auto self = weak.lock()) self->handle(offset);
//         })
//         .disposed(disposeBag);
#include "platform/rx/Observable.hpp"
#include "platform/ui/core/Geometry.hpp"

#include <memory>

class UIScrollView;

namespace rx {

Observable<CGPoint> observeContentOffset(const std::shared_ptr<UIScrollView>& scrollView);

} // namespace rx
