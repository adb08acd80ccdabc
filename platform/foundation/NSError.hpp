#pragma once
// An error as the platform's services report it: a domain, a code and, usually, a sentence for
// a person (the user-info entry NSLocalizedDescriptionKey). Completions carry it as
// std::optional<NSError>: a service may report a failure without any error.
#include <cstdint>
#include <string>

struct NSError {
    std::string domain;
    std::int64_t code = 0;
    // The NSLocalizedDescriptionKey entry; empty when the error came without one.
    std::string description;

    // The description, else the platform's generic sentence naming domain and code.
    std::string localizedDescription() const
    {
        if (!description.empty()) {
            return description;
        }
        return "The operation couldn\u2019t be completed. (" + domain + " error " + std::to_string(code) + ".)";
    }

    bool operator==(const NSError&) const = default;
};
