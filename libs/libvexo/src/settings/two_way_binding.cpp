/*
 * Joins two QObject properties through Qt's meta-object system, finding them by name at run time.
 * Each setter stores its value and emits a change signal; for the enabled flag, targets and
 * property names the constructor routes that signal to updateConnections. This drops the old
 * links, asks notifySignal for each side's change signal, connects both to the binding's own slots
 * and copies the initial side across. From then on each notification runs copyValue in the
 * matching direction. Nothing is linked until the binding is enabled and complete and both sides
 * resolve.
 */
#include "settings/two_way_binding.h"

#include <QMetaProperty>
#include <QQmlInfo>
#include <QVariant>

#include "core/flog.h"

TwoWayBinding::TwoWayBinding(QObject* parent)
    : QObject(parent)
{
    // Enabling also copies when updateConnections gave up early, for instance because a property
    // has no notify signal; after a successful connection this second copy normally finds equal
    // values and writes nothing.
    connect(this, &TwoWayBinding::enabledChanged, this, [this] {
        updateConnections();
        if (_enabled && _complete)
            assignInitialValue();
    });
    connect(this, &TwoWayBinding::leftTargetChanged, this, &TwoWayBinding::updateConnections);
    connect(this, &TwoWayBinding::rightTargetChanged, this, &TwoWayBinding::updateConnections);
    connect(this, &TwoWayBinding::leftPropertyChanged, this, &TwoWayBinding::updateConnections);
    connect(this, &TwoWayBinding::rightPropertyChanged, this, &TwoWayBinding::updateConnections);

    _leftSlot = ownSlot("onLeftPropertyValueChanged()");
    if (!_leftSlot.isValid()) {
        FLOG_CRITICAL
            << "The TwoWayBinding implementation is broken! Its own slot onLeftPropertyValueChanged() was "
               "not found."
            << flog::objField(this);
        return;
    }
    _rightSlot = ownSlot("onRightPropertyValueChanged()");
    if (!_rightSlot.isValid()) {
        FLOG_CRITICAL
            << "The TwoWayBinding implementation is broken! Its own slot onRightPropertyValueChanged() was "
               "not found."
            << flog::objField(this);
    }
}

// Looks up a slot by its signature text, so the names passed by the constructor must match slots
// that moc knows from the header. Renaming a slot there without changing the string still
// compiles, but leaves an invalid method and a binding that refuses to connect.
QMetaMethod TwoWayBinding::ownSlot(const char* signature)
{
    const QMetaObject* meta = metaObject();
    const int index = meta->indexOfSlot(QMetaObject::normalizedSignature(signature).constData());
    if (index < 0) {
        qmlWarning(this).nospace().noquote() << "TwoWayBinding: requested slot '" << signature
                                             << "' is not part of class '" << meta->className() << "'";
        return QMetaMethod();
    }
    return meta->method(index);
}

// Disabling cuts both links and leaves the values as they are. Enabling lets the initial side win
// again: with LeftTarget, sides that drifted to 1 and 5 both end up at 1.
void TwoWayBinding::setEnabled(bool enabled)
{
    if (enabled == _enabled)
        return;
    _enabled = enabled;
    emit enabledChanged();
}

// Triggers no copy by itself; the new choice counts from the next reconnection or enabling.
void TwoWayBinding::setInitialValue(InitialTarget initialValue)
{
    if (initialValue == _initialValue)
        return;
    _initialValue = initialValue;
    emit initialValueChanged();
}

QMetaObject::Connection TwoWayBinding::watchTarget(QObject* target, void (TwoWayBinding::*changed)())
{
    // When a target goes away its guard reads null; telling listeners lets the binding drop the side.
    if (!target)
        return QMetaObject::Connection();
    return connect(target, &QObject::destroyed, this, changed);
}

void TwoWayBinding::setLeftTarget(QObject* target)
{
    if (target == _leftTarget)
        return;
    // The old target's watch has to go first, or its later destruction would announce a change of
    // a side that already names another object.
    disconnect(_leftWatch);
    _leftTarget = target;
    _leftWatch = watchTarget(target, &TwoWayBinding::leftTargetChanged);
    emit leftTargetChanged();
}

void TwoWayBinding::setLeftProperty(const QString& property)
{
    if (property == _leftProperty)
        return;
    _leftProperty = property;
    emit leftPropertyChanged();
}

void TwoWayBinding::setRightTarget(QObject* target)
{
    if (target == _rightTarget)
        return;
    disconnect(_rightWatch);
    _rightTarget = target;
    _rightWatch = watchTarget(target, &TwoWayBinding::rightTargetChanged);
    emit rightTargetChanged();
}

void TwoWayBinding::setRightProperty(const QString& property)
{
    if (property == _rightProperty)
        return;
    _rightProperty = property;
    emit rightPropertyChanged();
}

