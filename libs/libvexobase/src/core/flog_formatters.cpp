// Printed forms of Qt and standard values in log messages and fields.

#include "core/flog.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QLine>
#include <QLineF>
#include <QLocale>
#include <QMetaObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QTime>
#include <QUrl>
#include <QVariant>

namespace {

// Writes by byte count rather than as a C string, so a zero character inside the text doesn't cut
// it short. Being unformatted output, it also ignores any field width set on the stream.
void writeUtf8(std::ostream& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    out.write(utf8.constData(), utf8.size());
}

} // namespace

namespace flog::detail {

// Reads the class name and object name through the pointer, so a non-null object must still be
// alive. An object of class Room at 0x55d0 named "lobby" gives "Room(0x55d0, name = lobby)";
// without a name it gives "Room(0x55d0)".
std::string qobjectDebugForm(const QObject* object)
{
    if (!object) {
        return "QObject(0x0)";
    }
    // Qt's debug form, without the quotes around the name.
    std::string text = object->metaObject()->className();
    text += "(0x";
    // Lower-case hex without padding, unlike the fixed 16 upper-case digits of the raw pointer
    // form.
    text += QByteArray::number(static_cast<qulonglong>(reinterpret_cast<quintptr>(object)), 16).toStdString();
    const QString name = object->objectName();
    if (!name.isEmpty()) {
        text += ", name = ";
        text += name.toStdString();
    }
    text += ')';
    return text;
}

std::string enumKey(const QMetaEnum& metaEnum, int value)
{
    // A flag value may combine several keys, which valueToKey would not find. With keys of 1 and
    // 2, the value 3 prints both joined by '|'. A value matching no key, such as 0 when no key is
    // 0, yields an empty result and so "invalid".
    if (metaEnum.isFlag()) {
        const QByteArray keys = metaEnum.valueToKeys(value);
        return keys.isEmpty() ? std::string("invalid") : keys.toStdString();
    }
    const char* key = metaEnum.valueToKey(value);
    // The lookup returns null for an unlisted value, and std::string must not be built from null.
    return key ? std::string(key) : std::string("invalid");
}

} // namespace flog::detail

std::ostream& operator<<(std::ostream& out, const QString& value)
{
    writeUtf8(out, value);
    return out;
}

// Goes through QString because Latin-1 bytes from 0x80 up are not valid UTF-8 by themselves: 0xE9
// is written as the two bytes C3 A9.
std::ostream& operator<<(std::ostream& out, QLatin1String value)
{
    writeUtf8(out, QString(value));
    return out;
}

// Items are neither quoted nor escaped: "a" and "b" print as [a,b], as does the single item "a,b".
// An empty list prints [].
std::ostream& operator<<(std::ostream& out, const QStringList& value)
{
    out << '[';
    bool first = true;
    for (const QString& item : value) {
        if (!first) {
            out << ',';
        }
        first = false;
        writeUtf8(out, item);
    }
    return out << ']';
}

// Treats the array as binary data, not text: the two bytes of "Az" print as 417a.
std::ostream& operator<<(std::ostream& out, const QByteArray& value)
{
    const QByteArray hex = value.toHex();
    out.write(hex.constData(), hex.size());
    return out;
}

std::ostream& operator<<(std::ostream& out, const QUrl& value)
{
    // A default-constructed, empty URL is invalid too and ends here.
    if (!value.isValid()) {
        return out << "invalid_url";
    }
    // A password inside a link never reaches a log.
    writeUtf8(out, value.toString(QUrl::RemovePassword));
    return out;
}

std::ostream& operator<<(std::ostream& out, const QObject* value)
{
    return out << flog::detail::qobjectDebugForm(value);
}

std::ostream& operator<<(std::ostream& out, const QSize& value)
{
    return out << "QSize[" << value.width() << 'x' << value.height() << ']';
}

std::ostream& operator<<(std::ostream& out, const QSizeF& value)
{
    return out << "QSizeF[" << value.width() << 'x' << value.height() << ']';
}

std::ostream& operator<<(std::ostream& out, const QPoint& value)
{
    return out << "QPoint[" << value.x() << ',' << value.y() << ']';
}

std::ostream& operator<<(std::ostream& out, const QPointF& value)
{
    return out << "QPointF[" << value.x() << ',' << value.y() << ']';
}

