#pragma once

#include "models/vpn_profile.h"
#include "services/delay/delay_result.h"
#include "ui/screens/servers/server_delay_cell.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include <functional>
#include <optional>

namespace morva {

// The scrolling list of the servers screen: the section title as its first
// row, then one row per server shown. Empty (not even the title) when no
// server is shown. Flags and labels are derived when a row is drawn, so a
// new filter result costs no more than copying the list.
class ServerListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        FlagRole = Qt::UserRole + 1, // QString, empty when the name gives no flag
        SelectedRole,                // bool
        DelayRole,                   // ServerDelay
    };
    using DelaySource = std::function<std::optional<DelayResult>(const QString &serverName)>;
    // The words for a server's delay, in the interface's language.
    using DelayWords = std::function<QString(const ServerDelay &delay)>;
    enum class RowKind { SectionTitle, Server };

    explicit ServerListModel(QObject *parent = nullptr);

    // Replaces the servers shown; nothing happens when they are the same.
    void setServers(const QList<VpnProfile> &servers);
    // Marks the rows of `selected`; only the rows whose mark changes are redrawn.
    void setSelected(const std::optional<VpnProfile> &selected);
    void setSectionTitle(const QString &title);
    // Where the rows read their servers' delays.
    void setDelaySource(DelaySource source);
    // Gives a server row its accessible description: the delay in words.
    void setDelayWords(DelayWords words);
    // A measurement runs: rows without a result show that they wait for one.
    void setMeasuring(bool measuring);
    // Redraws the delay of the rows of this server.
    void delayMeasured(const QString &serverName);

    // The kind of a row by its number alone: the delegate asks this for every
    // row when the list is laid out.
    static RowKind kindOfRow(int row) { return row < kTitleRows ? RowKind::SectionTitle : RowKind::Server; }
    static bool isFirstServerRow(int row) { return row == kTitleRows; }

    const QList<VpnProfile> &servers() const { return m_servers; }
    QString sectionTitle() const { return m_sectionTitle; }
    // The server of a server row; none for the title row or an invalid index.
    std::optional<VpnProfile> serverAt(const QModelIndex &index) const;
    QModelIndex indexOfServer(qsizetype position) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    static constexpr int kTitleRows = 1;

    bool isSelected(qsizetype position) const;
    ServerDelay delayOf(const VpnProfile &server) const;
    void emitServerChanged(qsizetype position, int role);

    QList<VpnProfile> m_servers;
    // Rows by server name, for a result that names its server.
    QHash<QString, QList<qsizetype>> m_positions;
    DelaySource m_delaySource;
    DelayWords m_delayWords;
    bool m_measuring = false;
    std::optional<VpnProfile> m_selected;
    QString m_sectionTitle;
};

} // namespace morva
