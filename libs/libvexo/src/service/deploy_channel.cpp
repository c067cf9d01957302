/*
 * Lists, names and parses the release channels and offers chosen ones to a view. The enum's
 * meta-object supplies both the list and the key texts, so toString and fromString follow the enum
 * without a table of their own. The display names are a separate switch that a new channel must be
 * added to. DeployChannelModel starts empty and shows what addDeployChannel was given.
 */
#include "service/deploy_channel.h"

#include <QCoreApplication>
#include <QMetaEnum>

#include "core/flog.h"

namespace DeployChannel {

// Falls back to the two named channels if the meta-object does not know the enum.
std::vector<Channel> buildChannelList()
{
    const QMetaObject& meta = staticMetaObject;
    const int index = meta.indexOfEnumerator("Channel");
    if (index < 0) {
        return { Stable, Beta };
    }
    const QMetaEnum channels = meta.enumerator(index);
    std::vector<Channel> list;
    for (int i = 0; i < channels.keyCount(); ++i) {
        list.push_back(static_cast<Channel>(channels.value(i)));
    }
    return list;
}

std::vector<Channel> allChannels()
{
    // Built on the first call and kept; callers get a copy.
    static const std::vector<Channel> list = buildChannelList();
    return list;
}

QString toString(Channel channel)
{
    // A number outside the enum has no key and gives a null pointer here.
    const char* key = QMetaEnum::fromType<Channel>().valueToKey(channel);
    return key ? QString::fromLatin1(key).toLower() : QString();
}

Channel fromString(const QString& text)
{
    for (Channel channel : allChannels()) {
        if (toString(channel).compare(text, Qt::CaseInsensitive) == 0) {
            return channel;
        }
    }
    return Stable;
}

std::optional<Channel> fallbackChannel(Channel channel)
{
    if (channel == Insider) {
        return Stable;
    }
    return std::nullopt;
}

QString translatedName(Channel channel)
{
    switch (channel) {
    case Stable:
        return QCoreApplication::translate("deploychannel", "tr_stable");
    case Beta:
        return QCoreApplication::translate("deploychannel", "tr_beta");
    case Internal:
        return QCoreApplication::translate("deploychannel", "tr_internal");
    case Insider:
        return QCoreApplication::translate("deploychannel", "tr_insider");
    }
    return QString();
}

} // namespace DeployChannel

DeployChannelModel::DeployChannelModel(QObject* parent)
    : ItemModelBase(QStringLiteral("channel"), parent)
    , _channels(this)
{
}

DeployChannelModel::~DeployChannelModel() = default;

void DeployChannelModel::addDeployChannel(DeployChannel::Channel channel)
{
    // The decimal number serves as the item's id, "1" for Beta, so adding a channel twice changes
    // nothing.
    const QString id = QString::number(channel);
    if (_channels.contains(id)) {
        return;
    }
    const char* key = QMetaEnum::fromType<DeployChannel::Channel>().valueToKey(channel);
    FLOG_INFO << flog::objField(this) << "adding deploy channel to model"
              << flog::field("channel", key ? key : "invalid");
    _channels.addItems({ channel }, [](DeployChannel::Channel c) { return QString::number(c); });
}

QString DeployChannelModel::translateName(DeployChannel::Channel channel) const
{
    return DeployChannel::translatedName(channel);
}

int DeployChannelModel::rowCount(const QModelIndex&) const { return _channels.size(); }

QVariant DeployChannelModel::data(const QModelIndex& index, int) const
{
    // The role is ignored: a valid row gives its channel for whichever role is asked.
    if (!index.isValid() || index.model() != this || index.row() < 0 || index.column() < 0
        || index.row() >= _channels.size()) {
        return QVariant();
    }
    return QVariant::fromValue(_channels.items().at(index.row()));
}
