#pragma once
// What an address as a browser writes it reaches over the network, read leniently enough to
// judge every address WebKit sends: its host is read from the authority alone, so a path or a
// query that a strict parser refuses ("?%zz", "|") still names its host. What cannot be read is
// said to be so, for the caller to refuse: an address that cannot be judged is never let through.
#include <string>
#include <string_view>

struct AddressReach {
    enum class Kind {
        nothing,    // no network of its own: data:, blob:, about:, javascript:
        host,       // a host on the network (http, https, ws, wss and any scheme with "//")
        unreadable, // no scheme, or no host that can be read
    };
    Kind kind = Kind::unreadable;
    std::string host; // for `host`: as written, an IPv6 address without its brackets

    // The reach of `address` ("http://127.0.0.1:8/a|b?%zz" reaches the host 127.0.0.1).
    static AddressReach of(std::string_view address);
    // Whether the address reaches a host that is local as written (LocalAddress.hpp).
    bool local() const;
    // The address without the user name and password of its authority ("http://u:p@host/a" is
    // "http://host/a"); an address with none, or with no authority, as it is.
    static std::string withoutUserInfo(std::string_view address);
};
