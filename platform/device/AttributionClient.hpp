#pragma once
// The install-attribution client. The outside service does not exist here: the client keeps
// what the app configures and tells it, for tests to read.
#include <string>
#include <vector>

class AttributionClient {
public:
    static AttributionClient& shared();

    // The identifier of the signed-in customer, set after every sign-in.
    void setCustomerUserID(const std::string& identifier);
    std::string customerUserID() const;
    // Every identifier set so far, oldest first.
    std::vector<std::string> customerUserIDHistory() const;

private:
    AttributionClient() = default;
};
