#pragma once

// Whether one combination of keys (push-to-talk) is held down at once, anywhere on the desktop,
// through the process's GlobalKeyListener. Each entry of the list holds one registration there.

#include <QList>
#include <QObject>
#include <QSet>

class KeyCombinationListener : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<int> keyList READ keyList WRITE setKeyList NOTIFY keyListChanged)
    Q_PROPERTY(bool pressed READ pressed NOTIFY pressedChanged)
public:
    explicit KeyCombinationListener(QObject* parent = nullptr);
    ~KeyCombinationListener() override;
    KeyCombinationListener(const KeyCombinationListener&) = delete;
    KeyCombinationListener& operator=(const KeyCombinationListener&) = delete;

    QList<int> keyList() const { return _keyList; }
    void setKeyList(const QList<int>& list);
    bool pressed() const { return _pressed; }

signals:
    void keyListChanged(QList<int> keyList);
    void pressedChanged(bool pressed);
    void combinationPressed(QList<int> keyList);
    void combinationReleased(QList<int> keyList);

private slots:
    void onKeyDown(Qt::Key key);
    void onKeyUp(Qt::Key key);

private:
    void releaseCombination();
    void evaluate();

    QList<int> _keyList;
    QSet<int> _held;
    bool _pressed = false;
};
