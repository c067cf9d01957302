#pragma once

#include <QObject>
#include <QString>

// A named source of notifications that a view declares for itself; its notifications go when it
// goes. The native code reads neither property.
class NotificationContext : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool display READ display WRITE setDisplay NOTIFY displayChanged)
public:
    explicit NotificationContext(QObject* parent = nullptr);
    ~NotificationContext() override;

    QString name() const { return _name; }
    void setName(const QString& name);
    bool display() const { return _display; }
    void setDisplay(bool display);

signals:
    void nameChanged();
    void displayChanged();

private:
    QString _name;
    bool _display = true;
};
