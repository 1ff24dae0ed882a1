/*
 * Checks the text formatters of the interface against tables of inputs and exact expected strings:
 * error codes to messages in English, Russian and Turkish, byte counts, durations, country flags,
 * and the flag and label drawn from a server remark. Each test is a pair of slots: the _data slot
 * fills a table, and Qt Test then runs the slot of the same name once per row, fetching the
 * columns by name. The small helpers at the top supply catalogues, flags and empty optionals, so
 * rows depend neither on the machine's locale nor on each other.
 */
#include "ui/formatters/formatters.h"
#include "ui/l10n/app_localizations.h"

#include <QTest>

#include <limits>
#include <optional>

using namespace morva;
using namespace std::chrono_literals;

// Lets an optional string serve as a table column. The macro has to stand outside any namespace
// and before the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

const AppLocalizations &catalogue(const QString &language)
{
    return lookupAppLocalizations(QLocale(language));
}

// Regional indicators lie above U+FFFF, so each takes two UTF-16 units and a flag is a QString of
// length 4. Going through UCS-4 leaves the surrogates to Qt.
QString flagOf(char32_t first, char32_t second)
{
    const char32_t points[] = {first, second};
    return QString::fromUcs4(points, 2);
}

// Indicators run from U+1F1E6 for A, so D is +3 (1F1E9) and E is +4 (1F1EA). Spelling them out
// keeps the expected value independent of countryFlag().
const QString kGermany = flagOf(0x1F1E9, 0x1F1EA);
const QString kUnitedStates = flagOf(0x1F1FA, 0x1F1F8);

// Gives the empty value the exact column type. Qt Test checks the type of each streamed value, and
// a bare std::nullopt has a type of its own.
std::optional<QString> none()
{
    return std::nullopt;
}

} // namespace

// The slot names are a contract: Qt Test pairs bytes with bytes_data by name alone, so renaming
// one of a pair leaves the test without its rows. The class lives in a .cpp file, which is why the
// moc output is included at the end.
class FormattersTest : public QObject {
    Q_OBJECT

private slots:
    void vpnErrorMessages_data();
    void vpnErrorMessages();
    void authErrorMessages_data();
    void authErrorMessages();
    void bytes_data();
    void bytes();
    void durations_data();
    void durations();
    void countryFlags_data();
    void countryFlags();
    void remarkFlags_data();
    void remarkFlags();
    void remarkLabels_data();
    void remarkLabels();
};

void FormattersTest::vpnErrorMessages_data()
{
    // String literals may be streamed into QString columns because Qt Test converts them from
    // UTF-8; the Russian and Turkish texts rely on it.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");

    const QString deviceLimitEn = QStringLiteral(
        "Device limit reached. Remove a device from your account on the website to sign in here.");
    QTest::newRow("no usable profiles") << "en" << "no_usable_profiles" << deviceLimitEn;
    QTest::newRow("no usable profiles, tr")
        << "tr" << "no_usable_profiles"
        << "Cihaz limitiniz doldu. Yeni bir cihaz için hesabınızdan (web sitesi) bir cihazı kaldırın.";
    QTest::newRow("empty subscription") << "en" << "empty_subscription"
                                        << "Your subscription is not active on this device";
    QTest::newRow("no subscription") << "en" << "no_subscription" << "No subscription found";
    QTest::newRow("no subscription, ru") << "ru" << "no_subscription" << "Подписка не найдена";
    QTest::newRow("load failed") << "en" << "subscription_load_failed" << "Couldn't load your subscription";
    QTest::newRow("no server") << "en" << "no_server" << "No server selected";
    QTest::newRow("permission denied, ru") << "ru" << "permission_denied" << "Разрешение на VPN отклонено";
    QTest::newRow("connection failed, tr") << "tr" << "connection_failed" << "Bağlanılamadı";
    QTest::newRow("vpn error") << "en" << "vpn_error" << "VPN error";
    QTest::newRow("reconnect failed, server") << "en" << "reconnect_failed_server"
                                              << "Connection lost and not restored: the server doesn't answer";
    QTest::newRow("reconnect failed, tunnel, ru")
        << "ru" << "reconnect_failed_tunnel" << "Соединение потеряно и не восстановлено: туннель не запустился снова";
    QTest::newRow("reconnect failed, service, tr")
        << "tr" << "reconnect_failed_service" << "Bağlantı koptu ve yeniden kurulamadı: MorvaVPN hizmeti yanıt vermiyor";
    // The http_ family goes by its prefix: the status after it isn't looked at, and the bare
    // prefix in the next row gives the same message.
    QTest::newRow("http status") << "en" << "http_502" << "Server error";
    QTest::newRow("http prefix alone, tr") << "tr" << "http_" << "Sunucu hatası";
    // Text after the code, such as ": timed out", must neither change the message nor show up in
    // it.
    QTest::newRow("network with details") << "en" << "network_error: timed out" << "Network error";
    QTest::newRow("network, ru") << "ru" << "network_error" << "Ошибка сети";
    QTest::newRow("parse error alone") << "en" << "parse_error" << "Invalid response from server";
    QTest::newRow("parse error with details, tr")
        << "tr" << "parse_error: bad json" << "Sunucudan geçersiz yanıt";
    // Begins with the listed code no_server yet gets the general message, so a new exact code
    // can't be matched by prefix without failing here.
    QTest::newRow("exact codes compare whole") << "en" << "no_server_now" << "VPN error";
    QTest::newRow("prefix only at the start") << "en" << "xhttp_500" << "VPN error";
    QTest::newRow("case matters") << "en" << "HTTP_500" << "VPN error";
    QTest::newRow("helper reply") << "en" << "ERR singbox_missing" << "VPN error";
    QTest::newRow("empty code") << "en" << "" << "VPN error";
    QTest::newRow("unlisted, ru") << "ru" << "something_else" << "Ошибка VPN";
    QTest::newRow("unlisted, tr") << "tr" << "something_else" << "VPN hatası";
}

