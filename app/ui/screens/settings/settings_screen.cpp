/*
 * Lays out the settings page and ties its controls to SettingsProvider, which holds the values. A
 * user's change goes through save() into the coroutine store(); when the provider emits changed(),
 * redraw() copies its values back into the controls. A save that throws also ends in redraw(),
 * which puts a switch that has already flipped back to the stored value. The segmented controls
 * wait for that redraw before they move, while the check boxes flip at once. Translated text is
 * filled in by retranslate(), at the end of construction and again on a language change.
 */
#include "ui/screens/settings/settings_screen.h"

#include "config/build_settings.h"
#include "providers/root_scope.h"
#include "providers/setting_keys.h"
#include "providers/settings_provider.h"
#include "ui/app/screen_table.h"
#include "ui/controls/morva_app_bar.h"
#include "ui/controls/screen_scroll_area.h"
#include "ui/controls/themed_label.h"
#include "ui/l10n/app_localizations.h"
#include "ui/screens/settings/segmented_control.h"
#include "ui/screens/settings/settings_rows.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/theme_context.h"
#include "ui/theme/theme_selectors.h"

#include <QCheckBox>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <qcoro/qcorotask.h>

#include <exception>

namespace morva {

namespace {

constexpr int kListVertical = 8;
// Added after the last row on top of the bottom margin, so at least 32 + 8 = 40 pixels stay free
// at the end of the list.
constexpr int kEndSpace = 32;

// These are the segments' values, passed to the provider as they are and compared with
// m_settings.theme() in redraw(). A theme spelled differently there would leave no segment
// selected.
const QString kDark = QStringLiteral("dark");
const QString kLight = QStringLiteral("light");
const QString kSystem = QStringLiteral("system");

// The language row lists English before Russian, unlike the language menu.
QList<Segment> languageSegments()
{
    QList<Segment> segments;
    for (const QLatin1String code : {QLatin1String("tr"), QLatin1String("en"), QLatin1String("ru")}) {
        // Each code listed above has to be known to setting::findLanguage(), as its result is
        // unwrapped without a check. With no icon given, the segment draws the label.
        segments.append({code, std::nullopt, setting::findLanguage(code).value().label});
    }
    return segments;
}

// Stores one setting; a refused save leaves the screen showing what the
// provider still holds.
QCoro::Task<> store(SettingsProvider &settings, QPointer<SettingsScreen> screen, QString key, QVariant value,
                    std::function<void()> onFailure)
{
    // The key, value and callback are parameters taken by value, so they live in the coroutine
    // frame across the co_await. The provider is only referenced and has to outlive the save.
    try {
        // The language has a setter of its own; the other keys share the generic set().
        if (key == setting::kLanguage)
            co_await settings.setLanguage(value.toString());
        else
            co_await settings.set(std::move(key), std::move(value));
    } catch (const std::exception &) {
        // The screen may have been destroyed while the save was suspended. The QPointer is then
        // null and the callback, which would use the screen, is skipped.
        if (screen)
            onFailure();
    }
}

ThemedLabel::Colour violet()
{
    return tone::fixed(accent::violet);
}

} // namespace

SettingsScreen::SettingsScreen(ScreenContext &context, QWidget *parent)
    : QWidget(parent)
    , m_settings(context.scope.get<SettingsProvider>())
{
    setObjectName(QStringLiteral("SettingsScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The title stays empty here, like those of the headings and rows below, until retranslate()
    // fills it in.
    m_appBar = new MorvaAppBar(QString(), {}, this);
    layout->addWidget(m_appBar);

    m_list = screenScrollArea(this);
    layout->addWidget(m_list, 1);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, kListVertical, 0, kListVertical);
    column->setSpacing(0);

    // The controls are created without a parent; the SettingRow built around each one below adopts
    // it. The theme segments have icons only and get their names in retranslate().
    m_theme = new SegmentedControl({{kDark, IconName::WeatherNight, {}},
                                    {kLight, IconName::WhiteBalanceSunny, {}},
                                    {kSystem, IconName::BrightnessAuto, {}}});
    m_language = new SegmentedControl(languageSegments());
    m_notifications = new QCheckBox;
    theme::setVariant(m_notifications, theme::kSwitch);
    // Set before the SettingRow is built, because the row reads the focus policy in its
    // constructor to decide whether it or the switch carries the accessible name. The same holds
    // for the other three switches.
    m_notifications->setFocusPolicy(Qt::StrongFocus);
    m_killSwitch = new QCheckBox;
    theme::setVariant(m_killSwitch, theme::kSwitch);
    m_killSwitch->setFocusPolicy(Qt::StrongFocus);
    m_startAtLogin = new QCheckBox;
    theme::setVariant(m_startAtLogin, theme::kSwitch);
    m_startAtLogin->setFocusPolicy(Qt::StrongFocus);
    m_autoConnect = new QCheckBox;
    theme::setVariant(m_autoConnect, theme::kSwitch);
    m_autoConnect->setFocusPolicy(Qt::StrongFocus);
    m_version = new ThemedLabel(TextRole::BodyMedium, tone::muted());
    m_version->setText(QString::fromLatin1(build_settings::kVersion));
    m_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_appearanceTitle = new SectionTitle(content);
    // Rows start with an empty title and subtitle, so each is first built at the single-line
    // height. retranslate() raises those that get a subtitle.
    m_themeRow = new SettingRow({IconName::Palette, violet(), {}, {}}, m_theme, content);
    m_languageRow = new SettingRow({IconName::Globe, violet(), {}, {}}, m_language, content);
    m_connectionTitle = new SectionTitle(content);
    m_killSwitchRow = new SettingRow({IconName::ShieldOutline, violet(), {}, {}}, m_killSwitch, content);
    m_notificationsTitle = new SectionTitle(content);
    m_notificationsRow = new SettingRow({IconName::BellOutline, violet(), {}, {}}, m_notifications, content);
    m_startUpTitle = new SectionTitle(content);
    m_startAtLoginRow = new SettingRow({IconName::Power, violet(), {}, {}}, m_startAtLogin, content);
    m_autoConnectRow = new SettingRow({IconName::Lightning, violet(), {}, {}}, m_autoConnect, content);
    m_aboutTitle = new SectionTitle(content);
    m_versionRow = new SettingRow({IconName::InformationOutline, tone::secondary(), {}, {}}, m_version, content);
    m_rate = new ActionRow(IconName::StarOutline, content);
    m_privacy = new ActionRow(IconName::PrivacyTip, content);
    m_terms = new ActionRow(IconName::DocumentOutline, content);

    // The order of these calls is the order on screen, and sectionTitles() returns the headings in
    // the same order.
    column->addWidget(m_appearanceTitle);
    column->addWidget(m_themeRow);
    column->addWidget(m_languageRow);
    column->addWidget(new SectionDivider(content));
    column->addWidget(m_connectionTitle);
    column->addWidget(m_killSwitchRow);
    column->addWidget(new SectionDivider(content));
    column->addWidget(m_notificationsTitle);
    column->addWidget(m_notificationsRow);
    column->addWidget(new SectionDivider(content));
    column->addWidget(m_startUpTitle);
    column->addWidget(m_startAtLoginRow);
    column->addWidget(m_autoConnectRow);
    column->addWidget(new SectionDivider(content));
    column->addWidget(m_aboutTitle);
    column->addWidget(m_versionRow);
    column->addWidget(m_rate);
    column->addWidget(m_privacy);
    column->addWidget(m_terms);
    column->addSpacing(kEndSpace);
    column->addStretch(1);
    // The scroll area takes ownership of the content widget, and with it of the rows and headings
    // parented to it.
    m_list->setWidget(content);

    // No comparison with the provider is needed here, unlike for the switches: setSelected() never
    // emits chosen(), so redraw() cannot start a save.
    connect(m_theme, &SegmentedControl::chosen, this, [this](const QString &value) { save(setting::kTheme, value); });
    connect(m_language, &SegmentedControl::chosen, this,
            [this](const QString &code) { save(setting::kLanguage, code); });
    // Toggled, not clicked: assistive technology toggles the switch without a click.
    connect(m_notifications, &QCheckBox::toggled, this, [this](bool on) {
        // redraw() also emits toggled() when it moves a switch, and this test stops that from
        // becoming a new save. If turning the switch on is refused, the provider still holds
        // false; redraw() unchecks the box, toggled(false) arrives, false equals false, and
        // nothing is stored. The other three switches work the same way.
        if (on != m_settings.notifications())
            save(setting::kNotifications, on);
    });
    connect(m_killSwitch, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_settings.killSwitch())
            save(setting::kKillSwitch, on);
    });
    connect(m_startAtLogin, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_settings.startAtLogin())
            save(setting::kStartAtLogin, on);
    });
    connect(m_autoConnect, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_settings.autoConnect())
            save(setting::kAutoConnect, on);
    });
    connect(&m_settings, &SettingsProvider::changed, this, &SettingsScreen::redraw);

    // Comes last because it writes to nearly every widget created above and ends in redraw(),
    // which gives the controls their first values.
    retranslate();
}

