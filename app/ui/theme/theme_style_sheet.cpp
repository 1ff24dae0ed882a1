#include "ui/theme/app_theme.h"
#include "ui/theme/theme_selectors.h"

#include <QStringList>
#include <QtMath>

#include <initializer_list>
#include <utility>

// The application style sheet: the component styles of a theme written as
// rules for the standard widgets. Style sheets know whole pixels only, so a
// border width is rounded up (a 1.4-px focus border is drawn 2 px wide), and
// the padding shrinks by the border width to keep the outer size the theme
// gives.

namespace morva {

namespace {

using Declarations = std::initializer_list<std::pair<const char *, QString>>;

QString css(const QColor &colour)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

QString px(double value)
{
    return QString::number(value) + QStringLiteral("px");
}

int wholePixels(double width)
{
    return width <= 0.0 ? 0 : qCeil(width - 1e-9);
}

QString border(double width, const QColor &colour)
{
    const int pixels = wholePixels(width);
    if (pixels == 0 || colour.alpha() == 0)
        return QStringLiteral("none");
    return QStringLiteral("%1px solid %2").arg(pixels).arg(css(colour));
}

QString padding(const QMargins &margins, double borderWidth)
{
    const int inset = wholePixels(borderWidth);
    return QStringLiteral("%1px %2px %3px %4px")
        .arg(qMax(0, margins.top() - inset))
        .arg(qMax(0, margins.right() - inset))
        .arg(qMax(0, margins.bottom() - inset))
        .arg(qMax(0, margins.left() - inset));
}

// The colour of `layer` at `opacity` laid over `base`: the toolkit's hover
// and press feedback.
QColor overlay(const QColor &base, const QColor &layer, double opacity)
{
    const double a = layer.alphaF() * opacity;
    const double baseAlpha = base.alphaF();
    const double outAlpha = a + baseAlpha * (1.0 - a);
    if (outAlpha <= 0.0)
        return Qt::transparent;
    const auto channel = [&](double l, double b) { return (l * a + b * baseAlpha * (1.0 - a)) / outAlpha; };
    return QColor::fromRgbF(static_cast<float>(channel(layer.redF(), base.redF())),
                            static_cast<float>(channel(layer.greenF(), base.greenF())),
                            static_cast<float>(channel(layer.blueF(), base.blueF())), static_cast<float>(outAlpha));
}

class SheetWriter {
public:
    void rule(const QString &selector, Declarations declarations)
    {
        m_text += selector + QStringLiteral(" {");
        for (const auto &[name, value] : declarations)
            m_text += QLatin1Char(' ') + QLatin1String(name) + QStringLiteral(": ") + value + QLatin1Char(';');
        m_text += QStringLiteral(" }\n");
    }

    void font(const QString &selector, const QFont &font)
    {
        rule(selector, {{"font-family", QLatin1Char('"') + font.family() + QLatin1Char('"')},
                        {"font-size", px(font.pixelSize())},
                        {"font-weight", QString::number(font.weight())},
                        {"letter-spacing", px(font.letterSpacing())}});
    }

