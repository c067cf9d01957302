#pragma once

// Runs QAbstractItemModelTester over a model in Warning mode and fails the current test on every
// "FAIL!" record it writes to the category "qt.modeltest". One check is let through: the models
// hand QML the item object under every role, so the display role does not convert to a string
// ("variant.canConvert<QString>()"); Qt 6.4's data() check stops at that record.
//     ModelTester tester(&model);
//     ... drive the model ...
// The failures are reported when the tester is destroyed (and by expectClean()).

#include <mutex>

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

class ModelTester {
public:
    explicit ModelTester(QAbstractItemModel* model)
    {
        {
            std::lock_guard<std::mutex> lock(state().mutex);
            if (state().depth++ == 0) {
                state().previous = qInstallMessageHandler(&ModelTester::handler);
            }
        }
        _firstFailure = failureCount();
        _tester
            = new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }

    ~ModelTester()
    {
        delete _tester;
        expectClean();
        std::lock_guard<std::mutex> lock(state().mutex);
        if (--state().depth == 0) {
            qInstallMessageHandler(state().previous);
            state().failures.clear();
        }
    }

    ModelTester(const ModelTester&) = delete;
    ModelTester& operator=(const ModelTester&) = delete;

    // The FAIL records written since this tester was made.
    QStringList failures() const
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        return state().failures.mid(_firstFailure);
    }

    // Adds a test failure for every FAIL record not reported yet.
    void expectClean()
    {
        const QStringList found = failures();
        for (qsizetype i = _reported; i < found.size(); ++i) {
            ADD_FAILURE() << "model tester: " << found.at(i).toStdString();
        }
        _reported = found.size();
    }

    // Whether a qt.modeltest record is a failure that counts.
    static bool isCountedFailure(const QString& message)
    {
        return message.contains(QLatin1String("FAIL!"))
            && !message.contains(QLatin1String("variant.canConvert<QString>()"));
    }

private:
    struct State {
        std::mutex mutex;
        int depth = 0;
        QtMessageHandler previous = nullptr;
        QStringList failures;
    };

    static State& state()
    {
        static State s;
        return s;
    }

    static qsizetype failureCount()
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        return state().failures.size();
    }

    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        QtMessageHandler previous = nullptr;
        {
            std::lock_guard<std::mutex> lock(state().mutex);
            if (context.category && qstrcmp(context.category, "qt.modeltest") == 0
                && isCountedFailure(message)) {
                state().failures.append(message);
            }
            previous = state().previous;
        }
        if (previous) {
            previous(type, context, message);
        }
    }

    QAbstractItemModelTester* _tester = nullptr;
    qsizetype _firstFailure = 0;
    qsizetype _reported = 0;
};
