#pragma once
// The receive-code screen: the signed-in user's receive-code card (CodeView.hpp) on the theme
// colour, and under it a "Transfer" row that pushes the payee step of a transfer. A list screen
// whose whole content is its table header (36 + the card + 16 + 74 + 24 high); the table never
// has rows and never shows the empty overlay. Made without arguments and pushed; every opening
// makes a new screen and so a new card, whose amount and currency last as long as the screen.
// It sends no request of its own.
//
// The bar, while the screen is on top: background Color::theme() and a white title in Roboto 16.
// The title attributes it replaces are kept at each appearance and put back when it disappears,
// so the screens pushed above it and the one under it keep their own title colour (one bar
// serves the whole stack). The back button (icon_back_alpha) pops it, animated.
#include "app/base/table/BaseTableViewController.hpp"
#include "platform/ui/text/TextAttributes.hpp"

#include <memory>
#include <optional>

class CodeView;
class ImageTextView;
class UIImageView;

class CodeViewController : public BaseTableViewController {
public:
    const std::shared_ptr<CodeView>& codeView() const { return codeView_; }
    const std::shared_ptr<UIView>& sendView() const { return sendView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    void setupTableHeaderViews() override;

private:
    void setupViews();

    std::shared_ptr<CodeView> codeView_;
    std::shared_ptr<UIView> sendView_;
    std::shared_ptr<ImageTextView> sendIconTextView_;
    std::shared_ptr<UIImageView> sendArrowImageView_;
    // The bar's title attributes from before this screen's last appearance.
    std::optional<TextAttributes> barTitleAttributes_;
};
