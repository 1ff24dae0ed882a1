#pragma once

// The sizes of the pressable controls, one struct a control. They are the
// same in both themes, so they are not carried in the theme context; the
// controls read them here instead of keeping numbers of their own.

namespace morva {

struct FilledButtonMetrics {
    int spinnerSize = 22;
    double spinnerStroke = 2.5;
    // Room kept on either side of a label that has to be cut short.
    int labelInset = 16;
};

struct LinkMetrics {
    int iconSize = 16;
    int iconGap = 6;
    // Room for the focus ring around a link's text.
    int padding = 4;
};

struct NavigationEntryMetrics {
    int width = 80;
    int iconSize = 24;
    int iconTop = 7;
    int labelTop = 34;
    int labelHeight = 16;
};

struct NotificationsButtonMetrics {
    int side = 48;
    int iconSize = 24;
};

struct ServerCardMetrics {
    int padding = 14;
    int badgeSize = 44;
    int flagSize = 30;
    int badgeToText = 14;
    int chevronSize = 22;
    int chevronToText = 8;
    int titleHeight = 22;
    int subtitleHeight = 18;
};

struct AccountButtonMetrics {
    int iconSize = 19;
    int iconGap = 10;
    // Inside the text look, and inside the other looks.
    int textLookPadding = 12;
    int padding = 16;
    // What the natural width leaves on either side of the content.
    int textLookRoom = 12;
    int room = 24;
    double dangerOutlineOpacity = 0.55;
};

struct LanguageSwitcherMetrics {
    int paddingHorizontal = 12;
    int paddingVertical = 8;
    int globeSize = 16;
    int globeToCode = 7;
    int arrowSize = 18;
    // The menu it opens.
    int menuVerticalPadding = 8;
    int itemHeight = 44;
    int itemPaddingHorizontal = 12;
    int checkSize = 16;
    int checkToName = 10;
    // Menus are as wide as their widest item, rounded up to steps, at least two steps.
    int menuWidthStep = 56;
    int screenMargin = 8;
};

struct SegmentedControlMetrics {
    int segmentWidth = 48;
    int height = 40;
    int iconSize = 18;
    double selectedOpacity = 0.16;
};

struct FormTextFieldMetrics {
    int height = 56;
    int iconBox = 48;
    int iconSize = 22;
    // The message of a failed check: its gap below the field and its indent.
    int problemGap = 6;
    int problemIndent = 16;
    // The round state layer of the password eye.
    double eyeLayerDiameter = 36;
};

struct ServerSearchFieldMetrics {
    int iconSize = 20;
    int iconToText = 12;
    int clearButtonSize = 32;
};

struct SettingRowMetrics {
    int paddingHorizontal = 20;
    int iconSize = 24;
    int iconToTitle = 16;
    int titleToTrailing = 16;
    int height = 56;
    int heightWithSubtitle = 72;
    int chevronSize = 24; // of a row that opens something
    int dividerInset = 20;
};

struct ControlMetrics {
    FilledButtonMetrics filledButton;
    LinkMetrics link;
    NavigationEntryMetrics navigationEntry;
    NotificationsButtonMetrics notificationsButton;
    ServerCardMetrics serverCard;
    AccountButtonMetrics accountButton;
    LanguageSwitcherMetrics languageSwitcher;
    SegmentedControlMetrics segmentedControl;
    FormTextFieldMetrics formTextField;
    ServerSearchFieldMetrics serverSearchField;
    SettingRowMetrics settingRow;
};

inline const ControlMetrics &controlMetrics()
{
    static const ControlMetrics metrics;
    return metrics;
}

} // namespace morva
