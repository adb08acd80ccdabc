/*
 * Takes card applications at POST "/card/apply" and turns each accepted one into a card waiting to
 * be issued. The handler reads the fields, checks product, paying asset, fee, address and photo,
 * and looks for the same application still waiting; these steps only read. Then it takes the fee
 * from the asset, numbers and inserts the card, and records the application that made it. The fee
 * goes first because it can still be refused, and a refusal must leave no card behind.
 */
#include "devserver/service/SandboxCardApplications.hpp"

#include "devserver/service/CardLife.hpp"
#include "devserver/store/Conversion.hpp"
#include "devserver/store/Money.hpp"
#include "devserver/store/NumberSequence.hpp"
#include "devserver/store/RecordColumns.hpp"
#include "devserver/service/SandboxCommon.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/Statement.hpp"

#include <sqlite3.h>

#include <optional>

namespace devserver {

using namespace sandbox;

namespace {

using Kind = RecordColumn::Kind;

// The application's keys, after the card it made.
const RecordColumns& applicationColumns()
{
    // cardId must stay first: the search for a repeated application starts at index 1 to leave it
    // out.
    static const RecordColumns columns = {
        {"cardId", "card_id", Kind::integer},
        {"categoryId", "category_id", Kind::integer},
        {"payAssetId", "pay_asset_id", Kind::integer},
        {"issuingFee", "issuing_fee", Kind::text},
        {"cardSuffix", "card_suffix", Kind::text},
        {"embossedName", "embossed_name", Kind::text},
        {"needDelivery", "need_delivery", Kind::flag},
        {"addressId", "address_id", Kind::integer},
        {"clientCardPhoto", "client_card_photo", Kind::text},
    };
    return columns;
}

// The application as sent, without its card; nothing when a key that must be a whole number is
// not one.
std::optional<nlohmann::json> applicationOf(const ReceivedRequest& request)
{
    // A key the request lacks stays out of the object, so the caller can tell it from a bad
    // number, which ends the call with nothing.
    nlohmann::json application = nlohmann::json::object();
    for (const char* key : {"categoryId", "payAssetId", "addressId"}) {
        if (request.field(key)) {
            const auto number = integerField(request, key);
            if (!number) {
                return std::nullopt;
            }
            application[key] = *number;
        }
    }
    for (const char* key : {"issuingFee", "cardSuffix", "embossedName", "clientCardPhoto"}) {
        if (const auto text = request.field(key)) {
            application[key] = *text;
        }
    }
    if (const auto delivery = request.field("needDelivery")) {
        // Only the exact text "true" asks for delivery; "1" or "True" counts as no.
        application["needDelivery"] = *delivery == "true";
    }
    return application;
}

// The next number of a card column, over every account and never one a deleted card had
// (NumberSequence.hpp).
std::int64_t nextCardNumber(Store& store, const char* sequence, const char* column)
{
    // COALESCE covers a table without cards, where MAX is NULL: 0 + 1 gives 1. With cards 1 to 7
    // and the last one deleted, this SELECT offers 7 again, and the named sequence has to move
    // past it. `column` goes into the SQL as it is, so pass fixed names only.
    Statement row(store.handle(), std::string("SELECT COALESCE(MAX(") + column + "), 0) + 1 FROM cards");
    return nextNumber(store, sequence, row.step() == SQLITE_ROW ? row.integer(0) : 1);
}

} // namespace

SandboxCardApplications::SandboxCardApplications(SandboxState& state, BehaviourTable& table) : state_(state)
{
    using As = ReadField::As;
    table.add("POST", "/card/apply",
              {.behaviour = [this](const ReceivedRequest& request, const std::string& email) { return apply(request, email); },
               .once = true,
               .reads = {{"categoryId", As::id},
                         {"payAssetId", As::id},
                         {"addressId", As::id},
                         {"issuingFee", As::amount},
                         {"cardSuffix"},
                         {"embossedName"},
                         {"clientCardPhoto"},
                         {"needDelivery", As::flag}}});
}

std::string SandboxCardApplications::cardApplications(const std::string& email)
{
    // Reads through the columns the handler writes, so a record holds the application's keys and
    // the cardId of its card.
    return dumped(accountRecords(state_.store, "card_applications", state_.accountId(email), applicationColumns()));
}

Answer SandboxCardApplications::apply(const ReceivedRequest& request, const std::string& email)
{
    const std::int64_t account = state_.accountId(email);
    auto application = applicationOf(request);
    // addressId may be missing, but one that was sent and is no whole number has already made
    // applicationOf return nothing.
    if (!application || !application->contains("categoryId") || !application->contains("payAssetId")) {
        return Answer::envelope(kParamError, "CategoryId, payAssetId and addressId are whole numbers");
    }
    const std::string feeText = request.field("issuingFee").value_or("");
    if (!isAmountText(feeText)) {
        return Answer::envelope(kParamError, "IssuingFee must be a decimal text");
    }
    const std::int64_t categoryId = (*application)["categoryId"];
    Statement product(state_.store.handle(), "SELECT fee_issuing FROM card_products WHERE id = ? LIMIT 1", {categoryId});
    if (product.step() != SQLITE_ROW) {
        return Answer::envelope(kParamError, "Card product not found");
    }
    const std::int64_t payAssetId = (*application)["payAssetId"];
    Statement asset(state_.store.handle(),
                    "SELECT row_id, currency, decimal_places FROM assets WHERE account = ? AND asset_id = ?",
                    {account, payAssetId});
    // The query asks for the account too, so another account's asset gets the same answer as an
    // unknown one.
    if (asset.step() != SQLITE_ROW) {
        return Answer::envelope(kParamError, "Asset not found");
    }
    // The fee is the service's own figure: the product's fee in USD charged in the paying asset.
    // A free product needs no rate.
    const std::string currency = asset.text(1);
    const Decimal productFee = product.isNull(0) || product.text(0).empty() ? Decimal() : Decimal::fromString(product.text(0));
    Decimal fee;
    if (!productFee.isZero()) {
        const auto rate = seededRate(state_.currencyRates, currency, "USD");
        if (!rate) {
            return Answer::envelope(kParamError, "No rate from " + currency + " to USD");
        }
        fee = chargeAtRate(productFee, *rate, static_cast<int>(asset.integer(2)));
    }
    if (fee.isNaN() || fee.isNegative()) {
        return Answer::envelope(kParamError, "Card product has no valid fee");
    }
    // The sent figure is only compared, never charged. An outdated one is refused with the current
    // fee in the text, before any money moves.
    if (exactAmount(feeText) != fee) {
        return Answer::envelope(kParamError, "The issuing fee is " + fee.stringValue() + " " + currency);
    }
    // The delivery address and the card's photo are the account's own, or unknown.
    if (application->contains("addressId") &&
        Statement(state_.store.handle(), "SELECT 1 FROM addresses WHERE row_id = ? AND account = ?",
                  {(*application)["addressId"].get<std::int64_t>(), account})
                .step() != SQLITE_ROW) {
        // A missing addressId passes; one that is sent is checked even when needDelivery is false.
        return Answer::envelope(kParamError, "Address does not exist");
    }
    if (namesAnotherUpload(state_, application->value("clientCardPhoto", ""), account)) {
        return Answer::envelope(kParamError, "ClientCardPhoto is no upload of this account");
    }

    // The same application again while its card waits to be issued: the repeat after a time-out.
    application->emplace("cardId", 0);
    // Used below without a check, which relies on applicationOf having stored whole numbers, texts
    // and a Boolean as the columns' kinds ask.
    const auto values = rowValues(*application, applicationColumns());
    std::string sameApplication = "SELECT 1 FROM card_applications a JOIN cards c ON c.account = a.account "
                                  "AND c.card_id = a.card_id WHERE a.account = ? AND c.status = 'PENDING_ISSUE'";
    std::vector<SqlValue> parameters = {account};
    // Starts after cardId, which is still 0 here. IS finds NULL equal to NULL where = would not,
    // so a column that is NULL in both applications does not hide the repeat. A single difference,
    // such as another embossedName, makes it a new application with its own fee.
    for (std::size_t i = 1; i < applicationColumns().size(); ++i) {
        sameApplication += std::string(" AND a.") + applicationColumns()[i].column + " IS ?";
        parameters.push_back((*values)[i]);
    }
    // Returning here keeps the repeat from being charged again. Once the card has left
    // PENDING_ISSUE, the same fields count as a new application.
    if (Statement(state_.store.handle(), sameApplication, parameters).step() == SQLITE_ROW) {
        return Answer::envelope(kSuccess);
    }

    if (!fee.isZero()) {
        // The balance is named by the asset's row_id, not by the asset_id the client sent.
        switch (sendOut(state_.store, {BalanceRef::Holder::asset, asset.integer(0)}, fee, "card issuing fee")) {
        case MoveResult::moved:
            break;
        case MoveResult::beyondBalance:
            return Answer::envelope(kParamError, "Insufficient balance");
        default:
            return Answer::envelope(kParamError, "IssuingFee does not fit the asset");
        }
    }
    // Drawn after the last refusal, so a refused application uses up no numbers.
    const std::int64_t cardId = nextCardNumber(state_.store, "card", "card_id");
    const std::int64_t cardAssetId = nextCardNumber(state_.store, "card_asset", "card_asset_id");
    // The card copies the product's terms as they stand now. If several product rows share the id,
    // LIMIT 1 still makes one card. cardAssetId is bound before cardId, as in the column list;
    // swapped, both would still be accepted as whole numbers.
    Statement(state_.store.handle(),
              "INSERT INTO cards (account, balance, card_asset_id, card_id, currency, currency_icon, currency_symbol, "
              "daily_atm_limit, daily_consumption_limit, decimal_places, feature, fee_month, level, name, network, "
              "recharge_fee_rate, status, style_config, type) "
              "SELECT ?, '0', ?, ?, currency, currency_icon, currency_symbol, daily_atm_limit, daily_consumption_limit, "
              "decimal_places, feature, fee_month, level, name, network, recharge_fee_rate, 'PENDING_ISSUE', "
              "style_config, type FROM card_products WHERE id = ? ORDER BY row_id LIMIT 1",
              {account, cardAssetId, cardId, categoryId})
        .run();
    (*application)["cardId"] = cardId;
    std::vector<SqlValue> row = {account};
    // Computed anew because `values` still has 0 for the card. With the account in front, the nine
    // columns make ten values.
    const auto recorded = rowValues(*application, applicationColumns());
    row.insert(row.end(), recorded->begin(), recorded->end());
    Statement(state_.store.handle(),
              "INSERT INTO card_applications (account, " + columnNames(applicationColumns()) + ") VALUES (" +
                  placeholders(applicationColumns().size() + 1) + ")",
              row)
        .run();
    // The name to emboss is the card's holder from now on, as the card face shows it.
    if (!application->value("embossedName", "").empty()) {
        // Must follow the INSERT of the card, or the UPDATE finds no row.
        Statement(state_.store.handle(), "UPDATE cards SET card_holder = ? WHERE account = ? AND card_id = ?",
                  {cardHolderName(state_, account, cardId, email), account, cardId})
            .run();
    }
    return Answer::envelope(kSuccess);
}

} // namespace devserver
