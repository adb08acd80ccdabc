/*
 * Creates labels for the gallery's pages and ties helper objects to a view's lifetime.
 */
#include "examples/platform-gallery/PageParts.hpp"

#include <utility>
#include <vector>

namespace gallery {

std::shared_ptr<UILabel> text(UIView& parent, const std::string& value, UIFont font, const UIColor& color, int lines)
{
    auto label = make<UILabel>();
    label->setFont(font);
    label->setTextColor(color);
    label->setNumberOfLines(lines);
    label->setText(value);
    parent.addSubview(label);
    return label;
}

void keepWith(UIView& owner, std::shared_ptr<void> object)
{
    // Each key is the address of its own heap byte; since none is freed while calls continue, no
    // two calls share a key.
    static std::vector<std::unique_ptr<char>> keys;
    keys.push_back(std::make_unique<char>());
    owner.setAssociatedObject(keys.back().get(), std::move(object));
}

} // namespace gallery
