#pragma once
// The invite tab's card of the invitation code and link: two copy rows in the invite style
// (TitleValueCopyView), "Invitation Code" over "Invitation Link", empty until a record arrives
// (their copy buttons copy nothing while empty). White, corners rounded at 6.
#include "app/base/view/BaseView.hpp"
#include "app/invite/model/InviterModel.hpp"

#include <memory>
#include <optional>

class TitleValueCopyView;

class InviteCodeView : public BaseView {
public:
    using BaseView::BaseView;

    const std::optional<InviterModel>& model() const { return model_; }
    // A record fills both rows (the code, then the link); none changes nothing.
    void setModel(const std::optional<InviterModel>& model);

    const std::shared_ptr<TitleValueCopyView>& codeView() const { return codeView_; }
    const std::shared_ptr<TitleValueCopyView>& linkView() const { return linkView_; }

protected:
    void initialize() override;

private:
    std::optional<InviterModel> model_;
    std::shared_ptr<TitleValueCopyView> codeView_;
    std::shared_ptr<TitleValueCopyView> linkView_;
};
