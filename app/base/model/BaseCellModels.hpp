#pragma once
// The value records of settings-style rows. Every field has a default: `BaseCellModel{}` is the
// empty row, and designated initialisers name only what differs, in field order:
//
//     BaseCellModel{.title = RS::language(), .content = "English", .selectBlock = [] { ... }}
//     BaseCellImageSelectModel{.title = "中文", .content = "zh-Hans", .select = true}
//
// Copies are independent except for the closures, which copies share (SharedBlock).
// Display flags in `settings` are text pairs (CellModelSettings.hpp names the keys); what they
// do belongs to the screens that read them. Rows sit in a section or a list as AnyCellModel.
#include "app/base/model/SharedBlock.hpp"

#include <map>
#include <memory>
#include <string>

class UIImage;

using CellSettings = std::map<std::string, std::string>;

// A text row.
struct BaseCellModel {
    std::string title{};
    std::string content{}; // secondary text, e.g. a value at the right
    std::string cellId{};  // reuse identifier of the cell that shows it, when a list mixes kinds
    SharedBlock<void()> selectBlock{};
    CellSettings settings{};
};

// A text row with an icon.
struct BaseCellImageModel {
    std::string title{};
    std::string content{};
    std::string cellId{};
    std::shared_ptr<UIImage> image{};
    SharedBlock<void()> selectBlock{};
    CellSettings settings{};
};

// A choice row with an icon; `select` marks the chosen one.
struct BaseCellImageSelectModel {
    std::string title{};
    std::string content{};
    std::string cellId{};
    std::shared_ptr<UIImage> image{};
    bool select = false;
    SharedBlock<void()> selectBlock{};
    CellSettings settings{};
};

// A row with an on/off switch; changedBlock gets each new state.
struct BaseCellSwitchModel {
    std::string title{};
    bool on = false;
    std::string cellId{};
    SharedBlock<void(bool)> changedBlock{};
    CellSettings settings{};
};

// The display flags the app's screens read from `settings`.
namespace CellModelSettings {
// "1" shows the row with a trailing arrow; any other value counts as absent.
inline constexpr const char* showArrow = "showArrow";
// The content text's colour as "#RRGGBB".
inline constexpr const char* contentTextColor = "contentTextColor";
// "1": the form field takes letters only, upper-cased (identity and address forms).
inline constexpr const char* isLetterLimit = "isLetterLimit";
// "1": the form field keeps the ASCII digits of what is typed or pasted, and nothing else (the
// card phone page's number and code).
inline constexpr const char* isDigitLimit = "isDigitLimit";
} // namespace CellModelSettings
