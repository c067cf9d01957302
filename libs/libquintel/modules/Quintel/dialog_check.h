#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QuintelWindow;

// Attached object "DialogCheck.isBehindDialog": true for an item of a QuintelWindow with an
// open dialog when the item lies outside that dialog's content.
class DialogCheck : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    QML_ATTACHED(DialogCheck)
    Q_PROPERTY(bool isBehindDialog READ isBehindDialog NOTIFY isBehindDialogChanged)

public:
    explicit DialogCheck(QObject* attachedTo);

    bool isBehindDialog() const { return _isBehindDialog; }

    static DialogCheck* qmlAttachedProperties(QObject* object);

signals:
    void isBehindDialogChanged();

private:
    void update();

    QuintelWindow* _window = nullptr;
    bool _isBehindDialog = false;
};
