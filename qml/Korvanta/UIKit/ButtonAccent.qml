// A button in the accent colour scheme.
Button {
    type: ComponentStyle.ButtonType.Accent
}
