// What the account screen shows, derived from the account and the
// subscription data, and the wheel and touchpad gesture that reloads it.
// Everything runs under a Turkish default locale, where a locale-aware upper
// case would give the dotted capital İ.

#include "ui/l10n/app_localizations.h"
#include "ui/l10n/localization_support.h"
#include "ui/screens/account/account_values.h"
#include "ui/screens/account/pull_gesture.h"
#include "ui/theme/app_colors.h"

#include <QTest>

namespace morva {

namespace {

// Checks two pieces of logic behind the account screen by tables of rows, without any widget.
// derivedValues_data lists account and subscription data next to the texts, fraction and colour
// expected, and derivedValues builds the optional inputs from a row and passes them to
// accountValues. The current time is handed in as kNow, so no result depends on the clock.
// pullGesture_data lists sequences of scroll steps, because PullGesture answers according to the
// steps before; every row starts with a new gesture. The default locale is set once for all rows,
// while the language of the texts comes from the row.
constexpr qint64 kGiB = 1024LL * 1024 * 1024;
// Local time, like the expiry dates in the rows, so comparing them gives the same answer in any
// time zone.
const QDateTime kNow(QDate(2026, 3, 5), QTime(12, 0));

struct Step {
    double delta;
    bool atTop;
    Qt::ScrollPhase phase;
    PullGesture::Outcome expected;
};

} // namespace

} // namespace morva

// The macro has to stand at global scope and ahead of its first use, which is why the namespace is
// closed and opened again around it.
Q_DECLARE_METATYPE(QList<morva::Step>)

namespace morva {

class AccountLogicTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void derivedValues_data();
    void derivedValues();
    void pullGesture_data();
    void pullGesture();
};

