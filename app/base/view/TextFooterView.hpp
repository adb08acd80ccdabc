#pragma once
// A ready-made section footer: one line of grey text 15 points in, centred in the 45-point
// footer, that runs `block` when the text itself is tapped (the block in place at the moment of
// the tap; none: nothing). Register and dequeue it like every header-footer view; reuse keeps
// the last text and block until the screen assigns new ones.
//
//     auto footer = tableView.dequeueReusableHeaderFooterView(viewID<TextFooterView>());
//     footer->setText(RS::card_Terms());
//     footer->setBlock([weak = weakOf(this)] { ... });
#include "app/base/cell/BaseHeaderFooterView.hpp"

#include <functional>
#include <memory>
#include <string>

class UILabel;

class TextFooterView : public BaseHeaderFooterView {
public:
    using BaseHeaderFooterView::BaseHeaderFooterView;

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::function<void()>& block() const { return block_; }
    void setBlock(std::function<void()> block) { block_ = std::move(block); }

    CGFloat viewHeight() const override { return 45; }

protected:
    void setupViews() override;

private:
    void textTapped();

    std::string text_;
    std::function<void()> block_;
    std::shared_ptr<UILabel> textL_;
};
