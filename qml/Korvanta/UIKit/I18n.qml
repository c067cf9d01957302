pragma Singleton
import QtQml
import qtvexo 1.0

// The one way a document translates a visible text. The appended marker is always empty; its
// notify signal re-evaluates every binding that calls dTr when the language changes.
QtObject {
    function dTr(context: string, str: string, disambiguation, n): string {
        // A count of 0 or none means "no plural form" to the translator.
        const count = n ? n : -1
        return qsTranslate(context, str, disambiguation ? disambiguation : "", count) + App.languageChangeMarker
    }
}
