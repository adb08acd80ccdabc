#pragma once
// The app's server API as the local peer knows it: each of the 75 endpoints with its method,
// path, kind of body and the keys of its parameters, for checking what the app sends.
#include <string_view>
#include <vector>

namespace devserver {

struct ApiRoute {
    enum class Body {
        query,     // GET: the parameters in the query string
        form,      // PUT or POST: the enciphered "data" and "stamp" form fields
        multipart, // the image upload: one file part, "uploadType" in the query
    };
    std::string_view method;
    std::string_view path;
    Body body = Body::query;
    std::vector<std::string_view> required; // always sent, possibly with an empty value
    std::vector<std::string_view> optional; // left out when empty, so never sent empty
    bool extraKeysAllowed = false;          // the caller adds keys of its own (card application)
};

// Every endpoint, in the order of the app's endpoint enumeration.
const std::vector<ApiRoute>& apiRoutes();

// The endpoint of that method and path, or nullptr.
const ApiRoute* findApiRoute(std::string_view method, std::string_view path);

} // namespace devserver
