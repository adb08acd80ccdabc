/*
 * Pushes the poster page at once when a record is given, else requests one and pushes from the
 * answer. Both paths set the model before the push, and the callback's copy of the pointer keeps
 * the page alive while the request runs.
 */
#include "app/invite/CommonInviteShare.hpp"

#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/invite/share/InviteShareViewController.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"

namespace Common {

void showInviteShare(const std::optional<InviterModel>& model)
{
    auto poster = make<InviteShareViewController>();
    if (model) {
        poster->model = model;
        push(poster, true);
        return;
    }
    showLoading();
    API::inviterData().apiRequest<InviterModel>(
        [poster](const APIModel<InviterModel>& answer, std::int64_t code, const std::string& msg) {
            // Hidden before the outcome is examined, so success and failure both clear it.
            hideLoading();
            const InviterModel* record = answer.asRecord();
            // A success code without a record counts as a failure.
            if (!isSuccess(code) || !record) {
                showToast(refusalText(code, msg));
                return;
            }
            poster->model = *record;
            push(poster, true);
        },
        true);
}

} // namespace Common