// Called by the QML engine only; an object created in C++ keeps _complete true and connects as
// soon as its four target and property values resolve.
void TwoWayBinding::classBegin()
{
    _complete = false;
}

void TwoWayBinding::componentComplete()
{
    _complete = true;
    updateConnections();
}

// Returns an invalid method when a side cannot be bound. An unset target or name is normal during
// setup and stays silent; a wrong name is logged. Dynamic properties are not found, because only
// the class's meta-object is searched.
QMetaMethod TwoWayBinding::notifySignal(QObject* target, const QString& property) const
{
    if (!target || property.isEmpty())
        return QMetaMethod();
    const QMetaObject* meta = target->metaObject();
    const int index = meta->indexOfProperty(property.toUtf8().constData());
    if (index < 0) {
        qmlWarning(target).nospace().noquote() << "TwoWayBinding: requested property '" << property
                                               << "' is not part of class '" << meta->className() << "'";
        return QMetaMethod();
    }
    const QMetaProperty metaProperty = meta->property(index);
    // Both sides act as source and destination in turn, so each must be writable as well as able
    // to notify.
    if (!metaProperty.isWritable() || !metaProperty.hasNotifySignal()) {
        qmlWarning(target).nospace().noquote()
            << "TwoWayBinding: property '" << property << "' of class '" << meta->className()
            << "' is not writable or provides no notification signal";
        return QMetaMethod();
    }
    return metaProperty.notifySignal();
}

void TwoWayBinding::updateConnections()
{
    // Dropping both links first keeps repeated calls from stacking connections, which would run a
    // slot several times per change, and leaves no half-connected binding when a check below
    // returns.
    disconnect(_leftConnection);
    disconnect(_rightConnection);
    if (!_enabled || !_complete)
        return;
    if (!_leftSlot.isValid() || !_rightSlot.isValid()) {
        FLOG_CRITICAL << "The TwoWayBinding implementation is broken! It couldn't find its own slots."
                      << flog::objField(this);
        return;
    }
    const QMetaMethod leftSignal = notifySignal(_leftTarget, _leftProperty);
    if (!leftSignal.isValid())
        return;
    const QMetaMethod rightSignal = notifySignal(_rightTarget, _rightProperty);
    if (!rightSignal.isValid())
        return;
    // The slots take no arguments, so a notify signal with any parameter list fits them.
    _leftConnection = connect(_leftTarget, leftSignal, this, _leftSlot);
    _rightConnection = connect(_rightTarget, rightSignal, this, _rightSlot);
    // Copying after connecting lets a destination correct the source. If left is 150 and right
    // moves from 0 to a limit of 100 and notifies, 100 is copied back to left, and the next
    // comparison finds both equal.
    assignInitialValue();
}

// The type of the destination's current value decides the conversion. With "007" on the left and
// an int 0 on the right, 7 is written; the right side's notification then turns the left into "7",
// and the exchange ends. Returns true if the values already match or the write succeeds.
bool TwoWayBinding::copyValue(
    QObject* source, const QString& sourceProperty, QObject* destination, const QString& destinationProperty)
{
    if (!source || !destination || sourceProperty.isEmpty() || destinationProperty.isEmpty())
        return false;
    const QVariant sourceValue = source->property(sourceProperty.toUtf8().constData());
    const QVariant destinationValue = destination->property(destinationProperty.toUtf8().constData());
    if (!sourceValue.isValid() || !destinationValue.isValid()) {
        qmlWarning(this).nospace().noquote()
            << "TwoWayBinding: both target properties must be valid! " << sourceProperty << " ="
            << sourceValue << ", " << destinationProperty << " =" << destinationValue;
        return false;
    }
    QVariant converted = sourceValue;
    // convert changes its variant even when it fails, so the untouched sourceValue supplies the
    // type name for the warning. Text such as "abc" bound to an int ends here and the destination
    // keeps its value.
    if (!converted.convert(destinationValue.metaType())) {
        qmlWarning(this).nospace().noquote()
            << "TwoWayBinding: incompatible property types: " << sourceValue.typeName() << " and "
            << destinationValue.typeName();
        return false;
    }
    if (destinationValue == converted)
        return true;
    return destination->setProperty(destinationProperty.toUtf8().constData(), converted);
}

void TwoWayBinding::assignInitialValue()
{
    if (_initialValue == LeftTarget)
        copyValue(_leftTarget, _leftProperty, _rightTarget, _rightProperty);
    else
        copyValue(_rightTarget, _rightProperty, _leftTarget, _leftProperty);
}

// Reads the property afresh instead of using the signal's argument, so the current value is what
// gets copied.
void TwoWayBinding::onLeftPropertyValueChanged()
{
    copyValue(_leftTarget, _leftProperty, _rightTarget, _rightProperty);
}

void TwoWayBinding::onRightPropertyValueChanged()
{
    copyValue(_rightTarget, _rightProperty, _leftTarget, _leftProperty);
}
