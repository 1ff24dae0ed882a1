// Renders the shared controls in both themes to PNG files, to look at beside
// their description: controls_preview <folder>

#include "pixel_probe.h"
#include "platform/qt/memory_stores.h"
#include "providers/settings_provider.h"
#include "services/account/storage_service.h"
#include "ui/controls/alert_card.h"
#include "ui/controls/app_alert.h"
#include "ui/controls/diamond_icon.h"
#include "ui/controls/hairline.h"
#include "ui/controls/language_switcher.h"
#include "ui/controls/morva_app_bar.h"
#include "ui/theme/icon.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>
#include <memory>

using namespace morva;

namespace {

// Small controls are also written three times enlarged, pixel for pixel.
void save(QWidget &widget, const QDir &folder, const QString &name, bool enlarged = false)
{
    // grab() paints the widget together with its children, so one call on a page captures every
    // control on it.
    const QPixmap picture = widget.grab();
    picture.save(folder.filePath(name + QStringLiteral(".png")));
    if (enlarged)
        picture.scaled(picture.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .save(folder.filePath(name + QStringLiteral("-x3.png")));
}

} // namespace

// Makes one pass per theme and writes the same set of pictures in each, told apart by the "dark"
// or "light" at the end of the name. Widgets of a pass live on the stack of the loop body and take
// their children with them, so nothing is carried into the next theme.
int main(int argc, char **argv)
{
    // Must exist before the first widget or pixmap is created.
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    QDir().mkpath(folder.path());

    StorageService storage(std::make_unique<MemoryKeyStore>(), std::make_unique<MemoryPreferences>());
    SettingsProvider settings(storage, QLocale(QLocale::Russian));
    // Blocks until the language change has finished, so the switcher is already in Russian when it
    // is first painted.
    QCoro::waitFor(settings.setLanguage(QStringLiteral("ru")));

    for (const bool dark : {true, false}) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");

        QWidget page;
        testing::makePage(page, dark);
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 16);
        column->setSpacing(16);
        auto *bell = new QToolButton;
        bell->setAutoRaise(true);
        bell->setIcon(icon(IconName::BellOutline, 22, fixedBar::foreground));
        bell->setIconSize(QSize(22, 22));
        bell->setFixedSize(48, 48);
        column->addWidget(new MorvaAppBar(QStringLiteral("MorvaVPN"), {bell}));
        column->addWidget(new Hairline(0));
        column->addWidget(new Hairline(20));
        auto *diamonds = new QHBoxLayout;
        diamonds->addWidget(new DiamondIcon(IconName::Shield, 46));
        diamonds->addWidget(new DiamondIcon(IconName::Globe, 44));
        // Kept in a variable, like the switcher, because it is saved again on its own after the
        // whole page.
        auto *error = new DiamondIcon(IconName::ErrorOutline, 60);
        error->setFrameColor(accent::red);
        diamonds->addWidget(error);
        diamonds->addStretch();
        column->addLayout(diamonds);
        auto *switcherRow = new QHBoxLayout;
        switcherRow->addStretch();
        auto *switcher = new LanguageSwitcher(settings);
        switcherRow->addWidget(switcher);
        switcherRow->addSpacing(16);
        column->addLayout(switcherRow);
        column->addStretch();
        page.resize(460, 330);
        // Showing the page and processing events lets the layout give the controls their final
        // places before anything is grabbed.
        page.show();
        QApplication::processEvents();
        save(page, folder, QStringLiteral("controls-") + theme);
        save(*switcher, folder, QStringLiteral("language-switcher-") + theme, true);
        save(*error, folder, QStringLiteral("diamond-") + theme, true);

        switcher->openMenu();
        QApplication::processEvents();
        // The menu is saved only if there is one, and closed again before the alert pictures are
        // made.
        if (QWidget *menu = switcher->menu()) {
            save(*menu, folder, QStringLiteral("language-menu-") + theme, true);
            menu->close();
        }

        QWidget window;
        // makePage also sets the motion that ends at once, so this alert is fully open when it is
        // saved.
        testing::makePage(window, dark);
        window.resize(460, 860);
        window.show();
        openAppAlert(&window, QStringLiteral("Ошибка входа"),
                     QStringLiteral("Неверный адрес электронной почты или пароль. Проверьте данные и попробуйте снова."),
                     QStringLiteral("Понятно"));
        QApplication::processEvents();
        save(window, folder, QStringLiteral("alert-") + theme);

        // Half way through opening, on a clock moved by hand.
        QWidget opening;
        testing::makePage(opening, dark);
        testing::ManualMotion moving;
        // Has to follow makePage, which would otherwise put the motion that ends at once back in
        // place of the manual clock.
        moving.over(&opening);
        opening.resize(460, 860);
        opening.show();
        openAppAlert(&opening, QStringLiteral("Sign-in failed"), QStringLiteral("Check your e-mail and password."),
                     QStringLiteral("OK"));
        // A quarter of 220 ms is 55 ms, but the ease-out curve has covered about 0.6 of the way by
        // then, so the card is caught partly faded and slightly small.
        moving.advance(kAlertLook.transition.count() / 4);
        save(opening, folder, QStringLiteral("alert-opening-") + theme);
    }
    return 0;
}
