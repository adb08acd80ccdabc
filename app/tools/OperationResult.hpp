#pragma once
// What the result page of a money operation (deposit, withdraw, exchange, transfer, crypto
// withdraw) shows for the status of the server's answer. Only the server's own word counts:
//
//     status of the answer             page
//     exactly "SUCCESS"                icon_success, "Success", then the operation's own subtitle
//     exactly "FAILURE"                icon_failure, "Failure", "Failure"
//     anything else ("PENDING", "", a  icon_pending, "Pending", "Pending"
//     lower-case or a new text)
//
// so money the server did not confirm as moved is never shown as moved. (CardResponseModel's
// u_status counts any unknown text as success for the screens that list records; a screen that
// tells the outcome of its own operation goes through these two functions.)
//
//     auto page = make<ResultViewController>();
//     updateOperationResult(*page, answer.status, RS::deposit_Successful());
#include "app/card/model/CommonStatus.hpp"

#include <cstdint>
#include <optional>
#include <string>

class ResultViewController;

// The status the page shows for the answer's status text, by the table above.
CommonStatus operationResultStatus(const std::string& status);

// Fills the page by the table above.
void updateOperationResult(ResultViewController& page, const std::string& status, const std::string& successSubtitle);

// The amount pill between the page's title and subtitle ("Received 10 USD"): Roboto 16 in
// systemBlue on lightBackground1, 56 high, 24 points of inset at each side, 24 above and below.
void insertAmountPill(ResultViewController& page, const std::string& text);

// What a money screen shows when its request brought no record: Common::refusalText for a
// failed request, else the successful envelope's own message (nothing when it has none).
std::optional<std::string> answerFailureText(std::int64_t code, const std::string& msg);
