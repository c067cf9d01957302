#pragma once

// The line of releases the client follows (stable, beta, and the internal and insider channels of
// marked machines), its texts, and the list the settings page chooses from.

#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "roomstate/item_model_base.h"
#include "roomstate/model_item_list.h"

namespace DeployChannel {
Q_NAMESPACE
enum Channel { Stable = 0, Beta = 1, Internal = 2, Insider = 3 };
Q_ENUM_NS(Channel)

std::vector<Channel> allChannels();
std::vector<Channel> buildChannelList();
// "stable", "beta", "internal", "insider"; empty for a value without key.
QString toString(Channel channel);
// The channel whose key text equals `text` regardless of case; Stable when none does.
Channel fromString(const QString& text);
// The channel an update check falls back to: Stable for Insider, none otherwise.
std::optional<Channel> fallbackChannel(Channel channel);
QString translatedName(Channel channel);
} // namespace DeployChannel

class DeployChannelModel : public ItemModelBase {
    Q_OBJECT
public:
    explicit DeployChannelModel(QObject* parent = nullptr);
    ~DeployChannelModel() override;

    void addDeployChannel(DeployChannel::Channel channel);
    Q_INVOKABLE QString translateName(DeployChannel::Channel channel) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    ModelItemList<DeployChannel::Channel> _channels;
};