void SettingsScreen::save(const QString &key, const QVariant &value)
{
    QPointer<SettingsScreen> self(this);
    // A QCoro task starts at once, so store() runs up to its first suspension within this call.
    // The failure callback can use self without a check because store() tests the same pointer
    // just before calling it. Nothing is left to do on completion, hence the empty function.
    QCoro::connect(store(m_settings, self, key, value, [self] { self->redraw(); }), this, [] {});
}

void SettingsScreen::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_appBar->setTitle(texts.settingsTitle());
    m_appearanceTitle->setTitle(texts.settingsAppearance());
    m_notificationsTitle->setTitle(texts.settingsNotifications());
    m_connectionTitle->setTitle(texts.settingsConnection());
    m_startUpTitle->setTitle(texts.settingsStartUp());
    m_aboutTitle->setTitle(texts.settingsAbout());

    m_themeRow->setTitle(texts.settingsTheme());
    // The theme segments show only icons, so their names double as tooltips. The language segments
    // are left out because they draw their labels and were named by them when built.
    m_theme->setSegmentName(kDark, texts.settingsThemeDark(), true);
    m_theme->setSegmentName(kLight, texts.settingsThemeLight(), true);
    m_theme->setSegmentName(kSystem, texts.settingsThemeSystem(), true);
    m_languageRow->setTitle(texts.settingsLanguage());

    m_notificationsRow->setTitle(texts.settingsNotifications());
    m_notificationsRow->setSubtitle(texts.settingsNotificationsSubtitle());
    // The text is set twice on purpose: the row paints it, while the focusable switch speaks it,
    // as the row keeps its own accessible name empty. The other switches follow the same pattern.
    m_notifications->setAccessibleName(texts.settingsNotifications());
    m_notifications->setAccessibleDescription(texts.settingsNotificationsSubtitle());

    m_killSwitchRow->setTitle(texts.settingsKillSwitch());
    m_killSwitchRow->setSubtitle(texts.settingsKillSwitchSubtitle());
    m_killSwitch->setAccessibleName(texts.settingsKillSwitch());
    m_killSwitch->setAccessibleDescription(texts.settingsKillSwitchSubtitle());
    m_startAtLoginRow->setTitle(texts.settingsStartAtLogin());
    m_startAtLogin->setAccessibleName(texts.settingsStartAtLogin());
    m_autoConnectRow->setTitle(texts.settingsConnectOnStart());
    m_autoConnect->setAccessibleName(texts.settingsConnectOnStart());

    m_versionRow->setTitle(texts.settingsVersion());
    m_rate->setTitle(texts.settingsRateApp());
    m_privacy->setTitle(texts.settingsPrivacyPolicy());
    m_terms->setTitle(texts.settingsTermsOfUse());
    redraw();
}

// Copies from the provider to the controls and never the other way, so it can serve the changed()
// signal, a failed save and a language change alike.
void SettingsScreen::redraw()
{
    m_theme->setSelected(m_settings.theme());
    m_language->setSelected(m_settings.language());
    if (m_notifications->isChecked() != m_settings.notifications())
        m_notifications->setChecked(m_settings.notifications());
    if (m_killSwitch->isChecked() != m_settings.killSwitch())
        m_killSwitch->setChecked(m_settings.killSwitch());
    if (m_startAtLogin->isChecked() != m_settings.startAtLogin())
        m_startAtLogin->setChecked(m_settings.startAtLogin());
    if (m_autoConnect->isChecked() != m_settings.autoConnect())
        m_autoConnect->setChecked(m_settings.autoConnect());
}

void SettingsScreen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // The base class still gets the event, whichever kind of change it reports.
    QWidget::changeEvent(event);
}

} // namespace morva
