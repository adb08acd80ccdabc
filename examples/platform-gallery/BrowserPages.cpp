#include "examples/platform-gallery/BrowserPages.hpp"

#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/shell/web/WebViewController.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/core/UIColor.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "platform/web/ScriptedWebEngine.hpp"
#include "platform/web/WKWebView.hpp"

namespace gallery {

namespace {

// A window whose stack shows the browser on a card-progress page, its title in and the page
// half loaded. The page is played by the scripted engine (nothing is fetched).
std::shared_ptr<UIWindow> browserWindow(std::shared_ptr<ScriptedWebEngine>* page)
{
    // The back arrow and the panel's buttons are read from the app's resources.
    Bundle::setMain(Bundle::atPath(VORLIX_APP_RESOURCES));
    ScriptedWebEngine::useForEveryWebView();
    auto window = make<UIWindow>();
    auto home = make<BaseViewController>();
    home->setTitle("Card");
    auto stack = make<BaseNavigationViewController>(home);
    window->setRootViewController(stack);
    window->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();

    auto browser = make<WebViewController>(*URL::fromString("https://h5.vorlix.app/mobile_web/process/?type=1"), "");
    stack->pushViewController(browser, true);
    RunLoop::main().runUntilIdle();
    *page = ScriptedWebEngine::of(*browser->webview());
    (*page)->setTitle("Card application progress");
    (*page)->setProgress(0.5);
    return window;
}

std::shared_ptr<UIView> loadingPage()
{
    std::shared_ptr<ScriptedWebEngine> page;
    return browserWindow(&page);
}

std::shared_ptr<UIView> confirmPage()
{
    std::shared_ptr<ScriptedWebEngine> page;
    auto window = browserWindow(&page);
    page->firePanel(ScriptedWebEngine::PanelKind::confirm, "Leave this page? The form you started is not saved.");
    RunLoop::main().runUntilIdle();
    return window;
}

// The page asks for a confirm dialog through the bridge.
std::shared_ptr<UIView> bridgeDialogPage()
{
    std::shared_ptr<ScriptedWebEngine> page;
    auto window = browserWindow(&page);
    page->postMessage("showDialog", Json::parse(R"({"title":"Cancel the application?",)"
                                                R"("desc":"Your card application will be withdrawn.",)"
                                                R"("positiveStr":"Withdraw","positiveCallback":"onWithdraw"})")
                                        .value());
    RunLoop::main().runUntilIdle();
    return window;
}

// The page opens its pictures in the image browser, at the second of three.
std::shared_ptr<UIView> bridgeImagesPage()
{
    auto& loader = RemoteImageLoader::shared();
    loader.interceptRequestsForTesting(true);
    std::shared_ptr<ScriptedWebEngine> page;
    auto window = browserWindow(&page);
    page->postMessage("showImages", Json::parse(R"({"index":"1","imgList":[{"url":"https://h5.vorlix.app/p/1.png"},)"
                                                R"({"url":""},{"url":"https://h5.vorlix.app/p/2.png"},)"
                                                R"({"url":"https://h5.vorlix.app/p/3.png"}]})")
                                        .value());
    RunLoop::main().runUntilIdle();
    loader.deliver(*URL::fromString("https://h5.vorlix.app/p/2.png"),
                   UIImage::filled(UIColor(0.06, 0.3, 0.65, 1), {300, 200}, 1));
    RunLoop::main().runUntilIdle();
    loader.interceptRequestsForTesting(false);
    return window;
}

} // namespace

std::vector<Page> browserPages()
{
    return {
        {"browser-loading", loadingPage},
        {"browser-confirm", confirmPage},
        {"browser-bridge-dialog", bridgeDialogPage},
        {"browser-bridge-images", bridgeImagesPage},
    };
}

} // namespace gallery
