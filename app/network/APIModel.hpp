#pragma once
// What a request hands its completion: (model, code, msg). The model is one of
//   nothing            no answer, code 402, another code without `data`, or a non-2xx answer
//                      without a result code
//   a record of T      code 200, `data` an object (without a "list" of objects)
//   a list of T        code 200, `data` an array of objects, or an object whose "list" is one
//   the envelope       code 200 with T = CommonResponse or NoModel, or `data` of another kind
//   the raw bytes      the body was not a JSON object (a page, a cut-off envelope): the code is
//                      then NSURLErrorBadServerResponse and the message the network-error text
//   the raw `data`     any code other than 200 and 402, unmapped
// Callers read it with asRecord(), asList(), asEnvelope(), asBytes() and asJSON(), each
// nullptr when the model is something else.
#include "app/network/CommonResponse.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/JsonMapping.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

// The model type of a request that wants the envelope itself.
struct NoModel {};

// How one request ended, before the caller's record type is applied.
struct APIOutcome {
    enum class Kind {
        failure,    // no answer: code and msg are the transport's
        raw,        // the body was not a JSON object: NSURLErrorBadServerResponse and the
                    // generic network-error text, whatever the HTTP status
        envelope,   // an envelope; success() decides what the caller gets
        signedOut,  // code 402: the user was signed out
        httpError,  // a non-2xx JSON answer without a result code: NSURLErrorBadServerResponse
                    // and the generic network-error text; no result-code action ran
    };
    Kind kind = Kind::failure;
    std::int64_t code = 0;
    std::string msg;
    Data bytes;
    CommonResponse envelope;
    int httpStatus = 0; // of the answer; 0 when none came
};

template <class T>
class APIModel {
public:
    enum class Kind { nothing, record, list, envelope, bytes, json };

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNothing() const { return kind() == Kind::nothing; }
    const T* asRecord() const { return get<1>(); }
    const std::vector<T>* asList() const { return get<2>(); }
    const CommonResponse* asEnvelope() const { return get<3>(); }
    const Data* asBytes() const { return get<4>(); }
    const Json* asJSON() const { return get<5>(); }

    // The completion table applied to an outcome.
    static APIModel from(const APIOutcome& outcome)
    {
        APIModel model;
        switch (outcome.kind) {
        case APIOutcome::Kind::failure:
        case APIOutcome::Kind::signedOut:
        case APIOutcome::Kind::httpError:
            break;
        case APIOutcome::Kind::raw:
            model.value_.template emplace<4>(outcome.bytes);
            break;
        case APIOutcome::Kind::envelope:
            if (!outcome.envelope.success()) {
                if (outcome.envelope.data) {
                    model.value_.template emplace<5>(*outcome.envelope.data);
                }
            } else {
                model.fillFromSuccess(outcome.envelope);
            }
            break;
        }
        return model;
    }

private:
    template <std::size_t I>
    const auto* get() const
    {
        return std::get_if<I>(&value_);
    }

    static bool isListOfObjects(const Json& json)
    {
        const auto* array = json.asArray();
        if (!array) {
            return false;
        }
        for (const auto& element : *array) {
            if (!element.isObject()) {
                return false;
            }
        }
        return true;
    }

    void fillFromSuccess(const CommonResponse& envelope)
    {
        constexpr bool wantsEnvelope = std::is_same_v<T, NoModel> || std::is_same_v<T, CommonResponse>;
        if constexpr (!wantsEnvelope) {
            if (envelope.data && isListOfObjects(*envelope.data)) {
                value_.template emplace<2>(listFromJSON<T>(*envelope.data));
                return;
            }
            if (envelope.data && envelope.data->isObject()) {
                const Json* list = envelope.data->find("list");
                if (list && isListOfObjects(*list)) {
                    value_.template emplace<2>(listFromJSON<T>(*list));
                } else {
                    value_.template emplace<1>(fromJSON<T>(*envelope.data));
                }
                return;
            }
        }
        value_.template emplace<3>(envelope);
    }

    std::variant<std::monostate, T, std::vector<T>, CommonResponse, Data, Json> value_;
};

template <class T>
using APICompletion = std::function<void(const APIModel<T>& model, std::int64_t code, const std::string& msg)>;
