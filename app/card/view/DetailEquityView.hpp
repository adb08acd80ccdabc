#pragma once
// The card-benefit block under the card face of the card detail page, made with no arguments at
// its own size ((screenWidth - 48) x 140, Color::background(), its bottom corners rounded 14 once,
// at creation): a tab with the card's name at the top left ("Standard Card" until a card is set;
// EdgeLabel, insets 16 each side, 34 high, 32 from the top, its right end rounded 17 at every
// layout pass), "More" level with it 16 from the right (the arrow, tinted Color::systemBlue(), 8
// after the word at every layout pass), and up to four benefit tiles.
//
// setModel(card): nothing for none (the name, the list and the tiles stay); else the tab takes
// the card's `name` and the benefits become those of its style (none without a parsed style).
// The tiles are the first four benefits (DetailEquityItemView: the benefit's `title` over its
// `subtitle`, 62 x 34), their bottoms at 118, from x 16 with the gap of four tiles
// ((screenWidth - 328) / 3) whatever their number; a new list replaces every tile. "More" opens
// MoreEquitiesSheet with the whole list (empty before any card). Labels are one line and
// unclipped, so a long text may run into its neighbour.
//
// make<DetailEquityView>(frame) builds nothing.
#include "app/base/view/BaseView.hpp"
#include "app/card/model/CardEquity.hpp"
#include "app/card/model/CardModel.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class EdgeLabel;
class UIButton;
class UILabel;

class DetailEquityItemView : public BaseView {
public:
    DetailEquityItemView(std::string title, std::string subtitle);

protected:
    void initialize() override;

private:
    std::string title_;
    std::string subtitle_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> subtitleLabel_;
};

class DetailEquityView : public BaseView {
public:
    DetailEquityView();
    explicit DetailEquityView(CGRect frame) : BaseView(frame) {}

    const std::optional<CardModel>& model() const { return model_; }
    void setModel(const std::optional<CardModel>& model);

    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    void setupViews();
    void setEquitys(std::vector<CardEquity> equitys);
    void handleEquity(const std::vector<CardEquity>& equitys);

    bool builds_ = false; // made with the block's own frame
    std::optional<CardModel> model_;
    std::vector<CardEquity> equitys_;
    std::shared_ptr<EdgeLabel> titleLabel_;
    std::shared_ptr<UIButton> moreButton_;
};
