#include "platform/rtl/SysUtils.h"

#include <stdexcept>
#include <locale>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Utf8.h"

namespace zud::rtl {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseInteger(std::string_view s, int32_t& value) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string_view rest = s.substr(i);
  std::size_t prefix = 0;
  if (rest.starts_with("0x") || rest.starts_with("0X")) {
    prefix = 2;
  } else if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X")) {
    prefix = 1;
  }
  if (prefix != 0) {
    std::string_view digits = rest.substr(prefix);
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t v = 0;
    for (char c : digits) {
      int d = HexDigit(c);
      if (d < 0) return false;
      v = (v << 4) | static_cast<uint32_t>(d);
    }
    value = static_cast<int32_t>(negative ? 0u - v : v);
    return true;
  }
  if (rest.empty()) return false;
  int64_t v = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > int64_t{1} << 31) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

// Loading the locale reads its files: done once, when the first non-ASCII character needs it.
const std::ctype<wchar_t>* UnicodeCase() {
  static const std::ctype<wchar_t>* facet = []() -> const std::ctype<wchar_t>* {
    try {
      static const std::locale utf8("C.UTF-8");
      return &std::use_facet<std::ctype<wchar_t>>(utf8);
    } catch (const std::runtime_error&) {
      return nullptr;  // no UTF-8 locale: ASCII upper-casing only
    }
  }();
  return facet;
}

}  // namespace

int32_t StrToInt(const std::string& s) {
  int32_t value = 0;
  if (!ParseInteger(s, value)) throw EConvertError("'" + s + "' is not a valid integer value");
  return value;
}

std::string AnsiUpperCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    std::size_t start = pos;
    char32_t cp = NextUtf8(s, pos);
    if (cp == kNotUtf8) {
      out += s[start];
    } else if (cp < 0x80) {
      out += cp >= 'a' && cp <= 'z' ? static_cast<char>(cp - 'a' + 'A') : static_cast<char>(cp);
    } else if (const std::ctype<wchar_t>* facet = UnicodeCase()) {
      AppendUtf8(out, static_cast<char32_t>(facet->toupper(static_cast<wchar_t>(cp))));
    } else {
      out.append(s.substr(start, pos - start));
    }
  }
  return out;
}

std::size_t LastDelimiter(std::string_view delimiters, std::string_view s) {
  std::size_t p = s.find_last_of(delimiters);
  return p == std::string_view::npos ? 0 : p + 1;
}

}  // namespace zud::rtl
