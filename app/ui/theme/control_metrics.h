#pragma once

// The sizes of the controls, one struct a control. They are the
// same in both themes, so they are not carried in the theme context; the
// controls read them here instead of keeping numbers of their own.

namespace morva {

// An icon beside a button's label.
struct ButtonContentMetrics {
    int iconSize = 19;
    int iconGap = 10;
};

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
    // Kept free inside, and left on either side of the content by the natural width.
    int padding = 16;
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

struct AlertCardMetrics {
    int maxWidth = 400;
    int stripHeight = 3;
    int paddingHorizontal = 26;
    int paddingTop = 28;
    int paddingBottom = 24;
    int iconSize = 60;
    int iconToTitle = 20;
    int titleToMessage = 8;
    int messageToButton = 26;
    int buttonHeight = 50;
};

struct DiamondIconMetrics {
    double strokeWidth = 1.4;
    double iconScale = 0.46;
};

struct LoadingDotsMetrics {
    int dotCount = 3;
    int dotSize = 6;
    int dotMargin = 4; // on the left and on the right of each dot
};

struct NoticeBarMetrics {
    int marginHorizontal = 15;
    int marginBottom = 10;
    int paddingHorizontal = 16;
    int paddingVertical = 14;
};

struct BrandMarkMetrics {
    double sideOfSize = 1.55;
};

struct AnimatedBrandMarkMetrics {
    double sideOfSize = 2.05;
};

struct LogoutCardMetrics {
    int padding = 24;
    int buttonHeight = 40;
};

struct AnnouncementBannerMetrics {
    double pictureAspect = 16.0 / 7.0;
    int padding = 14;
    int barWidth = 3;
    int barToText = 12;
    int titleToBody = 4;
    int textToArrow = 12;
    int arrowSize = 18;
    double bodyLineHeight = 1.35;
};

struct ConnectButtonMetrics {
    int tapSide = 190;
    double outerSide = 134.349; // diagonal 190
    double outerStroke = 2;
    double innerSide = 99.41826; // diagonal 140.6
    double innerStroke = 1;
    double innerOpacity = 0.28;
    int crestHeight = 72;
    int iconSize = 60;
    double glowBase = 0.10;
    double glowBreath = 0.14;
    int labelGap = 14;
    int labelHeight = 20;
};

struct ErrorBannerMetrics {
    int paddingHorizontal = 14;
    int paddingVertical = 12;
    int iconSize = 20;
    int iconToText = 10;
    double fillOpacity = 0.10;
    double outlineOpacity = 0.30;
};

struct StatTileMetrics {
    int paddingVertical = 14;
    int iconSize = 18;
    int iconToValue = 8;
    int valueHeight = 20;
    int valueToLabel = 2;
    int labelHeight = 15;
};

struct StatusCardMetrics {
    int paddingHorizontal = 18;
    int paddingVertical = 16;
    int rowHeight = 22;
    int dotSize = 8;
    int dotGap = 10;
    int ruleGap = 14;
    int serverRowHeight = 20;
    int serverIconSize = 16;
    double connectedOutlineOpacity = 0.45;
};

struct StatusLineMetrics {
    int rowHeight = 24;
    int iconSize = 18;
    int iconToText = 8;
    int rowToServer = 6;
    int serverHeight = 20;
};

struct ServerItemMetrics {
    int height = 60;
    int paddingHorizontal = 20;
    int flagSlot = 36;
    int flagFontSize = 26;
    int globeSize = 24;
    int slotToLabel = 14;
    int checkSize = 22;
    int labelToCheck = 12;
    int delayWidth = 84;
    int labelToDelay = 8;
};

struct ControlMetrics {
    ButtonContentMetrics buttonContent;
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
    AlertCardMetrics alertCard;
    DiamondIconMetrics diamondIcon;
    LoadingDotsMetrics loadingDots;
    NoticeBarMetrics noticeBar;
    BrandMarkMetrics brandMark;
    AnimatedBrandMarkMetrics animatedBrandMark;
    LogoutCardMetrics logoutCard;
    AnnouncementBannerMetrics announcementBanner;
    ConnectButtonMetrics connectButton;
    ErrorBannerMetrics errorBanner;
    StatTileMetrics statTile;
    StatusCardMetrics statusCard;
    StatusLineMetrics statusLine;
    ServerItemMetrics serverItem;
};

inline constexpr ControlMetrics kControlMetrics{};

// Usable in constant expressions too.
constexpr const ControlMetrics &controlMetrics()
{
    return kControlMetrics;
}

} // namespace morva
