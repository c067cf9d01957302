import QtQml

// Moves one setting's value to its new home. A source that still holds its default has nothing
// to move; otherwise the value is copied and the source returns to its default, so it is no longer
// stored and the move does not repeat.
QtObject {
    id: root

    // migration: { getSetting: function returning the source Setting, migrateTo: the target Setting }
    function migrateSetting(migration) {
        if (!migration || typeof migration.getSetting !== "function" || !migration.migrateTo)
            return false
        const source = migration.getSetting()
        if (!source)
            return false
        if (source.value === source.defaultValue)
            return false
        root.logMigration(source)
        migration.migrateTo.value = source.value
        source.value = source.defaultValue
        return true
    }

    function logMigration(setting) {
        console.info("setting migration needed;", "key:", setting.key, "value:", setting.value,
                     "default:", setting.defaultValue)
    }
}