    const QString &text() const { return m_text; }

private:
    QString m_text;
};

QString variant(const QString &type, const char *name)
{
    return QStringLiteral("%1[%2=\"%3\"]").arg(type, QLatin1String(theme::kVariant), QLatin1String(name));
}

void writeButton(SheetWriter &sheet, const QString &selector, const ButtonStyle &style)
{
    sheet.rule(selector, {{"background-color", css(style.background)},
                          {"color", css(style.foreground)},
                          {"border", border(style.borderWidth, style.border)},
                          {"border-radius", QStringLiteral("0px")},
                          {"padding", padding(style.padding, style.borderWidth)}});
    sheet.font(selector, style.label);
    sheet.rule(selector + QStringLiteral(":hover"),
               {{"background-color", css(overlay(style.background, style.foreground, 0.08))}});
    sheet.rule(selector + QStringLiteral(":pressed"),
               {{"background-color", css(overlay(style.background, style.foreground, 0.10))}});
    sheet.rule(selector + QStringLiteral(":disabled"), {{"background-color", css(style.disabledBackground)},
                                                        {"color", css(style.disabledForeground)}});
}

void writeInputField(SheetWriter &sheet, const AppTheme &theme)
{
    const InputFieldStyle &field = theme.components().inputField;
    const TextStyle &text = theme.textStyle(TextRole::BodyLarge);
    const auto inset = [&field](double width) {
        return px(qMax(0, field.padding - wholePixels(width)));
    };
    sheet.rule(QStringLiteral("QLineEdit"), {{"background-color", css(field.fill)},
                                             {"color", css(text.colour)},
                                             {"border", border(field.borderWidth, field.border)},
                                             {"border-radius", QStringLiteral("0px")},
                                             {"padding", inset(field.borderWidth)},
                                             {"selection-background-color", css(theme.colorScheme().primary)},
                                             {"selection-color", css(theme.colorScheme().onPrimary)}});
    sheet.font(QStringLiteral("QLineEdit"), text.font);
    sheet.rule(QStringLiteral("QLineEdit:focus"), {{"border", border(field.focusedBorderWidth, field.focusedBorder)},
                                                   {"padding", inset(field.focusedBorderWidth)}});
    const QString error = QStringLiteral("QLineEdit[%1=\"true\"]").arg(QLatin1String(theme::kError));
    sheet.rule(error, {{"border", border(field.borderWidth, field.errorBorder)}});
    sheet.rule(error + QStringLiteral(":focus"),
               {{"border", border(field.focusedBorderWidth, field.focusedErrorBorder)},
                {"padding", inset(field.focusedBorderWidth)}});
    sheet.rule(QStringLiteral("QLineEdit:disabled"), {{"color", css(theme.colors().textMuted)}});
}

void writeContainers(SheetWriter &sheet, const AppTheme &theme)
{
    const ComponentStyles &c = theme.components();
    const AppColors &colors = theme.colors();

    const QString card = variant(QStringLiteral("QFrame"), theme::kCard);
    sheet.rule(card, {{"background-color", css(c.card.fill)},
                      {"border", border(c.card.borderWidth, c.card.border)},
                      {"border-radius", QStringLiteral("0px")},
                      {"margin", padding(c.card.margin, 0)}});

    const QString notice = variant(QStringLiteral("QFrame"), theme::kNoticeBar);
    sheet.rule(notice, {{"background-color", css(c.noticeBar.background)},
                        {"border", border(c.noticeBar.borderWidth, c.noticeBar.border)},
                        {"border-radius", QStringLiteral("0px")}});
    sheet.rule(notice + QStringLiteral(" QLabel"),
               {{"color", css(c.noticeBar.text)}, {"background-color", QStringLiteral("transparent")}});

    const QString divider = QStringLiteral("QFrame[frameShape=\"4\"], ") + variant(QStringLiteral("QFrame"), theme::kDivider);
    sheet.rule(divider, {{"border", QStringLiteral("none")},
                         {"background-color", css(c.divider.colour)},
                         {"min-height", px(c.divider.thickness)},
                         {"max-height", px(c.divider.space)}});

    const QString row = variant(QStringLiteral("QFrame"), theme::kListRow);
    sheet.rule(row, {{"padding", padding(c.listRow.padding, 0)}});
    sheet.rule(row + QStringLiteral(" QLabel"), {{"color", css(c.listRow.text)}});
    sheet.rule(QStringLiteral("QListView::item"),
               {{"color", css(c.listRow.text)}, {"padding", padding(c.listRow.padding, 0)}});

    sheet.rule(QStringLiteral("QDialog"), {{"background-color", css(c.dialog.background)},
                                           {"border", border(c.dialog.borderWidth, c.dialog.border)}});
    const QString dialogTitle = variant(QStringLiteral("QLabel"), theme::kDialogTitle);
    sheet.rule(dialogTitle, {{"color", css(c.dialog.title.colour)}});
    sheet.font(dialogTitle, c.dialog.title.font);

    sheet.rule(QStringLiteral("QMenu"), {{"background-color", css(colors.surface)},
                                         {"border", border(1, colors.border)},
                                         {"border-radius", QStringLiteral("0px")},
                                         {"padding", QStringLiteral("0px")}});
    sheet.rule(QStringLiteral("QMenu::item"), {{"color", css(colors.textPrimary)},
                                               {"background-color", QStringLiteral("transparent")},
                                               {"padding", QStringLiteral("10px 16px")}});
    sheet.rule(QStringLiteral("QMenu::item:selected"), {{"background-color", css(colors.surfaceAlt)}});
    sheet.rule(QStringLiteral("QMenu::item:disabled"), {{"color", css(colors.textMuted)}});
    sheet.rule(QStringLiteral("QMenu::separator"),
               {{"height", px(c.divider.thickness)}, {"background-color", css(c.divider.colour)}});

    sheet.rule(QStringLiteral("QToolTip"), {{"background-color", css(colors.surface)},
                                            {"color", css(colors.textPrimary)},
                                            {"border", border(1, colors.border)}});
}

void writeBars(SheetWriter &sheet, const AppTheme &theme)
{
    const ComponentStyles &c = theme.components();

    const QString bar = QStringLiteral("QWidget#") + QLatin1String(theme::kBottomNavigationBar);
    sheet.rule(bar, {{"background-color", css(c.navigationBar.background)}, {"border", QStringLiteral("none")}});
    const QString entry = bar + QStringLiteral(" QToolButton");
    sheet.rule(entry, {{"color", css(c.navigationBar.unselected)},
                       {"background-color", QStringLiteral("transparent")},
                       {"border", QStringLiteral("none")}});
    sheet.font(entry, c.navigationBar.unselectedLabel);
    sheet.rule(entry + QStringLiteral(":checked"), {{"color", css(c.navigationBar.selected)}});
    sheet.font(entry + QStringLiteral(":checked"), c.navigationBar.selectedLabel);

    const QString appBar = variant(QStringLiteral("QFrame"), theme::kAppBar);
    sheet.rule(appBar, {{"background-color", css(c.appBar.background)}, {"border", QStringLiteral("none")}});
    sheet.rule(appBar + QStringLiteral(" QLabel"), {{"color", css(c.appBar.foreground)}});
    sheet.font(appBar + QStringLiteral(" QLabel"), c.appBar.title.font);
}

} // namespace

QString AppTheme::styleSheet() const
{
    SheetWriter sheet;
    const ComponentStyles &c = m_components;
    writeButton(sheet, QStringLiteral("QPushButton"), c.filledButton);
    writeButton(sheet, variant(QStringLiteral("QPushButton"), theme::kOutlinedButton), c.outlinedButton);
    writeButton(sheet, variant(QStringLiteral("QPushButton"), theme::kTextButton), c.textButton);
    writeInputField(sheet, *this);
    // The switch's indicator is drawn by ThemeStyle; the sheet styles its text only.
    sheet.rule(QStringLiteral("QCheckBox"), {{"color", css(m_scheme.onSurface)}, {"spacing", px(12)}});
    writeContainers(sheet, *this);
    writeBars(sheet, *this);
    return sheet.text();
}

} // namespace morva
