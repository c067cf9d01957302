#include "media/proxy_manager.h"

#include <QNetworkProxy>

int ProxyManager::effectivePort(int port)
{
    return QNetworkProxy::applicationProxy().type() == QNetworkProxy::NoProxy ? port : 443;
}
