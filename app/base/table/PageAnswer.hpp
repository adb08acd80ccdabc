#pragma once
// The completion of a paged list's request: a successful answer's rows go to handle(rows, page),
// anything else to handleFailure(page, code), or to `failure` when one is given (a list that
// tells no failure of its own); nothing happens once the screen has gone.
//
//     const PageRequest page = pageRequest();
//     API::exchangeAllRecords(page.page, APIManager::pagesize)
//         .apiRequest<ExchangeRecordsModel>(pageAnswer<ExchangeRecordsModel>(*this, page));
#include "app/base/table/BaseTableViewController.hpp"
#include "app/network/APIModel.hpp"
#include "app/network/CommonNetwork.hpp"
#include "platform/foundation/Object.hpp"

#include <cstdint>
#include <functional>
#include <string>

template <class Model>
APICompletion<Model> pageAnswer(BaseTableViewController& screen, PageRequest page,
                                std::function<void(BaseTableViewController&, std::int64_t code)> failure = nullptr)
{
    return [weak = weakOf(&screen), page, failure = std::move(failure)](const APIModel<Model>& answer,
                                                                          std::int64_t code, const std::string&) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        const auto* list = answer.asList();
        if (Common::isSuccess(code) && list) {
            self->handle(toAnys(*list), page);
        } else if (failure) {
            failure(*self, code);
        } else {
            self->handleFailure(page, code);
        }
    };
}
