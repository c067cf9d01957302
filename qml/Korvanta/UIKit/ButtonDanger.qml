// A button in the danger colour scheme.
Button {
    type: ComponentStyle.ButtonType.Danger
}
