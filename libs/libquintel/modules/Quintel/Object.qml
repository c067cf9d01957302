import QtQml

// A plain object whose children may be declared inside it without becoming visual children.
QtObject {
    default property list<QtObject> __data
}
