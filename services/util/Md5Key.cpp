#include "services/util/Md5Key.h"

// libmd rather than OpenSSL: a small library, so loading it costs a start-up
// nothing to speak of.
#include <md5.h>

#include <cstdint>

namespace services {

std::string Md5Key(const std::string& text) {
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    std::uint8_t digest[MD5_DIGEST_LENGTH];
    MD5Final(digest, &context);
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    out.reserve(MD5_DIGEST_LENGTH * 2);
    for (std::uint8_t b : digest) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

}  // namespace services
