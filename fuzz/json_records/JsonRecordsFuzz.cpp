// The JSON reader and writer, and the mapping of every record the app reads from the server.
//
// Input: the first byte picks the record type, the rest is JSON text. Properties: parsing
// never crashes; a value that parsed writes text that parses back to the same value and is
// written the same again; a record mapped from it writes text that maps to a record written
// the same (mapping is stable over its own output), and a list maps element by element.
#include "app/account/kyc/model/KycDataModel.hpp"
#include "app/account/kyc/model/KycStatusModel.hpp"
#include "app/account/user/model/LoginRegisterResponse.hpp"
#include "app/account/user/model/UserModel.hpp"
#include "app/address/model/AddressDetailModel.hpp"
#include "app/card/model/CardCvvModel.hpp"
#include "app/card/model/CardEquity.hpp"
#include "app/card/model/CardFreeActivityDetailModel.hpp"
#include "app/card/model/CardModel.hpp"
#include "app/card/model/CardOperation.hpp"
#include "app/card/model/CardResponseModel.hpp"
#include "app/card/model/CardStyleInfo.hpp"
#include "app/card/model/CardTypeModel.hpp"
#include "app/common/model/RegionModel.hpp"
#include "app/common/model/VersionModel.hpp"
#include "app/invite/model/InviteRecordsModel.hpp"
#include "app/invite/model/InviterModel.hpp"
#include "app/network/CommonResponse.hpp"
#include "app/popup/TextActionSheetModel.hpp"
#include "app/profile/model/ServiceModel.hpp"
#include "app/shell/web/BridgeDialogModel.hpp"
#include "app/tools/runinfo/RunInfo.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"
#include "app/wallet/model/CryptoDepositInfoModel.hpp"
#include "app/wallet/model/CryptoWithdrawInfoModel.hpp"
#include "app/wallet/model/CurrencyRateModel.hpp"
#include "app/wallet/model/ExchangeRecordsModel.hpp"
#include "app/wallet/model/IncomeAndSpendModel.hpp"
#include "app/wallet/model/TransferModel.hpp"
#include "app/wallet/model/WalletFundFlowModel.hpp"
#include "fuzz/support/FuzzCheck.hpp"
#include "fuzz/support/ScratchProcess.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/JsonMapping.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

namespace {

// Every record declared with VORLIX_MAPPABLE in the app; a new one joins this list.
using Records = std::tuple<CommonResponse, UserModel, LoginRegisterResponse, KycStatusModel, KycDataModel,
                           VersionModel, RegionModel, BridgeDialogModel, CardEquity, CardResponseModel,
                           CardStyleInfo, CardModel, CardTypeModel, CardOperation, CardCvvModel,
                           WalletFundFlowModel, AssetBalanceModel, CurrencyRateModel, TextActionSheetModel,
                           RunInfo, AddressDetailModel, InviterModel, InviteRecordsModel, ServiceModel,
                           TransferModel, CryptoDepositInfoModel, CryptoWithdrawInfoModel, ExchangeRecordsModel,
                           IncomeAndSpendModel, CardFreeActivityInfoModel, CardFreeActivityOngoingModel,
                           CardFreeActivityDetailModel>;

// Every number of the tree converts without fault; a whole number that fits is written back as
// its own text, and the text of any number makes the same number again.
void checkNumbers(const Json& value, std::string_view input)
{
    if (const auto* lexeme = value.numberLexeme()) {
        fuzz::check(Json::number(*lexeme) == value, "a number's text makes the same number", input);
        value.asDouble();
        if (auto whole = value.asInt64(); whole && *lexeme != "-0") {
            fuzz::check(std::to_string(*whole) == *lexeme, "a whole number reads as its own text", input);
        }
    } else if (const auto* array = value.asArray()) {
        for (const auto& element : *array) {
            checkNumbers(element, input);
        }
    } else if (const auto* members = value.asObject()) {
        for (const auto& [key, member] : *members) {
            checkNumbers(member, input);
        }
    }
}

void checkValue(const Json& value, std::string_view input)
{
    checkNumbers(value, input);
    const std::string written = value.dump();
    auto again = Json::parse(written);
    fuzz::check(again.has_value(), "written JSON parses again", input);
    fuzz::check(*again == value, "written JSON parses to the same value", input);
    fuzz::check(again->dump() == written, "written JSON is written the same again", input);
}

template <class T>
void checkRecord(const Json& value, std::string_view input)
{
    const T record = fromJSON<T>(value);
    const std::string written = toJSONText(record);
    auto reread = fromJSONText<T>(written);
    fuzz::check(reread.has_value(), "a written record is an object", input);
    fuzz::check(toJSONText(*reread) == written, "a written record maps to the same record", input);

    const auto list = listFromJSON<T>(value);
    if (const auto* array = value.asArray()) {
        std::size_t objects = 0;
        for (const auto& element : *array) {
            objects += element.isObject() ? 1 : 0;
        }
        fuzz::check(list.size() == objects, "a list maps each of its objects", input);
    } else {
        fuzz::check(list.empty(), "only an array maps to a list", input);
    }
}

template <std::size_t... I>
void checkRecordAt(std::size_t index, const Json& value, std::string_view input, std::index_sequence<I...>)
{
    ((index == I ? checkRecord<std::tuple_element_t<I, Records>>(value, input) : void()), ...);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::useScratchProcess();
    const auto input = fuzz::asText(data, size);
    if (input.empty()) {
        return 0;
    }
    const auto text = input.substr(1);
    auto value = Json::parse(text);
    if (!value) {
        return 0;
    }
    checkValue(*value, input);
    constexpr std::size_t count = std::tuple_size_v<Records>;
    checkRecordAt(static_cast<unsigned char>(input[0]) % count, *value, input, std::make_index_sequence<count>{});
    return 0;
}