void AccountLogicTest::derivedValues_data()
{
    // Nine columns of input come first, then nine of expected results. Rows are filled by
    // position, and QTest insists on the exact column type, hence 0LL and not 0 for the byte
    // counts.
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("fullName");  // null: none
    QTest::addColumn<QString>("avatarUrl"); // null: none
    QTest::addColumn<bool>("hasInfo");
    QTest::addColumn<QString>("title");     // null: none
    QTest::addColumn<qint64>("used");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QDateTime>("expiresAt");  // invalid: none

    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("stateWord");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("endDate");
    QTest::addColumn<QString>("bandwidth");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QColor>("barColor");

    // A null string, which derivedValues leaves out of the data. It is not the same as "", which
    // is set and has a row of its own.
    const QString none;
    const QDateTime never;
    const QString dash = QStringLiteral("\u2014");
    const QColor violet = accent::violet;
    const QColor amber = accent::amber;
    const QDateTime later(QDate(2027, 1, 9), QTime(8, 0));

    // Without an account and data there are still texts to show. Missing data means active and
    // unlimited, not expired or used up.
    QTest::newRow("nobody, no data") << "en" << false << none << none << false << none << 0LL << 0LL << never
                                     << "?" << "User" << "Free Plan" << "ACTIVE" << true << dash << "Unlimited"
                                     << 0.0 << violet;
    // The three spaces must not yield an empty word between the initials. The letters are put in
    // upper case, but the name is shown just as it was given.
    QTest::newRow("two names") << "en" << true << "ada   lovelace" << none << false << none << 0LL << 0LL << never
                               << "AL" << "ada   lovelace" << "Free Plan" << "ACTIVE" << true << dash
                               << "Unlimited" << 0.0 << violet;
    QTest::newRow("one name") << "en" << true << "Cher" << none << false << none << 0LL << 0LL << never << "C"
                              << "Cher" << "Free Plan" << "ACTIVE" << true << dash << "Unlimited" << 0.0 << violet;
    // The e-mail address takes the place of the name and also supplies the letter.
    QTest::newRow("no name: the e-mail") << "en" << true << none << none << false << none << 0LL << 0LL << never
                                         << "Z" << "zeynep@example.test" << "Free Plan" << "ACTIVE" << true << dash
                                         << "Unlimited" << 0.0 << violet;
    QTest::newRow("picture: no letters") << "en" << true << "Cher" << "https://cdn.example.test/c.png" << false
                                         << none << 0LL << 0LL << never << "" << "Cher" << "Free Plan" << "ACTIVE"
                                         << true << dash << "Unlimited" << 0.0 << violet;
    // The bar changes colour above 80 %, not at it. The "GB" in the text counts units of 1024^3
    // bytes.
    QTest::newRow("exactly 80 % is violet") << "en" << true << "Cher" << none << true << "Premium" << 80 * kGiB
                                            << 100 * kGiB << later << "C" << "Cher" << "Premium" << "ACTIVE" << true
                                            << "2027-01-09" << "80.0 GB / 100.0 GB" << 0.8 << violet;
    // 85899345921 of 107374182400 bytes. The text still rounds to 80.0 GB and QTest compares
    // doubles with a tolerance, so the colour alone tells this row from the one before.
    QTest::newRow("a byte above 80 % is amber") << "en" << true << "Cher" << none << true << "Premium"
                                                << 80 * kGiB + 1 << 100 * kGiB << later << "C" << "Cher"
                                                << "Premium" << "ACTIVE" << true << "2027-01-09"
                                                << "80.0 GB / 100.0 GB" << double(80 * kGiB + 1) / double(100 * kGiB)
                                                << amber;
    // Where doubles can no longer tell the two apart.
    QTest::newRow("80 % of a huge total") << "en" << true << "Cher" << none << true << "Premium"
                                          << 4000000000000000000LL << 5000000000000000000LL << later << "C" << "Cher"
                                          << "Premium" << "ACTIVE" << true << "2027-01-09"
                                          << "3637978.8 TB / 4547473.5 TB" << 0.8 << violet;
    // Near 4e18 neighbouring doubles lie 512 apart, so this number and the one above become the
    // same double; the colour has to be decided in integers. A plain used * 5 > total * 4 will not
    // do either: both products reach 2e19, and qint64 ends at about 9.2e18.
    QTest::newRow("a byte above 80 % of a huge total")
        << "en" << true << "Cher" << none << true << "Premium" << 4000000000000000001LL << 5000000000000000000LL
        << later << "C" << "Cher" << "Premium" << "ACTIVE" << true << "2027-01-09" << "3637978.8 TB / 4547473.5 TB"
        << 0.8 << amber;
    // The fraction stops at 1.0 for the bar, while the text goes on showing the true 150 of 100.
    QTest::newRow("over the limit: full and amber") << "en" << true << "Cher" << none << true << "Premium"
                                                    << 150 * kGiB << 100 * kGiB << later << "C" << "Cher"
                                                    << "Premium" << "ACTIVE" << true << "2027-01-09"
                                                    << "150.0 GB / 100.0 GB" << 1.0 << amber;
    // A total of 0 means no limit. The fraction must then be 0.0 without a division, whatever has
    // been used.
    QTest::newRow("total 0: unlimited") << "en" << true << "Cher" << none << true << "Premium" << 5 * kGiB << 0LL
                                        << later << "C" << "Cher" << "Premium" << "ACTIVE" << true << "2027-01-09"
                                        << "Unlimited" << 0.0 << violet;
    QTest::newRow("negative total: unlimited") << "en" << true << "Cher" << none << true << "Premium" << 5 * kGiB
                                               << -1LL << later << "C" << "Cher" << "Premium" << "ACTIVE" << true
                                               << "2027-01-09" << "Unlimited" << 0.0 << violet;
    // A title that is set but empty gives the same plan text as no title at all.
    QTest::newRow("empty title: free plan") << "en" << true << "Cher" << none << true << "" << 0LL << 0LL << never
                                            << "C" << "Cher" << "Free Plan" << "ACTIVE" << true << dash
                                            << "Unlimited" << 0.0 << violet;
    // The expiry is judged by the second, not by the day: the end date shown is still today's.
    QTest::newRow("expired a second ago") << "en" << true << "Cher" << none << true << "Premium" << kGiB
                                          << 10 * kGiB << kNow.addSecs(-1) << "C" << "Cher" << "Premium"
                                          << "INACTIVE" << false << "2026-03-05" << "1.0 GB / 10.0 GB" << 0.1
                                          << violet;
    // To be active, the expiry has to lie strictly after now; the very moment of expiry is already
    // inactive.
    QTest::newRow("expires now: inactive") << "en" << true << "Cher" << none << true << "Premium" << 0LL << 0LL
                                           << kNow << "C" << "Cher" << "Premium" << "INACTIVE" << false
                                           << "2026-03-05" << "Unlimited" << 0.0 << violet;
    // Years below 1000 keep four digits, so 987 reads 0987.
    QTest::newRow("padded date") << "en" << true << "Cher" << none << true << "Premium" << 0LL << 0LL
                                 << QDateTime(QDate(987, 2, 3), QTime(1, 0)) << "C" << "Cher"
                                 << "Premium" << "INACTIVE" << false << "0987-02-03" << "Unlimited" << 0.0 << violet;

    // The expected word has a plain I. An upper case by Turkish rules would turn the i into İ and
    // give "AKTİF".
    QTest::newRow("tr, active") << "tr" << false << none << none << false << none << 0LL << 0LL << never << "?"
                                << "Kullanıcı" << "Ücretsiz Plan" << "AKTIF" << true << dash << "Sınırsız" << 0.0
                                << violet;
    QTest::newRow("tr, inactive") << "tr" << true << "İlkay Işık" << none << true << "Pro" << 0LL << 0LL
                                  << kNow.addDays(-2) << "İI" << "İlkay Işık" << "Pro" << "PASIF" << false
                                  << "2026-03-03" << "Sınırsız" << 0.0 << violet;
    QTest::newRow("ru, active") << "ru" << false << none << none << false << none << 0LL << 0LL << never << "?"
                                << "Пользователь" << "Бесплатный план" << "АКТИВНА" << true << dash
                                << "Безлимитный" << 0.0 << violet;
    // Subscription data without a title still falls back to the free plan's name, in the row's
    // language, even when it has expired.
    QTest::newRow("ru, inactive") << "ru" << true << "Cher" << none << true << none << 0LL << 0LL
                                  << kNow.addDays(-2) << "C" << "Cher" << "Бесплатный план" << "НЕАКТИВНА" << false
                                  << "2026-03-03" << "Безлимитный" << 0.0 << violet;
}

