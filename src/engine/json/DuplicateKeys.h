#pragma once
// The JSON parser keeps the last of two equal keys in one object without a word. Data files
// are written by hand, so the validator looks for such keys in the text itself.
#include <string>
#include <string_view>
#include <vector>

namespace vx::JsonText {

struct DuplicateKey {
    int line = 0;     // of the second occurrence, from 1
    std::string key;  // decoded
};

// Every key that repeats one earlier in the same object, in text order. `text` must be valid
// JSON (parse it first); for other text the result is incomplete but still safe.
std::vector<DuplicateKey> FindDuplicateKeys(std::string_view text);

}  // namespace vx::JsonText
