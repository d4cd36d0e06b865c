// The one rule for where the game fetches from or posts to over the network: https:// to any
// host, or plain http:// to this machine (loopback) only, since anywhere else a document or a
// batch could be read or replaced on the way. The address is read from its text alone (the web
// build has no URL library); the desktop also holds the host its HTTP library reads to the
// same loopback rule.
//
//   if (platform::CheckHttpAddress(url) == platform::AddressVerdict::Ok) { /* fetch it */ }
#pragma once

#include <string>

namespace platform {

// The parts of an http:// or https:// address.
struct HttpAddress {
    bool https = false;
    std::string authority;  // between the scheme and the path: [user@]host[:port]
    std::string user;       // before the authority's last '@' (with any ":password"); "": none
    std::string host;       // "127.0.0.1", "[::1]", "collect.example"
    std::string rest;       // the path, query and fragment, from the first '/', '?' or '#'
};

enum class AddressVerdict {
    Ok,
    NotHttp,             // neither https:// nor http://
    Malformed,           // spaces, control characters, a backslash, two '@', no host, a bad port
    PlainHttpElsewhere,  // http:// to a host that is not this machine
};

// False when `text` does not begin with http:// or https://, or its authority is malformed
// (the verdict says which).
AddressVerdict SplitHttpAddress(const std::string& text, HttpAddress& out);

// The whole rule: Ok for https:// anywhere and http:// to a loopback host.
AddressVerdict CheckHttpAddress(const std::string& text);

// This machine by name or number: "localhost", "[::1]" or 127.x.y.z as four decimal numbers of
// 0 to 255 without leading zeros ("127.0.0.1.example.com" is somebody else's machine).
bool IsLoopbackHost(const std::string& host);

// The browser only: an address relative to the page, which can reach no other origin. Not
// "//host/..." (another host over the page's scheme) nor "name:..." (a scheme of its own).
bool IsPageRelativeAddress(const std::string& text);

}  // namespace platform
