#pragma once

// Stand-ins for the proxy manager's collaborators: a port checker and a proxy tester whose results
// the test scripts, and a credential store in memory.

#include <QMap>
#include <QTimer>
#include <deque>

#include "media/port_checker.h"
#include "media/proxy_tester.h"
#include "service/credentials_manager.h"

namespace proxytest {

// Finishes each run with the next scripted result, from the event loop.
class FakePortChecker : public IPortChecker {
public:
    FakePortChecker(bool result, QObject* parent)
        : IPortChecker(parent)
        , _result(result)
    {
    }
    void start() override
    {
        _running = true;
        QTimer::singleShot(0, this, [this] {
            _running = false;
            emit finished(_result);
        });
    }
    bool isRunning() const override { return _running; }

private:
    bool _result;
    bool _running = false;
};

// Answers each test with the next scripted result (FAILURE when the script is empty) and records
// the proxies it was asked about.
struct TesterScript {
    std::deque<ProxyTester::Result> results;
    QList<QNetworkProxy> tested;
};

class FakeProxyTester : public ProxyTester {
public:
    FakeProxyTester(TesterScript* script, QObject* parent)
        : ProxyTester(parent)
        , _script(script)
    {
    }
    void startTest(const QNetworkProxy& proxy) override
    {
        _script->tested.append(proxy);
        Result result = FAILURE;
        if (!_script->results.empty()) {
            result = _script->results.front();
            _script->results.pop_front();
        }
        QTimer::singleShot(0, this, [this, result] { emit finished(result); });
    }

private:
    TesterScript* _script;
};

class MemoryPersistor : public CredentialsPersistor {
public:
    MemoryPersistor(QMap<QString, QString>* store, QObject* parent)
        : CredentialsPersistor(parent)
        , _store(store)
    {
    }
    void storeData(QString key, QString data) override { _store->insert(key, data); }
    void requestData(QString key) override
    {
        QTimer::singleShot(0, this, [this, key] { emit requestedData(key, _store->value(key)); });
    }
    void deleteData(QString key) override { _store->remove(key); }
    void abortJob() override { }

private:
    QMap<QString, QString>* _store;
};

} // namespace proxytest
