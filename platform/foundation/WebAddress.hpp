#pragma once
// Whether a URL is a web address: the http or https scheme (any case) and a host that is not
// empty. Anything else ("file:", "javascript:", "data:", "http://" without a host, a relative
// reference) is not, and is never fetched or shown as a web page.
#include "platform/foundation/URL.hpp"

bool isWebAddress(const URL& url);
