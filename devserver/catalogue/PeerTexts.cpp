/*
 * Chooses between English and Simplified Chinese for an answer and turns the peer's English texts
 * into Chinese. The English text itself is the key: one constant table pairs it with its Chinese,
 * and a row may hold "%@" where a message varies. Single messages go through peerText, which tries
 * an exact row, then the rows with placeholders, and falls back to the English. Whole JSON records
 * go through translateCatalogue, which changes them in place and uses exact rows alone. The
 * language comes from the request's headers, or for web pages from the address first.
 */
#include "devserver/catalogue/PeerTexts.hpp"

#include "devserver/http/ReceivedRequest.hpp"
#include "devserver/service/SandboxSupport.hpp"

#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <string_view>
#include <vector>

namespace devserver {

namespace {

// One row of the table. Both texts are views of string literals, which live as long as the
// program, so a row owns nothing and the table can be constexpr. Where the English has "%@", the
// Chinese needs as many, and in the same order, because the values are carried over by position.
struct PeerText {
    // The key, compared byte for byte: a change of case, punctuation or spacing in the sender's
    // text makes the row miss, and the answer then stays English.
    std::string_view english;
    // The answer, with "%@" wherever a value taken from the English text is to go.
    std::string_view chinese;
};

// Every text the peer sends, English then Simplified Chinese, in the words of the app's own
// Chinese texts. A new message or catalogue text adds its row here.
constexpr PeerText kTexts[] = {
    // The store and the token.
    {"The server's store is busy", "服务器繁忙，请稍后重试"},
    {"The server's store refused the change", "服务器未能保存更改，请稍后重试"},
    {"Token invalid", "登录已失效，请重新登录"},
    {"The device's clock is wrong, or the request is too old: set the clock and try again",
     "设备时间不准确或请求已过期，请校准时间后重试"},
    // Accounts, codes and credentials.
    {"Account exists", "该账户已存在"},
    {"Account does not exist", "账户不存在"},
    {"User does not exist", "用户不存在"},
    {"Incorrect account or password", "账户或密码错误"},
    {"Incorrect password", "密码错误"},
    {"Verification code error", "验证码错误"},
    {"No verification code was sent to this address", "未向该地址发送验证码"},
    {"The verification code has expired; ask for a new one", "验证码已过期，请重新获取"},
    {"Too many wrong tries; ask for a new verification code", "错误次数过多，请重新获取验证码"},
    {"The verification code has already been used; ask for a new one", "验证码已使用，请重新获取"},
    {"Verify with the e-mail code first", "请先完成邮箱验证码验证"},
    {"Nickname is too long: at most %@ characters", "昵称过长，最多 %@ 个字符"},
    {"Locale must be a language tag such as en or zh-Hans", "语言设置须为语言标记，如 en 或 zh-Hans"},
    {"The invitation code is too long: at most %@ characters", "邀请码过长，最多 %@ 个字符"},
    {"The field %@ is too long: at most %@ characters", "字段 %@ 过长，最多 %@ 个字符"},
    {"A field is too long: at most %@ characters", "有字段过长，最多 %@ 个字符"},
    {"The field %@ is not valid UTF-8 text", "字段 %@ 不是有效的 UTF-8 文本"},
    {"A field is not valid UTF-8 text", "有字段不是有效的 UTF-8 文本"},
    {"The field %@ holds a control or text-direction character", "字段 %@ 含有控制字符或文字方向字符"},
    {"A field holds a control or text-direction character", "有字段含有控制字符或文字方向字符"},
    {"The field %@ holds an invisible or unassigned character", "字段 %@ 含有不可见或未分配的字符"},
    {"A field holds an invisible or unassigned character", "有字段含有不可见或未分配的字符"},
    {"Nickname is not valid UTF-8 text", "昵称不是有效的 UTF-8 文本"},
    {"Nickname holds a control or text-direction character", "昵称含有控制字符或文字方向字符"},
    {"Nickname holds an invisible or unassigned character", "昵称含有不可见或未分配的字符"},
    {"Nickname has no visible character", "昵称没有可见的字符"},
    {"Wait %@ seconds before asking for a new code", "请 %@ 秒后再获取验证码"},
    {"Wait 1 second before asking for a new code", "请 1 秒后再获取验证码"},
    {"The server lost the key of its recent answers and cannot yet tell a repeated request from a new one; try again in 1 minute",
     "服务器丢失了近期应答的密钥，暂时无法区分重复请求与新请求，请 1 分钟后再试"},
    {"The server lost the key of its recent answers and cannot yet tell a repeated request from a new one; try again in %@ minutes",
     "服务器丢失了近期应答的密钥，暂时无法区分重复请求与新请求，请 %@ 分钟后再试"},
    {"Too many wrong codes for this address; try again in 1 minute", "该地址验证码错误次数过多，请 1 分钟后再试"},
    {"Too many wrong codes for this address; try again in %@ minutes", "该地址验证码错误次数过多，请 %@ 分钟后再试"},
    {"Too many wrong codes for this address; try again in 1 hour", "该地址验证码错误次数过多，请 1 小时后再试"},
    {"Too many wrong codes for this address; try again in %@ hours", "该地址验证码错误次数过多，请 %@ 小时后再试"},
    {"Too many wrong passwords for this account; try again in 1 minute", "该账户密码错误次数过多，请 1 分钟后再试"},
    {"Too many wrong passwords for this account; try again in %@ minutes", "该账户密码错误次数过多，请 %@ 分钟后再试"},
    {"Too many wrong passwords for this account; try again in 1 hour", "该账户密码错误次数过多，请 1 小时后再试"},
    {"Too many wrong passwords for this account; try again in %@ hours", "该账户密码错误次数过多，请 %@ 小时后再试"},
    {"Too many wrong passwords from this network address; try again in 1 minute", "该网络地址密码错误次数过多，请 1 分钟后再试"},
    {"Too many wrong passwords from this network address; try again in %@ minutes", "该网络地址密码错误次数过多，请 %@ 分钟后再试"},
    {"Too many wrong passwords from this network address; try again in 1 hour", "该网络地址密码错误次数过多，请 1 小时后再试"},
    {"Too many wrong passwords from this network address; try again in %@ hours", "该网络地址密码错误次数过多，请 %@ 小时后再试"},
    {"Too many wrong passwords from this network; try again in 1 minute", "该网络密码错误次数过多，请 1 分钟后再试"},
    {"Too many wrong passwords from this network; try again in %@ minutes", "该网络密码错误次数过多，请 %@ 分钟后再试"},
    {"Too many wrong passwords from this network; try again in 1 hour", "该网络密码错误次数过多，请 1 小时后再试"},
    {"Too many wrong passwords from this network; try again in %@ hours", "该网络密码错误次数过多，请 %@ 小时后再试"},
    {"Too many SMS codes asked for by this account; try again in 1 minute", "该账户获取短信验证码次数过多，请 1 分钟后再试"},
    {"Too many SMS codes asked for by this account; try again in %@ minutes", "该账户获取短信验证码次数过多，请 %@ 分钟后再试"},
    {"Too many SMS codes asked for by this account; try again in 1 hour", "该账户获取短信验证码次数过多，请 1 小时后再试"},
    {"Too many SMS codes asked for by this account; try again in %@ hours", "该账户获取短信验证码次数过多，请 %@ 小时后再试"},
    {"Too many SMS codes to this number asked for by this account; try again in 1 minute", "该账户向此号码获取短信验证码次数过多，请 1 分钟后再试"},
    {"Too many SMS codes to this number asked for by this account; try again in %@ minutes", "该账户向此号码获取短信验证码次数过多，请 %@ 分钟后再试"},
    {"Too many SMS codes to this number asked for by this account; try again in 1 hour", "该账户向此号码获取短信验证码次数过多，请 1 小时后再试"},
    {"Too many SMS codes to this number asked for by this account; try again in %@ hours", "该账户向此号码获取短信验证码次数过多，请 %@ 小时后再试"},
    {"Too many accounts made from this network address; try again in 1 minute", "该网络地址注册账户次数过多，请 1 分钟后再试"},
    {"Too many accounts made from this network address; try again in %@ minutes", "该网络地址注册账户次数过多，请 %@ 分钟后再试"},
    {"Too many accounts made from this network address; try again in 1 hour", "该网络地址注册账户次数过多，请 1 小时后再试"},
    {"Too many accounts made from this network address; try again in %@ hours", "该网络地址注册账户次数过多，请 %@ 小时后再试"},
    {"Too many accounts made from this network; try again in 1 minute", "该网络注册账户次数过多，请 1 分钟后再试"},
    {"Too many accounts made from this network; try again in %@ minutes", "该网络注册账户次数过多，请 %@ 分钟后再试"},
    {"Too many accounts made from this network; try again in 1 hour", "该网络注册账户次数过多，请 1 小时后再试"},
    {"Too many accounts made from this network; try again in %@ hours", "该网络注册账户次数过多，请 %@ 小时后再试"},
    {"Too many codes asked for from this network address; try again in 1 minute", "该网络地址获取验证码次数过多，请 1 分钟后再试"},
    {"Too many codes asked for from this network address; try again in %@ minutes", "该网络地址获取验证码次数过多，请 %@ 分钟后再试"},
    {"Too many codes asked for from this network address; try again in 1 hour", "该网络地址获取验证码次数过多，请 1 小时后再试"},
    {"Too many codes asked for from this network address; try again in %@ hours", "该网络地址获取验证码次数过多，请 %@ 小时后再试"},
    {"Too many codes asked for from this network; try again in 1 minute", "该网络获取验证码次数过多，请 1 分钟后再试"},
    {"Too many codes asked for from this network; try again in %@ minutes", "该网络获取验证码次数过多，请 %@ 分钟后再试"},
    {"Too many codes asked for from this network; try again in 1 hour", "该网络获取验证码次数过多，请 1 小时后再试"},
    {"Too many codes asked for from this network; try again in %@ hours", "该网络获取验证码次数过多，请 %@ 小时后再试"},
    {"Too many look-ups by this account; try again in 1 minute", "该账户查询用户次数过多，请 1 分钟后再试"},
    {"Too many look-ups by this account; try again in %@ minutes", "该账户查询用户次数过多，请 %@ 分钟后再试"},
    {"Too many look-ups by this account; try again in 1 hour", "该账户查询用户次数过多，请 1 小时后再试"},
    {"Too many look-ups by this account; try again in %@ hours", "该账户查询用户次数过多，请 %@ 小时后再试"},
    {"8-24 characters", "8-24 个字符"},
    {"This token was already refreshed; only the newest one refreshes", "登录已失效，请重新登录"},
    {"This token was refreshed before: the sign-in has ended, sign in again", "该令牌已被刷新过：登录已结束，请重新登录"},
    {"Only the device that signed in refreshes its token", "只有登录时使用的设备可以刷新令牌"},
    {"Dest is required", "请输入邮箱地址或手机号码"},
    {"Dest is neither an e-mail address nor a phone number", "请输入正确的邮箱地址或手机号码"},
    {"This is not a valid phone number: check the region and the number", "手机号码无效，请检查地区和号码"},
    {"This number cannot receive SMS codes: give a mobile number", "此号码无法接收短信验证码，请填写手机号码"},
    {"Type must be EMAIL", "验证码类型须为邮箱"},
    {"Type must be EMAIL for an e-mail address or PHONE for a phone number", "邮箱地址的验证码类型须为邮箱，手机号码的须为手机"},
    {"Email and password are required", "请输入邮箱地址和密码"},
    {"Email, password and verificationCode are required", "请输入邮箱地址、密码和验证码"},
    {"Email is not an e-mail address", "邮箱地址格式错误"},
    {"Email, oldCode and newCode are required", "请输入新邮箱地址和两个验证码"},
    {"OldPassword and newPassword are required", "请输入原密码和新密码"},
    {"That is already the account's e-mail address", "该邮箱地址已是当前账户的邮箱"},
    {"The e-mail address could not be changed", "邮箱地址修改失败"},
    // Identity and uploads.
    {"The ID number has been bound to another account", "该证件号码已绑定其他账户"},
    {"The identity has already been submitted", "身份信息已提交"},
    {"Photos must be this account's uploads", "照片须为本账户上传的图片"},
    {"ProfilePhoto is no upload of this account", "头像须为本账户上传的图片"},
    {"ClientCardPhoto is no upload of this account", "卡面照片须为本账户上传的图片"},
    {"The body must hold exactly one non-empty file", "请上传一个非空文件"},
    {"The file is no JPEG or PNG picture", "仅支持 PNG 或 JPG 格式的图片"},
    {"UploadType is none of the upload purposes", "上传类型无效"},
    // Addresses.
    {"Address does not exist", "地址不存在"},
    {"Country is not a region code", "国家/地区代码无效"},
    {"You can keep at most %@ addresses: delete one to add another", "最多可保存 %@ 个地址，请删除一个后再添加"},
    {"The address was not saved", "地址保存失败"},
    // Cards and their applications.
    {"Card not found", "未找到该卡片"},
    {"No such card", "未找到该卡片"},
    {"Card data not available", "暂无卡片信息"},
    {"Card number and cvv are required", "请输入卡号和 CVV"},
    {"Card status %@ does not allow this", "卡片当前状态（%@）不支持此操作"},
    {"The PIN must be 6 digits", "PIN 须为 6 位数字"},
    {"Reason is required", "请选择注销原因"},
    {"CountryCode and mobilePhone are required", "请输入区号和手机号码"},
    {"Verify the new number with an SMS code first", "请先通过短信验证码验证新号码"},
    {"Card product not found", "未找到该卡片产品"},
    {"CategoryId, payAssetId and addressId are whole numbers", "卡片产品、付款资产和地址的编号须为整数"},
    {"IssuingFee must be a decimal text", "开卡费格式错误"},
    {"IssuingFee does not fit the asset", "开卡费与付款资产的精度不符"},
    {"The issuing fee is %@ %@", "开卡费为 %@ %@"},
    {"Card product has no valid fee", "该卡片产品的开卡费无效"},
    {"Activity not found", "未找到该活动"},
    // Money.
    {"Insufficient balance", "余额不足"},
    {"Asset not found", "未找到该资产"},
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
    {"Rate not found", "未找到汇率"},
    {"No rate from %@ to %@", "暂无 %@ 兑 %@ 的汇率"},
    {"Choose two different assets", "请选择两种不同的资产"},
    {"The exchange could not be made", "兑换失败"},
    {"UserIdOrEmail is required", "请输入收款人邮箱或 UID"},
    {"You cannot transfer to yourself", "不能向自己转账"},
    {"The transfer could not be made", "转账失败"},
    {"Unsupported network", "不支持该网络"},
    {"Address is required", "请输入地址"},
    {"This is not a %@ address: check it and try again", "这不是 %@ 地址，请检查后重试"},
    {"Minimum limit:%@", "最低限额：%@"},
    {"The receive amount does not match the network fee", "到账金额与网络手续费不符"},
    {"YearMonth must be yyyy-MM", "月份格式须为 yyyy-MM"},
    // A field the request lacks, by its key.
    {"The %@ field is required", "%@ 为必填项"},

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
    {"Vorlix Free", "Vorlix 免费卡"},
    // Benefits.
    {"Cashback", "返现"},
    {"Support", "客服"},
    {"Monthly fee", "月费"},
    {"Free ATM", "免费取现"},
    {"Travel cover", "旅行保障"},
    {"On trips paid with the card", "使用本卡支付的行程均可享受"},
    // Paged lists and the card-progress page.
    {"The value of %@ must be a non-negative whole number", "%@ 的值须为非负整数"},
    {"Card progress", "卡片进度"},
    {"Physical card", "实体卡"},
    {"Virtual card", "虚拟卡"},
    {"The steps a card of this type goes through", "此类卡片的办理步骤"},
    {"Applied", "已申请"},
    {"In production", "制作中"},
    {"Delivered", "已送达"},
    {"Signed for", "已签收"},
    {"Activated", "已激活"},
    {"Completed", "已完成"},
    {"In progress", "进行中"},
    {"The card is in production, please wait", "卡片制作中，请耐心等待"},
    {"The card is finished, please wait for the delivery", "卡片已制作完成，请等待配送"},
    {"The card is delivering, please wait", "卡片配送中，请耐心等待"},
    {"The card has been delivered, please sign for it", "卡片已送达，请签收"},
    {"The card is not activated, please recharge to complete the activation", "卡片尚未激活，请充值以完成激活"},
    {"Card has been canceled", "卡片已注销"},
    {"The card has been activated", "卡片已激活"},
    {"Free", "免费"},
    {"FX fee", "境外手续费"},
    {"Lounges", "机场贵宾厅"},
    {"USDT top-up", "USDT 充值"},
    {"2% back on every purchase", "每笔消费返现 2%"},
    {"1% back on every purchase", "每笔消费返现 1%"},
    {"0.5% back on every purchase", "每笔消费返现 0.5%"},
    {"No fee on payments in other currencies", "外币支付免手续费"},
    {"Free entry to airport lounges", "免费使用机场贵宾厅"},
    {"A person answers at any hour", "全天候人工客服"},
    {"Top up the card from USDT at no fee", "使用 USDT 充值到卡片免手续费"},
    {"No monthly fee, ever", "永久免月费"},
    {"Three free ATM withdrawals a month", "每月 3 次免费 ATM 取现"},
    {"One free ATM withdrawal a month", "每月 1 次免费 ATM 取现"},

    // The web pages beside the API (the statements, the test page, the invitation).
    {"Privacy Policy", "隐私政策"},
    {"This local server keeps your account on this machine only. Nothing is sent anywhere else.",
     "本地服务器只在这台机器上保存您的账户，不会向任何其他地方发送数据。"},
    {"About Us", "关于我们"},
    {"Payment cards funded from a multi-currency wallet, served here by the local server.",
     "由多币种钱包充值的支付卡，此处由本地服务器提供。"},
    {"H5 test page", "H5 测试页"},
    {"The web pages this local server serves.", "本地服务器提供的网页。"},
    {"Card progress: Physical card", "卡片进度：实体卡"},
    {"Card progress: Virtual card", "卡片进度：虚拟卡"},
    {"Invitation", "邀请"},
    {"You are invited", "您收到了一份邀请"},
    {"Your friend's invitation code", "您好友的邀请码"},
    {"Ask your friend for their invitation code.", "请向您的好友索取邀请码。"},
    {"How to sign up with it", "如何使用邀请码注册"},
    {"Open the app and tap “Don’t have an account? Sign Up”.", "打开应用，点击“还没有账户？立即注册”。"},
    {"Tap “Have a invitation code” and enter the invitation code.", "点击“我有邀请码”，输入邀请码。"},
    {"Enter your e-mail address, the e-mail code and a password to finish.", "输入您的邮箱地址、邮箱验证码和密码，完成注册。"},

    // The titles of fund flows and card bills, kept in English in the store and answered in the
    // request's language; a merchant's name stays as it is.
    {"Card top-up", "卡片充值"},
    {"Card withdrawal", "卡片提现"},
    {"Top-up from wallet", "从钱包充值"},
    {"Card check", "卡片验证"},
    {"Bank deposit", "银行转入"},
    {"USDT deposit", "USDT 充值"},
    {"Exchange", "兑换"},
    {"Exchange to %@", "兑换为 %@"},
    {"Transfer to %@", "转出至 %@"},
    {"Transfer from %@", "从 %@ 转入"},
    {"Deposit from %@", "从 %@ 充值"},
    {"Withdraw to %@", "提现至 %@"},
    {"Refund: %@", "退款：%@"},
    // Identity document types.
    {"ID Card", "身份证"},
    {"Passport", "护照"},
};

// Stands for one varying part of a message. It is two bytes long, which is what the searches below
// step over.
constexpr std::string_view kPlaceholder = "%@";

// The parts of `text` that the "%@" of `pattern` stand for, in order; nothing when it does not
// fit the pattern.
std::optional<std::vector<std::string_view>> placeholderValues(std::string_view pattern, std::string_view text)
{
    // The fixed text around the placeholders; n placeholders give n + 1 pieces, some of them
    // perhaps empty. "The issuing fee is %@ %@" gives "The issuing fee is ", a single space and an
    // empty last piece.
    std::vector<std::string_view> pieces;
    for (std::size_t from = 0;;) {
        const std::size_t at = pattern.find(kPlaceholder, from);
        // The piece after the last placeholder is pushed before the loop ends, so a pattern that
        // ends in "%@" still gets its empty last piece, and a pattern without one gets a single
        // piece.
        pieces.push_back(pattern.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) {
            break;
        }
        from = at + kPlaceholder.size();
    }
    // One piece means there is no placeholder and so nothing to read out. The length test keeps
    // the first and last pieces from sharing characters: for the pattern "ab%@ba", the text "aba"
    // starts and ends rightly but is shorter than the four fixed characters, and `end` below would
    // come before `position`.
    if (pieces.size() < 2 || !text.starts_with(pieces.front()) || !text.ends_with(pieces.back()) ||
        text.size() < pieces.front().size() + pieces.back().size()) {
        return std::nullopt;
    }
    std::vector<std::string_view> values;
    // From here the values and the middle pieces lie between `position` and `end`; the first and
    // last pieces are already matched and are not searched again.
    std::size_t position = pieces.front().size();
    const std::size_t end = text.size() - pieces.back().size();
    // Middle pieces are looked for from left to right, and the first place found ends the value
    // before it. "No rate from EUR to USDT" against "No rate from %@ to %@" has the one middle
    // piece " to ", found after "EUR"; "USDT" is left for the last value.
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        const std::size_t at = text.find(pieces[i], position);
        // A middle piece has to end before the last piece begins; one found further on would use
        // characters that the last piece has already claimed.
        if (at == std::string_view::npos || at + pieces[i].size() > end) {
            return std::nullopt;
        }
        // A value may be empty, when two fixed pieces meet in the text. The views point into
        // `text`, so they are valid no longer than it is.
        values.push_back(text.substr(position, at - position));
        position = at + pieces[i].size();
    }
    // What remains up to the last piece is the last value, which makes one value for each
    // placeholder of the pattern.
    values.push_back(text.substr(position, end - position));
    return values;
}

// `pattern` with its "%@" replaced by `values`, in order.
std::string filledIn(std::string_view pattern, const std::vector<std::string_view>& values)
{
    // The search position moves along the pattern and not along the text being built, so a value
    // that itself contains "%@" is copied as it stands and is not filled in again.
    std::string text;
    std::size_t from = 0;
    for (const std::string_view value : values) {
        const std::size_t at = pattern.find(kPlaceholder, from);
        // Values beyond the pattern's placeholders are dropped. With too few values, the
        // placeholders left over are copied out as "%@" with the rest of the pattern.
        if (at == std::string_view::npos) {
            break;
        }
        text.append(pattern.substr(from, at - from)).append(value);
        from = at + kPlaceholder.size();
    }
    // Adds the fixed text after the last filled placeholder. When that placeholder ended the
    // pattern, `from` equals its size and the rest is empty.
    return text.append(pattern.substr(from));
}

// The Chinese text of the row of exactly `english`.
std::optional<std::string> exactChineseText(std::string_view english)
{
    // A plain scan in table order, so if a text were listed twice its first row would count. A row
    // with "%@" fits here only a text that holds those same two characters.
    for (const PeerText& text : kTexts) {
        if (text.english == english) {
            return std::string(text.chinese);
        }
    }
    return std::nullopt;
}

// Says whether a language tag asks for Simplified Chinese, the one kind the table has. The tag
// comes by value because it is normalised in place. "zh_CN" becomes "zh-cn" and "zh-Hans-US"
// starts with "zh-hans", so both count; "zh-TW" and "zh-Hant" do not and get English, as does an
// empty tag.
bool isChineseLocale(std::string locale)
{
    for (char& c : locale) {
        // Underscores become hyphens, so that both spellings of a tag compare alike. The cast
        // matters because std::tolower is undefined for a negative char, which a byte above 127
        // can be.
        c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return locale == "zh" || locale.starts_with("zh-hans") || locale == "zh-cn" || locale == "zh-sg";
}

// The language range of an Accept-Language header ("zh-CN,zh;q=0.9,en;q=0.8") that it prefers
// most: the highest weight, the first of equal ones; "" when it names none it accepts.
std::string preferredLanguage(std::string_view header)
{
    std::string best;
    // Starting at zero with a strict comparison below does two things: a range of weight 0, which
    // the client refuses, is not chosen, and of two equal weights the earlier one stays.
    double bestWeight = 0;
    // Each pass takes one item off the front of the header. For "en;q=0.8, zh" the first pass
    // keeps "en" at 0.8; the second finds "zh" with no weight, counts it as 1 and replaces it.
    while (!header.empty()) {
        const std::size_t comma = header.find(',');
        // With no comma left, `comma` is npos and the substr takes the whole remainder; the header
        // is then emptied, which ends the loop.
        std::string_view item = header.substr(0, comma);
        header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
        const std::size_t semicolon = item.find(';');
        std::string_view range = item.substr(0, semicolon);
        // A range without a weight counts as 1, the highest weight the header's standard allows.
        double weight = 1;
        if (semicolon != std::string_view::npos) {
            std::string parameter(item.substr(semicolon + 1));
            // Drops blanks before the parameter's name, as in "zh; q=0.9". If there is nothing but
            // blanks, the search gives npos and the erase empties the string, so the weight stays
            // 1.
            parameter.erase(0, parameter.find_first_not_of(" \t"));
            if (parameter.starts_with("q=") || parameter.starts_with("Q=")) {
                weight = 0; // a weight that is no number accepts nothing
                // Reading stops at the first character that is no part of the number, so a
                // trailing blank does no harm. On failure std::from_chars leaves `weight`
                // untouched, at the 0 set just above. The decimal point is read the same way under
                // every C locale.
                std::from_chars(parameter.data() + 2, parameter.data() + parameter.size(), weight);
            }
        }
        while (!range.empty() && (range.front() == ' ' || range.front() == '\t')) range.remove_prefix(1);
        while (!range.empty() && (range.back() == ' ' || range.back() == '\t')) range.remove_suffix(1);
        // The range is compared after its blanks are trimmed, so an empty item between two commas
        // is skipped. A "*" is kept like another range, and later counts as not Chinese.
        if (!range.empty() && weight > bestWeight) {
            best = std::string(range);
            bestWeight = weight;
        }
    }
    return best;
}

} // namespace

// Settles the language in two steps: the locale in the GeneralParam header, a JSON object, decides
// by itself when it is there, and Accept-Language is read only when it is not. A locale such as
// "fr" therefore gives English even beside an Accept-Language of "zh-CN".
Language requestLanguage(const ReceivedRequest& request)
{
    // The last argument turns exceptions off: a missing header, read as an empty text, or a
    // malformed one gives a discarded value, which is no object and leads on to Accept-Language.
    const auto facts = nlohmann::json::parse(request.header("GeneralParam").value_or(""), nullptr, false);
    // Member look-up is done on an object alone; for other values the end iterator stands for "not
    // found", so the test below covers both cases.
    const auto locale = facts.is_object() ? facts.find("locale") : facts.end();
    // A locale that is present but not a string, such as null or a number, counts as absent;
    // reading it as a string unchecked would throw.
    if (locale != facts.end() && locale->is_string()) {
        return isChineseLocale(locale->get<std::string>()) ? Language::chinese : Language::english;
    }
    // Without this header the preferred range is "", which is not Chinese, so English is the last
    // resort.
    const auto preferred = preferredLanguage(request.header("Accept-Language").value_or(""));
    return isChineseLocale(preferred) ? Language::chinese : Language::english;
}

// For pages opened by a link, where the address can carry the language: a non-empty "lang" wins
// over both headers, and the headers decide otherwise.
Language pageLanguage(const ReceivedRequest& request)
{
    // An unfamiliar value still decides: "lang=fr" gives English and does not fall through to the
    // headers, while "lang=" with no value does.
    if (const auto lang = request.queryValue("lang"); lang && !lang->empty()) {
        return isChineseLocale(*lang) ? Language::chinese : Language::english;
    }
    return requestLanguage(request);
}

// Finds the Chinese of a finished English message, also one whose varying parts are already filled
// in. Nothing is returned when no row fits, which lets the caller tell a missing row from a
// translation.
std::optional<std::string> chineseText(const std::string& english)
{
    // Exact rows go first, so a fixed text keeps its own wording even if a row with a placeholder
    // would fit it too.
    if (auto text = exactChineseText(english)) {
        return text;
    }
    // The first fitting row in table order wins, so a longer pattern has to stand before a shorter
    // one that also fits its texts. "No rate from EUR to USD to take the card's balance back to
    // the wallet" fits "No rate from %@ to %@" as well, with everything after the first " to " as
    // its second value; the table lists the longer row earlier, so the right one is met first.
    for (const PeerText& text : kTexts) {
        // Rows without a placeholder were compared in full above and have no values to give.
        if (text.english.find(kPlaceholder) == std::string_view::npos) {
            continue;
        }
        // The values go into the Chinese text untranslated: "Refund: Online Store" keeps "Online
        // Store" as it is. They are views of `english`, which outlives this use of them.
        if (const auto values = placeholderValues(text.english, english)) {
            return filledIn(text.chinese, *values);
        }
    }
    return std::nullopt;
}

// The form to use for a message that has to be sent in one language or the other: it always gives
// a text, because a message without a row is answered in English.
std::string peerText(const std::string& english, Language language)
{
    if (language == Language::chinese) {
        if (auto text = chineseText(english)) {
            return *text;
        }
    }
    return english;
}

// Walks a record to whatever depth it has and replaces the display texts inside it. Only strings
// under "name", "title", "subtitle", "desc" and "styleConfig" are touched; codes, amounts, paths
// and other fields stay as they are. The caller's JSON is changed, so it should be the copy meant
// for the answer and not one to be stored, as the stored texts are the English keys.
void translateCatalogue(nlohmann::json& record, Language language)
{
    // Records hold English already, so there is nothing to do, and their style texts are not
    // parsed and written again for no gain.
    if (language == Language::english) {
        return;
    }
    // A list has no keys of its own; its items are walked one by one, which is how the tiles, rows
    // and benefits of a style are reached.
    if (record.is_array()) {
        for (auto& item : record) {
            translateCatalogue(item, language);
        }
        return;
    }
    // A bare string or number at the top, or directly in a list, has no key to say that it is a
    // display text, so it is left alone.
    if (!record.is_object()) {
        return;
    }
    // `value` refers to the member itself, so assigning to it changes the record. No member is
    // added or removed, which keeps the iteration valid.
    for (auto& [key, value] : record.items()) {
        // Asked before the keys are looked at, so an object or list stored under a key such as
        // "name" is walked like the others.
        if (value.is_structured()) {
            translateCatalogue(value, language);
        } else if (value.is_string() && (key == "name" || key == "title" || key == "subtitle" || key == "desc")) {
            // Exact rows only: a name is never read as a message with a varying part.
            if (auto text = exactChineseText(value.get_ref<const std::string&>())) {
                // Replaces the string that was just looked up, which is sound because the Chinese
                // is a separate copy. "Cashback" has a row and changes; "1%" has none and stays,
                // as would "Transfer from Bob", which fits a placeholder row alone.
                value = *text;
            }
        } else if (value.is_string() && key == "styleConfig") {
            // A style is a JSON text inside the record (see cardStyle), so the walk cannot see
            // into it until it is parsed. Parsing without exceptions lets one bad style pass
            // without losing the rest of the answer.
            auto style = nlohmann::json::parse(value.get<std::string>(), nullptr, false);
            // A style that is empty, malformed or not an object keeps its stored text unchanged.
            if (style.is_object()) {
                // The same walk then reaches the titles under "card_operations" and "operations"
                // and the texts under "equitys".
                translateCatalogue(style, language);
                // Written back as a text and not as a nested object, so the field keeps the form
                // it had in the record.
                value = sandbox::dumped(style);
            }
        }
    }
}

} // namespace devserver
