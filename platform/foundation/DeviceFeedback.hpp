#pragma once
// System sounds and haptic impacts. There is no speaker or motor here: each request is written
// to a record that tests read ("sound 1521", "impact heavy", "prepare").
#include <cstdint>
#include <string>
#include <vector>

using SystemSoundID = std::uint32_t;

void AudioServicesPlaySystemSound(SystemSoundID sound);

enum class UIImpactFeedbackStyle { light = 0, medium = 1, heavy = 2, soft = 3, rigid = 4 };

class UIImpactFeedbackGenerator {
public:
    explicit UIImpactFeedbackGenerator(UIImpactFeedbackStyle style) : style_(style) {}
    void impactOccurred();
    void prepare();

private:
    UIImpactFeedbackStyle style_;
};

namespace device_feedback {
// What was played or fired since the last reset, oldest first.
std::vector<std::string> recorded();
void clearRecord();
} // namespace device_feedback
