/*
 * Stateless helpers that turn a request method or a failure code into text, and match header names
 * whatever their case.
 */
#include "platform/net/HTTPTypes.hpp"

#include <algorithm>
#include <cctype>

std::string methodName(HTTPMethod method)
{
    switch (method) {
    case HTTPMethod::get:
        return "GET";
    case HTTPMethod::post:
        return "POST";
    case HTTPMethod::put:
        return "PUT";
    }
    // Reached only by a value outside the enumerators, such as a cast integer; without it the
    // function would end with no return value, which is undefined.
    return "GET";
}

std::string errorDescription(int code)
{
    switch (code) {
    case NSURLErrorCancelled:
        return "cancelled";
    case NSURLErrorBadURL:
        return "unsupported URL";
    case NSURLErrorTimedOut:
        return "The request timed out.";
    case NSURLErrorCannotFindHost:
        return "A server with the specified hostname could not be found.";
    case NSURLErrorCannotConnectToHost:
        return "Could not connect to the server.";
    case NSURLErrorNetworkConnectionLost:
        return "The network connection was lost.";
    case NSURLErrorHTTPTooManyRedirects:
        return "too many HTTP redirects";
    case NSURLErrorNotConnectedToInternet:
        return "The Internet connection appears to be offline.";
    case NSURLErrorBadServerResponse:
        return "bad server response";
    case NSURLErrorCannotDecodeContentData:
        return "cannot decode raw data";
    case NSURLErrorDataLengthExceedsMaximum:
        return "resource exceeds maximum size";
    case NSURLErrorSecureConnectionFailed:
        return "An SSL error has occurred and a secure connection to the server cannot be made.";
    // NSURLErrorUnknown (-1) and any unlisted code, 0 included, end here, so the sentence is never
    // empty.
    default:
        return "unknown error";
    }
}

bool sameHeaderName(std::string_view a, std::string_view b)
{
    // Sizes go first because std::equal reads as many characters of b as a has, and would overrun
    // a shorter b. The casts matter for bytes above 0x7F: where char is signed they are negative,
    // which std::tolower does not accept.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
