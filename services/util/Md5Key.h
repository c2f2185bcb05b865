// The key a downloaded file is cached under: the MD5 of its whole address as
// 32 lower-case hexadecimal digits. Only letters and digits, so an address
// from a server answer can never name a path of its own.
#pragma once

#include <string>

namespace services {

std::string Md5Key(const std::string& text);

}  // namespace services
