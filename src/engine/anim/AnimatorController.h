#pragma once
// An animator controller: parameters, states and the transitions between them, read from
// data/animators/<name>.json (format in docs/data-format/animation.md).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Value.h"

namespace vx {

enum class AnimatorParameterType { Trigger, Int, Float, Bool };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    int defaultInt = 0;
    float defaultFloat = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { Trigger, Greater, Less, Equals, NotEqual, True, False };

struct AnimatorCondition {
    int parameter = 0;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::Trigger;
    double value = 0;
};

struct AnimatorTransition {
    int to = 0;  // state index
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;  // normalised time of the source state
    bool toSelf = false;  // any-state transitions only: may re-enter the current state
};

struct AnimatorState {
    std::string name;
    std::string clip;  // a clip under data/clips that poses the figure while in this state (optional)
    float length = 1;  // seconds of one pass
    bool loop = false;
    float speed = 1;
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;
    int defaultState = 0;

    int FindParameter(std::string_view parameter) const;
    int FindState(std::string_view state) const;

    // Builds a controller from parsed JSON. Bad items are skipped (or bad fields kept at their
    // defaults) and described in `errors`, each naming `source`, the item and the field.
    static std::shared_ptr<AnimatorController> FromJson(const Json& j, const std::string& name,
                                                        const std::string& source, std::vector<std::string>& errors);
};

// Strict check of a controller file: every error, empty when the file is good.
std::vector<std::string> ValidateAnimatorFile(const std::string& path);

}  // namespace vx
