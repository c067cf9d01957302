// A button in the warning colour scheme.
Button {
    type: ComponentStyle.ButtonType.Warning
}
