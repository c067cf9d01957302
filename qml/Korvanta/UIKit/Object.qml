import Quintel as Q

// The library's holder of child objects, re-exported so documents need no second import.
Q.Object {
}
