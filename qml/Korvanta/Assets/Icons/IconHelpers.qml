pragma Singleton
import QtQml

// Turns an icon identifier as the platform sends it ("ic_" + the icon's snake-case name) into the
// character of the icon font that draws it.
QtObject {
    // "ic_arrow_drop_down" and "arrow_drop_down" give Icons.iconArrowDropDown; an unknown name gives
    // "" and a warning. A trailing "_24dp" is part of the name: identifiers are icon names, not
    // glyph names.
    function iconFromId(iconId) {
        if (iconId === undefined || iconId === null)
            return ""
        const id = String(iconId)
        if (id.length === 0)
            return ""
        const name = id.startsWith("ic_") ? id.substring(3) : id
        const parts = name.split("_")
        let property = "icon"
        for (let i = 0; i < parts.length; ++i) {
            const part = parts[i]
            if (part.length > 0)
                property += part.charAt(0).toUpperCase() + part.substring(1)
        }
        // Only the table's own string properties count, not what every object has.
        const value = Object.prototype.hasOwnProperty.call(Icons, property) ? Icons[property] : undefined
        if (typeof value === "string" && value.length > 0)
            return value
        console.warn("icon not found!", property + "; iconId:", id)
        return ""
    }
}
