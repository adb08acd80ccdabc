#pragma once
// What the gallery programs share: a page is a name and the function that builds its view, and
// every gallery writes its pages the same way.
#include "platform/ui/core/UIView.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gallery {

using Page = std::pair<std::string, std::function<std::shared_ptr<UIView>()>>;

// The main of a gallery program called as `<program> <output folder>`: makes the folder, then
// builds the pages, lays each out and draws it at `scale` into <folder>/<name>.png, printing the
// name of each file written. Returns the exit status: 0 when every page was written, 1 when the
// folder cannot be made or a page was not written, 2 for a wrong call.
int writePages(int argc, char** argv, double scale, const std::function<std::vector<Page>()>& pages);

// The start of a gallery program that writes the user's data (the language it switches to):
// checks the call `<program> <output folder>`, makes <folder>/<name>-data and points
// VORLIX_HOME at it, so nothing reaches the user's own data. `status` is the exit status to
// return at once when it is not 0.
struct ScratchStart {
    std::filesystem::path folder = {};
    std::filesystem::path home = {};
    int status = 0;
};
ScratchStart startWithScratchHome(int argc, char** argv, const std::string& name);

// The first view of the tree (depth first) of type T that passes the test, or nullptr.
template <class T>
std::shared_ptr<T> firstView(const std::shared_ptr<UIView>& view, const std::function<bool(const T&)>& test)
{
    if (auto found = std::dynamic_pointer_cast<T>(view); found && test(*found)) {
        return found;
    }
    for (const auto& subview : view->subviews()) {
        if (auto found = firstView<T>(subview, test)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace gallery