void FormattersTest::vpnErrorMessages()
{
    QFETCH(QString, language);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QCOMPARE(vpnErrorMessage(catalogue(language), code), message);
}

void FormattersTest::authErrorMessages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<std::optional<QString>>("code");
    QTest::addColumn<std::optional<QString>>("fallback");
    QTest::addColumn<QString>("message");

    // A plain literal would arrive as a QString and not fit the optional column, so codes are
    // wrapped first.
    const auto code = [](const char *text) {
        return std::optional<QString>(QString::fromUtf8(text));
    };
    // Left in English on purpose for the ru and tr rows: a caller's fallback is returned as given,
    // not translated.
    const std::optional<QString> registration = QStringLiteral("Registration failed.");

    QTest::newRow("invalid credentials") << "en" << code("invalid_credentials") << none()
                                         << "Invalid email or password";
    QTest::newRow("invalid credentials, ru") << "ru" << code("invalid_credentials") << none()
                                             << "Неверный email или пароль";
    QTest::newRow("banned, tr") << "tr" << code("account_banned") << none() << "Hesabınız askıya alınmıştır";
    QTest::newRow("totp") << "en" << code("invalid_totp") << none() << "Invalid verification code";
    // A listed code wins over the fallback: one is supplied here, yet the catalogue's own text is
    // expected.
    QTest::newRow("already registered, tr") << "tr" << code("email_already_registered") << registration
                                            << "Bu e-posta adresi zaten kayıtlı";
    QTest::newRow("validation, ru") << "ru" << code("validation_error") << none()
                                    << "Проверьте правильность введённых данных";
    QTest::newRow("unexpected") << "en" << code("unexpected_error") << none()
                                << "Something went wrong. Please try again.";
    QTest::newRow("device limit, ru")
        << "ru" << code("device_limit_reached") << none()
        << "Достигнут лимит устройств. Удалите устройство в личном кабинете на сайте, чтобы войти здесь.";
    QTest::newRow("unlisted, no fallback") << "en" << code("http_500") << none() << "Sign in failed.";
    QTest::newRow("unlisted, no fallback, tr") << "tr" << code("nope") << none() << "Giriş başarısız.";
    QTest::newRow("no code, no fallback, ru") << "ru" << none() << none() << "Не удалось войти.";
    // An empty code counts as unlisted and ends in the same general message as no code at all.
    QTest::newRow("empty code") << "en" << code("") << none() << "Sign in failed.";
    QTest::newRow("fallback kept in ru") << "ru" << code("nope") << registration << "Registration failed.";
    QTest::newRow("fallback kept in tr, no code") << "tr" << none() << registration << "Registration failed.";
    // The same code has a message of its own in vpnErrorMessage(); the two tables must stay
    // separate.
    QTest::newRow("vpn codes are not account codes") << "en" << code("no_usable_profiles") << none()
                                                     << "Sign in failed.";
}

void FormattersTest::authErrorMessages()
{
    QFETCH(QString, language);
    QFETCH(std::optional<QString>, code);
    QFETCH(std::optional<QString>, fallback);
    QFETCH(QString, message);
    QCOMPARE(authErrorMessage(catalogue(language), code, fallback), message);
    // Repeats the call without the last argument, pinning its default to the same result as an
    // explicit empty optional. Rows with a fallback have nothing to compare here.
    if (!fallback)
        QCOMPARE(authErrorMessage(catalogue(language), code), message);
}

