#include "engine/core/decimal.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the longest number of the grammar at begin, or null.
const char* scanDecimal(const char* begin, const char* end) {
  const char* p = begin;
  if (p < end && *p == '-') ++p;
  const char* digitsStart = p;
  while (p < end && isDigit(*p)) ++p;
  bool digits = p > digitsStart;
  if (p < end && *p == '.') {
    const char* fraction = ++p;
    while (p < end && isDigit(*p)) ++p;
    digits = digits || p > fraction;
  }
  if (!digits) return nullptr;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* exponent = p + 1;
    if (exponent < end && (*exponent == '-' || *exponent == '+')) ++exponent;
    const char* exponentDigits = exponent;
    while (exponent < end && isDigit(*exponent)) ++exponent;
    if (exponent > exponentDigits) p = exponent;  // else the number ends before the 'e'
  }
  return p;
}

// strtod and strtof then convert the scanned text: they read '.' as the
// point under the C locale, which the program never changes.
template <typename T, typename Convert>
const char* read(const char* begin, const char* end, T& value, Convert convert) {
  const char* stop = scanDecimal(begin, end);
  if (!stop) return nullptr;
  std::string text(begin, stop);
  char* parsed = nullptr;
  errno = 0;
  T result = convert(text.c_str(), &parsed);
  if (parsed != text.c_str() + text.size()) return nullptr;
  // Underflow to zero or a denormal is a value; overflow is not.
  if (errno == ERANGE && std::isinf(result)) return nullptr;
  value = result;
  return stop;
}

// The shortest significant digits that read back as `value` and the
// decimal exponent of the first, from printf's correctly rounded "%.*e".
template <typename T, typename ReadBack>
void shortestDigits(T value, int maxDigits, ReadBack readBack, std::string& digits, int& exponent) {
  char text[64];
  for (int count = 1; count <= maxDigits; ++count) {
    std::snprintf(text, sizeof text, "%.*e", count - 1, static_cast<double>(value));
    if (count < maxDigits && readBack(text) != value) continue;
    digits.clear();
    const char* p = text;
    for (; *p != 'e'; ++p) {
      if (*p >= '0' && *p <= '9') digits += *p;
    }
    exponent = std::atoi(p + 1);
    // Trailing zeros of the mantissa say nothing ("1.0e+02" is "1e+02").
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return;
  }
}

// A whole number is written with all its digits, exactly, as printf's "%.0f"
// writes it (std::to_chars does the same), not with the shortest ones padded.
std::string fixedForm(double magnitude, const std::string& digits, int exponent) {
  const int count = static_cast<int>(digits.size());
  if (exponent < 0) return "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  if (count <= exponent + 1) {
    char text[320];
    std::snprintf(text, sizeof text, "%.0f", magnitude);
    return text;
  }
  return digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
         digits.substr(static_cast<size_t>(exponent + 1));
}

std::string scientificForm(const std::string& digits, int exponent) {
  std::string text = digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  return text + tail;
}

template <typename T, typename ReadBack>
std::string shortest(T value, int maxDigits, ReadBack readBack) {
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  std::string digits;
  int exponent = 0;
  shortestDigits(std::fabs(value), maxDigits, readBack, digits, exponent);
  std::string fixed = fixedForm(std::fabs(static_cast<double>(value)), digits, exponent);
  std::string scientific = scientificForm(digits, exponent);
  std::string sign = std::signbit(value) ? "-" : "";
  return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

}  // namespace

std::string shortestDecimal(double value) {
  return shortest(value, 17, [](const char* text) { return std::strtod(text, nullptr); });
}

std::string shortestDecimal(float value) {
  return shortest(value, 9, [](const char* text) { return std::strtof(text, nullptr); });
}

const char* readDecimal(const char* begin, const char* end, double& value) {
  return read(begin, end, value, [](const char* text, char** parsed) { return std::strtod(text, parsed); });
}

const char* readDecimal(const char* begin, const char* end, float& value) {
  return read(begin, end, value, [](const char* text, char** parsed) { return std::strtof(text, parsed); });
}

}  // namespace engine
