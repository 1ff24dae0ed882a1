/*
 * Presents the servers as a flat list with title rows in front, so a server's row is its position
 * plus kTitleRows. Replacing the list resets the model, while the other setters announce changes
 * for the rows and roles they touch. Delays are not stored here: data() asks the delay source each
 * time, and delayMeasured() merely tells the views to ask again. The index from name to positions
 * must match the server list, so both are rebuilt together.
 */
#include "ui/screens/servers/server_list_model.h"

#include "ui/formatters/remark_flags.h"

#include <utility>

namespace morva {

ServerListModel::ServerListModel(QObject *parent) : QAbstractListModel(parent) { }

void ServerListModel::setServers(const QList<VpnProfile> &servers)
{
    // Equal lists that share their data compare in constant time: the usual
    // case when the holder notifies about something else.
    if (servers == m_servers)
        return;
    // The list and its index change between begin and end of the reset, so views do not read a
    // half-updated model. The selection is left alone: it is compared by value and finds its
    // server in the new list by itself.
    beginResetModel();
    m_servers = servers;
    m_positions.clear();
    // Names may repeat, so each maps to a list: the names a, b, a give a the positions 0 and 2.
    for (qsizetype position = 0; position < m_servers.size(); ++position)
        m_positions[m_servers.at(position).name].append(position);
    endResetModel();
}

void ServerListModel::setSelected(const std::optional<VpnProfile> &selected)
{
    if (selected == m_selected)
        return;
    // The new selection is in place before any signal goes out, because views may call data()
    // while handling it. The old value is kept to find the rows that lose their mark.
    const std::optional<VpnProfile> previous = std::exchange(m_selected, selected);
    for (qsizetype position = 0; position < m_servers.size(); ++position) {
        const VpnProfile &server = m_servers.at(position);
        // The loop does not stop at the first hit, since equal profiles may stand in the list more
        // than once and all of them show the mark.
        if ((previous && server == *previous) || (m_selected && server == *m_selected))
            emitServerChanged(position, SelectedRole);
    }
}

void ServerListModel::setDelaySource(DelaySource source)
{
    m_delaySource = std::move(source);
    if (!m_servers.isEmpty())
        emit dataChanged(indexOfServer(0), indexOfServer(m_servers.size() - 1), {DelayRole});
}

void ServerListModel::setDelayWords(DelayWords words)
{
    m_delayWords = std::move(words);
    // An empty list has no rows to announce, and indexOfServer() would return invalid indexes.
    if (!m_servers.isEmpty())
        emit dataChanged(indexOfServer(0), indexOfServer(m_servers.size() - 1), {Qt::AccessibleDescriptionRole});
}

void ServerListModel::setMeasuring(bool measuring)
{
    if (measuring == m_measuring)
        return;
    m_measuring = measuring;
    if (!m_servers.isEmpty())
        emit dataChanged(indexOfServer(0), indexOfServer(m_servers.size() - 1), {DelayRole});
}

void ServerListModel::delayMeasured(const QString &serverName)
{
    const auto rows = m_positions.constFind(serverName);
    // A measurement may name a server that is not in the current list; it is ignored.
    if (rows == m_positions.constEnd())
        return;
    for (const qsizetype position : *rows) {
        const QModelIndex changed = indexOfServer(position);
        emit dataChanged(changed, changed, {DelayRole, Qt::AccessibleDescriptionRole});
    }
}

void ServerListModel::setSectionTitle(const QString &title)
{
    if (title == m_sectionTitle)
        return;
    m_sectionTitle = title;
    // The title row exists only while there are servers. With an empty list the new title is just
    // stored and read when rows appear.
    if (!m_servers.isEmpty())
        emit dataChanged(index(0), index(0));
}

std::optional<VpnProfile> ServerListModel::serverAt(const QModelIndex &index) const
{
    // Rejects the title and indexes of another model, such as a proxy, whose row numbers could
    // mean a different server.
    if (!index.isValid() || index.model() != this || index.row() < kTitleRows)
        return std::nullopt;
    const qsizetype position = index.row() - kTitleRows;
    if (position >= m_servers.size())
        return std::nullopt;
    return m_servers.at(position);
}

QModelIndex ServerListModel::indexOfServer(qsizetype position) const
{
    if (position < 0 || position >= m_servers.size())
        return {};
    return index(int(position + kTitleRows));
}

int ServerListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children under a valid parent. Without servers the title disappears too,
    // so it never stands alone.
    if (parent.isValid() || m_servers.isEmpty())
        return 0;
    return int(m_servers.size() + kTitleRows);
}

QVariant ServerListModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against the current count, which keeps the at() below within the list.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (index.row() < kTitleRows) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return m_sectionTitle;
        default: return {};
        }
    }
    const qsizetype position = index.row() - kTitleRows;
    const VpnProfile &server = m_servers.at(position);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return remarkLabel(server.name);
    // A name without a flag gives an empty string, which ServerItem paints as the globe.
    case FlagRole: return guessRemarkFlag(server.name).value_or(QString());
    case SelectedRole: return isSelected(position);
    case DelayRole: return QVariant::fromValue(delayOf(server));
    case Qt::AccessibleDescriptionRole: return m_delayWords ? m_delayWords(delayOf(server)) : QString();
    default: return {};
    }
}

Qt::ItemFlags ServerListModel::flags(const QModelIndex &index) const
{
    // The title is no stop for the keyboard: arrow keys pass over disabled rows.
    if (!index.isValid() || index.row() < kTitleRows)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

ServerDelay ServerListModel::delayOf(const VpnProfile &server) const
{
    // The measuring flag is one for the whole list, whereas the result is looked up by name, so
    // servers sharing a name share their delay.
    return ServerDelay{m_delaySource ? m_delaySource(server.name) : std::nullopt, m_measuring};
}

bool ServerListModel::isSelected(qsizetype position) const
{
    // The whole profile is compared, so a server with the same name but other contents is not
    // marked.
    return m_selected && m_servers.at(position) == *m_selected;
}

void ServerListModel::emitServerChanged(qsizetype position, int role)
{
    const QModelIndex changed = indexOfServer(position);
    emit dataChanged(changed, changed, {role});
}

} // namespace morva
