#pragma once

// Runs QAbstractItemModelTester over a model in Warning mode and fails the current test on every
// "FAIL!" record it writes to the category "qt.modeltest". One check is let through: the item
// models hand QML the item object under every role, so the display role does not convert to a
// string ("variant.canConvert<QString>()"); Qt 6.4's data() check stops at that record. Those
// records are neither counted nor printed; in their place the tester checks, at the start and after
// every change, that the text roles of the first row hold text or an item object (a QObject
// pointer), so a model that hands out any other value still fails.
//     ModelTester tester(&model);
//     ... drive the model ...
// The failures are reported when the tester is destroyed (and by expectClean()).

#include <mutex>

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QList>
#include <QMetaObject>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <gtest/gtest.h>

class ModelTester {
public:
    explicit ModelTester(QAbstractItemModel* model)
        : _model(model)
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
        checkTextRoles();
        const auto check = [this] { checkTextRoles(); };
        _connections = { QObject::connect(model, &QAbstractItemModel::rowsInserted, model, check),
            QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, check),
            QObject::connect(model, &QAbstractItemModel::rowsMoved, model, check),
            QObject::connect(model, &QAbstractItemModel::columnsInserted, model, check),
            QObject::connect(model, &QAbstractItemModel::columnsRemoved, model, check),
            QObject::connect(model, &QAbstractItemModel::dataChanged, model, check),
            QObject::connect(model, &QAbstractItemModel::layoutChanged, model, check),
            QObject::connect(model, &QAbstractItemModel::modelReset, model, check) };
    }

    ~ModelTester()
    {
        for (const QMetaObject::Connection& connection : _connections) {
            QObject::disconnect(connection);
        }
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

    // Whether a qt.modeltest record is the text-role check that checkTextRoles() stands in for.
    static bool isItemObjectRecord(const QString& message)
    {
        return message.contains(QLatin1String("FAIL!"))
            && message.contains(QLatin1String("variant.canConvert<QString>()"));
    }

    // Whether a qt.modeltest record is a failure that counts.
    static bool isCountedFailure(const QString& message)
    {
        return message.contains(QLatin1String("FAIL!")) && !isItemObjectRecord(message);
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
            const bool modelTest = context.category && qstrcmp(context.category, "qt.modeltest") == 0;
            if (modelTest && isItemObjectRecord(message)) {
                return;
            }
            if (modelTest && isCountedFailure(message)) {
                state().failures.append(message);
            }
            previous = state().previous;
        }
        if (previous) {
            previous(type, context, message);
        }
    }

    // The roles Qt's tester expects text under, on the first row: each value is invalid, text, or
    // an item object. One failure per check, naming the roles that hold something else.
    void checkTextRoles()
    {
        if (_model->rowCount() == 0 || _model->columnCount() == 0) {
            return;
        }
        const QModelIndex first = _model->index(0, 0);
        QStringList wrong;
        for (const int role : { Qt::DisplayRole, Qt::ToolTipRole, Qt::StatusTipRole, Qt::WhatsThisRole }) {
            const QVariant value = _model->data(first, role);
            if (value.isValid() && !value.canConvert<QString>()
                && !value.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
                wrong << QStringLiteral("role %1 holds a %2")
                             .arg(role)
                             .arg(QString::fromLatin1(value.metaType().name()));
            }
        }
        if (!wrong.isEmpty()) {
            std::lock_guard<std::mutex> lock(state().mutex);
            state().failures.append(QStringLiteral("first row: %1; neither text nor an item object")
                                        .arg(wrong.join(QStringLiteral(", "))));
        }
    }

    QAbstractItemModel* _model = nullptr;
    QList<QMetaObject::Connection> _connections;
    QAbstractItemModelTester* _tester = nullptr;
    qsizetype _firstFailure = 0;
    qsizetype _reported = 0;
};
