/*
 * Builds the decimal texts on the 64-bit magnitude of a value, so INT_MIN keeps all ten digits.
 * FormatZeroPadded writes the digits from the right into a string of zeros and then blanks the
 * leading zeros. FormatRankingValue splits a hundredths count into three parts, each padded with
 * it.
 */
#include "saved/number_format.h"

#include <cstdint>
#include <cstdlib>

namespace {
// |v| in 64 bits, so INT_MIN keeps its digits.
uint64_t Magnitude(int v) { return static_cast<uint64_t>(std::llabs(static_cast<long long>(v))); }
}  // namespace

int CountDigits(int v) {
    uint64_t m = Magnitude(v);
    int n = 1;
    while (m >= 10) {
        m /= 10;
        ++n;
    }
    return n;
}

void FormatZeroPadded(std::string& out, int v, int width, int zeroPad, int plus) {
    const int digits = CountDigits(v);
    // The width is raised to the digit count: 7 with width 3 gives 007, and 12345 with width 3
    // keeps all five digits.
    if (width <= 0 || width < digits) width = digits;
    std::string body(static_cast<size_t>(width), '0');
    uint64_t m = Magnitude(v);
    // The loop stops once the digits run out, so the places to the left keep their '0'.
    for (int i = width - 1; i >= 0 && m > 0; --i) {
        body[static_cast<size_t>(i)] = static_cast<char>('0' + m % 10);
        m /= 10;
    }
    if (!zeroPad)
        for (size_t i = 0; i + 1 < body.size() && body[i] == '0'; ++i) body[i] = ' ';
    if (v < 0)
        out = "-" + body;
    else if (plus)
        out = "+" + body;
    else
        out = body;
}

std::string FormatRankingValue(int v) {
    // Whole seconds first: 12345 gives t = 123, hence minutes 2, seconds 3 and hundredths 45,
    // shown as 02:03.45.
    const int t = v / 100;
    std::string minutes, seconds, hundredths;
    FormatZeroPadded(minutes, t / 60, 2, 1, 0);
    FormatZeroPadded(seconds, t % 60, 2, 1, 0);
    FormatZeroPadded(hundredths, v % 100, 2, 1, 0);
    return minutes + ":" + seconds + "." + hundredths;
}

int CountValue(const std::vector<int>& values, int value) {
    int n = 0;
    for (int x : values) n += x == value ? 1 : 0;
    return n;
}
