/*
 * Lists the named states in which the gallery pictures the server list. A state fills a
 * VpnPreview, mostly with the same dozen sample servers, and gives it to VpnProvider; a search
 * text goes into the screen's own field afterwards. The delay states also prepare the scripted
 * answers of the root and then ask DelayProvider for a measurement, in that order, as the
 * measurement draws on those answers. Several states refer to servers by their place in the sample
 * list, so reordering the names changes what they show.
 */
#include "ui/gallery/gallery_states.h"

#include "providers/delay_provider.h"
#include "providers/vpn_provider.h"
#include "ui/app/morva_vpn_app.h"
#include "ui/gallery/scripted_root.h"
#include "ui/screens/servers/server_search_field.h"
#include "ui/screens/servers/servers_screen.h"

namespace morva {

namespace {

// A dozen servers: names that begin with a flag, names that begin with a
// country the flag is guessed from, and names that give no flag at all.
QList<VpnProfile> sampleServers()
{
    const char *names[] = {
        "🇩🇪 Frankfurt",   "🇳🇱 — Amsterdam",
        "Germany 2",      "Almanya, Berlin",
        "USA - New York", "Türkiye, İstanbul",
        "🇯🇵 | Tokyo",     "Japan Osaka",
        "🇧🇷 São Paulo",   "Finland Helsinki — Ultra Low Latency Streaming and Gaming Node 01",
        "Premium Node 7", "Server",
    };
    QList<VpnProfile> servers;
    for (const char *name : names) {
        const QString text = QString::fromUtf8(name);
        // The display name is repeated as the fragment of the link, after the "#". These profiles
        // carry a link where the home screen's samples carry a configuration.
        servers.append(VpnProfile{text, std::nullopt, QStringLiteral("vless://id@example.test:443#") + text, true});
    }
    return servers;
}

// The search text is set even when it is empty, which clears what an earlier search left in the
// field. With no servers screen in the window, the preview alone is applied.
void show(GalleryStage &stage, const VpnPreview &preview, const QString &search = {})
{
    stage.root.scope.get<VpnProvider>().showPreview(preview);
    if (auto *screen = stage.app.findChild<ServersScreen *>())
        screen->searchField()->setText(search);
}

// Delays of every band for the sample servers, in list order; none is a timeout.
const QList<std::optional<int>> kEveryBand{42, 118, 260, 430, 690, 940, std::nullopt, 75, 1830, 310, std::nullopt, 64};

// Shows the sample servers measured: the first milliseconds.size() of them
// with these delays; the others still measuring when `holdOpen`, else blank.
VpnPreview showDelays(GalleryStage &stage, DelayKind kind, const QList<std::optional<int>> &milliseconds,
                      bool holdOpen = false)
{
    VpnPreview preview;
    preview.profiles = sampleServers();
    ScriptedDelays &delays = stage.root.delays;
    // Answers from an earlier state would otherwise still be found under the same server names.
    delays.answers.clear();
    // Stops at the shorter of the two lists. Answers are stored by server name, so the sample
    // names must differ from one another. An entry without milliseconds is still an answer, unlike
    // a server that has no entry at all.
    for (qsizetype i = 0; i < preview.profiles.size() && i < milliseconds.size(); ++i)
        delays.answers.insert(preview.profiles[i].name, DelayResult{milliseconds[i], kind});
    delays.holdOpen = holdOpen;
    show(stage, preview);
    // Comes last: the answers, the hold flag and the shown profiles must be in place when the
    // measurement starts.
    stage.root.scope.get<DelayProvider>().measure(preview.profiles, DelayProvider::Trigger::refresh);
    // Handed back so that a caller can change the preview and show it again with the same servers.
    return preview;
}

} // namespace

std::vector<GalleryState> serversGalleryStates()
{
    return {
        {QStringLiteral("loading"), [](GalleryStage &stage) { show(stage, VpnPreview{}); }},
        {QStringLiteral("error"),
         [](GalleryStage &stage) {
             // An error code with no servers beside it, unlike "refresh-failed", which keeps the
             // old list.
             VpnPreview preview;
             preview.errorCode = QStringLiteral("no_subscription");
             show(stage, preview);
         }},
        {QStringLiteral("results"),
         [](GalleryStage &stage) {
             VpnPreview preview;
             preview.profiles = sampleServers();
             show(stage, preview);
         }},
        {QStringLiteral("no-results"),
         [](GalleryStage &stage) {
             VpnPreview preview;
             preview.profiles = sampleServers();
             // None of the sample names contains this word.
             show(stage, preview, QStringLiteral("zanzibar"));
         }},
        {QStringLiteral("selected"),
         [](GalleryStage &stage) {
             VpnPreview preview;
             preview.profiles = sampleServers();
             // Place 2 is "Germany 2".
             preview.selected = preview.profiles.at(2);
             show(stage, preview);
         }},
        {QStringLiteral("search"),
         [](GalleryStage &stage) {
             VpnPreview preview;
             preview.profiles = sampleServers();
             preview.selected = preview.profiles.at(2);
             // Typed in capitals, while the one sample name with these letters, "Germany 2",
             // writes them "Ger". That server is also the selected one.
             show(stage, preview, QStringLiteral("GER"));
         }},
        {QStringLiteral("updated"),
         [](GalleryStage &stage) {
             VpnPreview preview;
             preview.profiles = sampleServers();
             preview.selected = preview.profiles.at(0);
             preview.listUpdatedAt = QDateTime::currentDateTime().addSecs(-5 * 60);
             show(stage, preview);
         }},
        {QStringLiteral("refresh-failed"),
         [](GalleryStage &stage) {
             VpnPreview preview;
             preview.profiles = sampleServers();
             // Three hours ago: the list on show is an old one, kept when the newer fetch failed.
             preview.listUpdatedAt = QDateTime::currentDateTime().addSecs(-3 * 3600);
             preview.listFailure = QStringLiteral("network_error: Connection refused");
             show(stage, preview);
         }},
        {QStringLiteral("server-gone"),
         [](GalleryStage &stage) {
             VpnPreview preview;
             preview.profiles = sampleServers();
             preview.listUpdatedAt = QDateTime::currentDateTime().addSecs(-30);
             // Paris is not among the sample servers, and no server is selected.
             preview.lostServer = QStringLiteral("🇫🇷 Paris");
             show(stage, preview);
         }},
        {QStringLiteral("delays"),
         [](GalleryStage &stage) {
             // showDelays() has already shown the list without a selection; the second show() adds
             // the first server as the selected one.
             VpnPreview preview = showDelays(stage, DelayKind::http, kEveryBand);
             preview.selected = preview.profiles.at(0);
             show(stage, preview);
         }},
        {QStringLiteral("delays-tcp"), [](GalleryStage &stage) { showDelays(stage, DelayKind::tcp, kEveryBand); }},
        {QStringLiteral("delays-measuring"),
         [](GalleryStage &stage) {
             // Four answers for twelve servers: the first, third and fourth get 42, 260 and 430
             // ms, the second an answer without a delay, and the other eight are held open.
             showDelays(stage, DelayKind::http, {42, std::nullopt, 260, 430}, true);
         }},
        {QStringLiteral("delays-waiting"),
         [](GalleryStage &stage) {
             // The first measurement is asked for before the preview turns to connected, so the
             // list has delays from before the tunnel came up.
             VpnPreview preview = showDelays(stage, DelayKind::http, kEveryBand);
             // The tunnel came up since: a new measurement waits for it to go down.
             preview.state = VpnState::connected;
             // Place 7 is "Japan Osaka", which has 75 ms in the list of delays.
             preview.selected = preview.profiles.at(7);
             preview.connectedAt = QDateTime::currentDateTime();
             show(stage, preview);
             // Must follow the show() above, since it is the connected state that makes this
             // request wait.
             stage.root.scope.get<DelayProvider>().measure(preview.profiles, DelayProvider::Trigger::refresh);
         }},
    };
}

} // namespace morva
