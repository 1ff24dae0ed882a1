// The line under the servers screen's search field: the list's age, the step
// of a refresh that failed, and a chosen server that left the list.

#include "ui/l10n/app_localizations.h"
#include "ui/l10n/localization_support.h"
#include "ui/screens/servers/servers_freshness.h"

#include <QTest>

namespace morva {

// Checks the three texts that can stand under the search field: the age of the list, the reason a
// refresh failed, and the notice about a chosen server that is gone. The age and failure tests are
// driven by tables of language, input and expected sentence. Each of the three functions takes an
// optional value and returns an empty string when there is none, which is how the line stays
// silent.
class ServersFreshnessTest : public QObject {
    Q_OBJECT

private slots:
    void age_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en seconds") << "en" << 59 << "Updated just now";
        // 359 seconds are 5 minutes and 59 seconds. Minutes are cut down, not rounded, so this
        // reads 5 and not 6.
        QTest::newRow("en five minutes") << "en" << 5 * 60 + 59 << "Updated 5 min ago";
        QTest::newRow("ru five minutes") << "ru" << 5 * 60 << "Обновлено 5 мин назад";
        QTest::newRow("tr five minutes") << "tr" << 5 * 60 << "5 dk önce güncellendi";
        QTest::newRow("en 59 minutes") << "en" << 59 * 60 << "Updated 59 min ago";
        // One minute short of four hours still reads 3 h, as hours are cut down too.
        QTest::newRow("en three hours") << "en" << 3 * 3600 + 59 * 60 << "Updated 3 h ago";
        QTest::newRow("ru two days") << "ru" << 2 * 86400 << "Обновлено 2 дн. назад";
        QTest::newRow("tr two days") << "tr" << 2 * 86400 << "2 gün önce güncellendi";
        // A negative age puts the update an hour after now, 10:00 against 9:00. It must not
        // produce a negative number of minutes.
        QTest::newRow("clock set back") << "en" << -3600 << "Updated just now";
    }

    void age()
    {
        QFETCH(QString, language);
        QFETCH(int, secondsAgo);
        QFETCH(QString, expected);
        // A fixed moment keeps the result independent of the real clock; the load time is counted
        // back from it.
        const QDateTime now(QDate(2026, 3, 2), QTime(9, 0));
        QCOMPARE(serversUpdatedText(appLocalizationsOrEnglish(language), now.addSecs(-secondsAgo), now), expected);
    }

    void neverLoadedSaysNothing()
    {
        // Without a load time there is no age to work out, so the current time passed here cannot
        // affect the result.
        QCOMPARE(serversUpdatedText(appLocalizationsOrEnglish(QStringLiteral("en")), std::nullopt,
                                    QDateTime::currentDateTime()),
                 QString());
        QCOMPARE(serversRefreshFailureText(appLocalizationsOrEnglish(QStringLiteral("en")), std::nullopt), QString());
    }

    void failedStep_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        // The part before the colon chooses the sentence; the detail after it is not shown to the
        // user.
        QTest::newRow("network") << "en" << "network_error: Connection refused"
                                 << "Couldn't refresh the list: no connection to the service.";
        // The number in the sentence is taken from the code itself: http_503 gives 503, and
        // http_403 below gives 403.
        QTest::newRow("service status") << "en" << "http_503"
                                        << "Couldn't refresh the list: the service answered with error 503.";
        QTest::newRow("parse") << "en" << "parse_error: unexpected end of JSON"
                               << "Couldn't refresh the list: the service sent a list that can't be read.";
        // A code that names no failed step keeps the common opening and is followed by its own
        // message.
        QTest::newRow("api refusal") << "en" << "no_subscription"
                                     << "Couldn't refresh the list: No subscription found";
        QTest::newRow("ru status") << "ru" << "http_403"
                                   << "Не удалось обновить список: сервис ответил ошибкой 403.";
        QTest::newRow("tr network") << "tr" << "network_error: timeout"
                                    << "Liste yenilenemedi: hizmete bağlanılamadı.";
    }

    void failedStep()
    {
        QFETCH(QString, language);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(serversRefreshFailureText(appLocalizationsOrEnglish(language), code), expected);
    }

    void lostServerIsNamedWithoutItsFlag()
    {
        // The flag and the blank after it are both dropped, so the sentence starts directly with
        // the city.
        QCOMPARE(serversLostServerText(appLocalizationsOrEnglish(QStringLiteral("en")), QStringLiteral("🇫🇷 Paris")),
                 QStringLiteral("Paris is no longer in the list; Automatic Server is used instead."));
        QCOMPARE(serversLostServerText(appLocalizationsOrEnglish(QStringLiteral("en")), std::nullopt), QString());
    }
};

} // namespace morva

QTEST_GUILESS_MAIN(morva::ServersFreshnessTest)
#include "tst_servers_freshness.moc"
