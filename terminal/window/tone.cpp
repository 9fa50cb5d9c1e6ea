/*
 * Plays one sine tone at a time without blocking. play queues the whole tone and notes when it
 * should be over; the caller then calls finish, which returns the seconds still to wait, or
 * nothing once it has closed the device. stop cuts a tone short, and the destructor calls it too.
 */
#include "terminal/window/tone.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

namespace terminal {

namespace {

constexpr double kFade = 0.005;      // seconds of fade at each end: no click
constexpr double kLatency = 0.25;    // what the device may still hold when its queue is empty
constexpr double kAmplitude = 0.3;

double monotonic() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::vector<std::int16_t> sine(int hertz, double seconds, int rate) {
  const int n = static_cast<int>(seconds * rate);
  const int fade = std::max(1, static_cast<int>(kFade * rate));
  std::vector<std::int16_t> out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The envelope rises from 0 to 1 and falls back to 0. At 48000 samples a second each fade
    // lasts 240 samples.
    const double envelope = std::min({1.0, double(i) / fade, double(n - 1 - i) / fade});
    const double v = std::sin(2 * std::numbers::pi * hertz * i / rate) * envelope * kAmplitude;
    out[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(v * 32767));
  }
  return out;
}

}  // namespace

Tone::~Tone() { stop(); }

bool Tone::play(int hertz, double seconds) {
  stop();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    // Undoes the SDL_InitSubSystem above, since stop does nothing while device_ is 0.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  const std::vector<std::int16_t> samples = sine(hertz, seconds, have.freq);
  SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof samples[0]));
  // SDL opens audio devices paused, so sound starts only here, with the samples already queued.
  SDL_PauseAudioDevice(device_, 0);
  until_ = monotonic() + seconds + kLatency;
  return true;
}

std::optional<double> Tone::finish() {
  if (device_ == 0) return std::nullopt;
  const double left = until_ - monotonic();
  // The floor of 0.01 keeps the wait positive when the time is up but samples remain queued.
  if (left > 0 || SDL_GetQueuedAudioSize(device_) > 0) return std::max(left, 0.01);
  stop();
  return std::nullopt;
}

void Tone::stop() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
}

}  // namespace terminal
