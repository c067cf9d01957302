import QtQuick
import qtvexo 1.0
import Quintel

// The speaker view's list: the stage's, with the self user first when the user asked for it.
UserProxyModelStageVideo {
    selfAlwaysOnTop: {
        const settings = _mainWindow ? _mainWindow.settings : null
        const setting = settings ? settings.speakerViewSortSelfFirst : null
        return setting && setting.value !== undefined ? !!setting.value : Platform.devicePhone
    }
}
