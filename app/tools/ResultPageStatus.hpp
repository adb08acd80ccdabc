#pragma once
// How the result page of a money operation reads the answer's raw "status": success only for
// exactly "SUCCESS", failure for exactly "FAILURE", and the pending look for anything else (an
// empty, lower-case, unknown or missing status), so that nothing unconfirmed is shown as done.
// The record's own mapping (commonStatusFrom) stays as it is; screens that fill the result page
// decide from the raw text with this.
#include "app/card/model/CommonStatus.hpp"

#include <string_view>

CommonStatus resultPageStatus(std::string_view status);
