#include "ui/theme/app_theme.h"
#include "ui/theme/theme_selectors.h"

#include <QStringList>
#include <QtMath>

#include <initializer_list>
#include <utility>

// The application style sheet: the component styles of a theme written as
// rules for the standard widgets the interface still uses (the input field,
// the switch's text, the tray menu and tooltips); every other control paints
// itself from the theme. Style sheets know whole pixels only, so a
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
        rule(selector,
             {{"font-family", QLatin1Char('"') + font.family() + QLatin1Char('"')},
              {"font-size", px(font.pixelSize())},
              {"font-weight", QString::number(font.weight())},
              {"letter-spacing", px(font.letterSpacing())}});
    }

    const QString &text() const { return m_text; }

private:
    QString m_text;
};

void writeInputField(SheetWriter &sheet, const AppTheme &theme)
{
    const InputFieldStyle &field = theme.components().inputField;
    const TextStyle &text = theme.textStyle(TextRole::BodyLarge);
    const auto inset = [&field](double width) { return px(qMax(0, field.padding - wholePixels(width))); };
    // No text colour here: a style sheet colour would also become the hint's
    // colour, so the text and the hint keep the palette's.
    sheet.rule(QStringLiteral("QLineEdit"),
               {{"background-color", css(field.fill)},
                {"border", border(field.borderWidth, field.border)},
                {"border-radius", QStringLiteral("0px")},
                {"padding", inset(field.borderWidth)},
                {"selection-background-color", css(theme.colorScheme().primary)},
                {"selection-color", css(theme.colorScheme().onPrimary)}});
    sheet.font(QStringLiteral("QLineEdit"), text.font);
    sheet.rule(QStringLiteral("QLineEdit:focus"),
               {{"border", border(field.focusedBorderWidth, field.focusedBorder)},
                {"padding", inset(field.focusedBorderWidth)}});
    const QString error = QStringLiteral("QLineEdit[%1=\"true\"]").arg(QLatin1String(theme::kError));
    sheet.rule(error, {{"border", border(field.borderWidth, field.errorBorder)}});
    sheet.rule(error + QStringLiteral(":focus"),
               {{"border", border(field.focusedBorderWidth, field.focusedErrorBorder)},
                {"padding", inset(field.focusedBorderWidth)}});
}

void writeMenusAndTips(SheetWriter &sheet, const AppTheme &theme)
{
    const ComponentStyles &c = theme.components();
    const AppColors &colors = theme.colors();

    sheet.rule(QStringLiteral("QMenu"),
               {{"background-color", css(colors.surface)},
                {"border", border(1, colors.border)},
                {"border-radius", QStringLiteral("0px")},
                {"padding", QStringLiteral("0px")}});
    sheet.rule(QStringLiteral("QMenu::item"),
               {{"color", css(colors.textPrimary)},
                {"background-color", QStringLiteral("transparent")},
                {"padding", QStringLiteral("10px 16px")}});
    sheet.rule(QStringLiteral("QMenu::item:selected"), {{"background-color", css(colors.surfaceAlt)}});
    sheet.rule(QStringLiteral("QMenu::item:disabled"), {{"color", css(colors.textMuted)}});
    sheet.rule(QStringLiteral("QMenu::separator"),
               {{"height", px(c.divider.thickness)}, {"background-color", css(c.divider.colour)}});

    sheet.rule(QStringLiteral("QToolTip"),
               {{"background-color", css(colors.surface)},
                {"color", css(colors.textPrimary)},
                {"border", border(1, colors.border)}});
}

} // namespace

QString AppTheme::styleSheet() const
{
    SheetWriter sheet;
    writeInputField(sheet, *this);
    // The switch's indicator is drawn by ThemeStyle; the sheet styles its text only.
    sheet.rule(QStringLiteral("QCheckBox"), {{"color", css(m_scheme.onSurface)}, {"spacing", px(12)}});
    writeMenusAndTips(sheet, *this);
    return sheet.text();
}

} // namespace morva
