#include "platform/ui/lists/ContentOffsetObservation.hpp"

#include "platform/ui/lists/UIScrollView.hpp"

namespace rx {

Observable<CGPoint> observeContentOffset(const std::shared_ptr<UIScrollView>& scrollView)
{
    return Observable<CGPoint>([scrollView](std::function<void(const CGPoint&)> onNext) {
        if (!scrollView) {
            return Disposable([] {});
        }
        auto token = scrollView->addContentOffsetObserver([onNext](CGPoint offset) { onNext(offset); });
        onNext(scrollView->contentOffset());
        // The disposal keeps the scroll view: the observation holds it until it ends.
        return Disposable([scrollView, token] { scrollView->removeContentOffsetObserver(token); });
    });
}

} // namespace rx
