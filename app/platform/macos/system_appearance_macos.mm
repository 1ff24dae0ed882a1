#ifdef __APPLE__

#include "platform/macos/system_appearance_macos.h"

#import <AppKit/AppKit.h>

namespace morva {

MacSystemAppearance::MacSystemAppearance(QObject *parent) : SystemAppearance(parent)
{
    refresh();
    // The interface style change is announced to all processes; the
    // accessibility options through the workspace.
    id style =
        [[NSDistributedNotificationCenter defaultCenter] addObserverForName:@"AppleInterfaceThemeChangedNotification"
                                                                     object:nil
                                                                      queue:[NSOperationQueue mainQueue]
                                                                 usingBlock:^(NSNotification *) { refresh(); }];
    id motion = [[[NSWorkspace sharedWorkspace] notificationCenter]
        addObserverForName:NSWorkspaceAccessibilityDisplayOptionsDidChangeNotification
                    object:nil
                     queue:[NSOperationQueue mainQueue]
                usingBlock:^(NSNotification *) { refresh(); }];
    m_styleObserver = (__bridge void *)[style retain];
    m_motionObserver = (__bridge void *)[motion retain];
}

MacSystemAppearance::~MacSystemAppearance()
{
    id style = (__bridge id)m_styleObserver;
    id motion = (__bridge id)m_motionObserver;
    [[NSDistributedNotificationCenter defaultCenter] removeObserver:style];
    [[[NSWorkspace sharedWorkspace] notificationCenter] removeObserver:motion];
    [style release];
    [motion release];
}

void MacSystemAppearance::refresh()
{
    NSString *style = [[NSUserDefaults standardUserDefaults] stringForKey:@"AppleInterfaceStyle"];
    const ColorScheme scheme = (style != nil && [style caseInsensitiveCompare:@"Dark"] == NSOrderedSame)
        ? ColorScheme::Dark
        : ColorScheme::Light;
    const bool reduced = [[NSWorkspace sharedWorkspace] accessibilityDisplayShouldReduceMotion];
    if (scheme == m_scheme && reduced == m_reducedMotion)
        return;
    m_scheme = scheme;
    m_reducedMotion = reduced;
    emit changed();
}

} // namespace morva

#endif
