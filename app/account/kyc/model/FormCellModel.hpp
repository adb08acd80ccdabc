#pragma once
// One row of a form table (the identity form, the card phone-number form, the address form):
// the texts the row shows, the cell class that draws it, its flags, the keyboard its field asks
// for, which row it is, and the block that receives what the user types. The identity rows are
// KycCellModel, the address rows AddressCellModel: the same row with its own kind of `cellType`.
//
// Rows are shared objects: the screen's list and the cell that shows a row hold the same one
// (std::shared_ptr). Writing a field has no side effect; a cell shows new values only when it
// is given the row again. Callers name only what differs, in field order:
//
//     auto row = std::make_shared<KycCellModel>(KycCellModelOptions{
//         .title = RS::kyc_First_Name(), .placeholder = RS::kyc_Letter_Limit(), .cellId = cellID<KycCell>(),
//         .settings = {{CellModelSettings::isLetterLimit, "1"}}, .block = ..., .cellType = KycCellType::firstname});
//
// An empty placeholder given at creation takes the title instead (only then: an empty text
// written later stays empty; blanks are not empty). `cellType` defaults to the first case.
#include "app/base/model/BaseCellModels.hpp"
#include "platform/ui/input/UITextField.hpp"

#include <functional>
#include <string>
#include <utility>

template <class CellType>
struct FormCellModelOptions {
    std::string title = {};
    std::string placeholder = {};
    std::string content = {};
    std::string cellId = {};
    CellSettings settings = {};
    std::function<void(const std::string&)> block = {};
    CellType cellType = {};
    UIKeyboardType keyboardType = UIKeyboardType::default_;
};

template <class CellType>
class FormCellModel {
public:
    using Options = FormCellModelOptions<CellType>;

    explicit FormCellModel(FormCellModelOptions<CellType> options = {})
        : title(std::move(options.title)),
          placeholder(options.placeholder.empty() ? title : std::move(options.placeholder)),
          content(std::move(options.content)), cellId(std::move(options.cellId)),
          settings(std::move(options.settings)), block(std::move(options.block)), cellType(options.cellType),
          keyboardType(options.keyboardType)
    {
    }

    std::string title;
    std::string placeholder;
    // The row's value, put into the field when a cell is given the row.
    std::string content;
    // The reuse identifier of the cell class that draws the row (cellID<KycCell>() ...).
    std::string cellId;
    CellSettings settings;
    // Called by the row's cell with the field's text ("" for none); the row holds it strongly,
    // so it holds its screen weakly.
    std::function<void(const std::string&)> block;
    CellType cellType;
    UIKeyboardType keyboardType;
};
