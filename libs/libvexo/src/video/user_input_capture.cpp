/*
 * Polls the pointer on a timer and decides which samples go out. A tick takes a sample, adds the
 * relative position if the pointer is inside the region, and emits it when a button changed or the
 * resend interval has passed.
 */
#include "video/user_input_capture.h"

namespace {

constexpr int samplingIntervalMs = 16;
constexpr std::int64_t resendIntervalMs = 100;

bool sameButtons(const UserInputMouseState& a, const UserInputMouseState& b)
{
    return a.leftButton == b.leftButton && a.rightButton == b.rightButton && a.otherButton == b.otherButton;
}

} // namespace

void UserInputCapture::setCaptureRegion(QRect region)
{
    _captureRegion = region;
}

void UserInputCapture::enable(bool on)
{
    if (on) {
        _samplingTimer.start(samplingIntervalMs);
        _lastEmission.start();
        return;
    }
    _samplingTimer.stop();
    emit newMouseState(UserInputMouseState {});
}

void UserInputCapture::captureTimeout()
{
    if (_captureRegion.isNull()) {
        return;
    }
    UserInputMouseState state = currentMouseState();
    if (_captureRegion.contains(state.position)) {
        // With left 100 and width 200, a pointer at x 150 gives 0.25. Outside the region the
        // position keeps its default.
        state.relativePosition = QPointF(
            static_cast<double>(state.position.x() - _captureRegion.left()) / _captureRegion.width(),
            static_cast<double>(state.position.y() - _captureRegion.top()) / _captureRegion.height());
    }
    // Movement alone doesn't trigger an emission: with ticks exactly 16 ms apart, the seventh one,
    // at 112 ms, is the first to resend.
    if (!sameButtons(state, _lastState) || _lastEmission.elapsed() >= resendIntervalMs) {
        emit newMouseState(state);
        _lastEmission.start();
    }
    _lastState = state;
}
