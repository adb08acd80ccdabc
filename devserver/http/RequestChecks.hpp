#pragma once
// What the local server peer checks in every request the app sends: the route, the two
// headers every request carries, and the body of the route's kind (query keys, the enciphered
// form, the image upload). Each fault becomes one readable line in `problems`.
#include "devserver/http/ApiRoutes.hpp"
#include "devserver/http/ReceivedRequest.hpp"

namespace devserver {

// Appends to request.problems whatever is wrong with it; a picture's path (under "/files/") is
// left alone. `route` is the route's entry, or
// nullptr for a method and path that are not in the app's server API.
void checkRequest(ReceivedRequest& request, const ApiRoute* route);

// Whether the text is one of the app's upload purposes ("uploadType": "USER_IDENTITY", "AVATAR"...).
bool isUploadType(std::string_view type);

} // namespace devserver
