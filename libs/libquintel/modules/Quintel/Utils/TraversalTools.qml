pragma Singleton
import QtQuick
import Quintel

// Ancestor search by member name.
Object {
    // The nearest ancestor of `source` (not `source` itself) that has a member of that name.
    function getParentWithProperty(source, propertyName) {
        if (!source)
            return null
        var item = source.parent
        while (item) {
            if (propertyName in item)
                return item
            item = item.parent
        }
        return null
    }
}
