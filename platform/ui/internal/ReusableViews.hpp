#pragma once
// The reuse bookkeeping of tables and collection views: classes registered per reuse
// identifier, and the views waiting to be reused. Internal to platform/ui/lists.
//
// A registered class is made with AnyClass::makeInstance(), that is make<T>() without
// arguments; the default constructors of cells and header views take their reuse identifier
// and frame from the arguments pending here (takePendingArguments()), so that a class made
// by a table is made as init(style:reuseIdentifier:) or init(frame:) would make it.
#include "platform/foundation/AnyClass.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/lists/IndexPath.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIView;

struct ReusableViewArguments {
    std::string reuseIdentifier;
    CGRect frame;
};

// The arguments of the view being made by a table or collection view, taken (and cleared) by
// the first constructor that asks; empty arguments when none are pending.
ReusableViewArguments takePendingArguments();

class ReusableViews {
public:
    void registerClass(const std::string& identifier, AnyClass type);
    bool isRegistered(const std::string& identifier) const;

    // A new view of the class registered under `identifier`, made with these arguments, or
    // nullptr when none is registered (or the class is not a view).
    std::shared_ptr<UIView> make(const std::string& identifier, CGRect frame) const;
    // As make() for a cell the data source must have: an identifier with no class that can be
    // made is a programming error, logged in the name of `owner` before the process aborts
    // (the platform raises here).
    std::shared_ptr<UIView> makeCell(const char* owner, const std::string& identifier, CGRect frame) const;

    // Keeps a view for reuse; `lastPath` is where it was shown.
    void enqueue(const std::string& identifier, std::shared_ptr<UIView> view, std::optional<IndexPath> lastPath);
    // A waiting view of `identifier`: the one last shown at `preferred` when there is one, else
    // the one waiting longest; nullptr when none waits.
    std::shared_ptr<UIView> dequeue(const std::string& identifier, std::optional<IndexPath> preferred);
    void clear() { waiting_.clear(); }

private:
    struct Waiting {
        std::shared_ptr<UIView> view;
        std::optional<IndexPath> lastPath;
    };
    std::map<std::string, AnyClass> classes_;
    std::map<std::string, std::vector<Waiting>> waiting_;
};