// Nests the point and size forms above: origin 1,2 with size 30 by 40 prints
// QRect[topLeft=QPoint[1,2],size=QSize[30x40]].
std::ostream& operator<<(std::ostream& out, const QRect& value)
{
    return out << "QRect[topLeft=" << value.topLeft() << ",size=" << value.size() << ']';
}

std::ostream& operator<<(std::ostream& out, const QRectF& value)
{
    return out << "QRectF[topLeft=" << value.topLeft() << ",size=" << value.size() << ']';
}

std::ostream& operator<<(std::ostream& out, const QLine& value)
{
    return out << "QLine[p1=" << value.p1() << ",p2=" << value.p2() << ']';
}

std::ostream& operator<<(std::ostream& out, const QLineF& value)
{
    return out << "QLineF[p1=" << value.p1() << ",p2=" << value.p2() << ']';
}

// Uses the application's default locale, so the same date can print differently between machines.
// An invalid date prints as QDate[].
std::ostream& operator<<(std::ostream& out, const QDate& value)
{
    return out << "QDate[" << QLocale().toString(value, QLocale::ShortFormat) << ']';
}

std::ostream& operator<<(std::ostream& out, const QTime& value)
{
    return out << "QTime[" << QLocale().toString(value, QLocale::ShortFormat) << ']';
}

std::ostream& operator<<(std::ostream& out, const QDateTime& value)
{
    return out << "QDateTime[" << QLocale().toString(value, QLocale::ShortFormat) << ']';
}

// Territory comes before language, each in its own language: German in Germany prints
// QLocale[Deutschland-Deutsch].
std::ostream& operator<<(std::ostream& out, const QLocale& value)
{
    return out << "QLocale[" << value.nativeTerritoryName() << '-' << value.nativeLanguageName() << ']';
}

std::ostream& operator<<(std::ostream& out, const QVariant& value)
{
    if (!value.isValid()) {
        return out << "[Invalid]";
    }
    // Chooses by the exact stored type, not by what it could convert to, so a string holding "12"
    // is handled as a string. Most cases pass the unpacked value to the overloads above, giving it
    // the same form as outside a variant.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return out << std::boolalpha << value.toBool();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char:
        // Widening makes the character-sized types print as numbers: a char 'A' gives 65.
        return out << value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        // Kept apart from the signed types so that values above the signed 64-bit maximum don't
        // turn negative.
        return out << value.toULongLong();
    case QMetaType::Double:
        return out << value.toDouble();
    case QMetaType::QChar:
        return out << static_cast<char>(value.toChar().unicode() & 0xff);
    case QMetaType::QStringList:
        return out << value.toStringList();
    case QMetaType::QByteArray:
        return out << value.toByteArray();
    case QMetaType::QDate:
        return out << value.toDate();
    case QMetaType::QTime:
        return out << value.toTime();
    case QMetaType::QDateTime:
        return out << value.toDateTime();
    case QMetaType::QUrl:
        return out << value.toUrl();
    case QMetaType::QLocale:
        return out << value.toLocale();
    case QMetaType::QRect:
        return out << value.toRect();
    case QMetaType::QRectF:
        return out << value.toRectF();
    case QMetaType::QSize:
        return out << value.toSize();
    case QMetaType::QSizeF:
        return out << value.toSizeF();
    case QMetaType::QLine:
        return out << value.toLine();
    case QMetaType::QLineF:
        return out << value.toLineF();
    case QMetaType::QPoint:
        return out << value.toPoint();
    case QMetaType::QPointF:
        return out << value.toPointF();
    default:
        // Strings and all unlisted types end here; a type without a string conversion prints
        // nothing.
        return out << value.toString();
    }
}

// Prints only the message. A flog::exception streamed into a record takes the record's own
// overloads instead.
std::ostream& operator<<(std::ostream& out, const std::exception& value)
{
    return out << value.what();
}

std::ostream& operator<<(std::ostream& out, std::chrono::milliseconds value)
{
    return out << value.count() << " ms";
}

// Converted so that both duration types log in one unit: 3 seconds prints "3000 ms".
std::ostream& operator<<(std::ostream& out, std::chrono::seconds value)
{
    return out << value.count() * 1000 << " ms";
}
