/*
 * Lists the gallery's states of the registration screen, which work on the screen's own fields:
 * they type into them and then either open the referral field or submit the form.
 */
#include "ui/gallery/gallery_states.h"

#include "ui/app/morva_vpn_app.h"
#include "ui/controls/form_text_field.h"
#include "ui/gallery/scripted_root.h"
#include "ui/screens/register/referral_field.h"
#include "ui/screens/register/register_screen.h"

#include <qcoro/qcorotask.h>

namespace morva {

namespace {

// Null when another screen is current; the states then leave the stage as it is.
RegisterScreen *registerScreen(GalleryStage &stage)
{
    return qobject_cast<RegisterScreen *>(stage.app.currentScreen());
}

} // namespace

std::vector<GalleryState> registerGalleryStates()
{
    return {
        {QStringLiteral("referral"),
         [](GalleryStage &stage) {
             RegisterScreen *screen = registerScreen(stage);
             if (screen == nullptr)
                 return;
             screen->fullNameField()->input()->setText(QStringLiteral("Ayşe Yılmaz"));
             screen->emailField()->input()->setText(QStringLiteral("ayse@example.com"));
             screen->passwordField()->input()->setText(QStringLiteral("Sunrise2024"));
             // The next line uses the referral field, so it has to be built first.
             screen->buildReferralField();
             screen->referral()->field()->input()->setText(QStringLiteral("FRIEND-42"));
         }},
        {QStringLiteral("validation"),
         [](GalleryStage &stage) {
             // Too short a name, no "@", a password without upper case or digit.
             RegisterScreen *screen = registerScreen(stage);
             if (screen == nullptr)
                 return;
             screen->fullNameField()->input()->setText(QStringLiteral("A"));
             screen->emailField()->input()->setText(QStringLiteral("ayse.example.com"));
             screen->passwordField()->input()->setText(QStringLiteral("sunrise"));
             // The handler is called directly and waited for, not started by a click, so its
             // checks have run and their messages are set by the time the state returns.
             QCoro::waitFor(screen->handleRegister());
         }},
    };
}

} // namespace morva
