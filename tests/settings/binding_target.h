/*
 * Gives binding tests an object with int, double and string properties, plus a read-only one and
 * one without a change signal, both reading the same number. Each setter counts the call first and
 * emits only on a real change, so a test can tell a redundant write from none.
 */
#pragma once

// A plain object with the kinds of properties a two-way binding meets.

#include <QObject>
#include <QString>

class BindingTarget : public QObject {
    Q_OBJECT
    Q_PROPERTY(int number READ number WRITE setNumber NOTIFY numberChanged)
    Q_PROPERTY(double ratio READ ratio WRITE setRatio NOTIFY ratioChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int readOnly READ number NOTIFY numberChanged)
    Q_PROPERTY(int silent READ number WRITE setNumber)

public:
    using QObject::QObject;

    int number() const { return _number; }
    double ratio() const { return _ratio; }
    QString text() const { return _text; }

    void setNumber(int number)
    {
        ++writes;
        if (number == _number)
            return;
        _number = number;
        emit numberChanged();
    }
    void setRatio(double ratio)
    {
        ++writes;
        // Compared exactly, without tolerance, so the smallest difference counts as a change.
        if (ratio == _ratio)
            return;
        _ratio = ratio;
        emit ratioChanged();
    }
    void setText(const QString& text)
    {
        ++writes;
        // QString treats null and empty as equal, so replacing one with the other emits nothing.
        if (text == _text)
            return;
        _text = text;
        emit textChanged();
    }

    int writes = 0;

signals:
    void numberChanged();
    void ratioChanged();
    void textChanged();

private:
    int _number = 0;
    double _ratio = 0;
    QString _text;
};
