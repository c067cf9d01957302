#pragma once

// Records the keys held while the settings page captures a new push-to-talk combination, and
// turns key lists into display text. While enabled it holds one registration of every key the
// GlobalKeyListener supports.

#include <QKeySequence>
#include <QObject>
#include <QVariant>
#include <QVariantList>

class KeyRecorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QVariantList pressedKeys READ pressedKeys NOTIFY pressedKeysChanged)
public:
    explicit KeyRecorder(QObject* parent = nullptr);
    ~KeyRecorder() override;
    KeyRecorder(const KeyRecorder&) = delete;
    KeyRecorder& operator=(const KeyRecorder&) = delete;

    bool enabled() const { return _enabled; }
    void setEnabled(bool value);
    QVariantList pressedKeys() const { return _pressedKeys; }

    static QKeySequence toKeySequence(const QVariant& value);

public slots:
    bool isKeySequenceEqual(const QVariant& keysequence, const QVariantList& keys) const;
    QString keyList2String(
        const QVariantList& keyList, const QString& separator = QStringLiteral(" + ")) const;
    // Renews the listener's desktop-wide hook; the registrations stay as they are.
    void refresh();

signals:
    void enabledChanged(bool enabled);
    void pressedKeysChanged(QVariantList newPressedKeys, QVariantList oldPressedKeys);
    void keyPressed(int key);
    void keyReleased(int key);

private slots:
    void onKeyDownEvent(Qt::Key key);
    void onKeyUpEvent(Qt::Key key);

private:
    bool _enabled = false;
    QVariantList _pressedKeys;
};
