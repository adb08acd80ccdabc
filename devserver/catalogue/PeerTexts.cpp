#include "devserver/catalogue/PeerTexts.hpp"

#include "devserver/http/ReceivedRequest.hpp"
#include "devserver/service/SandboxSupport.hpp"

#include <nlohmann/json.hpp>

#include <cctype>
#include <string_view>
#include <vector>

namespace devserver {

namespace {

struct PeerText {
    std::string_view english;
    std::string_view chinese;
};

// Every text the peer sends, English then Simplified Chinese, in the words of the app's own
// Chinese texts. A new message or catalogue text adds its row here.
constexpr PeerText kTexts[] = {
    // The store and the token.
    {"the server's store is busy", "服务器繁忙，请稍后重试"},
    {"the server's store refused the change", "服务器未能保存更改，请稍后重试"},
    {"token invalid", "登录已失效，请重新登录"},
    // Accounts, codes and credentials.
    {"account exists", "该账户已存在"},
    {"account does not exist", "账户不存在"},
    {"User does not exist", "用户不存在"},
    {"incorrect account or password", "账户或密码错误"},
    {"incorrect password", "密码错误"},
    {"verification code error", "验证码错误"},
    {"no verification code was sent to this address", "未向该地址发送验证码"},
    {"the verification code has expired; ask for a new one", "验证码已过期，请重新获取"},
    {"too many wrong tries; ask for a new verification code", "错误次数过多，请重新获取验证码"},
    {"the verification code has already been used; ask for a new one", "验证码已使用，请重新获取"},
    {"wait %@ seconds before asking for a new code", "请 %@ 秒后再获取验证码"},
    {"wait 1 second before asking for a new code", "请 1 秒后再获取验证码"},
    {"this token was already refreshed; only the newest one refreshes", "登录已失效，请重新登录"},
    {"dest is required", "请输入邮箱地址或手机号码"},
    {"dest is neither an e-mail address nor a phone number", "请输入正确的邮箱地址或手机号码"},
    {"type must be EMAIL", "验证码类型须为邮箱"},
    {"type must be EMAIL for an e-mail address or PHONE for a phone number", "邮箱地址的验证码类型须为邮箱，手机号码的须为手机"},
    {"email and password are required", "请输入邮箱地址和密码"},
    {"email, password and verificationCode are required", "请输入邮箱地址、密码和验证码"},
    {"email is not an e-mail address", "邮箱地址格式错误"},
    {"email, oldCode and newCode are required", "请输入新邮箱地址和两个验证码"},
    {"oldPassword and newPassword are required", "请输入原密码和新密码"},
    {"that is already the account's e-mail address", "该邮箱地址已是当前账户的邮箱"},
    {"the e-mail address could not be changed", "邮箱地址修改失败"},
    // Identity and uploads.
    {"The ID number has been bound to another account", "该证件号码已绑定其他账户"},
    {"the identity has already been submitted", "身份信息已提交"},
    {"photos must be this account's uploads", "照片须为本账户上传的图片"},
    {"profilePhoto is no upload of this account", "头像须为本账户上传的图片"},
    {"clientCardPhoto is no upload of this account", "卡面照片须为本账户上传的图片"},
    {"the body must hold exactly one non-empty file", "请上传一个非空文件"},
    {"the file is no JPEG or PNG picture", "仅支持 PNG 或 JPG 格式的图片"},
    {"uploadType is none of the upload purposes", "上传类型无效"},
    // Addresses.
    {"address does not exist", "地址不存在"},
    {"country is not a region code", "国家/地区代码无效"},
    {"the address was not saved", "地址保存失败"},
    // Cards and their applications.
    {"card not found", "未找到该卡片"},
    {"No such card", "未找到该卡片"},
    {"card data not available", "暂无卡片信息"},
    {"card number and cvv are required", "请输入卡号和 CVV"},
    {"card status %@ does not allow this", "卡片当前状态（%@）不支持此操作"},
    {"the PIN must be 6 digits", "PIN 须为 6 位数字"},
    {"reason is required", "请选择注销原因"},
    {"countryCode and mobilePhone are required", "请输入区号和手机号码"},
    {"verify the new number with an SMS code first", "请先通过短信验证码验证新号码"},
    {"card product not found", "未找到该卡片产品"},
    {"categoryId, payAssetId and addressId are whole numbers", "卡片产品、付款资产和地址的编号须为整数"},
    {"issuingFee must be a decimal text", "开卡费格式错误"},
    {"issuingFee does not fit the asset", "开卡费与付款资产的精度不符"},
    {"The issuing fee is %@ %@", "开卡费为 %@ %@"},
    {"card product has no valid fee", "该卡片产品的开卡费无效"},
    {"activity not found", "未找到该活动"},
    // Money.
    {"Insufficient balance", "余额不足"},
    {"insufficient balance", "余额不足"},
    {"asset not found", "未找到该资产"},
    {"No such asset", "未找到该资产"},
    {"No such card or asset", "未找到该卡片或资产"},
    {"Enter an amount above zero", "请输入大于 0 的金额"},
    {"Invalid amount", "金额无效"},
    {"The amount is too small", "金额过小"},
    {"The amount has too many decimal places", "金额的小数位数过多"},
    {"Too many decimal places", "小数位数过多"},
    {"The money could not be moved", "资金划转失败"},
    {"Your account still holds money: withdraw it from your cards and wallet before deleting the account",
     "您的账户仍有余额，请先从卡片和钱包中提现，再注销账户"},
    {"The card still holds money and no wallet asset can take it back", "卡内仍有余额，且没有可退回的钱包资产"},
    {"No rate from %@ to %@ to take the card's balance back to the wallet", "暂无 %@ 兑 %@ 的汇率，无法将卡内余额退回钱包"},
    {"The card's balance could not be taken back to the wallet", "卡内余额退回钱包失败"},
    {"Nothing can be changed: the app's data folder is read-only, so this run only shows what is stored",
     "应用数据文件夹为只读，本次运行仅显示已保存的内容，无法进行任何更改"},
    {"Card cancelled", "卡片已注销"},
    {"The amount has more digits than can be held", "金额位数过多"},
    {"The balance would pass the most it can hold", "余额将超过上限"},
    {"The balance cannot hold this amount exactly", "余额无法精确记入该金额"},
    {"The amount converts to zero at this rate", "按当前汇率兑换后金额为 0"},
    {"rate not found", "未找到汇率"},
    {"No rate from %@ to %@", "暂无 %@ 兑 %@ 的汇率"},
    {"Choose two different assets", "请选择两种不同的资产"},
    {"The exchange could not be made", "兑换失败"},
    {"userIdOrEmail is required", "请输入收款人邮箱或 UID"},
    {"You cannot transfer to yourself", "不能向自己转账"},
    {"The transfer could not be made", "转账失败"},
    {"Unsupported network", "不支持该网络"},
    {"Address is required", "请输入地址"},
    {"Minimum limit:%@", "最低限额：%@"},
    {"The receive amount does not match the network fee", "到账金额与网络手续费不符"},
    {"yearMonth must be yyyy-MM", "月份格式须为 yyyy-MM"},
    // A field the request lacks, by its key.
    {"%@ is required", "%@ 为必填项"},

    // The catalogue: the card tab's tiles and the detail page's rows.
    {"Deposit", "充值"},
    {"Withdraw", "提现"},
    {"Lock", "锁定"},
    {"CVV", "CVV"},
    {"Card Data", "卡片信息"},
    {"Change PIN", "修改 PIN"},
    {"Lock Card", "锁定卡片"},
    {"Change Phone", "修改手机号码"},
    // Product and card names.
    {"Vorlix Black", "Vorlix 黑金卡"},
    {"Vorlix Blue", "Vorlix 蓝卡"},
    {"Vorlix Basic", "Vorlix 基础卡"},
    {"Vorlix Travel", "Vorlix 旅行卡"},
    // Benefits.
    {"Cashback", "返现"},
    {"1% on every purchase", "每笔消费返现 1%"},
    {"Cashback: 1% on every purchase.", "返现：每笔消费返现 1%。"},
    {"Travel", "旅行"},
    {"No foreign fees", "免境外手续费"},
    {"Travel: No foreign fees.", "旅行：免境外手续费。"},
    {"Lounge", "贵宾厅"},
    {"Airport lounges", "机场贵宾厅"},
    {"Lounge: Airport lounges.", "贵宾厅：机场贵宾厅。"},
    {"Top-up", "充值"},
    {"Free from USDT", "USDT 充值免费"},
    {"Top-up: Free from USDT.", "充值：USDT 充值免费。"},
    {"Support", "客服"},
    {"Around the clock", "全天候服务"},
    {"Support: Around the clock.", "客服：全天候服务。"},
    {"Monthly fee", "月费"},
    {"Free ATM", "免费 ATM 取现"},
    {"Travel cover", "旅行保障"},
    {"On trips paid with the card", "使用本卡支付的行程均可享受"},
};

constexpr std::string_view kPlaceholder = "%@";

// The parts of `text` that the "%@" of `pattern` stand for, in order; nothing when it does not
// fit the pattern.
std::optional<std::vector<std::string_view>> placeholderValues(std::string_view pattern, std::string_view text)
{
    std::vector<std::string_view> pieces;
    for (std::size_t from = 0;;) {
        const std::size_t at = pattern.find(kPlaceholder, from);
        pieces.push_back(pattern.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) {
            break;
        }
        from = at + kPlaceholder.size();
    }
    if (pieces.size() < 2 || !text.starts_with(pieces.front()) || !text.ends_with(pieces.back()) ||
        text.size() < pieces.front().size() + pieces.back().size()) {
        return std::nullopt;
    }
    std::vector<std::string_view> values;
    std::size_t position = pieces.front().size();
    const std::size_t end = text.size() - pieces.back().size();
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        const std::size_t at = text.find(pieces[i], position);
        if (at == std::string_view::npos || at + pieces[i].size() > end) {
            return std::nullopt;
        }
        values.push_back(text.substr(position, at - position));
        position = at + pieces[i].size();
    }
    values.push_back(text.substr(position, end - position));
    return values;
}

// `pattern` with its "%@" replaced by `values`, in order.
std::string filledIn(std::string_view pattern, const std::vector<std::string_view>& values)
{
    std::string text;
    std::size_t from = 0;
    for (const std::string_view value : values) {
        const std::size_t at = pattern.find(kPlaceholder, from);
        if (at == std::string_view::npos) {
            break;
        }
        text.append(pattern.substr(from, at - from)).append(value);
        from = at + kPlaceholder.size();
    }
    return text.append(pattern.substr(from));
}

// The Chinese text of the row of exactly `english`.
std::optional<std::string> exactChineseText(std::string_view english)
{
    for (const PeerText& text : kTexts) {
        if (text.english == english) {
            return std::string(text.chinese);
        }
    }
    return std::nullopt;
}

bool isChineseLocale(std::string locale)
{
    for (char& c : locale) {
        c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return locale == "zh" || locale.starts_with("zh-hans") || locale == "zh-cn" || locale == "zh-sg";
}

} // namespace

Language requestLanguage(const ReceivedRequest& request)
{
    const auto facts = nlohmann::json::parse(request.header("GeneralParam").value_or(""), nullptr, false);
    const auto locale = facts.is_object() ? facts.find("locale") : facts.end();
    return locale != facts.end() && locale->is_string() && isChineseLocale(locale->get<std::string>()) ? Language::chinese
                                                                                                        : Language::english;
}

std::optional<std::string> chineseText(const std::string& english)
{
    if (auto text = exactChineseText(english)) {
        return text;
    }
    for (const PeerText& text : kTexts) {
        if (text.english.find(kPlaceholder) == std::string_view::npos) {
            continue;
        }
        if (const auto values = placeholderValues(text.english, english)) {
            return filledIn(text.chinese, *values);
        }
    }
    return std::nullopt;
}

std::string peerText(const std::string& english, Language language)
{
    if (language == Language::chinese) {
        if (auto text = chineseText(english)) {
            return *text;
        }
    }
    return english;
}

void translateCatalogue(nlohmann::json& record, Language language)
{
    if (language == Language::english) {
        return;
    }
    if (record.is_array()) {
        for (auto& item : record) {
            translateCatalogue(item, language);
        }
        return;
    }
    if (!record.is_object()) {
        return;
    }
    for (auto& [key, value] : record.items()) {
        if (value.is_structured()) {
            translateCatalogue(value, language);
        } else if (value.is_string() && (key == "name" || key == "title" || key == "subtitle" || key == "desc")) {
            // Exact rows only: a name is never read as a message with a varying part.
            if (auto text = exactChineseText(value.get_ref<const std::string&>())) {
                value = *text;
            }
        } else if (value.is_string() && key == "styleConfig") {
            auto style = nlohmann::json::parse(value.get<std::string>(), nullptr, false);
            if (style.is_object()) {
                translateCatalogue(style, language);
                value = sandbox::dumped(style);
            }
        }
    }
}

} // namespace devserver