void FormattersTest::bytes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");

    // Typed as qint64 so the products below are computed in 64 bits; 1024 * 1024 * 1024 * 7
    // wouldn't fit in an int. It also matches the column type.
    constexpr qint64 kib = 1024;
    QTest::newRow("zero") << qint64(0) << "0 B";
    QTest::newRow("negative") << qint64(-5) << "0 B";
    // The lowest qint64 has no positive counterpart, so code that negates before testing the sign
    // would overflow on this row.
    QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << "0 B";
    QTest::newRow("one") << qint64(1) << "1 B";
    QTest::newRow("1023") << qint64(1023) << "1023 B";
    QTest::newRow("1 KB") << kib << "1 KB";
    // 1535 / 1024 is about 1.499 and gives 1, while 1536 / 1024 is exactly 1.5 and gives 2.
    QTest::newRow("1535 rounds down") << qint64(1535) << "1 KB";
    QTest::newRow("1536 rounds half up") << qint64(1536) << "2 KB";
    // 2.5 tells the rounding modes apart: half up gives 3, half to even would give 2.
    QTest::newRow("2.5 KB rounds half up") << qint64(2560) << "3 KB";
    // The unit is picked from the raw count before rounding: 1048575 is below 1 MB, so 1023.999 KB
    // rounds to 1024 KB and isn't carried over to 1.0 MB.
    QTest::newRow("just under 1 MB stays KB") << kib * kib - 1 << "1024 KB";
    QTest::newRow("1 MB") << kib * kib << "1.0 MB";
    QTest::newRow("1.5 MB") << qint64(1572864) << "1.5 MB";
    // From MB upward one decimal is shown. 1.25 is exact in binary, so this is a true tie, and
    // half to even would give 1.2.
    QTest::newRow("1.25 MB rounds half up") << kib * kib * 5 / 4 << "1.3 MB";
    QTest::newRow("1.75 GB") << kib * kib * kib * 7 / 4 << "1.8 GB";
    QTest::newRow("1 TB") << kib * kib * kib * kib << "1.0 TB";
    QTest::newRow("1024 TB stays TB") << kib * kib * kib * kib * kib << "1024.0 TB";
    // (2^63 - 1) / 2^40 falls just short of 2^23 = 8388608 and rounds up to it.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "8388608.0 TB";
}

void FormattersTest::bytes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(formatBytes(bytes), text);
}

void FormattersTest::durations_data()
{
    QTest::addColumn<qint64>("microseconds");
    QTest::addColumn<QString>("text");

    // Takes any coarser unit through the implicit, lossless chrono conversion, so rows can be
    // written in hours or seconds while the column stays a plain number.
    const auto us = [](std::chrono::microseconds d) { return qint64(d.count()); };
    QTest::newRow("zero") << us(0us) << "00:00";
    QTest::newRow("under a second") << us(999'999us) << "00:00";
    QTest::newRow("65 s") << us(65s) << "01:05";
    // Fractions are cut, not rounded: rounding 59:59.9 would carry it into 1:00:00.
    QTest::newRow("59:59.9") << us(59min + 59s + 900ms) << "59:59";
    // The hour field appears only from 3600 s on and isn't padded, while minutes and seconds keep
    // two digits.
    QTest::newRow("one hour") << us(1h) << "1:00:00";
    QTest::newRow("10 h 5 s") << us(10h + 5s) << "10:00:05";
    // Hours keep counting past 24 and past two digits; there is no day field.
    QTest::newRow("100:02:03") << us(100h + 2min + 3s) << "100:02:03";
    QTest::newRow("negative reads as zero") << us(-5s) << "00:00";
}

void FormattersTest::durations()
{
    QFETCH(qint64, microseconds);
    QFETCH(QString, text);
    QCOMPARE(formatDuration(std::chrono::microseconds(microseconds)), text);
}

void FormattersTest::countryFlags_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("flag");

    QTest::newRow("lower case") << "de" << kGermany;
    QTest::newRow("upper case") << "DE" << kGermany;
    QTest::newRow("mixed case") << "uS" << kUnitedStates;
    // Not tested to be letters: each unit is moved by the same offset.
    QTest::newRow("digits") << "12" << flagOf(0x31 + 127397, 0x32 + 127397);
    // Only codes of exactly two units are turned into a flag; other lengths come back unchanged.
    QTest::newRow("three letters") << "DEU" << "DEU";
    QTest::newRow("one letter") << "d" << "d";
    QTest::newRow("empty") << "" << "";
}

