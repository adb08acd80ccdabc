#pragma once
// A plain object (not a view) that owns a dispose bag and nothing else.
#include "platform/rx/DisposeBag.hpp"

class Root {
public:
    rx::DisposeBag disposeBag;
};
