// Where event batches may go: the rule of platform/HttpAddress.h (https://, or plain http:// to
// this machine only), which the remote configuration follows too. The address may name a user
// (https://USER@host/...), who is sent with the key; a password in it is refused.
#pragma once

#include <string>

namespace platform {

struct UploadAddress {
    std::string url;   // without the user part
    std::string user;  // empty when the address names none
};

// False with `error` set (never naming the address: it is deployment data) when refused.
bool ParseUploadAddress(const std::string& text, UploadAddress& out, std::string& error);

}  // namespace platform

namespace platform {

// "Basic " + base64(user:key), the Authorization header's value.
std::string BasicAuthorization(const std::string& user, const std::string& key);

}  // namespace platform
