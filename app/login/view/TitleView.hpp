#pragma once
// The page title header of the sign-in, sign-up and code pages (and of later forms): a large
// one-line title over a smaller subtitle that wraps, both left-aligned 24 points in from the
// sides. It sizes its own frame when it is made: one screen wide, as tall as the title line,
// plus 16, plus the subtitle wrapped at screenWidth() - 48. A too long title is truncated.
//
//     titleView_ = make<TitleView>(RS::login_Title(), RS::login_Subtitle());
//     header->addSubview(titleView_);
//     titleView_->snp().makeConstraints([&](ConstraintMaker& make) {
//         make.size().equalTo(titleView_->frame().size);
//         make.left().equalToSuperview();
//         make.top().equalToSuperview().offset(32);
//     });
//
// The frame is computed once: for another width or other texts, make a new view. The bare
// creation (make<TitleView>(frame)) builds no labels.
#include "app/base/view/BaseView.hpp"

#include <memory>
#include <string>
#include <utility>

class UILabel;

class TitleView : public BaseView {
public:
    explicit TitleView(CGRect frame = {}) : BaseView(frame) {}
    TitleView(const std::string& title, const std::string& subTitle);

    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UILabel>& subTitleLabel() const { return subTitleLabel_; }

protected:
    void initialize() override;

private:
    void setupViews(const std::string& title, const std::string& subTitle);

    // The texts until initialize() puts them into the labels; nothing for the bare creation.
    std::unique_ptr<std::pair<std::string, std::string>> texts_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> subTitleLabel_;
};
