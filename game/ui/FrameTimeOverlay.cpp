/*
 * Averages the time between Update calls over a window and writes it to the text when the window
 * closes.
 */
#include "game/ui/FrameTimeOverlay.h"

#include <fmt/format.h>

#include "engine/ui/Text.h"

namespace game {

void FrameTimeOverlay::Update() {
    const auto now = std::chrono::steady_clock::now();
    if (m_frames == 0 && m_windowStart == std::chrono::steady_clock::time_point{}) m_windowStart = now;
    m_frames += 1;
    const double seconds = std::chrono::duration<double>(now - m_windowStart).count();
    if (m_frames < 2 || (seconds < 0.5 && m_frames < 30)) return;
    // The first call only opens the window, so 30 calls over 290 ms are 29 frames: 10.0 ms, 100
    // fps.
    const double ms = seconds * 1000.0 / (m_frames - 1);
    if (m_text) m_text->SetText(fmt::format("{:.1f} ms  {:.0f} fps", ms, ms > 0 ? 1000.0 / ms : 0.0));
    m_windowStart = now;
    m_frames = 1;
}

}  // namespace game
