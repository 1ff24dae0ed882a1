#include "ui/app/morva_vpn_app.h"

#include "providers/root_scope.h"
#include "providers/vpn_provider.h"

#include <QLabel>
#include <QVBoxLayout>

namespace morva {

MorvaVPNApp::MorvaVPNApp(RootScope &scope, QWidget *parent)
    : QWidget(parent)
    , m_scope(scope)
    , m_status(new QLabel(this))
{
    auto *title = new QLabel(QStringLiteral("MorvaVPN"), this);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPointSize(font.pointSize() * 2);
    font.setBold(true);
    title->setFont(font);
    m_status->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(m_status);
    layout->addStretch();

    connect(&m_scope.get<VpnProvider>(), &VpnProvider::changed, this, &MorvaVPNApp::redraw);
    redraw();
}

void MorvaVPNApp::redraw()
{
    m_status->setText(QString::fromLatin1(stateName(m_scope.get<VpnProvider>().state())));
}

} // namespace morva
