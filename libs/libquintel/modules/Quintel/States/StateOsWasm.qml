import QtQuick
import Quintel

// Switches on by itself while Platform.osWasm holds; users add property changes.
State {
    name: "os_state_wasm"
    when: Platform.osWasm
}
