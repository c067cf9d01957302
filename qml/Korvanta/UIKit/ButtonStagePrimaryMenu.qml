// The primary menu buttons of the stage (microphone, camera, media share, ...): filled at rest,
// and their shortcuts work while the button is enabled and shown.
ButtonMenu {
    flat: false
    allowShortcutHandling: button.enabled && button.visible
}
