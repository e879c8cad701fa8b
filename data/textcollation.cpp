/*
 * Compares and pattern-matches texts by folded code points. A reader turns UTF-16 or UTF-8 into
 * code points, fold() reduces each to a base letter or to nothing, and FoldedLetters hands the
 * letters to compareWith() one at a time. likeUtf8() folds both sides into whole strings instead,
 * and there "ß" stays a single character. The only state kept between calls is the lookup table.
 */
#include "data/textcollation.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr char32_t SharpS = 0x00DF;
constexpr char32_t Skip = 0;

char32_t foldSlow(char32_t c)
{
    if (QChar::category(c) == QChar::Mark_NonSpacing)
        return Skip;
    // the base letter: the first character of the canonical decomposition,
    // as often as the character decomposes
    for (int depth = 0; depth < 4 && QChar::decompositionTag(c) == QChar::Canonical; ++depth) {
        // Only canonical decompositions are followed. U+00C4 becomes U+0041 plus U+0308 and keeps
        // just the A, while a compatibility character such as the ligature U+FB01 stays whole.
        const QString d = QChar::decomposition(c);
        if (d.isEmpty())
            break;
        // A first character beyond U+FFFF takes two QChars, and half of the pair would be no
        // letter.
        c = d.at(0).isHighSurrogate() && d.size() > 1 ? QChar::surrogateToUcs4(d.at(0), d.at(1)) : d.at(0).unicode();
    }
    c = QChar::toCaseFolded(c);
    if (c == 0x1E9E) // capital sharp s
        c = SharpS;
    return c;
}

// The Latin letters, looked up rather than decomposed each time.
struct FoldTable {
    static constexpr char32_t Size = 0x0300;
    std::array<char32_t, Size> folded{};
    FoldTable()
    {
        for (char32_t c = 0; c < Size; ++c)
            folded[c] = c < 0x80 ? ((c >= 'A' && c <= 'Z') ? c + 32 : c) : foldSlow(c);
    }
};

const FoldTable &table()
{
    // A local static is built on the first call, and the language makes that safe with several
    // threads.
    static const FoldTable t;
    return t;
}

// Code points of a UTF-16 text.
struct Utf16Reader {
    QStringView s;
    qsizetype i = 0;
    bool next(char32_t &c)
    {
        if (i >= s.size())
            return false;
        const QChar h = s[i++];
        // A surrogate without its partner is returned as its own value, and the unit after it is
        // not consumed.
        if (h.isHighSurrogate() && i < s.size() && s[i].isLowSurrogate())
            c = QChar::surrogateToUcs4(h, s[i++]);
        else
            c = h.unicode();
        return true;
    }
};

// Code points of a UTF-8 text; a malformed byte stands for itself.
struct Utf8Reader {
    QByteArrayView s;
    qsizetype i = 0;
    bool next(char32_t &c)
    {
        if (i >= s.size())
            return false;
        // Plain char may be signed, so without the cast bytes from 0x80 up could turn negative and
        // fail the range tests.
        const auto b0 = static_cast<unsigned char>(s[i++]);
        if (b0 < 0x80) {
            c = b0;
            return true;
        }
        // The lead byte tells how many bytes follow. A stray continuation byte (0x80 to 0xBF)
        // gives 0 and is returned as it is.
        int more = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : 0;
        char32_t v = more == 3 ? (b0 & 0x07) : more == 2 ? (b0 & 0x0F) : (b0 & 0x1F);
        if (more == 0 || i + more > s.size()) {
            c = b0;
            return true;
        }
        // For C3 84 the lead leaves 0x03, and (0x03 << 6) | 0x04 gives 0xC4, "Ä". The position
        // moves on only after all following bytes have passed, so after a malformed lead they are
        // read again on their own.
        for (int k = 0; k < more; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) {
                c = b0;
                return true;
            }
            v = (v << 6) | (b & 0x3F);
        }
        i += more;
        c = v;
        return true;
    }
};

