/*
 * Orders catalogue entries by display name and derives short ids from such names. Both jobs rest
 * on the small character helpers, which pass each char through unsigned char because the C
 * character functions are undefined for negative values. No state is kept between calls.
 */
#include "world/NamedData.h"

#include <algorithm>
#include <cctype>

namespace Kivvy {
namespace {

bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool IsUpper(char c) {
    return std::isupper(static_cast<unsigned char>(c)) != 0;
}
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
bool IsDroppableVowel(char c) {
    return std::string_view("aeiouy").find(c) != std::string_view::npos;
}

} // namespace

// Runs the caseless comparison both ways. Only when neither name comes first are the lengths
// equal, which is what lets the case pass index y by the size of x. "red" sorts before "Red", and
// identical names give false, as a strict ordering for sorting needs.
bool NamedData::NameBefore(const NamedData& a, const NamedData& b) {
    const std::string& x = a.name;
    const std::string& y = b.name;
    const auto caseless = std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                                       [](char p, char q) { return Lower(p) < Lower(q); });
    const auto caselessAfter = std::lexicographical_compare(y.begin(), y.end(), x.begin(), x.end(),
                                                            [](char p, char q) { return Lower(p) < Lower(q); });
    if (caseless || caselessAfter) {
        return caseless;
    }
    // Same letters: the first difference decides, lower case first.
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] != y[i]) {
            return !IsUpper(x[i]) && IsUpper(y[i]);
        }
    }
    return false;
}

std::string NamedData::StringToUID(std::string_view s, int maxLength) {
    std::string id;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!IsLetter(s[i])) {
            continue;
        }
        // Looks at the raw input, not at the id so far, so only a space starts a word: the r in
        // "big-red" becomes lower case.
        const bool startsWord = i == 0 || s[i - 1] == ' ';
        id.push_back(startsWord ? Upper(s[i]) : Lower(s[i]));
    }
    const std::size_t limit = static_cast<std::size_t>(std::max(maxLength, 0));
    // Walking backwards keeps the index valid, since an erase shifts only characters already
    // visited. With 8, "BigRedCrate" loses e, a and e, and stops at "BigRdCrt".
    for (std::size_t i = id.size(); i > 0 && id.size() > limit; --i) {
        if (IsDroppableVowel(id[i - 1])) {
            id.erase(i - 1, 1);
        }
    }
    if (id.size() > limit) {
        // With 4, "BgRdCrt" has three upper-case letters, so one lower-case letter may stay:
        // "BgRC". When the upper-case letters alone exceed the limit, the id stays longer than
        // maxLength.
        const auto upperCount = static_cast<std::size_t>(std::count_if(id.begin(), id.end(), IsUpper));
        std::size_t lowerLeft = limit > upperCount ? limit - upperCount : 0;
        std::string kept;
        for (char c : id) {
            if (IsUpper(c)) {
                kept.push_back(c);
            } else if (lowerLeft > 0) {
                kept.push_back(c);
                --lowerLeft;
            }
        }
        id = std::move(kept);
    }
    std::transform(id.begin(), id.end(), id.begin(), Upper);
    return id;
}

std::string NamedSprite::ToString() const {
    return "(" + name + " [" + uid + "] + " + sprite;
}

} // namespace Kivvy
