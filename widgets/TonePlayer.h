#pragma once

namespace tallux {

// Plays a sine tone of hertz for milliseconds on the default sound output,
// without waiting for it to end. Without a sound output the system's beep
// stands in, so the operator still hears that something was not found.
void PlayTone(int hertz, int milliseconds);

}  // namespace tallux
