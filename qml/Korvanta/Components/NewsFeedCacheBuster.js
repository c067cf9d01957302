// The cache busters of the news feed's requests: the time in milliseconds, and never the same
// twice, so that two feeds made in the same millisecond still ask for distinct addresses.
.pragma library

var last = 0

function next(nowMs) {
    last = Math.max(Math.floor(nowMs), last + 1)
    return last
}
