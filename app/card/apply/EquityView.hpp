#pragma once
// The benefit block of the card-product pages, made with no arguments at its own size
// ((screenWidth - 48) x 152, Color::background(), radius 6, clipped): "Credit Card Equity" 16 from
// the left and 18 from the top, "More" 16 from the right level with it (the arrow, tinted
// Color::systemBlue(), 6 after the word at every layout pass), and up to four tiles.
//
// setCard / setCardType: nothing for none. A card or product without a style empties the block
// (no tiles, no benefits: "More" then lists nothing), so another product's benefits never stay;
// otherwise the benefits become its style's `equitys`. The later assignment decides. The tiles
// are the first four (EquityItemView: the benefit's icon, 42 x 42 at the top, over its title
// and subtitle, 62 x 84), their tops at 50, from x 16 with the gap of four tiles
// ((screenWidth - 328) / 3) whatever their number; a new list replaces every tile. "More" opens
// MoreEquitiesSheet with the whole list at the moment of the tap. A tile's icon that is empty or
// fails leaves its area blank; labels are one line and unclipped.
//
// This block and the card detail page's DetailEquityView follow one formula but stay two
// classes; they share only the sheet. make<EquityView>(frame) builds nothing.
#include "app/base/view/BaseView.hpp"
#include "app/card/model/CardEquity.hpp"
#include "app/card/model/CardModel.hpp"
#include "app/card/model/CardTypeModel.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIButton;
class UIImageView;
class UILabel;

class EquityItemView : public BaseView {
public:
    EquityItemView(std::optional<std::string> image, std::string title, std::string subtitle);

protected:
    void initialize() override;

private:
    std::optional<std::string> image_;
    std::string title_;
    std::string subtitle_;
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> subtitleLabel_;
};

class EquityView : public BaseView {
public:
    EquityView();
    explicit EquityView(CGRect frame) : BaseView(frame) {}

    const std::optional<CardModel>& card() const { return card_; }
    void setCard(const std::optional<CardModel>& card);
    const std::optional<CardTypeModel>& cardType() const { return cardType_; }
    void setCardType(const std::optional<CardTypeModel>& cardType);
    const std::vector<CardEquity>& equities() const { return equities_; }

    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    void setupViews();
    void handleEquity(const std::optional<CardStyleInfo>& style);

    bool builds_ = false; // made with the block's own frame
    std::optional<CardModel> card_;
    std::optional<CardTypeModel> cardType_;
    std::vector<CardEquity> equities_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIButton> moreButton_;
};
