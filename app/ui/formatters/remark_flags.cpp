#include "ui/formatters/remark_flags.h"

#include <array>

namespace morva {

namespace {

// The offset from an upper-case Latin letter to its regional indicator symbol.
constexpr char32_t kRegionalIndicatorOffset = 0x1F1E6 - U'A';

bool isRegionalIndicator(char32_t codePoint)
{
    return codePoint >= 0x1F1E6 && codePoint <= 0x1F1FF;
}

struct CountryKeywords {
    const char *code;
    std::array<const char16_t *, 5> keywords;
};

// Tried in order against the lower-cased name. "i\u0307" is how lower-casing
// the Turkish capital İ comes out; each such name is also listed without the dot.
const std::array kCountries{
    CountryKeywords{"DE", {u"almanya", u"germany", u"германия"}},
    CountryKeywords{"US", {u"abd", u"amerika", u"united states", u"usa", u"сша"}},
    CountryKeywords{"NL", {u"hollanda", u"netherlands", u"нидерланды"}},
    CountryKeywords{"TR", {u"türkiye", u"turkiye", u"turkey", u"турция"}},
    CountryKeywords{"GB", {u"i\u0307ngiltere", u"ingiltere", u"united kingdom", u"britain", u"великобритания"}},
    CountryKeywords{"FR", {u"fransa", u"france", u"франция"}},
    CountryKeywords{"JP", {u"japonya", u"japan", u"япония"}},
    CountryKeywords{"SG", {u"singapur", u"singapore", u"сингапур"}},
    CountryKeywords{"CA", {u"kanada", u"canada", u"канада"}},
    CountryKeywords{"PL", {u"polonya", u"poland", u"польша"}},
    CountryKeywords{"CH", {u"i\u0307sviçre", u"isvicre", u"switzerland", u"швейцария"}},
    CountryKeywords{"RU", {u"rusya", u"russia", u"россия"}},
    CountryKeywords{"FI", {u"finlandiya", u"finland", u"финляндия"}},
    CountryKeywords{"SE", {u"i\u0307sveç", u"isvec", u"sweden", u"швеция"}},
};

// The code point of the surrogate pair at `index`, or 0 when none starts there.
char32_t astralCodePointAt(QStringView text, qsizetype index)
{
    if (index + 1 >= text.size() || !text[index].isHighSurrogate() || !text[index + 1].isLowSurrogate())
        return 0;
    return QChar::surrogateToUcs4(text[index], text[index + 1]);
}

// The first two code points of `text` when both are regional indicators.
// Regional indicators lie outside the BMP, so such a flag is always a
// surrogate pair followed by another: four UTF-16 units.
std::optional<QString> leadingFlag(const QString &text)
{
    if (!isRegionalIndicator(astralCodePointAt(text, 0)) || !isRegionalIndicator(astralCodePointAt(text, 2)))
        return std::nullopt;
    return text.first(4);
}

bool isLabelSeparator(QChar c)
{
    return c.isSpace() || c == u'-' || c == u'\u2013' || c == u'\u2014' || c == u'\u00B7' || c == u'|' || c == u',';
}

} // namespace

QString countryFlag(const QString &code)
{
    if (code.size() != 2)
        return code;
    QString flag;
    for (const QChar unit : code)
        flag += QStringView(QChar::fromUcs4(unit.toUpper().unicode() + kRegionalIndicatorOffset));
    return flag;
}

std::optional<QString> guessRemarkFlag(const QString &remark)
{
    const QString name = remark.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    if (std::optional<QString> flag = leadingFlag(name))
        return flag;

    const QString lowered = name.toLower();
    for (const CountryKeywords &country : kCountries) {
        for (const char16_t *keyword : country.keywords) {
            if (keyword != nullptr && lowered.startsWith(QStringView(keyword)))
                return countryFlag(QString::fromLatin1(country.code));
        }
    }
    return std::nullopt;
}

QString remarkLabel(const QString &remark)
{
    const QString name = remark.trimmed();
    const std::optional<QString> flag = leadingFlag(name);
    if (!flag)
        return name;

    // The separators are all single UTF-16 units, so skipping them one unit
    // at a time never splits a surrogate pair.
    qsizetype start = flag->size();
    while (start < name.size() && isLabelSeparator(name.at(start)))
        ++start;
    return name.mid(start).trimmed();
}

} // namespace morva
