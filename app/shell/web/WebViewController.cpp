#include "app/shell/web/WebViewController.hpp"

void WebViewController::initialize()
{
    UIViewController::initialize();
    if (!title_.empty()) {
        setTitle(title_);
    }
}
