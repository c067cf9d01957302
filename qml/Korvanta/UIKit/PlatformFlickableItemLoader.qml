import Quintel as Q

// Loads its item only near the visible part of the surrounding flickable while the main window's
// feature access asks for it (a company with many rooms); otherwise at once.
Q.FlickableItemLoader {
    enableViewportChecks: typeof app !== "undefined" && app !== null && app.uiFeatureAccessManager
                          ? app.uiFeatureAccessManager.optimizePlatformListItemLoading === true : false
}