void AccountLogicTest::derivedValues()
{
    QFETCH(QString, language);
    QFETCH(bool, signedIn);
    QFETCH(QString, fullName);
    QFETCH(QString, avatarUrl);
    QFETCH(bool, hasInfo);
    QFETCH(QString, title);
    QFETCH(qint64, used);
    QFETCH(qint64, total);
    QFETCH(QDateTime, expiresAt);

    std::optional<User> user;
    if (signedIn) {
        User account;
        account.id = QStringLiteral("u-1");
        account.email = QStringLiteral("zeynep@example.test");
        // A null column leaves the optional unset. Assigning it anyway would test an empty name
        // instead of a missing one.
        if (!fullName.isNull())
            account.fullName = fullName;
        if (!avatarUrl.isNull())
            account.avatarUrl = avatarUrl;
        user = account;
    }
    std::optional<SubscriptionInfo> info;
    if (hasInfo) {
        SubscriptionInfo data;
        if (!title.isNull())
            data.profileTitle = title;
        data.usedBytes = used;
        data.totalBytes = total;
        if (expiresAt.isValid())
            data.expiresAt = expiresAt;
        info = data;
    }

    const AccountValues values = accountValues(user, info, kNow, lookupAppLocalizations(QLocale(language)));
    QTEST(values.avatar.letters, "letters");
    // The picture has no column of its own: it must be present exactly when the row gives an
    // address.
    QCOMPARE(values.avatar.pictureUrl.has_value(), !avatarUrl.isNull());
    QTEST(values.name, "name");
    QCOMPARE(values.email, signedIn ? QStringLiteral("zeynep@example.test") : QString());
    QTEST(values.plan, "plan");
    QTEST(values.stateWord, "stateWord");
    QTEST(values.active, "active");
    QTEST(values.endDate, "endDate");
    QTEST(values.bandwidth, "bandwidth");
    QTEST(values.fraction, "fraction");
    QTEST(values.barColor, "barColor");
    // Follows from the inputs: no data, or a total of 0 or less. With data and a total of 1 byte
    // there is already a limit.
    QCOMPARE(values.unlimited, !hasInfo || total < 1);
}

