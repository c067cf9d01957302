#pragma once

// The one way into Xlib for the project's code (link the target korvanta_x11).
//
// Xlib and X.h define plain-word macros (Status, Bool, None, Success, True, False and event
// names such as KeyPress or FocusIn). They break gRPC's and protobuf's headers, the generated
// schema classes meetingService::Status and transcriptionService::Status, and Qt's QEvent
// values. This header pulls in the X11 headers the project uses, keeps the values under typed
// names in namespace x11 and removes the macros, so it may come before or after any of those
// headers. Needs another X11 header? Include it here, above the removal, never directly.

#include <X11/X.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>
#include <X11/extensions/shape.h>

// The values, read while the macros still exist.
namespace x11::detail {
constexpr int trueValue = True;
constexpr int falseValue = False;
constexpr unsigned long noneValue = None;
constexpr int successValue = Success;
constexpr int keyPressValue = KeyPress;
constexpr int keyReleaseValue = KeyRelease;
constexpr int buttonPressValue = ButtonPress;
constexpr int buttonReleaseValue = ButtonRelease;
constexpr int focusInValue = FocusIn;
constexpr int focusOutValue = FocusOut;
constexpr int exposeValue = Expose;
constexpr int destroyNotifyValue = DestroyNotify;
} // namespace x11::detail

#undef Status
#undef Bool
#undef True
#undef False
#undef None
#undef Success
#undef KeyPress
#undef KeyRelease
#undef ButtonPress
#undef ButtonRelease
#undef FocusIn
#undef FocusOut
#undef Expose
#undef DestroyNotify
#undef FontChange
#undef CursorShape
#undef Unsorted
#undef GrayScale
#undef Always
#undef Above
#undef Below
#undef Complex

namespace x11 {

// Xlib's return and flag types (both plain int).
using Status = int;
using Bool = int;

constexpr Bool True = detail::trueValue;
constexpr Bool False = detail::falseValue;
constexpr unsigned long None = detail::noneValue;
constexpr Status Success = detail::successValue;

// Event types whose names Qt uses as well.
constexpr int KeyPress = detail::keyPressValue;
constexpr int KeyRelease = detail::keyReleaseValue;
constexpr int ButtonPress = detail::buttonPressValue;
constexpr int ButtonRelease = detail::buttonReleaseValue;
constexpr int FocusIn = detail::focusInValue;
constexpr int FocusOut = detail::focusOutValue;
constexpr int Expose = detail::exposeValue;
constexpr int DestroyNotify = detail::destroyNotifyValue;

} // namespace x11
