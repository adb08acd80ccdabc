#pragma once
// The answer half of the request road: what one HTTP answer (any status, any body) to a built
// request means, before the caller's record type is applied with APIModel<T>::from. API::send
// runs it on every answer that came; the table of outcomes is in APIModel.hpp.
//
// Besides the outcome it does what an answer asks of the app: the request and answer lines of
// the log (when enableLog), the sign-out on the expired-token code, and the toast of a failure
// code (Common::handleErrorCode).
#include "app/network/API.hpp"
#include "app/network/APIModel.hpp"

struct HTTPResponse;

APIOutcome answerOutcome(const HTTPResponse& response, const API::Built& built, bool enableLog);
