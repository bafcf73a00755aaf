#pragma once
// The fixed-step accumulator of the frame loop: wall time in, a whole number of logic steps out.
// Lag beyond the catch-up cap is dropped, so after a stall the game slows down for a moment
// instead of racing through dozens of steps at once. A loop driven by the display (a browser's
// animation frames) may let a step run a little before its time: a frame that comes a touch
// early then still runs its step, instead of none followed by a frame of two. The clock keeps
// the difference, so game time stays with wall time.
#include <algorithm>

namespace engine {

class FrameClock {
  public:
    FrameClock(double fixedStep, int maxCatchUpSteps, double early = 0)
        : m_step(fixedStep > 0 ? fixedStep : 1.0 / 60.0),
          m_maxSteps(std::max(1, maxCatchUpSteps)),
          m_early(std::clamp(early, 0.0, 0.5 * m_step)) {}

    // Adds `elapsedSeconds` of wall time and returns the logic steps now due (0..cap). The
    // steps returned are taken out of the accumulator.
    int Advance(double elapsedSeconds) {
        m_accumulator += std::max(0.0, elapsedSeconds);
        int steps = static_cast<int>((m_accumulator + m_early) / m_step);
        if (steps > m_maxSteps) {
            steps = m_maxSteps;
            m_accumulator = steps * m_step;
            ++m_drops;
        }
        m_accumulator -= steps * m_step;
        return steps;
    }
    // Time until the next step is due.
    double UntilNextStep() const { return std::max(0.0, m_step - m_early - m_accumulator); }
    // Wall time not yet stepped (below zero, by at most `early`, after a step ran ahead).
    double Accumulated() const { return m_accumulator; }
    double FixedStep() const { return m_step; }
    // How often lag was dropped.
    int Drops() const { return m_drops; }

  private:
    double m_step;
    int m_maxSteps;
    double m_early;
    double m_accumulator = 0;
    int m_drops = 0;
};

}  // namespace engine
