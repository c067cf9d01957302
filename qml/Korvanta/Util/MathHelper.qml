pragma Singleton
import QtQml

// Numeric helpers and random values for every document; all but the random ones are pure.
QtObject {
    function clamp(value, min, max) {
        return Math.max(min, Math.min(max, value))
    }

    function degreesToRadians(degrees) {
        return degrees * Math.PI / 180
    }

    function radiansToDegrees(radians) {
        return radians * 180 / Math.PI
    }

    function distance(x1, y1, x2, y2) {
        return Math.sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1))
    }

    function lerp(a, b, t) {
        return a + (b - a) * t
    }

    // Not clamped: values outside the source range map outside the target range.
    function mapToRange(value, minFrom, maxFrom, minTo, maxTo) {
        return minTo + (maxTo - minTo) * (value - minFrom) / (maxFrom - minFrom)
    }

    function normalize(x, min, max) {
        return (x - min) / (max - min)
    }

    function smoothstep(min, max, value) {
        const t = clamp((value - min) / (max - min), 0, 1)
        return t * t * (3 - 2 * t)
    }

    // An integer n with min <= n < max.
    function getRndInteger(min, max) {
        return Math.floor(Math.random() * (max - min)) + min
    }

    function getRandomColor() {
        const digits = "0123456789ABCDEF"
        let color = "#"
        for (let i = 0; i < 6; ++i)
            color += digits[Math.floor(Math.random() * 16)]
        return color
    }

    // Ten random base-36 digits, upper case.
    function generatePseudoRandomId() {
        let id = ""
        for (let i = 0; i < 10; ++i)
            id += Math.floor(Math.random() * 36).toString(36).toUpperCase()
        return id
    }

    // A stable light colour for a text (a user's badge): a 32-bit string hash whose three low bytes,
    // each lifted into 127..255, are the red, green and blue parts.
    function getRandomPastelColor(seed) {
        const text = seed === undefined || seed === null ? "" : String(seed)
        let hash = 0
        for (let i = 0; i < text.length; ++i)
            hash = (text.charCodeAt(i) + ((hash << 5) - hash)) | 0
        let color = "#"
        for (let j = 0; j < 3; ++j) {
            const value = (hash >> (8 * j)) & 255
            const pastel = (value + 255) >> 1
            color += ("0" + pastel.toString(16)).slice(-2)
        }
        return color
    }

    // `length` characters (10 for 0) of `sourceString`, chosen by a generator seeded with the local
    // date of `date` (today when left out): the same all day, another one the next day.
    function generateDailyUniqueId(sourceString, length, date) {
        const source = sourceString ? String(sourceString) : ""
        if (source === "")
            return ""
        const count = length ? length : 10
        const day = date ? date : new Date()
        let seed = day.getFullYear() * 10000 + (day.getMonth() + 1) * 100 + day.getDate()
        let id = ""
        for (let i = 0; i < count; ++i) {
            seed = (seed * 9301 + 49297) % 233280
            id += source[Math.floor(seed / 233280 * source.length)]
        }
        return id
    }
}
