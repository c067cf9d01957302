#pragma once

// The sharer's pointer as a viewer sees it: the latest mouse state that a downstream of the
// shared screen received, as properties for QML.

#include <QObject>
#include <QPointF>
#include <QPointer>

#include "media/user_input_mouse_state.h"
#include "media/vandrel_stream.h"

class UserInputReceiver : public QObject {
    Q_OBJECT
    Q_PROPERTY(VandrelStream* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QPointF mousePositionRelative READ mousePositionRelative NOTIFY mousePositionRelativeChanged)
    Q_PROPERTY(bool mouseButtonLeftDown READ mouseButtonLeftDown NOTIFY mouseButtonLeftDownChanged)
    Q_PROPERTY(bool mouseButtonRightDown READ mouseButtonRightDown NOTIFY mouseButtonRightDownChanged)
    Q_PROPERTY(bool mouseButtonOtherDown READ mouseButtonOtherDown NOTIFY mouseButtonOtherDownChanged)

public:
    explicit UserInputReceiver(QObject* parent = nullptr);

    VandrelStream* source() const { return _source; }
    void setSource(VandrelStream* source);

    QPointF mousePositionRelative() const { return _state.relativePosition; }
    bool mouseButtonLeftDown() const { return _state.leftButton; }
    bool mouseButtonRightDown() const { return _state.rightButton; }
    bool mouseButtonOtherDown() const { return _state.otherButton; }
    const UserInputMouseState& mouseState() const { return _state; }

signals:
    void sourceChanged();
    void mousePositionRelativeChanged();
    void mouseButtonLeftDownChanged();
    void mouseButtonRightDownChanged();
    void mouseButtonOtherDownChanged();

public slots:
    void sourceDestroyed(QObject* obj);
    void mouseStateIn(UserInputMouseState mouseState);

private:
    // A plain pointer: the source is forgotten through its destroyed signal, and disconnecting
    // from it must still work while it is being destroyed.
    VandrelStream* _source = nullptr;
    UserInputMouseState _state;
};
