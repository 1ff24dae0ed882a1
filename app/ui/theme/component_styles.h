#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>

namespace morva {

// A font with its colour. The colour is always valid: where a theme leaves a
// role's colour open it holds the palette's text colour.
struct TextStyle {
    QFont font;
    QColor colour;

    bool operator==(const TextStyle &) const = default;
};

// Filled, outlined and text buttons. Every button has square corners and no
// elevation; a transparent background or border means none.
struct ButtonStyle {
    QColor background;
    QColor foreground;
    QColor disabledBackground;
    QColor disabledForeground;
    QColor border;
    double borderWidth = 0;
    QMargins padding; // left, top, right, bottom
    QFont label;

    bool operator==(const ButtonStyle &) const = default;
};

struct InputFieldStyle {
    QColor fill;
    QColor label;
    QColor hint;
    QColor icon; // leading and trailing icons
    QColor border;
    QColor focusedBorder;
    QColor errorBorder;
    QColor focusedErrorBorder;
    double borderWidth = 1.0;
    double focusedBorderWidth = 1.4;
    int padding = 16; // on all sides

    bool operator==(const InputFieldStyle &) const = default;
};

struct SwitchStyle {
    QColor thumbOn;
    QColor thumbOff;
    QColor trackOn; // carries its opacity
    QColor trackOff;
    QColor trackOutline; // transparent: none

    bool operator==(const SwitchStyle &) const = default;
};

// The floating notice bar at the bottom of the window.
struct NoticeBarStyle {
    QColor background;
    QColor text;
    QColor border;
    double borderWidth = 0;

    bool operator==(const NoticeBarStyle &) const = default;
};

struct DividerStyle {
    QColor colour;
    int thickness = 1;
    int space = 1;

    bool operator==(const DividerStyle &) const = default;
};

struct ListRowStyle {
    QColor icon;
    QColor text;
    QMargins padding;

    bool operator==(const ListRowStyle &) const = default;
};

struct NavigationBarStyle {
    QColor background;
    QColor selected;
    QColor unselected;
    QFont selectedLabel;
    QFont unselectedLabel;

    bool operator==(const NavigationBarStyle &) const = default;
};

struct CardStyle {
    QColor fill;
    QColor border;
    double borderWidth = 1;
    QMargins margin;

    bool operator==(const CardStyle &) const = default;
};

struct DialogStyle {
    QColor background;
    QColor border;
    double borderWidth = 1;
    TextStyle title;

    bool operator==(const DialogStyle &) const = default;
};

// The theme's default top bar (the screens' own bar keeps fixed colours).
struct AppBarStyle {
    QColor background;
    QColor foreground;
    TextStyle title;
    bool centreTitle = true;

    bool operator==(const AppBarStyle &) const = default;
};

// The ring a control draws while it has keyboard focus: `ring` along its
// edge and `halo` just inside it, so that one of the two stands out on any
// fill, the accent included.
struct FocusRingStyle {
    QColor ring;
    QColor halo;
    double ringWidth = 2;
    double haloWidth = 1;

    bool operator==(const FocusRingStyle &) const = default;
};

// The feedback layer a pressable control lays over itself in its content
// colour: the opacity while the pointer rests on it and while it is pressed.
struct StateLayerStyle {
    double hover = 0.08;
    double pressed = 0.12;

    bool operator==(const StateLayerStyle &) const = default;
};

struct ComponentStyles {
    ButtonStyle filledButton;
    ButtonStyle outlinedButton;
    ButtonStyle textButton;
    InputFieldStyle inputField;
    SwitchStyle switchStyle;
    NoticeBarStyle noticeBar;
    DividerStyle divider;
    ListRowStyle listRow;
    NavigationBarStyle navigationBar;
    CardStyle card;
    DialogStyle dialog;
    AppBarStyle appBar;
    FocusRingStyle focusRing;
    StateLayerStyle stateLayer;

    bool operator==(const ComponentStyles &) const = default;
};

} // namespace morva
