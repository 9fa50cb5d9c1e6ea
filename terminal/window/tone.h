// A short tone through the platform's audio (SDL). The audio device is opened for the tone and
// closed once it has played, so no audio thread runs while the program waits.
#pragma once

#include <optional>

namespace terminal {

class Tone {
 public:
  Tone() = default;
  ~Tone();
  Tone(const Tone&) = delete;
  Tone& operator=(const Tone&) = delete;

  // Starts a sine tone; false when there is no audio device to play it on.
  bool play(int hertz, double seconds);
  // Closes the device once the tone has played. Answers the seconds left until then, or
  // nothing when no tone is playing.
  std::optional<double> finish();
  // Stops the tone, if any, and closes the device.
  void stop();

 private:
  unsigned device_ = 0;
  double until_ = 0;
};

}  // namespace terminal
