import QtQuick
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The recovery code field of the second log-in step; recovery codes have no fixed length.
TextField {
    objectName: "textFieldRecoveryCode"

    width: parent ? parent.width : implicitWidth
    leadingIcon.source: Icons.iconLockReset
    placeholder.text: I18n.dTr("entry", "tr_recovery_code_placeholder")
    input.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
}