void AccountLogicTest::pullGesture_data()
{
    using O = PullGesture::Outcome;
    // The wheel rows are written in notches so that they follow this constant. The rows with -30
    // also need it to be more than 30 and at most 60.
    const double notch = PullGesture::kPixelsPerNotch;
    QTest::addColumn<QList<Step>>("steps");

    QTest::newRow("two wheel notches at the top")
        << QList<Step>{{notch, true, Qt::NoScrollPhase, O::pulling}, {notch, true, Qt::NoScrollPhase, O::triggered}};
    // Triggering sets the pull back to zero. If it did not, the third notch would trigger again at
    // once.
    QTest::newRow("after a refresh the pull starts over")
        << QList<Step>{{notch, true, Qt::NoScrollPhase, O::pulling},
                       {notch, true, Qt::NoScrollPhase, O::triggered},
                       {notch, true, Qt::NoScrollPhase, O::pulling}};
    QTest::newRow("away from the top the list scrolls")
        << QList<Step>{{notch, false, Qt::NoScrollPhase, O::passOn}, {notch, false, Qt::NoScrollPhase, O::passOn}};
    QTest::newRow("scrolling down passes on") << QList<Step>{{-notch, true, Qt::NoScrollPhase, O::passOn}};
    // The first step back leaves notch - 30, still a pull; the second brings it to zero or below
    // and lets go. After that there is nothing to shorten, so the list gets the scroll.
    QTest::newRow("scrolling back shortens, then lets go")
        << QList<Step>{{notch, true, Qt::NoScrollPhase, O::pulling},
                       {-30, true, Qt::NoScrollPhase, O::pulling},
                       {-30, true, Qt::NoScrollPhase, O::released},
                       {-30, true, Qt::NoScrollPhase, O::passOn}};
    // 50 alone is too short and 50 + 30 = 80 is enough. ScrollBegin itself moves nothing and is
    // passed on.
    QTest::newRow("touchpad: a long enough pull")
        << QList<Step>{{0, true, Qt::ScrollBegin, O::passOn},
                       {50, true, Qt::ScrollUpdate, O::pulling},
                       {30, true, Qt::ScrollUpdate, O::triggered}};
    // The last step shows that lifting the fingers also forgets the distance: 50 + 50 = 100 would
    // have triggered.
    QTest::newRow("touchpad: lifting the fingers early lets go")
        << QList<Step>{{0, true, Qt::ScrollBegin, O::passOn},
                       {50, true, Qt::ScrollUpdate, O::pulling},
                       {0, true, Qt::ScrollEnd, O::released},
                       {50, true, Qt::ScrollUpdate, O::pulling}};
    // Together 120, more than enough for a real pull. Momentum comes after the fingers have left
    // the pad, so it must not reload anything.
    QTest::newRow("touchpad: momentum never pulls")
        << QList<Step>{{60, true, Qt::ScrollMomentum, O::passOn}, {60, true, Qt::ScrollMomentum, O::passOn}};
    // Momentum neither adds to a pull nor ends it. Had the 60 counted, the pull would have
    // triggered at 110; as it is, the last step makes 50 + 20 = 70, still short of the 80 that
    // triggers above.
    QTest::newRow("touchpad: momentum holds a pull") << QList<Step>{{50, true, Qt::ScrollUpdate, O::pulling},
                                                                    {60, true, Qt::ScrollMomentum, O::pulling},
                                                                    {20, true, Qt::ScrollUpdate, O::pulling}};
    // No ScrollEnd came after the first pull, so ScrollBegin has to drop the old 50; otherwise the
    // next 50 would make 100 and trigger.
    QTest::newRow("a new gesture forgets the last pull") << QList<Step>{{50, true, Qt::ScrollUpdate, O::pulling},
                                                                        {0, true, Qt::ScrollBegin, O::passOn},
                                                                        {50, true, Qt::ScrollUpdate, O::pulling}};
}

void AccountLogicTest::pullGesture()
{
    QFETCH(QList<Step>, steps);
    // One object for the whole row, since each outcome depends on the distance gathered so far.
    PullGesture gesture;
    for (int i = 0; i < steps.size(); ++i) {
        const Step &step = steps[i];
        const PullGesture::Outcome outcome = gesture.feed(step.delta, step.atTop, step.phase);
        // The message names the step, because the row's name alone would not tell which one in the
        // sequence went wrong.
        if (outcome != step.expected)
            QFAIL(qPrintable(QStringLiteral("step %1 gave outcome %2, expected %3")
                                 .arg(i)
                                 .arg(int(outcome))
                                 .arg(int(step.expected))));
        // isPulling() has to agree with the last outcome: it is false again after triggered and
        // released, so an indicator bound to it disappears.
        QCOMPARE(gesture.isPulling(), outcome == PullGesture::Outcome::pulling);
    }
}

} // namespace morva

// Placed outside the namespace because the macro defines main().
QTEST_GUILESS_MAIN(morva::AccountLogicTest)
#include "tst_account_logic.moc"
