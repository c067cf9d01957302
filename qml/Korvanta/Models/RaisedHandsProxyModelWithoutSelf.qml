import QtQuick
import qtvexo 1.0

// The raised hands of the self user's subroom but the self user's own.
RaisedHandsProxyModelAll {
    excludeSelf: true
}
