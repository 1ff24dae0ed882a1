#include "ui/gallery/gallery_states.h"

#include "ui/app/morva_vpn_app.h"
#include "ui/controls/filled_button.h"
#include "ui/controls/form_text_field.h"
#include "ui/gallery/scripted_root.h"
#include "ui/screens/login/login_screen.h"

#include <qcoro/qcorotask.h>

namespace morva {

namespace {

LoginScreen *loginScreen(GalleryStage &stage)
{
    return qobject_cast<LoginScreen *>(stage.app.currentScreen());
}

void fillCredentials(LoginScreen &screen)
{
    screen.emailField()->input()->setText(QStringLiteral("user@example.com"));
    screen.passwordField()->input()->setText(QStringLiteral("correct-horse"));
}

} // namespace

std::vector<GalleryState> loginGalleryStates()
{
    return {
        {QStringLiteral("code-step"),
         [](GalleryStage &stage) {
             LoginScreen *screen = loginScreen(stage);
             if (screen == nullptr)
                 return;
             fillCredentials(*screen);
             screen->enterCodeStep();
         }},
        {QStringLiteral("validation"),
         [](GalleryStage &stage) {
             // The button pressed on empty fields: both messages, nothing sent.
             if (LoginScreen *screen = loginScreen(stage))
                 QCoro::waitFor(screen->handleLogin());
         }},
        {QStringLiteral("loading"),
         [](GalleryStage &stage) {
             LoginScreen *screen = loginScreen(stage);
             if (screen == nullptr)
                 return;
             fillCredentials(*screen);
             // The sign-in waits on the held key store for as long as the picture takes.
             stage.root.keys->held = true;
             screen->mainButton()->click();
         }},
        {QStringLiteral("sign-in-failed"),
         [](GalleryStage &stage) {
             // The error alert over the filled form, as after a wrong password.
             LoginScreen *screen = loginScreen(stage);
             if (screen == nullptr)
                 return;
             fillCredentials(*screen);
             screen->showSignInFailed(QStringLiteral("invalid_credentials"));
         }},
        {QStringLiteral("keyboard-focus"),
         [](GalleryStage &stage) {
             // The main button reached with Tab: its focus ring on the violet.
             LoginScreen *screen = loginScreen(stage);
             if (screen == nullptr)
                 return;
             fillCredentials(*screen);
             QWidget *button = screen->mainButton();
             button->window()->setAttribute(Qt::WA_KeyboardFocusChange);
             button->setFocus(Qt::TabFocusReason);
         }},
    };
}

} // namespace morva