void FormattersTest::countryFlags()
{
    QFETCH(QString, code);
    QFETCH(QString, flag);
    QCOMPARE(countryFlag(code), flag);
}

void FormattersTest::remarkFlags_data()
{
    QTest::addColumn<QString>("remark");
    QTest::addColumn<std::optional<QString>>("flag");

    // Expected flags come from countryFlag() itself, so if countryFlags fails too, look there
    // first.
    const auto flag = [](const char *code) {
        return std::optional<QString>(countryFlag(QString::fromLatin1(code)));
    };
    QTest::newRow("country then number, leading blanks") << "   Germany 2" << flag("DE");
    // A country name counts only at the start of the remark, after blanks; further in, it is
    // ignored.
    QTest::newRow("country second") << "Fast Germany" << none();
    // Lower-casing U+0130 by the Unicode rules can give i plus a combining dot, which wouldn't
    // match a keyword spelled with a plain i. These capitals need handling of their own.
    QTest::newRow("Turkish dotted capital I") << "İngiltere - Londra" << flag("GB");
    QTest::newRow("Turkish dotted capital, all capitals") << "İSVEÇ 1" << flag("SE");
    QTest::newRow("dotless spelling") << "isvicre" << flag("CH");
    QTest::newRow("USA with hyphen") << "USA-1" << flag("US");
    QTest::newRow("abd") << "ABD New York" << flag("US");
    QTest::newRow("Russian name") << "Нидерланды, Амстердам" << flag("NL");
    QTest::newRow("Russian capitals") << "ФИНЛЯНДИЯ" << flag("FI");
    QTest::newRow("Turkish with diacritics") << "Türkiye İstanbul" << flag("TR");
    QTest::newRow("keyword as a prefix of a word") << "Japanese node" << flag("JP");
    // A leading flag is read from its characters, not looked up by name: Brazil gets its flag
    // here, while the plain name "Brazil 1" below yields none.
    QTest::newRow("leading flag outside the table") << "🇧🇷 São Paulo" << flag("BR");
    QTest::newRow("leading flag wins over the name") << "🇫🇷 Germany" << flag("FR");
    // Half a flag is neither a flag nor skipped, so it also keeps the name behind it from being at
    // the start.
    QTest::newRow("one regional indicator only") << "🇩 germany" << none();
    QTest::newRow("unknown country") << "Brazil 1" << none();
    QTest::newRow("empty") << "" << none();
    QTest::newRow("blank") << " \t " << none();
}

void FormattersTest::remarkFlags()
{
    QFETCH(QString, remark);
    QFETCH(std::optional<QString>, flag);
    QCOMPARE(guessRemarkFlag(remark), flag);
}

void FormattersTest::remarkLabels_data()
{
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("label");

    QTest::newRow("flag, em dash, city") << "🇩🇪 — Berlin" << "Berlin";
    // With nothing left after the flag the label is empty; the remark isn't put back in its place.
    QTest::newRow("flag alone") << "🇩🇪" << "";
    QTest::newRow("flag and separators only") << " 🇩🇪 -|, " << "";
    // Any run of these separators and blanks after the flag is dropped, and trailing blanks go
    // too.
    QTest::newRow("every separator") << "  🇺🇸 | - – — · , New York  " << "New York";
    QTest::newRow("no blank after the flag") << "🇺🇸New York" << "New York";
    QTest::newRow("separators inside stay") << "🇺🇸 New York - 2" << "New York - 2";
    // Only the first flag is removed; stripping in a loop would lose the second one.
    QTest::newRow("second flag is the label") << "🇩🇪🇫🇷 Paris" << "🇫🇷 Paris";
    QTest::newRow("country name kept") << "  Germany 1 " << "Germany 1";
    QTest::newRow("one regional indicator") << "🇩 Berlin" << "🇩 Berlin";
    QTest::newRow("other emoji") << "🔥 Fast" << "🔥 Fast";
    QTest::newRow("empty") << "" << "";
}

void FormattersTest::remarkLabels()
{
    QFETCH(QString, remark);
    QFETCH(QString, label);
    // Unlike guessRemarkFlag(), this returns a plain string, so "no label" shows as an empty one.
    const QString result = remarkLabel(remark);
    QCOMPARE(result, label);
    // An indicator is two UTF-16 units, and a cut between them would leave a lone surrogate, so
    // labels must be whole characters.
    QVERIFY(result.isValidUtf16());
}

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(FormattersTest)
#include "tst_formatters.moc"