// The folded letters of a text, "ß" as two "s".
template <typename Reader> struct FoldedLetters {
    Reader r;
    // The second "s" of a "ß", handed out by the next call; 0 when none is waiting.
    char32_t pending = 0;
    bool next(char32_t &c)
    {
        if (pending) {
            c = pending;
            pending = 0;
            return true;
        }
        char32_t raw;
        // Skipped marks do not end the loop, so "a" followed by U+0308 yields the same letters as
        // "ä".
        while (r.next(raw)) {
            c = textcollation::fold(raw);
            if (c == Skip)
                continue;
            if (c == SharpS) {
                c = pending = U's';
            }
            return true;
        }
        return false;
    }
};

template <typename Reader> int compareWith(Reader a, Reader b)
{
    FoldedLetters<Reader> x{a}, y{b};
    for (;;) {
        char32_t ca = 0, cb = 0;
        const bool ha = x.next(ca), hb = y.next(cb);
        // When one text ends first it sorts first: "ab" comes before "abc". Both ending together
        // means equal.
        if (!ha || !hb)
            return ha ? 1 : (hb ? -1 : 0);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
}

std::u32string foldedText(QByteArrayView text)
{
    std::u32string out;
    out.reserve(size_t(text.size()));
    Utf8Reader r{text};
    char32_t c;
    while (r.next(c)) {
        const char32_t f = textcollation::fold(c);
        if (f != Skip)
            out.push_back(f);
    }
    return out;
}

} // namespace

namespace textcollation {

char32_t fold(char32_t c) { return c < FoldTable::Size ? table().folded[c] : foldSlow(c); }

int compare(QStringView a, QStringView b) { return compareWith(Utf16Reader{a}, Utf16Reader{b}); }

int compareUtf8(QByteArrayView a, QByteArrayView b)
{
    // The common case first: a run of plain ASCII on both sides.
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    for (; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x | y) >= 0x80)
            break;
        x = (x >= 'A' && x <= 'Z') ? x + 32 : x;
        y = (y >= 'A' && y <= 'Z') ? y + 32 : y;
        if (x != y)
            return x < y ? -1 : 1;
    }
    // The bytes before i were ASCII and equal on both sides, so i is a character boundary in each
    // and the prefix can be dropped. If all n bytes agreed, at least one rest is empty and the
    // other decides.
    return compareWith(Utf8Reader{a.sliced(i)}, Utf8Reader{b.sliced(i)});
}

bool likeUtf8(QByteArrayView pattern, QByteArrayView text, char32_t escape)
{
    // The pattern as tokens: a letter to match, or one of the two wildcards.
    enum : char32_t { AnyOne = 0xFFFFFFFE, AnyRun = 0xFFFFFFFF };
    std::u32string pat;
    pat.reserve(size_t(pattern.size()));
    Utf8Reader r{pattern};
    char32_t c;
    while (r.next(c)) {
        // Tested before the wildcards, so that an escaped "%" or "_" goes in as an ordinary
        // letter.
        if (escape && c == escape) {
            if (!r.next(c))
                return false; // an escape at the end matches nothing
            const char32_t f = fold(c);
            if (f != Skip)
                pat.push_back(f);
        } else if (c == U'%') {
            if (pat.empty() || pat.back() != AnyRun)
                pat.push_back(AnyRun);
        } else if (c == U'_') {
            pat.push_back(AnyOne);
        } else {
            const char32_t f = fold(c);
            if (f != Skip)
                pat.push_back(f);
        }
    }
    const std::u32string txt = foldedText(text);

    // Wildcard matching that goes back only to the last "%".
    size_t p = 0, t = 0, starP = std::u32string::npos, starT = 0;
    while (t < txt.size()) {
        if (p < pat.size() && pat[p] == AnyRun) {
            starP = p++;
            starT = t;
        } else if (p < pat.size() && (pat[p] == AnyOne || pat[p] == txt[t])) {
            ++p;
            ++t;
        } else if (starP != std::u32string::npos) {
            // On a mismatch the last "%" takes one more character and matching resumes behind it.
            // With "%ab" on "aab", the "b" fails at the second "a", so starT becomes 1 and "ab"
            // then matches to the end.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // A trailing "%" may match nothing. Any other token left over means the text was too short.
    while (p < pat.size() && pat[p] == AnyRun)
        ++p;
    return p == pat.size();
}

} // namespace textcollation
