#pragma once
// Reading animation data files item by item: every problem becomes one error naming the file,
// the item and the field, and the caller skips the bad item or keeps the field's default.
#include <fmt/format.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "engine/Codec.h"

namespace vx::anim {

class DataCheck {
public:
    DataCheck(std::string file, std::vector<std::string>& errors) : file_(std::move(file)), errors_(errors) {}

    void Error(const std::string& where, const std::string& what) {
        errors_.push_back(file_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }
    size_t errorCount() const { return errors_.size(); }

    void UnknownKeys(const Json& obj, std::initializer_list<const char*> known, const std::string& where) {
        for (const auto& [key, value] : obj.items()) {
            bool ok = false;
            for (const char* k : known) ok = ok || key == k;
            if (!ok) Error(where, "unknown key '" + key + "'");
        }
    }

    // Each reader leaves `out` as it was when the key is missing or its value is bad.
    bool String(const Json& obj, const char* key, std::string& out, const std::string& where, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Error(where, std::string(key) + ": missing");
            return false;
        }
        if (!it->is_string()) {
            Error(where, std::string(key) + ": " + detail::Expected("a string", *it));
            return false;
        }
        out = it->get<std::string>();
        return true;
    }

    bool Bool(const Json& obj, const char* key, bool& out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return false;
        if (!it->is_boolean()) {
            Error(where, std::string(key) + ": " + detail::Expected("true or false", *it));
            return false;
        }
        out = it->get<bool>();
        return true;
    }

    // A finite number with value >= min (or > min when exclusive).
    bool Number(const Json& obj, const char* key, float& out, const std::string& where, bool required, double min,
                bool exclusive) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Error(where, std::string(key) + ": missing");
            return false;
        }
        if (!it->is_number() || !std::isfinite(it->get<double>())) {
            Error(where, std::string(key) + ": " + detail::Expected("a number", *it));
            return false;
        }
        const double v = it->get<double>();
        if (std::fabs(v) > std::numeric_limits<float>::max()) {
            Error(where, std::string(key) + ": " + detail::BeyondFloat(*it));
            return false;
        }
        if (exclusive ? v <= min : v < min) {
            Error(where, std::string(key) + ": " + FormatNumber(v) + " is not " + (exclusive ? "above " : "at least ") +
                             FormatNumber(min));
            return false;
        }
        out = static_cast<float>(v);
        return true;
    }

    static std::string FormatNumber(double v) { return fmt::format("{}", v); }

private:
    std::string file_;
    std::vector<std::string>& errors_;
};

}  // namespace vx::anim
