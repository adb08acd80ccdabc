#pragma once
// One section of a sectioned settings-style table: its header text and its rows (mixed kinds).
//
//     BaseSectionModel{.title = RS::developer(), .datas = {BaseCellModel{.title = "Web test"}}}
#include "app/base/model/AnyCellModel.hpp"

#include <string>
#include <vector>

struct BaseSectionModel {
    std::string title{};
    std::vector<AnyCellModel> datas{};
};
